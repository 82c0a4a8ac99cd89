/*
 * Lists the column definitions of the book result sets. Each function returns a new vector whose
 * order is the grid's order and whose names must match the fields the book queries produce.
 */
#include "core/ledgerdb/book_columns.h"

namespace chenglan {

namespace {
// One-letter aliases for the cell kinds keep the tables below readable.
constexpr CellKind T = CellKind::Text, I = CellKind::Integer, M = CellKind::Money,
                   R = CellKind::Real, D = CellKind::Date;
}

std::vector<DataColumn> bookColumns() {
    // yl1 to yl6 are positional fields reused here for quantities and unit prices; yl3, the
    // balance quantity, is the only one of them typed as text.
    return {{"kjnf", "年", I},        {"kjyf", "月份", I},       {"MonthStr", "月", T},
            {"DayStr", "日", T},      {"rq", "日期", D},         {"pzbh", "凭证号", I},
            {"pzzy", "摘要", T},      {"itembm", "科目编码", T}, {"kmmc", "科目名称", T},
            {"kmmc_long", "科目", T}, {"dfkm", "对方科目", T},   {"jfje", "借方", M},
            {"dfje", "贷方", M},      {"wbjf", "外币借方", M},   {"wbdf", "外币贷方", M},
            {"hl", "汇率", R},        {"jhdmc", "方向", T},      {"ye", "余额", M},
            {"wbye", "外币余额", M},  {"yl4", "借方数量", R},    {"yl1", "借方单价", R},
            {"yl5", "贷方数量", R},   {"yl2", "贷方单价", R},    {"yl3", "结存数量", T},
            {"yl6", "结存单价", R},   {"jsxx", "结算信息", T}};
}

std::vector<DataColumn> generalLedgerColumns() {
    // In this set yl3 is captioned 科目, a different meaning from the quantity it holds in the
    // detail books.
    return {{"hh", "序号", I},   {"itembm", "科目编码", T}, {"kmmc", "科目名称", T},
            {"yl3", "科目", T},  {"yf", "月份", T},         {"pzzy", "摘要", T},
            {"jfje", "借方", M}, {"dfje", "贷方", M},       {"jhdmc", "方向", T},
            {"ye", "余额", M}};
}

std::vector<DataColumn> balanceTableColumns() {
    return {{"itembm", "科目编码", T}, {"itemmc", "科目名称", T}, {"kmjc", "级次", I},
            {"qcjf", "期初借方", M},   {"qcdf", "期初贷方", M},   {"bqjf", "本期借方", M},
            {"bqdf", "本期贷方", M},   {"bnjf", "本年借方", M},   {"bndf", "本年贷方", M},
            {"qmjf", "期末借方", M},   {"qmdf", "期末贷方", M}};
}

std::vector<DataColumn> trialBalanceColumns() {
    return {{"hh", "序号", I},       {"itembm", "科目编码", T}, {"kmmc", "科目名称", T},
            {"qcjf", "期初借方", M}, {"qcdf", "期初贷方", M},   {"bqjf", "本期借方", M},
            {"bqdf", "本期贷方", M}, {"qmjf", "期末借方", M},   {"qmdf", "期末贷方", M},
            {"bnjf", "本年借方", M}, {"bndf", "本年贷方", M}};
}

std::vector<DataColumn> accountSummaryColumns() {
    return {{"Itembm", "科目编码", T},
            {"kmmc", "科目名称", T},
            {"jfje", "借方金额", M},
            {"dfje", "贷方金额", M}};
}

std::vector<DataColumn> tAccountColumns() {
    return {{"itembm", "科目编码", T},
            {"kmmc", "科目名称", T},
            {"fx", "方向", T},
            {"pzbh", "凭证号", T},
            {"je", "金额", M}};
}

std::vector<DataColumn> tAccountPageColumns() {
    std::vector<DataColumn> out;
    // With four T-accounts per band this gives twelve columns, j1, s1, d1 through j4, s4, d4; the
    // stem columns have empty captions.
    for (int k = 1; k <= kTAccountsPerBand; ++k) {
        const std::string n = std::to_string(k);
        out.push_back({"j" + n, "借方", T});
        out.push_back({"s" + n, "", T});
        out.push_back({"d" + n, "贷方", T});
    }
    return out;
}

std::vector<DataColumn> multiColumnFixedColumns() {
    // Only the fixed part: a multi-column ledger appends its own analysis columns after these
    // seven.
    return {{"rq", "日期", D},   {"pzbh", "凭证号", I}, {"pzzy", "摘要", T}, {"jfje", "借方", M},
            {"dfje", "贷方", M}, {"jhdmc", "方向", T},  {"ye", "余额", M}};
}

std::vector<DataColumn> quantityAccountColumns() {
    // Here yl3 is the opening quantity typed as a real, unlike the text yl3 of the detail books,
    // and jhd holds the balance direction.
    return {{"itembm", "科目编码", T}, {"itemmc", "科目名称", T}, {"jhd", "余额方向", T},
            {"yl5", "数量", R},        {"yl3", "期初数量", R},    {"ncye", "期初金额", M},
            {"qcdj", "期初单价", R}};
}

}  // namespace chenglan
