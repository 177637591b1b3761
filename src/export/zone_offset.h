#pragma once

// The time zone an OFX date names: readers turn a date and time with its zone into
// their own local time, so a record's day survives only when the file names the zone
// its noon was meant in.

#include <cstdint>
#include <optional>
#include <string>

#include "export/value_format.h"

namespace zyn {

struct ZoneOffset {
    std::int32_t minutes = 0;  // east of UTC
    // The offset the system gave when it lay outside the world's zones, which UTC then
    // replaced; nothing otherwise.
    std::optional<std::int32_t> outsideWorld = std::nullopt;
};

// The zones of the world lie from 12 hours west of UTC to 14 hours east.
inline constexpr std::int32_t kWestmostZoneMinutes = -12 * 60;
inline constexpr std::int32_t kEastmostZoneMinutes = 14 * 60;

// The zone of noon on a calendar day.
using ZoneAtNoon = ZoneOffset (*)(const CalendarDate& date);

// The local time zone of the machine (the TZ variable where the system reads one), as
// its calendar has it on that day; UTC for a day the system cannot place, and for an
// offset outside the world's zones (told in outsideWorld).
ZoneOffset localZoneAtNoon(const CalendarDate& date);
// UTC on every day.
ZoneOffset utcZoneAtNoon(const CalendarDate& date);

// The zone as an OFX date ends: "[+13]", "[-11]", "[+5.50]", "[+0]". The offset is in
// hours, a part hour as hundredths. The zone's name is left out: systems name one zone
// differently, and the same zone must give the same bytes everywhere.
void appendOfxZone(std::string& out, const ZoneOffset& zone);

// The note for an offset outside the world's zones that UTC replaced: "the time zone's
// offset +25:00 lies outside -12:00 to +14:00; OFX times are written in UTC".
std::string outsideWorldNote(std::int32_t minutes);

}  // namespace zyn
