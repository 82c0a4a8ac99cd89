// Writing the opening balances back, starting the year and the export.

#include <fmt/format.h>

#include "core/ledgerdb/code_structure.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/period_status.h"
#include "core/setup/openings.h"

namespace chenglan {
namespace {

// The yl7 value that marks the ylTable row holding a year's started flag in yl5, with the year as
// text in yl1.
constexpr int kOpeningMark = static_cast<int>(MarkKind::OpeningInUse);

// yl3 keeps the quantity as the shortest text that reads back the same.
std::string quantityText(double quantity) {
    return fmt::format("{}", quantity);
}

}  // namespace

bool isOpeningStarted(Database& db, int year) {
    // Reads yl5 of the first marked row for the year in idCode order; only the value 1 counts as
    // started, so a missing row or any other value means not started.
    auto v = db.queryInt("SELECT yl5 FROM ylTable WHERE yl7 = ? AND yl1 = ? ORDER BY idCode",
                         kOpeningMark, std::to_string(year));
    return v && *v == 1;
}

void setOpeningStarted(Database& db, int year, bool started) {
    const std::string y = std::to_string(year);
    const int value = started ? 1 : 0;
    // The count and the write share one transaction; an existing row for the year is updated
    // rather than a second one inserted.
    Transaction tx(db);
    if (db.queryInt("SELECT COUNT(*) FROM ylTable WHERE yl7 = ? AND yl1 = ?", kOpeningMark, y)
            .value_or(0) > 0)
        db.execute("UPDATE ylTable SET yl5 = ? WHERE yl7 = ? AND yl1 = ?", value, kOpeningMark, y);
    else
        db.execute("INSERT INTO ylTable(yl1, yl5, yl7) VALUES (?, ?, ?)", y, value, kOpeningMark);
    tx.commit();
}

Outcome OpeningSet::save(bool announce) {
    // Posting moves the quantity balance of a started year; writing the
    // loaded one back would undo it.
    if (started_) return Outcome::failure(kMsgOpeningLocked);
    try {
        // All updates commit together; the mismatch returns leave before commit, and a DbError is
        // reported and turned into a failure.
        Transaction tx(*db_);
        Statement rows = db_->prepare(
            "SELECT a.itembm FROM accountcount a, iteminfo b "
            "WHERE a.kjnf = ? AND a.itembm = b.itembm ORDER BY a.itembm, b.kmjc");
        rows.bind(1, year_);
        Statement update = db_->prepare(
            "UPDATE accountcount SET ncye = ?, ljjf = ?, ljdf = ?, yl3 = ?, yl5 = ?, wbncye = ?, "
            "wbljjf = ?, wbljdf = ? WHERE kjnf = ? AND itembm = ?");
        std::size_t position = 0;
        while (rows.step()) {
            // Another window may have added or removed an account meanwhile:
            // the records no longer say which row they belong to.
            if (position >= records_.size() || rows.text(0) != records_[position].code)
                return Outcome::failure(kMsgSaveMismatch);
            const OpeningRecord& r = records_[position++];
            update.reset();
            update.bindAll(r.ncye, r.ljjf, r.ljdf, quantityText(r.quantity), r.quantityBalance,
                           r.wbncye, r.wbljjf, r.wbljdf, year_, r.code);
            update.run();
        }
        // Fewer database rows than records is also a mismatch, as when an account was deleted
        // elsewhere.
        if (position != records_.size()) return Outcome::failure(kMsgSaveMismatch);
        tx.commit();
        // modified_ clears only after a successful commit.
        modified_ = false;
    } catch (const DbError& e) {
        report(onError_, "Tkmqc.save:" + e.engineMessage());
        return Outcome::failure(kMsgSaveFailed);
    }
    // With announce false the success carries an empty message, as start uses.
    return Outcome::success(announce ? kMsgOpeningsSaved : "");
}

void writeParentOpenings(Database& db, int year) {
    // Loads the year, computes parent figures with rollUpEveryParent and writes back only non-leaf
    // rows and only four columns; leaf rows stay as stored.
    OpeningSet set = OpeningSet::load(db, year);
    set.rollUpEveryParent();
    Statement update = db.prepare(
        "UPDATE accountcount SET ncye = ?, ljjf = ?, ljdf = ?, yl3 = ? WHERE kjnf = ? AND "
        "itembm = ?");
    for (const OpeningRecord& r : set.records()) {
        if (r.isLeaf()) continue;
        update.reset();
        update.bindAll(r.ncye, r.ljjf, r.ljdf, quantityText(r.quantity), year, r.code);
        update.run();
    }
}

Outcome OpeningSet::start() {
    // start saves first, so a locked year or a failed save stops it before the balance check.
    if (Outcome saved = save(false); !saved.ok) return saved;
    // Only level-one accounts enter the check; they are recognised by the length of a level-one
    // code.
    const std::size_t levelOne = static_cast<std::size_t>(info_.codes().lengthOf(1));
    Money assets, others;
    for (const OpeningRecord& r : records_) {
        if (r.code.size() != levelOne) continue;
        // Class 1 adds debit openings and subtracts credit ones, and the other classes do the
        // reverse. For example, a debit asset of 100 and a credit liability of 100 give 100 on
        // both sides.
        if (r.accountClass == 1)
            assets += r.isDebit() ? r.opening : -r.opening;
        else
            others += r.isDebit() ? -r.opening : r.opening;
    }
    // The totals are compared as formatted text, and the difference of assets minus others is
    // appended to the refusal.
    if (assets.format("0.##") != others.format("0.##"))
        return Outcome::failure(kMsgOpeningsUnbalanced + (assets - others).format("0.##"));
    try {
        setOpeningStarted(*db_, year_, true);
    } catch (const DbError& e) {
        report(onError_, "Tkmqc.qcUsed:" + e.engineMessage());
        return Outcome::failure(kMsgSaveFailed);
    }
    // started_ is set only after the flag is written, so a failed write leaves the set as it was.
    started_ = true;
    return Outcome::success(kMsgStarted);
}

// Clears the started flag without saving or checking any figures.
Outcome OpeningSet::unstart() {
    try {
        setOpeningStarted(*db_, year_, false);
    } catch (const DbError& e) {
        report(onError_, "Tkmqc.qcUnUsed:" + e.engineMessage());
        return Outcome::failure(kMsgSaveFailed);
    }
    started_ = false;
    return Outcome::success();
}

DataTable OpeningSet::exportTable() const {
    DataTable t;
    t.columns = {{"itembm", "科目编码", CellKind::Text},
                 {"itemmc", "科目名称", CellKind::Text},
                 {"fx", "方向", CellKind::Text},
                 {"ncye", "年初余额", CellKind::Money},
                 {"ljjf", "累计借方金额", CellKind::Money},
                 {"ljdf", "累计贷方金额", CellKind::Money},
                 {"qcye", "期初余额", CellKind::Money},
                 {"yl3", "期初数量", CellKind::Real},
                 {"fzhs", "辅助核算", CellKind::Text}};
    Statement st = db_->prepare(
        "SELECT a.itembm, b.itemmc, b.jhd, a.ncye, a.ljjf, a.ljdf, a.yl3, b.wbhs, b.bmhs, b.xmhs, "
        "b.khhs, b.tjhs FROM accountcount a LEFT JOIN iteminfo b ON b.itembm = a.itembm "
        "WHERE a.kjnf = ? ORDER BY a.itembm");
    st.bind(1, year_);
    while (st.step()) {
        // A jhd of 1 is debit; any other value counts as credit.
        const int direction = st.integer(2) == 1 ? 1 : 0;
        const Money ncye = st.money(3), ljjf = st.money(4), ljdf = st.money(5);
        std::string aux;
        const char* names[] = {"外币核算|", "部门核算|", "项目核算|", "往来单位核算|", "统计核算|"};
        // The flags in columns 7 to 11 map in order onto the names, each name keeping its trailing
        // bar; for example, the first and third flags give "外币核算|项目核算|".
        for (int i = 0; i < 5; ++i)
            if (st.integer(7 + i) == 1) aux += names[i];
        std::vector<Cell> row{st.text(0),
                              st.text(1),
                              std::string(direction == 1 ? "借" : "贷"),
                              ncye,
                              ljjf,
                              ljdf,
                              openingBalance(direction, ncye, ljjf, ljdf),
                              openingQuantity(st.text(6)),
                              aux};
        t.rows.push_back(std::move(row));
    }
    return t;
}

GridExport openingExportOptions(int year, const std::string& countxsw) {
    GridExport options;
    options.title = "科目期初";
    options.subtitles = {std::to_string(year) + "年"};
    const std::string amount = "#,##0.00;-#,##0.00;";
    // There is one format per exportTable column, in the same order; the quantity column appends
    // countxsw to "#,##".
    options.numberFormats = {"", "", "", amount, amount, amount, amount, "#,##" + countxsw, ""};
    return options;
}

}  // namespace chenglan
