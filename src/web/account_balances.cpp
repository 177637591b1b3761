/*
 * Sums export rows into one balance line per account. Each call of add only collects: it finds the
 * line through lineOf, appends the row's amount there as a point, and notes in opening_ and
 * lineOfPoint_, which grow together, what the row was and where it went. After the last add, lines
 * moves opening balances to their account's first day, sorts by date and turns amounts into
 * balances. It moves the collected lines out, so it is called once.
 */
#include "web/account_balances.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "export/value_format.h"

namespace zyn {

// When the lookup by key falls back on the callback, the name decides, so keys with the same
// account name then share a line. The amount must be present, since a new line reads its
// twoPlaces.
std::size_t AccountBalances::lineOf(const ExportRow& row) {
    return placeOfRowAccount(byKey_, row, [&] {
        auto found = byName_.find(row.account);
        if (found == byName_.end()) {
            found = byName_.emplace(row.account, lines_.size()).first;
            lines_.push_back(
                {row.account, row.accountCurrency, row.signedAccountAmount->twoPlaces, {}});
        }
        return found->second;
    });
}

void AccountBalances::add(const ExportRow& row) {
    // Checked before lineOf, which reads the amount and would otherwise start a line without
    // points.
    if (row.day == 0 || !row.signedAccountAmount) return;
    const std::size_t line = lineOf(row);
    lines_[line].points.push_back({row.day, row.signedAccountAmount->units});
    opening_.push_back(row.openingBalance);
    lineOfPoint_.push_back(line);
}

std::vector<BalanceLine> AccountBalances::lines() && {
    std::vector<BalanceLine> lines = std::move(lines_);
    // An opening balance is where its account's line starts: the export dates it the
    // day before the first transaction stored, which need not be the earliest.
    std::vector<std::int32_t> earliest(lines.size(), 0);
    std::vector<std::size_t> next(lines.size(), 0);
    std::vector<std::pair<std::size_t, std::size_t>> openingPoints;
    for (std::size_t row = 0; row < opening_.size(); ++row) {
        const std::size_t line = lineOfPoint_[row];
        const std::size_t index = next[line]++;
        const std::int32_t day = lines[line].points[index].day;
        if (opening_[row])
            openingPoints.emplace_back(line, index);
        else if (earliest[line] == 0 || day < earliest[line])
            earliest[line] = day;
    }
    for (const auto& [line, index] : openingPoints) {
        std::int32_t& day = lines[line].points[index].day;
        // An opening balance dated day 100 moves to day 90 if a transaction has that day. With no
        // other rows, earliest is 0 and the date stays.
        if (earliest[line] != 0 && earliest[line] < day) day = earliest[line];
    }

    for (BalanceLine& line : lines) {
        // The rows come in the order the handheld stored them; the sum runs by date,
        // and a day keeps its last balance.
        std::stable_sort(
            line.points.begin(), line.points.end(),
            [](const BalancePoint& a, const BalancePoint& b) { return a.day < b.day; });
        std::vector<BalancePoint> days;
        std::int64_t balance = 0;
        for (const BalancePoint& point : line.points) {
            balance += point.units;
            // Amounts of 1000 and -200 on day 90 and -300 on day 95 become balances of 800 on day
            // 90 and 500 on day 95.
            if (!days.empty() && days.back().day == point.day)
                days.back().units = balance;
            else
                days.push_back({point.day, balance});
        }
        line.points = std::move(days);
    }
    return lines;
}

std::string isoDate(std::int32_t day) {
    const CalendarDate date = calendarDate(day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(date.year),
                  static_cast<int>(date.month), static_cast<int>(date.day));
    return text;
}

std::string balanceText(std::int64_t units, bool twoPlaces) {
    std::string text;
    appendWrittenAmount(text, WrittenAmount{units, twoPlaces});
    return text;
}

}  // namespace zyn
