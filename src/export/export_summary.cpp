/*
 * Adds up the exported rows account by account: row count, date range and total. Each row is led
 * to its account's entry, which is made at the first row.
 */
#include "export/export_summary.h"

#include "export/account_key_places.h"

namespace zyn {

namespace {

bool sameAccount(const AccountSummary& summary, const ExportRow& row) {
    return summary.account == row.account && summary.currency == row.accountCurrency;
}

std::size_t summaryOf(std::vector<AccountSummary>& accounts, const ExportRow& row) {
    std::size_t index = 0;
    while (index < accounts.size() && !sameAccount(accounts[index], row)) ++index;
    if (index == accounts.size()) {
        AccountSummary fresh;
        fresh.account = row.account;
        fresh.currency = row.accountCurrency;
        // Only the number format is taken over; the units stay 0 because add() counts this row's
        // amount itself.
        if (row.signedAccountAmount) fresh.total.twoPlaces = row.signedAccountAmount->twoPlaces;
        accounts.push_back(std::move(fresh));
    }
    return index;
}

}  // namespace

void ExportSummary::add(const ExportRow& row) {
    // An index, not a pointer, is remembered, as a new account can move the vector's elements.
    const std::size_t index =
        placeOfRowAccount(keyed, row, [&] { return summaryOf(accounts, row); });
    AccountSummary& summary = accounts[index];
    ++summary.rows;
    if (row.day != 0) {
        // Day numbers compare as unsigned, as the export's date filter does.
        const auto day = static_cast<std::uint32_t>(row.day);
        // Day 0 means no date yet. A day of -1 compares as 4294967295, thus later than day 1.
        if (summary.firstDay == 0 || day < static_cast<std::uint32_t>(summary.firstDay)) {
            summary.firstDay = row.day;
            summary.firstDate = row.date;
        }
        if (summary.lastDay == 0 || day > static_cast<std::uint32_t>(summary.lastDay)) {
            summary.lastDay = row.day;
            summary.lastDate = row.date;
        }
    }
    // One amount that is not a number makes the total unknown for good.
    if (row.signedAccountAmount)
        summary.total.units += row.signedAccountAmount->units;
    else
        summary.totalKnown = false;
}

}  // namespace zyn
