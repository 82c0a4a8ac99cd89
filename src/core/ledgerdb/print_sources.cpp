/*
 * Holds the fixed table of print sources, built once on first use, and keeps each account set's
 * ready-made layouts in step with it. installDefaultLayouts walks every source and inserts a
 * default layout where the report table has no row for that form. It also collects stored
 * ready-made layouts that fail to parse, name a column the source lacks, or equal one of
 * previousReadyLayouts. All of these writes then run in one transaction. defaultLayoutBlob stores
 * either the source's ready layout or a plain list of all its columns, as serialized text bytes.
 */
#include "core/ledgerdb/print_sources.h"

#include "core/ledgerdb/asset_print_columns.h"
#include "core/ledgerdb/aux_ledger_columns.h"
#include "core/ledgerdb/book_columns.h"
#include "core/ledgerdb/book_layouts.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/previous_layouts.h"
#include "core/ledgerdb/report_layout.h"
#include "core/ledgerdb/voucher_form_layout.h"

namespace chenglan {
namespace {

// The T-account page: four accounts across A4 portrait, each a debit side
// and a credit side either side of its stem; the report's title and its
// debit/credit check above the rows, the page number below. The body font is
// small enough for an amount of ten millions with its voucher number.
ReportLayout tAccountPageLayout(double bodyPointSize = 6) {
    ReportLayout layout;
    layout.paper = PaperSize::A4;
    layout.orientation = Orientation::Portrait;
    layout.margins = {12, 12, 10, 10};
    layout.title.text = "{标题}";
    layout.headers.push_back({"{借贷}", TextAlign::Left, PageFont{.pointSize = 9}});
    layout.footers.push_back(
        {"澄岚会计 生成\t页码:{页码}", TextAlign::Left, PageFont{.pointSize = 8}});
    layout.bodyFont.pointSize = bodyPointSize;
    layout.gridLines = false;
    // Each of the kTAccountsPerBand accounts gets an equal slice of the printable width; 4 of that
    // slice goes to the stem and the rest is split between the two sides, e.g. a slice of 46 gives
    // sides of (46 - 4) / 2 = 21.
    const double side = (layout.printableWidth() / kTAccountsPerBand - 4) / 2;
    for (const DataColumn& c : tAccountPageColumns()) {
        // Columns whose name starts with 's' are treated as stems, narrow and centered; every
        // other column is a side, right-aligned.
        const bool stem = c.name[0] == 's';
        layout.columns.push_back({c.name, c.caption, stem ? 4 : side,
                                  stem ? TextAlign::Center : TextAlign::Right, "", false, ""});
    }
    return layout;
}

std::vector<PrintSource> buildSources() {
    // Entries with an empty readyLayout get a plain list of every column when installed; the book
    // entries differ only in the title and flag they pass to bookLayout.
    std::vector<PrintSource> sources{
        {"sjlog",
         "上机日志",
         "上机日志",
         {{"title", "内容", CellKind::Text},
          {"czy", "操作员", CellKind::Text},
          {"rq", "时间", CellKind::Date}},
         {}},
        {"kmzddy",
         "科目字典",
         "科目字典维护",
         {{"itembm", "科目编码", CellKind::Text},
          {"itemmc", "科目名称", CellKind::Text},
          {"fx", "方向", CellKind::Text},
          {"fzhs", "辅助核算", CellKind::Text},
          {"lb", "科目类别", CellKind::Text}},
         {}},
        {kVoucherFormSource, "记账凭证", "会计凭证录入", voucherFormColumns(), voucherFormLayout},
        {"mxz", "明 细 账", "明细帐查询", bookColumns(),
         [] { return bookLayout("明 细 账", false); }},
        {"mxz1", "明 细 账", "明细帐查询", bookColumns(),
         [] { return bookLayout("明 细 账", true); }},
        {"oldmxz", "明 细 账", "明细帐查询", bookColumns(),
         [] { return bookLayout("明 细 账", false); }},
        {"oldmxz1", "明 细 账", "明细帐查询", bookColumns(),
         [] { return bookLayout("明 细 账", true); }},
        {"rjz", "日 记 账", "日记帐查询", bookColumns(),
         [] { return bookLayout("日 记 账", false); }},
        {"zflz", "总   账", "总帐查询", generalLedgerColumns(), generalLedgerLayout},
        {"kmye", "科目余额表", "科目余额", balanceTableColumns(), {}},
        {"kmye1", "科目余额表", "科目余额", balanceTableColumns(), {}},
        {"phb", "试算平衡表", "试算平衡表", trialBalanceColumns(), trialBalanceLayout},
        {"kmhz", "科目汇总表", "科目汇总", accountSummaryColumns(), {}},
        {"dzz", "丁字帐", "丁字账", tAccountColumns(), {}},
        {"dzzpage", "丁字帐", "丁字账", tAccountPageColumns(), [] { return tAccountPageLayout(); }},
        {"dlz", "多 栏 账", "多栏帐查询", multiColumnFixedColumns(), {}},
        {"kmsl", "科目数量查询", "科目数量查询", quantityAccountColumns(), {}},
        {"pzsh",
         "凭证审核",
         "会计凭证复核",
         {{"kjnf", "年度", CellKind::Integer},
          {"kjyf", "月份", CellKind::Integer},
          {"rq", "日期", CellKind::Date},
          {"pzbh", "凭证号", CellKind::Integer},
          {"fhbz", "审核", CellKind::Text},
          {"jzbz", "登帐", CellKind::Text},
          {"itembm", "科目编码", CellKind::Text},
          {"kmmc", "科目名称", CellKind::Text},
          {"pzzy", "摘要", CellKind::Text},
          {"jfje", "借方金额", CellKind::Money},
          {"dfje", "贷方金额", CellKind::Money},
          {"zd", "制单", CellKind::Text},
          {"yl4", "借方数量", CellKind::Real},
          {"yl5", "贷方数量", CellKind::Real}},
         {}},
        {"pzcx",
         "凭证查询",
         "会计凭证查询",
         {{"kjnf", "年", CellKind::Integer},
          {"kjyf", "月", CellKind::Integer},
          {"rq", "日期", CellKind::Date},
          {"pzbh", "凭证号", CellKind::Integer},
          {"fhbz", "审核", CellKind::Text},
          {"jzbz", "登帐", CellKind::Text},
          {"itembm", "科目编码", CellKind::Text},
          {"itemmc", "科目名称", CellKind::Text},
          {"pzzy", "摘要", CellKind::Text},
          {"jfje", "借方金额", CellKind::Money},
          {"dfje", "贷方金额", CellKind::Money},
          {"yl4", "借方数量", CellKind::Real},
          {"yl5", "贷方数量", CellKind::Real}},
         {}},
        {"gdzc_kp", "固定资产卡片", "固定资产增加", assetCardColumns(), {}},
        {"gdzc_kp1", "固定资产卡片", "固定资产增加", assetCardPrintColumns(), {}},
        {"gdzc_zjcx", "折旧查询", "折旧查询（部门）", depreciationQueryColumns(), {}},
        {"gdzc_zjcx_lb", "折旧查询", "折旧查询（类别）", depreciationQueryColumns(), {}},
        {"gdzc_zccx_bm", "资产查询", "资产查询（部门）", assetCardColumns(), {}},
        {"gdzc_zccx_lb", "资产查询", "资产查询（类别）", assetCardColumns(), {}},
        {"gdzc_gzlcx", "累计工作量查询", "工作量查询", workloadQueryColumns(), {}},
        {"gz_ygzd",
         "员工字典",
         "员工信息",
         {{"ygbh", "编号", CellKind::Text},
          {"name", "姓名", CellKind::Text},
          {"sex", "性别", CellKind::Text},
          {"bmbm", "所属部门", CellKind::Text},
          {"zw", "职务", CellKind::Text},
          {"ph2", "联系电话", CellKind::Text},
          {"sl", "学历", CellKind::Text},
          {"zz", "在职", CellKind::Text},
          {"rzdate", "到岗日期", CellKind::Text},
          {"email", "邮箱", CellKind::Text},
          {"sfzh", "身份证", CellKind::Text},
          {"csdate", "出生日期", CellKind::Text},
          {"jg", "籍贯", CellKind::Text},
          {"zip", "邮编", CellKind::Text},
          {"ph1", "家庭电话", CellKind::Text},
          {"addr", "住址", CellKind::Text},
          {"bz", "备注", CellKind::Text}},
         {}},
    };
    // Each auxiliary ledger adds a source under its own key, its ready layout built on demand from
    // the referenced entry.
    for (const AuxLedgerSource& a : auxLedgerSources())
        sources.push_back({a.key, a.title, a.menuCommand, auxLedgerSourceColumns(a),
                           [&a] { return auxLedgerLayout(a); }});
    return sources;
}

// The ready-made layouts earlier versions stored for the source, where they
// differ from the current one.
std::vector<ReportLayout> previousReadyLayouts(const PrintSource& source) {
    // Auxiliary ledgers answer first with their single earlier layout, so their keys never reach
    // the rules below.
    for (const AuxLedgerSource& a : auxLedgerSources())
        if (a.key == source.name) return {previousAuxLedgerLayout(a)};
    static const std::set<std::string, std::less<>> books{"mxz", "mxz1", "oldmxz", "oldmxz1",
                                                          "rjz"};
    // The T-account page's font was too large for amounts of millions.
    if (source.name == "dzzpage") return {tAccountPageLayout(8)};
    // The general ledger and the trial balance printed every column of their
    // windows, the running number and the repeated code included.
    if (source.name == "zflz" || source.name == "phb")
        return {previousPlainLayout(source.title, source.columnsOnly()),
                defaultLayout(source.title, source.columnsOnly())};
    // Sources without a ready layout, and the books, stored the plain list before; other sources
    // have no earlier layout to match, so only a parse failure or an unknown column renews them.
    if (!source.readyLayout || books.contains(source.name))
        return {previousPlainLayout(source.title, source.columnsOnly())};
    return {};
}

// A ready-made layout to renew: unreadable, asking for a column the source
// does not have (layouts made by an older program whose fields were named
// differently), or the untouched layout of an earlier version.
bool isStale(const PrintSource& source, const std::vector<std::uint8_t>& blob) {
    try {
        // Any exception while parsing or comparing marks the layout stale, so an unreadable blob
        // is replaced by the default.
        const ReportLayout layout = parseLayout(std::string(blob.begin(), blob.end()));
        for (const LayoutColumn& c : layout.columns) {
            bool known = false;
            // The match is by field name alone; captions, widths and formats do not matter here.
            for (const DataColumn& d : source.columns) known = known || d.name == c.field;
            if (!known) return true;
        }
        const std::vector<ReportLayout> previous = previousReadyLayouts(source);
        // Equality is over the whole layout, so any user change, even one width, keeps it from
        // matching and keeps it stored.
        return std::find(previous.begin(), previous.end(), layout) != previous.end();
    } catch (const std::exception&) {
        return true;
    }
}

std::vector<std::uint8_t> defaultLayoutBlob(const PrintSource& source) {
    const std::string text =
        serialize(source.readyLayout ? source.readyLayout()
                                     : defaultLayout(source.title, source.columnsOnly()));
    // The blob is the serialized text's bytes, the same form isStale reads back through
    // parseLayout.
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

}  // namespace

const std::vector<PrintSource>& printSources() {
    // A function-local static is initialised once, even under concurrent first calls, so the
    // pointers findPrintSource returns and installDefaultLayouts collects stay valid for the
    // program's life.
    static const std::vector<PrintSource> sources = buildSources();
    return sources;
}

const PrintSource* findPrintSource(std::string_view name) {
    // Linear search by exact name; the first source with that name wins.
    for (const auto& s : printSources())
        if (s.name == name) return &s;
    return nullptr;
}

void installDefaultLayouts(Database& db) {
    // Read first: opening a set whose layouts are in order writes nothing.
    std::vector<const PrintSource*> missing;
    std::vector<std::pair<const PrintSource*, std::int64_t>> stale;
    for (const auto& source : printSources()) {
        // Any row for the form, the user's own layouts included, counts as present, so no default
        // is added beside them.
        if (db.queryInt("SELECT count(*) FROM report WHERE form = ?", source.name).value_or(0) ==
            0) {
            missing.push_back(&source);
            continue;
        }
        Statement st =
            db.prepare("SELECT rowid, report FROM report WHERE form = ? AND reportname = ?");
        st.bindAll(source.name, kSystemLayoutName);
        // Every row with the ready-made name is checked, so duplicate ready-made rows are each
        // judged and renewed separately.
        while (st.step())
            if (isStale(source, st.blob(1))) stale.emplace_back(&source, st.int64(0));
    }
    if (missing.empty() && stale.empty()) return;
    // All inserts and updates share this transaction; commit is reached only after every write has
    // succeeded.
    Transaction tx(db);
    for (const PrintSource* source : missing)
        db.execute("INSERT INTO report(form, id, reportname, report) VALUES (?, 1, ?, ?)",
                   source->name, kSystemLayoutName, defaultLayoutBlob(*source));
    for (const auto& [source, rowId] : stale)
        db.execute("UPDATE report SET report = ? WHERE rowid = ?", defaultLayoutBlob(*source),
                   rowId);
    tx.commit();
}

}  // namespace chenglan
