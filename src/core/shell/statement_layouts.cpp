#include "core/shell/statement_layouts.h"

#include <algorithm>

namespace chenglan {
namespace {

using F = Figure;

// Shorthands for the tables below.
Term bal(std::string_view code, int sign = 1) {
    return {sign, code, F::Balance};
}
Term income(std::string_view code) {
    return {1, code, F::Income};
}
Term expense(std::string_view code) {
    return {1, code, F::Expense};
}
Term inflow(std::string_view code) {
    return {1, code, F::Inflow};
}
Term outflow(std::string_view code) {
    return {1, code, F::Outflow};
}

StatementEntry heading(std::string_view label) {
    return {label, 0, 0, {}, {}, true};
}
StatementEntry item(std::string_view label, int line, std::vector<Term> terms, int indent = 0) {
    return {label, line, indent, std::move(terms), {}, false};
}
StatementEntry total(std::string_view label, int line, std::vector<int> lines, bool bold = true,
                     int indent = 0) {
    return {label, line, indent, {}, std::move(lines), bold};
}

// 会小企01表. Every account of classes 1 to 4 of the chart stands on exactly
// one line, so the sheet balances whenever the books do. Receivables and
// advances are split by the sign of each customer's or supplier's balance.
// 未分配利润 also holds the profit-and-loss balances not yet carried to 本年利润,
// so the sheet balances before the month's carry-forward as well; after it
// those balances are 0.
StatementLayout balanceSheet() {
    const Term dr1122{1, "1122", F::DebitsBelow}, dr2203{1, "2203", F::DebitsBelow},
        dr1123{1, "1123", F::DebitsBelow}, dr2202{1, "2202", F::DebitsBelow},
        cr1122{1, "1122", F::CreditsBelow}, cr2203{1, "2203", F::CreditsBelow},
        cr1123{1, "1123", F::CreditsBelow}, cr2202{1, "2202", F::CreditsBelow};
    std::vector<Term> retained = {bal("3103"), bal("3104")};
    for (std::string_view c : {"5001", "5051", "5111", "5301"}) retained.push_back(bal(c));
    for (std::string_view c : {"5401", "5402", "5403", "5601", "5602", "5603", "5711", "5801"})
        retained.push_back(bal(c, -1));

    std::vector<StatementEntry> assets = {
        heading("流动资产："),
        item("货币资金", 1, {bal("1001"), bal("1002"), bal("1012")}, 1),
        item("短期投资", 2, {bal("1101")}, 1),
        item("应收票据", 3, {bal("1121")}, 1),
        item("应收账款", 4, {dr1122, dr2203}, 1),
        item("预付账款", 5, {dr1123, dr2202}, 1),
        item("应收股利", 6, {bal("1131")}, 1),
        item("应收利息", 7, {bal("1132")}, 1),
        item("其他应收款", 8, {bal("1221")}, 1),
        item("存货", 9,
             {bal("1401"), bal("1402"), bal("1403"), bal("1404"), bal("1405"), bal("1407", -1),
              bal("1408"), bal("1411"), bal("1421"), bal("4001"), bal("4101"), bal("4401"),
              bal("4403")},
             1),
        item("其中：原材料", 10, {bal("1403")}, 2),
        item("在产品", 11, {bal("4001")}, 4),
        item("库存商品", 12, {bal("1405"), bal("1407", -1)}, 4),
        item("周转材料", 13, {bal("1411")}, 4),
        item("其他流动资产", 14, {bal("1901")}, 1),
        total("流动资产合计", 15, {1, 2, 3, 4, 5, 6, 7, 8, 9, 14}),
        heading("非流动资产："),
        item("长期债券投资", 16, {bal("1501")}, 1),
        item("长期股权投资", 17, {bal("1511")}, 1),
        item("固定资产原价", 18, {bal("1601")}, 1),
        item("减：累计折旧", 19, {bal("1602")}, 1),
        total("固定资产账面价值", 20, {18, -19}, false, 1),
        item("在建工程", 21, {bal("1604")}, 1),
        item("工程物资", 22, {bal("1605")}, 1),
        item("固定资产清理", 23, {bal("1606")}, 1),
        item("生产性生物资产", 24, {bal("1621"), bal("1622", -1)}, 1),
        item("无形资产", 25, {bal("1701"), bal("1702", -1)}, 1),
        item("开发支出", 26, {bal("4301")}, 1),
        item("长期待摊费用", 27, {bal("1801")}, 1),
        item("其他非流动资产", 28, {}, 1),
        total("非流动资产合计", 29, {16, 17, 20, 21, 22, 23, 24, 25, 26, 27, 28}),
        total("资产总计", 30, {15, 29}),
    };
    std::vector<StatementEntry> claims = {
        heading("流动负债："),
        item("短期借款", 31, {bal("2001")}, 1),
        item("应付票据", 32, {bal("2201")}, 1),
        item("应付账款", 33, {cr2202, cr1123}, 1),
        item("预收账款", 34, {cr2203, cr1122}, 1),
        item("应付职工薪酬", 35, {bal("2211")}, 1),
        item("应交税费", 36, {bal("2221")}, 1),
        item("应付利息", 37, {bal("2231")}, 1),
        item("应付利润", 38, {bal("2232")}, 1),
        item("其他应付款", 39, {bal("2241")}, 1),
        item("其他流动负债", 40, {}, 1),
        total("流动负债合计", 41, {31, 32, 33, 34, 35, 36, 37, 38, 39, 40}),
        heading("非流动负债："),
        item("长期借款", 42, {bal("2501")}, 1),
        item("长期应付款", 43, {bal("2701")}, 1),
        item("递延收益", 44, {bal("2401")}, 1),
        item("其他非流动负债", 45, {}, 1),
        total("非流动负债合计", 46, {42, 43, 44, 45}),
        total("负债合计", 47, {41, 46}),
        heading("所有者权益（或股东权益）："),
        item("实收资本（或股本）", 48, {bal("3001")}, 1),
        item("资本公积", 49, {bal("3002")}, 1),
        item("盈余公积", 50, {bal("3101")}, 1),
        item("未分配利润", 51, retained, 1),
        total("所有者权益（或股东权益）合计", 52, {48, 49, 50, 51}),
        total("负债和所有者权益（或股东权益）总计", 53, {47, 52}),
    };
    return {"xq01",
            "资产负债表",
            "会小企01表",
            {"期末余额", "年初余额"},
            {"资产", "负债和所有者权益"},
            {std::move(assets), std::move(claims)},
            {24, 36}};
}

// 会小企02表. A line's figure is the account's movement in the months of the
// fill without the carry-forward: for an income account credits - debits +
// 本期损益结转, for an expense account debits - credits + 本期损益结转 (the
// 本年 keywords for the year column). 本期损益结转 is the amount the
// carry-forward voucher took off the account in its own direction, so it
// cancels that voucher's line exactly: the figure is the same before the
// month is carried forward and after the carry-forward voucher is posted, and
// a refund on the debit side of an income account or interest income credited
// to 财务费用 is netted. Posted totals and carry-forward lines differ in one
// case only: a carry-forward voucher that is saved but not yet posted is
// counted twice, so the statement is filled once that voucher is posted.
StatementLayout incomeStatement() {
    std::vector<StatementEntry> lines = {
        item("一、营业收入", 1, {income("5001"), income("5051")}),
        item("减：营业成本", 2, {expense("5401"), expense("5402")}),
        item("营业税金及附加", 3, {expense("5403")}, 1),
        item("其中：消费税", 4, {expense("5403001")}, 2),
        item("营业税", 5, {expense("5403002")}, 4),
        item("城市维护建设税", 6, {expense("5403003")}, 4),
        item("资源税", 7, {expense("5403004")}, 4),
        item("土地增值税", 8, {expense("5403005")}, 4),
        item("城镇土地使用税、房产税、车船税、印花税", 9, {expense("5403006")}, 4),
        item("教育费附加、矿产资源补偿费、排污费", 10, {expense("5403007")}, 4),
        item("销售费用", 11, {expense("5601")}, 1),
        item("其中：商品维修费", 12, {expense("5601001")}, 2),
        item("广告费和业务宣传费", 13, {expense("5601002")}, 4),
        item("管理费用", 14, {expense("5602")}, 1),
        item("其中：开办费", 15, {expense("5602001")}, 2),
        item("业务招待费", 16, {expense("5602003")}, 4),
        item("研究费用", 17, {expense("5602004")}, 4),
        item("财务费用", 18, {expense("5603")}, 1),
        // Interest income is booked on 5603002 and shows here as a negative amount.
        item("其中：利息费用（收入以“-”号填列）", 19, {expense("5603001"), expense("5603002")}, 2),
        item("加：投资收益（损失以“-”号填列）", 20, {income("5111")}),
        total("二、营业利润（亏损以“-”号填列）", 21, {1, -2, -3, -11, -14, -18, 20}),
        item("加：营业外收入", 22, {income("5301")}),
        item("其中：政府补助", 23, {income("5301002")}, 2),
        item("减：营业外支出", 24, {expense("5711")}),
        item("其中：坏账损失", 25, {expense("5711003")}, 2),
        item("无法收回的长期债券投资损失", 26, {expense("5711004")}, 4),
        item("无法收回的长期股权投资损失", 27, {expense("5711005")}, 4),
        item("自然灾害等不可抗力因素造成的损失", 28, {expense("5711006")}, 4),
        item("税收滞纳金", 29, {expense("5711007")}, 4),
        total("三、利润总额（亏损总额以“-”号填列）", 30, {21, 22, -24}),
        item("减：所得税费用", 31, {expense("5801")}),
        total("四、净利润（净亏损以“-”号填列）", 32, {30, -31}),
    };
    return {"xq02",   "利润表",           "会小企02表", {"本年累计金额", "本月金额"},
            {"项目"}, {std::move(lines)}, {46}};
}

// 会小企03表, over the shipped cash-flow codes. An inflow line nets the
// outflows booked on its code (a refund of a sale) and the reverse.
StatementLayout cashFlowStatement() {
    std::vector<StatementEntry> lines = {
        heading("一、经营活动产生的现金流量："),
        item("销售产成品、商品、提供劳务收到的现金", 1, {inflow("0101")}, 1),
        item("收到其他与经营活动有关的现金", 2, {inflow("0102")}, 1),
        item("购买原材料、商品、接受劳务支付的现金", 3, {outflow("0103")}, 1),
        item("支付的职工薪酬", 4, {outflow("0104")}, 1),
        item("支付的税费", 5, {outflow("0105")}, 1),
        item("支付其他与经营活动有关的现金", 6, {outflow("0106")}, 1),
        total("经营活动产生的现金流量净额", 7, {1, 2, -3, -4, -5, -6}, true, 1),
        heading("二、投资活动产生的现金流量："),
        item("收回短期投资、长期债券投资和长期股权投资收到的现金", 8, {inflow("0201")}, 1),
        item("取得投资收益收到的现金", 9, {inflow("0202")}, 1),
        item("处置固定资产、无形资产和其他非流动资产收回的现金净额", 10, {inflow("0203")}, 1),
        item("短期投资、长期债券投资和长期股权投资支付的现金", 11, {outflow("0204")}, 1),
        item("购建固定资产、无形资产和其他非流动资产支付的现金", 12, {outflow("0205")}, 1),
        total("投资活动产生的现金流量净额", 13, {8, 9, 10, -11, -12}, true, 1),
        heading("三、筹资活动产生的现金流量："),
        item("取得借款收到的现金", 14, {inflow("0301")}, 1),
        item("吸收投资者投资收到的现金", 15, {inflow("0302")}, 1),
        item("偿还借款本金支付的现金", 16, {outflow("0303")}, 1),
        item("偿还借款利息支付的现金", 17, {outflow("0304")}, 1),
        item("分配利润支付的现金", 18, {outflow("0305")}, 1),
        total("筹资活动产生的现金流量净额", 19, {14, 15, -16, -17, -18}, true, 1),
        total("四、现金净增加额", 20, {7, 13, 19}),
        item("加：期初现金余额", 21,
             {{1, "1001", F::CashOpening},
              {1, "1002", F::CashOpening},
              {1, "1012", F::CashOpening}}),
        total("五、期末现金余额", 22, {20, 21}),
    };
    return {"xq03",   "现金流量表",       "会小企03表", {"本年累计金额", "本月金额"},
            {"项目"}, {std::move(lines)}, {52}};
}

struct Part {
    int sign;
    bool cashFlow;
    std::string_view keyword;
};

// The keywords of a figure in the first (期末 / 本年) or second (年初 / 本期)
// column.
std::vector<Part> partsOf(Figure figure, int column) {
    const bool first = column == 0;
    switch (figure) {
        case F::Balance:
            return {{1, false, first ? "期末余额" : "年初余额"}};
        case F::DebitsBelow:
            return {{1, false, first ? "下级科目期末借方余额" : "下级科目年初借方余额"}};
        case F::CreditsBelow:
            return {{1, false, first ? "下级科目期末贷方余额" : "下级科目年初贷方余额"}};
        case F::Income:
            return {{1, false, first ? "本年贷方累计" : "本期贷方累计"},
                    {-1, false, first ? "本年借方累计" : "本期借方累计"},
                    {1, false, first ? "本年损益结转" : "本期损益结转"}};
        case F::Expense:
            return {{1, false, first ? "本年借方累计" : "本期借方累计"},
                    {-1, false, first ? "本年贷方累计" : "本期贷方累计"},
                    {1, false, first ? "本年损益结转" : "本期损益结转"}};
        case F::Inflow:
            return {{1, true, first ? "本年累计流入" : "本期流入"},
                    {-1, true, first ? "本年累计流出" : "本期流出"}};
        case F::Outflow:
            return {{1, true, first ? "本年累计流出" : "本期流出"},
                    {-1, true, first ? "本年累计流入" : "本期流入"}};
        case F::CashOpening:
            return {{1, false, first ? "年初余额" : "期初余额"}};
    }
    return {};
}

std::string columnLetters(int column) {
    std::string letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    return letters;
}

}  // namespace

const StatementLayout* shippedLayout(std::string_view statementCode) {
    static const std::vector<StatementLayout> layouts = {balanceSheet(), incomeStatement(),
                                                         cashFlowStatement()};
    for (const StatementLayout& l : layouts)
        if (l.code == statementCode) return &l;
    return nullptr;
}

std::string cellName(int row, int column) {
    return columnLetters(column) + std::to_string(row + 1);
}

int entryRow(const StatementLayout& layout, const PlacedLayout& placed, std::size_t side,
             std::size_t index) {
    const auto& entries = layout.sides[side];
    if (index + 1 == entries.size()) return placed.lastRow;
    return kFirstBodyRow + static_cast<int>(index);
}

PlacedLayout placeLayout(const StatementLayout& layout) {
    PlacedLayout placed;
    std::size_t longest = 0;
    for (const auto& entries : layout.sides) longest = std::max(longest, entries.size());
    placed.lastRow = kFirstBodyRow + static_cast<int>(longest) - 1;
    for (std::size_t s = 0; s < layout.sides.size(); ++s)
        for (std::size_t i = 0; i < layout.sides[s].size(); ++i) {
            const StatementEntry& e = layout.sides[s][i];
            if (e.line == 0) continue;
            placed.lines[e.line] = {entryRow(layout, placed, s, i),
                                    static_cast<int>(s) * kColumnsPerSide + 2};
        }
    return placed;
}

std::string figureText(const StatementEntry& entry, int column, const PlacedLayout& placed) {
    std::string text;
    auto append = [&text](int sign, const std::string& operand) {
        if (sign < 0)
            text += '-';
        else if (!text.empty())
            text += '+';
        text += operand;
    };
    if (!entry.total.empty()) {
        std::vector<std::pair<int, std::string>> cells;
        for (int line : entry.total) {
            const PlacedLine& p = placed.lines.at(std::abs(line));
            cells.emplace_back(line < 0 ? -1 : 1, cellName(p.row, p.firstFigureColumn + column));
        }
        for (const auto& [sign, cell] : cells) append(sign, cell);
        return "=" + text;
    }
    for (const Term& term : entry.terms)
        for (const Part& part : partsOf(term.figure, column)) {
            const std::string call = std::string("ASC(\"") + (part.cashFlow ? "XJ," : "ZW,") +
                                     std::string(term.code) + "," + std::string(part.keyword) +
                                     "\")";
            append(term.sign * part.sign, call);
        }
    return text;
}

}  // namespace chenglan
