#include "export/export_summary.h"

namespace zyn {

namespace {

bool sameAccount(const AccountSummary& summary, const ExportRow& row) {
    return summary.account == row.account && summary.currency == row.accountCurrency;
}

}  // namespace

void ExportSummary::add(const ExportRow& row) {
    if (lastAccount >= accounts.size() || !sameAccount(accounts[lastAccount], row)) {
        lastAccount = 0;
        while (lastAccount < accounts.size() && !sameAccount(accounts[lastAccount], row))
            ++lastAccount;
        if (lastAccount == accounts.size()) {
            AccountSummary fresh;
            fresh.account = row.account;
            fresh.currency = row.accountCurrency;
            if (row.signedAccountAmount) fresh.total.twoPlaces = row.signedAccountAmount->twoPlaces;
            accounts.push_back(std::move(fresh));
        }
    }
    AccountSummary& summary = accounts[lastAccount];
    ++summary.rows;
    if (row.day != 0) {
        // Day numbers compare as unsigned, as the export's date filter does.
        const auto day = static_cast<std::uint32_t>(row.day);
        if (summary.firstDay == 0 || day < static_cast<std::uint32_t>(summary.firstDay)) {
            summary.firstDay = row.day;
            summary.firstDate = row.date;
        }
        if (summary.lastDay == 0 || day > static_cast<std::uint32_t>(summary.lastDay)) {
            summary.lastDay = row.day;
            summary.lastDate = row.date;
        }
    }
    if (row.signedAccountAmount)
        summary.total.units += row.signedAccountAmount->units;
    else
        summary.totalKnown = false;
}

}  // namespace zyn
