#include "export/zone_offset.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <ctime>

#include "db/calendar.h"

namespace zyn {

namespace {

std::int64_t minutesOf(const std::tm& time) {
    return gregorianDays(time.tm_year + 1900LL, time.tm_mon + 1LL, time.tm_mday) * 1440 +
           time.tm_hour * 60 + time.tm_min;
}

// The zone at noon of the day in that year; false when the system cannot place it.
bool zoneAtNoonOf(const CalendarDate& date, std::int32_t year, ZoneOffset& zone) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = date.month - 1;
    local.tm_mday = date.day;
    local.tm_hour = 12;
    local.tm_isdst = -1;
    const std::time_t moment = std::mktime(&local);
    if (moment == static_cast<std::time_t>(-1)) return false;
    const std::tm* utc = std::gmtime(&moment);
    if (utc == nullptr) return false;
    zone.minutes = static_cast<std::int32_t>(minutesOf(local) - minutesOf(*utc));
    // No place on earth is further from UTC: a zone that claims to be (TZ=XXX-25) is
    // no zone a reader knows, and its noon could fall on another day there.
    if (zone.minutes < kWestmostZoneMinutes || zone.minutes > kEastmostZoneMinutes)
        zone = {0, zone.minutes};
    return true;
}

void appendNumber(std::string& out, std::int32_t value) {
    std::array<char, 16> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    out.append(digits.data(), result.ptr);
}

// "+25:00", "-12:00", "+5:30".
void appendHoursAndMinutes(std::string& out, std::int32_t minutes) {
    out.push_back(minutes < 0 ? '-' : '+');
    minutes = std::abs(minutes);
    appendNumber(out, minutes / 60);
    out.push_back(':');
    if (minutes % 60 < 10) out.push_back('0');
    appendNumber(out, minutes % 60);
}

}  // namespace

ZoneOffset localZoneAtNoon(const CalendarDate& date) {
    ZoneOffset zone;
    if (zoneAtNoonOf(date, date.year, zone)) return zone;
    // Some systems place no moment before 1970 or after 3000; the zone's rules of the
    // nearest year they place stand in.
    if (zoneAtNoonOf(date, std::clamp(date.year, 1971, 2999), zone)) return zone;
    return {};
}

ZoneOffset utcZoneAtNoon(const CalendarDate&) {
    return {};
}

void appendOfxZone(std::string& out, const ZoneOffset& zone) {
    const std::int32_t minutes = std::abs(zone.minutes);
    out.append(zone.minutes < 0 ? "[-" : "[+");
    appendNumber(out, minutes / 60);
    if (minutes % 60 != 0) {
        const std::int32_t hundredths = (minutes % 60) * 100 / 60;
        out.push_back('.');
        if (hundredths < 10) out.push_back('0');
        appendNumber(out, hundredths);
    }
    out.push_back(']');
}

std::string outsideWorldNote(std::int32_t minutes) {
    std::string note = "the time zone's offset ";
    appendHoursAndMinutes(note, minutes);
    note.append(" lies outside ");
    appendHoursAndMinutes(note, kWestmostZoneMinutes);
    note.append(" to ");
    appendHoursAndMinutes(note, kEastmostZoneMinutes);
    note.append("; OFX times are written in UTC");
    return note;
}

}  // namespace zyn
