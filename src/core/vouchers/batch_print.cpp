/*
 * Prepares one month's voucher lines for batch printing. queryBatchRows reads the lines in voucher
 * order and pads each voucher to a multiple of `lines` rows, using blank rows that carry the
 * voucher's header data and totals. planBatchPages then cuts the rows into groups of `lines` rows,
 * with `groups` groups to a printed page. The text helpers build a group's header, totals and
 * footer from its rows. planBatchPages expects rows made with the same lines value.
 */
#include "core/vouchers/batch_print.h"

#include <stdexcept>
#include <string>

#include "core/ledgerdb/database.h"
#include "core/vouchers/account_names.h"
#include "core/vouchers/amount_in_words.h"

namespace chenglan {
namespace {

// A voucher's lines and, for an account the chart no longer holds, an empty
// name: the left join keeps such a line, so the form still balances.
constexpr const char* kLinesSql =
    "SELECT a.pzbh, a.pzfl, a.rq, a.itembm, a.pzzy, a.jfje, a.dfje, a.fjs, a.zd, a.fh, a.jz, "
    "b.itemmc FROM account a LEFT JOIN iteminfo b ON b.itembm = a.itembm "
    "WHERE a.kjnf = ?1 AND a.kjyf = ?2 AND (?3 = 0 OR a.pzbh BETWEEN ?4 AND ?5) "
    "ORDER BY a.pzbh, a.pzfl, a.IDCode";

// Fills the voucher that starts at `first` with its totals and blank rows.
void closeVoucher(std::vector<BatchRow>& rows, std::size_t first, int lines) {
    // Sums from first to the end, because the voucher being closed is always the last one in rows.
    Money debit, credit;
    for (std::size_t i = first; i < rows.size(); ++i) {
        debit += rows[i].debit.value_or(Money());
        credit += rows[i].credit.value_or(Money());
    }
    BatchRow blank = rows[first];
    blank.line = 0;
    blank.code.clear();
    blank.name.clear();
    blank.summary.clear();
    blank.debit.reset();
    blank.credit.reset();
    const std::size_t count = rows.size() - first;
    const std::size_t per = static_cast<std::size_t>(lines);
    // Pads up to the next multiple: with 5 rows and 4 lines, it adds 3 blanks; with 4 rows it adds
    // none.
    for (std::size_t n = count; n % per != 0; ++n) rows.push_back(blank);
    for (std::size_t i = first; i < rows.size(); ++i) {
        // Blank rows get the totals as well, so batchTotalsText works from any row of the voucher.
        rows[i].debitTotal = debit;
        rows[i].creditTotal = credit;
    }
}

}  // namespace

std::vector<BatchRow> queryBatchRows(Database& db, const CodeStructure& codes,
                                     const BatchQuery& query, int lines) {
    if (lines < kMinLines || lines > kMaxLines)
        throw std::invalid_argument("lines per group must be 2 to 16");
    const AccountNameCache names = AccountNameCache::load(db, codes);
    // The number range applies only when both ends are given; otherwise ?3 is 0 and the BETWEEN
    // test is bypassed.
    const bool range = query.from && query.to;
    Statement st = db.prepare(kLinesSql);
    st.bindAll(query.year, query.month, range ? 1 : 0, query.from.value_or(0),
               query.to.value_or(0));
    std::vector<BatchRow> rows;
    std::size_t voucherStart = 0;
    while (st.step()) {
        BatchRow r;
        r.number = st.integer(0);
        r.line = st.integer(1);
        r.date = st.text(2).substr(0, 10);
        r.code = st.text(3);
        r.summary = st.text(4);
        r.debit = st.money(5);
        r.credit = st.money(6);
        r.attachments = st.integer(7);
        r.maker = st.text(8);
        r.reviewer = st.text(9);
        r.poster = st.text(10);
        const std::string* longName = names.longName(r.code);
        // The joined long name is preferred. An account missing from the chart falls back to the
        // left join's name, which is empty there.
        r.name = longName ? *longName : st.text(11);
        if (r.line <= 0) r.line = 1;  // a line number the form can tell from a blank row
        // A change of voucher number closes the previous voucher; this relies on the ORDER BY
        // pzbh.
        if (!rows.empty() && rows.back().number != r.number) {
            closeVoucher(rows, voucherStart, lines);
            voucherStart = rows.size();
        }
        rows.push_back(std::move(r));
    }
    // The last voucher has no following number to close it, so it is closed here.
    if (!rows.empty()) closeVoucher(rows, voucherStart, lines);
    return rows;
}

BatchPlan planBatchPages(const std::vector<BatchRow>& rows, const BatchPrintSettings& settings) {
    const auto lines = static_cast<std::size_t>(settings.lines);
    if (settings.lines < kMinLines || settings.groups < kMinGroups)
        throw std::invalid_argument("the settings give no group size");
    // queryBatchRows pads every voucher, so its rows always divide evenly into groups.
    if (rows.size() % lines != 0) throw std::invalid_argument("the rows do not fill whole groups");
    BatchPlan plan;
    plan.totalPages = static_cast<int>(rows.size() / lines);
    int page = 0;
    for (std::size_t first = 0; first < rows.size(); first += lines) {
        BatchGroup g;
        g.firstRow = first;
        g.number = static_cast<int>(plan.groups.size()) + 1;
        // The page count goes up while the previous group's last row has the same voucher, and
        // starts again at 1 on a new voucher. With 4 lines, a 6-line voucher gives pages 1 and 2.
        page = first > 0 && rows[first - 1].number == rows[first].number ? page + 1 : 1;
        g.pageOfVoucher = page;
        // With 3 groups per page, groups 1, 4 and 7 start a page, and a break follows groups 3 and
        // 6 but never the last group.
        g.firstOnPage = (g.number - 1) % settings.groups == 0;
        g.pageBreakAfter = g.number % settings.groups == 0 && first + lines < rows.size();
        plan.groups.push_back(g);
    }
    return plan;
}

std::string batchHeaderText(const BatchRow& first, const BatchGroup& group, int totalPages,
                            const std::string& company) {
    const std::string g = std::to_string(group.number), t = std::to_string(totalPages);
    const std::string number = std::to_string(first.number);
    const std::string p = std::to_string(group.pageOfVoucher);
    const std::string attachments = std::to_string(first.attachments);
    // A company name selects the layout that starts with 单位; otherwise the number comes first.
    if (!company.empty())
        return "单位:" + company + "  填证日期:" + first.date + "  总页数:" + g + "/" + t +
               "  编号:" + number + " /页数:" + p + " 附件数:" + attachments;
    return "   编号:" + number + " /页数:" + p + "      填证日期:" + first.date +
           "    总页数:" + g + "/" + t + "      附件数:" + attachments;
}

std::string batchTotalsText(const BatchRow& row) {
    // Only the debit total is written, in money words.
    return "合计:  " + amount_in_words(kWordsMoney, row.debitTotal);
}

std::string batchFooterText(const BatchRow& row, const std::string& supervisor) {
    return "  主管:" + supervisor + "   制单:" + row.maker + "   复核:" + row.reviewer +
           "   记账:" + row.poster;
}

std::filesystem::path batchPrintFile(const std::filesystem::path& programFolder) {
    return programFolder / "Temp" / "pzPrint.xlsx";
}

std::string batchFailureMessage(const std::string& error) {
    return "出现异常" + error + ",\r请重新操作!";
}

}  // namespace chenglan
