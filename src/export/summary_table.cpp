/*
 * Lays out an export's accounts as lines of text in two passes. All cells are first made as
 * strings, heading included, and the widest of each column is measured; then each cell is padded
 * to that width. Both passes must measure with the same function, or the columns would not line
 * up.
 */
#include "export/summary_table.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace zyn {

namespace {

constexpr std::size_t kColumns = 5;
using Cells = std::array<std::string, kColumns>;

// The characters a terminal shows for the text: UTF-8 continuation bytes take no room.
std::size_t shownWidth(const std::string& text, TextEncoding encoding) {
    if (encoding != TextEncoding::Utf8) return text.size();
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char ch) {
        // In UTF-8 "é" is the bytes C3 and A9; A9 masked with C0 is 80 and is skipped, so "Café"
        // counts 4, not 5.
        return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    }));
}

std::string totalText(const AccountSummary& account, const ExportSettings& settings) {
    if (!account.totalKnown) return "unknown " + account.currency;
    std::string text;
    appendWrittenAmount(text, account.total);
    if (const std::size_t point = text.find('.'); point != std::string::npos)
        text.replace(point, 1, settings.decimalSymbol);
    return text + " " + account.currency;
}

}  // namespace

std::vector<std::string> summaryTable(const ExportSummary& summary,
                                      const ExportSettings& settings) {
    if (summary.accounts.empty()) return {};
    // The heading is an ordinary row, so its words set the least width of each column.
    std::vector<Cells> rows = {{"account", "rows", "first", "last", "total"}};
    for (const AccountSummary& account : summary.accounts) {
        rows.push_back({account.account, std::to_string(account.rows),
                        account.firstDate.empty() ? "-" : account.firstDate,
                        account.lastDate.empty() ? "-" : account.lastDate,
                        totalText(account, settings)});
    }
    std::array<std::size_t, kColumns> widths{};
    for (const Cells& cells : rows)
        for (std::size_t column = 0; column < kColumns; ++column)
            widths[column] =
                std::max(widths[column], shownWidth(cells[column], settings.textEncoding));

    // Names are aligned left, counts and totals right.
    std::vector<std::string> lines;
    for (const Cells& cells : rows) {
        std::string line;
        for (std::size_t column = 0; column < kColumns; ++column) {
            // The width is the largest in its column, so this unsigned subtraction cannot wrap.
            const std::size_t padding =
                widths[column] - shownWidth(cells[column], settings.textEncoding);
            const bool right = column == 1 || column == 4;
            if (column > 0) line += "  ";
            // A count of "12" under "rows" gets two spaces before it.
            if (right) line.append(padding, ' ');
            line += cells[column];
            if (!right && column + 1 < kColumns) line.append(padding, ' ');
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace zyn
