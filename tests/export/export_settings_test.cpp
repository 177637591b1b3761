#include "export/export_settings.h"

#include <gtest/gtest.h>

#include "export_fixture.h"

namespace zyn {
namespace {

TEST(IsAllAccounts, AcceptsThreeSpellingsOnly) {
    for (const char* text : {"all", "All", "ALL"}) EXPECT_TRUE(isAllAccounts(text)) << text;
    for (const char* text : {"aLL", "AlL", "all ", " All", "All accounts", "", "Checking"})
        EXPECT_FALSE(isAllAccounts(text)) << '"' << text << '"';
}

TEST(UnfiledAccountLabel, AppendsAccountToTheExactNameUnfiled) {
    const struct {
        const char* name;
        const char* label;
    } cases[] = {
        {"Unfiled", "Unfiled Account"},
        {"unfiled", "unfiled"},
        {"Unfiled ", "Unfiled "},
        {"Cash box", "Cash box"},
        {"", ""},
    };
    for (const auto& c : cases) {
        ListDatabase db;
        db.unfiledAccountName = c.name;
        EXPECT_EQ(unfiledAccountLabel(db), c.label);
    }
}

}  // namespace
}  // namespace zyn
