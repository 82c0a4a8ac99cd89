/*
 * Holds the tables of the shipped statements and their cash-flow codes, locates figure cells
 * through the statement layouts, and stores the rows a new account set needs. shippedFigureCell
 * places a layout and maps a line number to a cell, and shippedKeyCells builds on it.
 * installShippedStatementRows writes shippedStatements and shippedCashFlowCodes into bbmc and
 * xjll_code.
 */
#include "core/shell/shipped_statements.h"

#include "core/ledgerdb/database.h"
#include "core/shell/statement_layouts.h"

namespace chenglan {

// Built once, on the first call. Each code here is what shippedLayout is asked for.
const std::vector<ShippedStatement>& shippedStatements() {
    static const std::vector<ShippedStatement> list = {
        {"xq01", "资产负债表", "会小企01表"},
        {"xq02", "利润表", "会小企02表"},
        {"xq03", "现金流量表", "会小企03表"},
    };
    return list;
}

// parent holds the id of the heading row, or -1 for the three top headings. Codes 0101 to 0106 sit
// under id 1, code 01.
const std::vector<ShippedCashFlowCode>& shippedCashFlowCodes() {
    static const std::vector<ShippedCashFlowCode> list = {
        {1, -1, "01", "经营活动产生的现金流量", "流入"},
        {2, 1, "0101", "销售产成品、商品、提供劳务收到的现金", "流入"},
        {3, 1, "0102", "收到其他与经营活动有关的现金", "流入"},
        {4, 1, "0103", "购买原材料、商品、接受劳务支付的现金", "流出"},
        {5, 1, "0104", "支付的职工薪酬", "流出"},
        {6, 1, "0105", "支付的税费", "流出"},
        {7, 1, "0106", "支付其他与经营活动有关的现金", "流出"},
        {8, -1, "02", "投资活动产生的现金流量", "流入"},
        {9, 8, "0201", "收回短期投资、长期债券投资和长期股权投资收到的现金", "流入"},
        {10, 8, "0202", "取得投资收益收到的现金", "流入"},
        {11, 8, "0203", "处置固定资产、无形资产和其他非流动资产收回的现金净额", "流入"},
        {12, 8, "0204", "短期投资、长期债券投资和长期股权投资支付的现金", "流出"},
        {13, 8, "0205", "购建固定资产、无形资产和其他非流动资产支付的现金", "流出"},
        {14, -1, "03", "筹资活动产生的现金流量", "流入"},
        {15, 14, "0301", "取得借款收到的现金", "流入"},
        {16, 14, "0302", "吸收投资者投资收到的现金", "流入"},
        {17, 14, "0303", "偿还借款本金支付的现金", "流出"},
        {18, 14, "0304", "偿还借款利息支付的现金", "流出"},
        {19, 14, "0305", "分配利润支付的现金", "流出"},
    };
    return list;
}

std::optional<std::string> shippedFigureCell(std::string_view statementCode, int line, int column) {
    const StatementLayout* layout = shippedLayout(statementCode);
    // Only columns 0 and 1 exist. The layout is placed anew on every call to find the row of the
    // line.
    if (!layout || column < 0 || column > 1) return std::nullopt;
    const auto placed = placeLayout(*layout);
    const auto it = placed.lines.find(line);
    if (it == placed.lines.end()) return std::nullopt;
    // The cell's column is the line's first figure column plus the requested column.
    return cellName(it->second.row, it->second.firstFigureColumn + column);
}

std::vector<StatementKeyCell> shippedKeyCells() {
    struct Key {
        std::string_view statement;
        int line;
        std::string_view name;
    };
    // Fourteen figures, each giving two cells (one per figure column), so 28 cells in all. Each
    // statement and line here must be one its layout places, because the results below are
    // dereferenced directly.
    static constexpr Key keys[] = {
        {"xq01", 15, "流动资产合计"},
        {"xq01", 30, "资产总计"},
        {"xq01", 41, "流动负债合计"},
        {"xq01", 47, "负债合计"},
        {"xq01", 51, "未分配利润"},
        {"xq01", 53, "负债和所有者权益总计"},
        {"xq02", 1, "营业收入"},
        {"xq02", 21, "营业利润"},
        {"xq02", 30, "利润总额"},
        {"xq02", 32, "净利润"},
        {"xq03", 7, "经营活动产生的现金流量净额"},
        {"xq03", 20, "现金净增加额"},
        {"xq03", 21, "期初现金余额"},
        {"xq03", 22, "期末现金余额"},
    };
    std::vector<StatementKeyCell> cells;
    for (const Key& k : keys) {
        const StatementLayout* layout = shippedLayout(k.statement);
        for (int column = 0; column < 2; ++column)
            cells.push_back(
                {k.statement,
                 std::string(k.name) + "/" + std::string(layout->figureCaptions[column]),
                 *shippedFigureCell(k.statement, k.line, column)});
    }
    return cells;
}

void installShippedStatementRows(Database& db) {
    // A statement already listed under its code is left alone, so running this again adds no
    // duplicate rows.
    for (const ShippedStatement& s : shippedStatements())
        if (db.queryInt("SELECT count(*) FROM bbmc WHERE bm = ?", s.code).value_or(0) == 0)
            db.execute("INSERT INTO bbmc(bm, name) VALUES (?, ?)", s.code, s.name);
    // A set that keeps cash-flow codes of its own is left with them.
    if (db.queryInt("SELECT count(*) FROM xjll_code").value_or(0) != 0) return;
    // One prepared statement serves all 19 rows. reset clears the previous run before the next
    // values are bound.
    Statement insert =
        db.prepare("INSERT INTO xjll_code(id, parent, bm, mc, fx) VALUES (?, ?, ?, ?, ?)");
    for (const ShippedCashFlowCode& c : shippedCashFlowCodes()) {
        insert.reset();
        insert.bindAll(c.id, c.parent, c.code, c.name, c.direction);
        insert.run();
    }
}

}  // namespace chenglan
