/*
 * Checks how account names turn into positions in a list of QIF types, and how that list is
 * brought to its required length. The list holds one type per account in database order and a last
 * one for the unfiled account, so its length is the account count plus one. A name that no account
 * bears gets that last position.
 */
#include "export/qif_type_positions.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/export_fixture.h"

namespace zyn {
namespace {

TEST(QifTypePositions, PositionOfFindsTheFirstAccountWithTheExactName) {
    ListDatabase db = test::smallListDatabase();
    // This second Travel sits at position 2, so the answer 1 below shows that the search stops at
    // the first match.
    db.accounts.push_back(test::makeAccount(3, "Travel", 0));
    const QifTypePositions positions(db);
    EXPECT_EQ(positions.positionOf("Checking"), 0u);
    EXPECT_EQ(positions.positionOf("Travel"), 1u);
    EXPECT_EQ(positions.positionOf("Unfiled Account"), 3u);
    EXPECT_EQ(positions.positionOf("???"), 3u);
    EXPECT_EQ(QifTypePositions(ListDatabase{}).positionOf("Travel"), 0u);
}

TEST(QifTypePositions, NormaliseKeepsARightLengthAndResetsAnyOther) {
    const ListDatabase db = test::smallListDatabase();  // two accounts
    const QifTypePositions positions(db);
    std::vector<QifAccountType> types = {QifAccountType::Cash, QifAccountType::CCard,
                                         QifAccountType::Cash};
    positions.normalise(types);
    EXPECT_EQ(types, (std::vector<QifAccountType>{QifAccountType::Cash, QifAccountType::CCard,
                                                  QifAccountType::Cash}));

    // Two entries for two accounts are one short. The list is refilled with Bank rather than
    // padded, so the CCard entry is lost too.
    types.pop_back();
    positions.normalise(types);
    EXPECT_EQ(types, std::vector<QifAccountType>(3, QifAccountType::Bank));

    types = std::vector<QifAccountType>(5, QifAccountType::Cash);
    positions.normalise(types);
    EXPECT_EQ(types, std::vector<QifAccountType>(3, QifAccountType::Bank));

    types.clear();
    const ListDatabase empty;
    QifTypePositions(empty).normalise(types);
    EXPECT_EQ(types, std::vector<QifAccountType>(1, QifAccountType::Bank));
}

}  // namespace
}  // namespace zyn
