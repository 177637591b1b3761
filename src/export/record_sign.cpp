/*
 * Applies a record's debit flag to amounts, either as numbers that can be summed or as text
 * already written, with one shared test deciding the direction.
 */
#include "export/record_sign.h"

namespace zyn {

namespace {

bool takesOut(const Transaction& record) {
    return record.isDebit != 0;
}

}  // namespace

WrittenAmount withRecordSign(WrittenAmount amount, const Transaction& record) {
    if (takesOut(record)) amount.units = -amount.units;
    return amount;
}

std::optional<WrittenAmount> signedAccountAmount(const Transaction& record,
                                                 const Currency& accountCurrency) {
    const std::optional<WrittenAmount> amount =
        writtenAmount(record.accountAmount, accountCurrency);
    if (!amount) return std::nullopt;
    return withRecordSign(*amount, record);
}

// Both parts view existing characters, so the text behind `written` must outlive the result. For a
// debit, "5.00" gives "-" and "5.00", while "-5.00" gives "" and "5.00".
SignedText signedAmountText(std::string_view written, const Transaction& record) {
    if (!takesOut(record)) return {"", written};
    // A negative amount loses its sign instead of getting a second one.
    if (written.starts_with('-')) return {"", written.substr(1)};
    return {"-", written};
}

}  // namespace zyn
