#pragma once
// The forms of the shipped statements as data: each line of the standard's
// form with its line number (行次) and either the account or cash-flow figures
// it adds up or the lines it totals, placed on the sheet's rows and columns.

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace chenglan {

// Which figure of an account or cash-flow code a term takes. The statement
// keywords behind each depend on the column (see the .cpp).
enum class Figure {
    Balance,       // the balance in the account's direction
    DebitsBelow,   // the debit balances of the detail accounts below the code
    CreditsBelow,  // their credit balances
    Income,        // the net credit movement of an income account
    Expense,       // the net debit movement of an expense account
    Inflow,        // a cash-flow code's inflow less its outflow
    Outflow,       // its outflow less its inflow
    CashOpening,   // the balance at the start of the year or of the period
};

struct Term {
    int sign = 1;
    std::string_view code;
    Figure figure = Figure::Balance;
};

struct StatementEntry {
    std::string_view label;
    int line = 0;  // 行次; 0 for a heading
    int indent = 0;
    std::vector<Term> terms;  // figures from the books, or
    std::vector<int> total;   // the lines totalled; a negative line is subtracted
    bool bold = false;
};

struct StatementLayout {
    std::string_view code, title, formNumber;
    std::array<std::string_view, 2> figureCaptions;
    std::vector<std::string_view> itemCaptions;  // one per side
    std::vector<std::vector<StatementEntry>> sides;
    std::vector<double> labelWidths;  // one per side
};

const StatementLayout* shippedLayout(std::string_view statementCode);

// Sheet rows and columns, 0-based.
inline constexpr int kTitleRow = 0, kFormNumberRow = 1, kInfoRow = 2, kHeaderRow = 3,
                     kFirstBodyRow = 4;
inline constexpr int kColumnsPerSide = 4;  // label, line number, two figures

struct PlacedLine {
    int row = 0;
    int firstFigureColumn = 0;
};
struct PlacedLayout {
    int lastRow = 0;
    std::map<int, PlacedLine> lines;  // by line number
};
// Entries follow each other from the first body row; the last entry of every
// side (its grand total) stands on the common last row.
PlacedLayout placeLayout(const StatementLayout& layout);
int entryRow(const StatementLayout& layout, const PlacedLayout& placed, std::size_t side,
             std::size_t index);

// What a figure cell holds: statement formulas joined by + and -, a
// spreadsheet formula "=..." for a total, or nothing.
std::string figureText(const StatementEntry& entry, int column, const PlacedLayout& placed);

// "C36" for row 35, column 2.
std::string cellName(int row, int column);

}  // namespace chenglan
