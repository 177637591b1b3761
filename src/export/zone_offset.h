#pragma once

// The time zone an OFX date names: readers turn a date and time with its zone into
// their own local time, so a record's day survives only when the file names the zone
// its noon was meant in.

#include <cstdint>
#include <string>

#include "export/value_format.h"

namespace zyn {

struct ZoneOffset {
    std::int32_t minutes = 0;  // east of UTC
    std::string name;          // a short name such as "NZDT"; empty when the zone has none
};

// The zone of noon on a calendar day.
using ZoneAtNoon = ZoneOffset (*)(const CalendarDate& date);

// The local time zone of the machine (the TZ variable where the system reads one), as
// its calendar has it on that day; UTC for a day the system cannot place.
ZoneOffset localZoneAtNoon(const CalendarDate& date);
// UTC on every day.
ZoneOffset utcZoneAtNoon(const CalendarDate& date);

// The zone as an OFX date ends: "[+13:NZDT]", "[-11:SST]", "[+5.50:IST]", "[+14]".
// The offset is in hours, a part hour as hundredths; the name is written only when
// it is three to five capital letters.
void appendOfxZone(std::string& out, const ZoneOffset& zone);

}  // namespace zyn
