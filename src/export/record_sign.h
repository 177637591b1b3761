#pragma once

// The sign rule of every output, in one place: a debit takes its amount out of its
// account, a credit puts it in. A debit of a negative amount therefore puts it in.

#include <optional>
#include <string_view>

#include "db/list_database.h"
#include "db/transaction_database.h"
#include "export/value_format.h"

namespace zyn {

// The amount with the record's sign: negated for a debit.
WrittenAmount withRecordSign(WrittenAmount amount, const Transaction& record);

// What the record moves into its own account, in the units its currency is written
// in; nothing when the account amount is no number or too large to be summed.
std::optional<WrittenAmount> signedAccountAmount(const Transaction& record,
                                                 const Currency& accountCurrency);

// A written amount text with the record's sign, for outputs that write the text as it
// is (not-a-number words included): the sign to put before `digits`, either "" or "-".
struct SignedText {
    std::string_view sign;
    std::string_view digits;
};
SignedText signedAmountText(std::string_view written, const Transaction& record);

}  // namespace zyn
