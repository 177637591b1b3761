/*
 * Checks how the account choice in the settings is read: which texts mean all accounts, what label
 * the unfiled account gets, and which accounts a text selects. The last test joins the two, since
 * the filter accepts "All" as well as the label.
 */
#include "export/export_settings.h"

#include <gtest/gtest.h>

#include "support/export_fixture.h"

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
    // Case and a trailing space count, so "unfiled" and "Unfiled " come back unchanged.
    for (const auto& c : cases) {
        ListDatabase db;
        db.unfiledAccountName = c.name;
        EXPECT_EQ(unfiledAccountLabel(db), c.label);
    }
}

TEST(AccountFilter, SelectsAnAccountByItsNameTheUnfiledOneAlsoByItsLabel) {
    const ListDatabase db = test::smallListDatabase();  // Checking, Travel, "Unfiled"
    const struct {
        const char* filter;
        bool selectsChecking;
        bool selectsUnfiled;
    } cases[] = {
        {"All", true, true},        {"Checking", true, false},
        {"Unfiled", false, true},   {"Unfiled Account", false, true},
        {"checking", false, false}, {"Travel ", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(accountFilterSelects(c.filter, "Checking", false, "Unfiled Account"),
                  c.selectsChecking)
            << c.filter;
        EXPECT_EQ(accountFilterSelects(c.filter, "Unfiled", true, "Unfiled Account"),
                  c.selectsUnfiled)
            << c.filter;
        // Puts the same question to the whole list. Travel is in it too, but no text in the table
        // names it exactly, so the two flags are enough to give the answer.
        EXPECT_EQ(accountFilterSelectsAnAccount(db, c.filter),
                  c.selectsChecking || c.selectsUnfiled)
            << c.filter;
    }
    EXPECT_TRUE(accountFilterSelectsAnAccount(db, "Travel"));
}

}  // namespace
}  // namespace zyn
