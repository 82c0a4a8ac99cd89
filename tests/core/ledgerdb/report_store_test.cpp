// The layout list of a print source in the `report` table: renumbering on
// save, one transaction, import and export of layout files, and the layouts
// every new account set receives.

#include "core/ledgerdb/report_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "account_set_fixture.h"
#include "core/ledgerdb/print_sources.h"
#include "core/ledgerdb/report_layout.h"

namespace chenglan {
namespace {

using testing::AccountSetTest;
using ReportStore = AccountSetTest;

// The serialized text of a default ReportLayout with only its title set; the tests tell stored
// layouts apart by comparing these strings.
std::string layoutText(const std::string& title) {
    ReportLayout l;
    l.title.text = title;
    return serialize(l);
}

// (id, reportname) of a source's rows in id order.
std::vector<std::pair<std::int64_t, std::string>> rows(Database& db, std::string_view form) {
    std::vector<std::pair<std::int64_t, std::string>> out;
    // The form filter keeps other sources' rows out, so a test sees only the source it checks.
    Statement st = db.prepare("SELECT id, reportname FROM report WHERE form = ? ORDER BY id");
    st.bind(1, form);
    while (st.step()) out.emplace_back(st.int64(0), st.text(1));
    return out;
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Reads the file byte for byte through istreambuf iterators.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path& file, const std::string& text) {
    // The temporary ofstream truncates any existing file and closes at the end of the statement.
    std::ofstream(file, std::ios::binary) << text;
}

using Rows = std::vector<std::pair<std::int64_t, std::string>>;

TEST_F(ReportStore, RemovingTheMiddleLayoutRenumbersTheRest) {
    // An 'mxz' row whose id also occurs for 'rjz' checks that saving one source leaves the others'
    // rows alone.
    db_.execute("INSERT INTO report(form, id, reportname) VALUES ('mxz', 2, 'other source')");
    ReportList list = ReportList::load(db_, "rjz");
    // A source with no rows loads as an empty list.
    EXPECT_TRUE(list.empty());
    list.add("first", layoutText("1"));
    list.add("middle", layoutText("2"));
    list.add("last", layoutText("3"));
    // add changes only the list in memory; the table changes on save.
    EXPECT_EQ(rows(db_, "rjz"), Rows{});  // nothing written before save
    list.save(db_);
    // Ids are given from 1 in list order.
    EXPECT_EQ(rows(db_, "rjz"), (Rows{{1, "first"}, {2, "middle"}, {3, "last"}}));

    ReportList again = ReportList::load(db_, "rjz");
    EXPECT_FALSE(again.modified());
    // remove takes a zero-based position, so 1 is "middle".
    again.remove(1);
    EXPECT_TRUE(again.modified());
    again.save(db_);
    EXPECT_EQ(rows(db_, "rjz"), (Rows{{1, "first"}, {2, "last"}}));
    // The entry now at position 1 carries the layout text stored at id 3, so content stays with
    // its name when the id changes.
    EXPECT_EQ(ReportList::load(db_, "rjz").at(1).layout, layoutText("3"));
    EXPECT_EQ(rows(db_, "mxz"), (Rows{{2, "other source"}}));
}

TEST_F(ReportStore, MovesNewEntriesAndGapsAreNumberedInListOrder) {
    // Ids with a gap and a duplicate, as a list edited elsewhere may hold.
    db_.exec(
        "INSERT INTO report(form, id, reportname) VALUES ('kmye', 5, 'b'), ('kmye', 2, 'a'), "
        "('kmye', 5, 'c')");
    ReportList list = ReportList::load(db_, "kmye");
    ASSERT_EQ(list.size(), 3u);
    // Rows load in id order: a (2) comes before b and c (both 5).
    EXPECT_EQ(list.at(0).name, "a");
    EXPECT_EQ(list.at(1).name, "b");  // equal ids keep their row order
    // Loading does not rewrite the ids but marks the list modified, so the next save turns 2, 5, 5
    // into 1, 2, 3.
    EXPECT_TRUE(list.modified());     // the ids need renumbering

    list.add("d", "");
    // move(from, to) takes zero-based positions: d goes from 3 to the front.
    list.move(3, 0);  // d a b c
    list.move(1, 2);  // d b a c
    list.save(db_);
    // Save numbers every entry from 1 in the current order, whether it is new, moved or kept.
    EXPECT_EQ(rows(db_, "kmye"), (Rows{{1, "d"}, {2, "b"}, {3, "a"}, {4, "c"}}));
    // A successful save clears modified.
    EXPECT_FALSE(list.modified());

    list.remove(0);
    list.save(db_);  // a saved list goes on tracking its rows
    EXPECT_EQ(rows(db_, "kmye"), (Rows{{1, "b"}, {2, "a"}, {3, "c"}}));
    // Position 3 is past the end of the three entries left, so move throws std::out_of_range.
    EXPECT_THROW(list.move(0, 3), std::out_of_range);
}

TEST_F(ReportStore, ChangedLayoutIsWrittenAndReadBack) {
    ReportList list = ReportList::load(db_, "sjlog");
    list.add("日志", layoutText("旧"));
    list.save(db_);

    ReportLayout changed = parseLayout(layoutText("新"));
    // Quotes, a newline and a backslash in a header check that these characters survive
    // serialization and parsing.
    changed.headers.push_back({"含\"引号\"\n与换行 \\", TextAlign::Right, PageFont{}});
    changed.columns.push_back({"title", "内容", 90, TextAlign::Left, "", false, ""});
    ReportList loaded = ReportList::load(db_, "sjlog");
    loaded.replaceContent(0, serialize(changed));
    // replaceContent marks the entry Changed, so the save writes its new content.
    EXPECT_EQ(loaded.at(0).state, ReportEntryState::Changed);
    loaded.save(db_);

    const ReportList back = ReportList::load(db_, "sjlog");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back.at(0).name, "日志");
    // The parsed layouts are compared, so every field written by the save must come back.
    EXPECT_EQ(parseLayout(back.at(0).layout), changed);
    // The one stored layout is kept with blob type.
    EXPECT_EQ(db_.queryInt("SELECT count(*) FROM report WHERE typeof(report) = 'blob'"), 1);
}

TEST_F(ReportStore, SaveIsOneTransaction) {
    ReportList list = ReportList::load(db_, "pzcx");
    list.add("keep", layoutText("k"));
    list.add("drop", layoutText("d"));
    list.save(db_);

    // The trigger aborts the insert of "bad", which is saved together with the removal and the
    // content change.
    db_.exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON report WHEN NEW.reportname = 'bad' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    list.remove(1);
    list.replaceContent(0, layoutText("changed"));
    list.add("bad", layoutText("b"));
    EXPECT_THROW(list.save(db_), DbError);
    // Neither the removal nor the new content stayed: "drop" is still there and "keep" has its old
    // layout.
    EXPECT_EQ(rows(db_, "pzcx"), (Rows{{1, "keep"}, {2, "drop"}}));
    EXPECT_EQ(ReportList::load(db_, "pzcx").at(0).layout, layoutText("k"));
    // A failed save leaves the list modified, with its edits pending.
    EXPECT_TRUE(list.modified());

    db_.exec("DROP TRIGGER refuse");
    list.save(db_);  // everything is still pending
    // "drop" is gone and "bad" takes id 2.
    EXPECT_EQ(rows(db_, "pzcx"), (Rows{{1, "keep"}, {2, "bad"}}));
    EXPECT_EQ(ReportList::load(db_, "pzcx").at(0).layout, layoutText("changed"));
}

TEST_F(ReportStore, ImportNamesTheLayoutBeforeTheFirstPoint) {
    const std::string text = layoutText("导入");
    writeFile(folder_ / "a.b.rep", text);
    writeFile(folder_ / "明细帐.rep", text);
    writeFile(folder_ / "noext", text);

    ReportList list = ReportList::load(db_, "mxz");
    // importLayoutFile returns the position of the new entry, which is 0 in an empty list.
    EXPECT_EQ(list.importLayoutFile(folder_ / "a.b.rep"), 0u);
    list.importLayoutFile(folder_ / "明细帐.rep");
    list.importLayoutFile(folder_ / "noext");
    list.save(db_);
    // A name runs up to the first point, so "a.b.rep" gives "a"; a name with no point is kept
    // whole.
    EXPECT_EQ(rows(db_, "mxz"), (Rows{{1, "a"}, {2, "明细帐"}, {3, "noext"}}));
    // The imported text is stored unchanged.
    EXPECT_EQ(ReportList::load(db_, "mxz").at(0).layout, text);
}

TEST_F(ReportStore, ImportRefusesWhatItCannotRead) {
    writeFile(folder_ / "old.rep", "TPF0\x01\x02 a binary layout of another engine");
    // The file has the expected header, but its version 3 is one the reader refuses.
    writeFile(folder_ / "newer.rep", "CHENGLAN-REPORT 3\n");
    ReportList list = ReportList::load(db_, "mxz");
    try {
        list.importLayoutFile(folder_ / "newer.rep");
        ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
        // The message names both the file and the version.
        EXPECT_NE(std::string(e.what()).find("newer.rep"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("version 3"), std::string::npos) << e.what();
    }
    EXPECT_THROW(list.importLayoutFile(folder_ / "old.rep"), std::invalid_argument);
    // A missing file is reported as std::runtime_error, unlike the std::invalid_argument of a file
    // that cannot be read as a layout.
    EXPECT_THROW(list.importLayoutFile(folder_ / "missing.rep"), std::runtime_error);
    // No refused import added an entry.
    EXPECT_TRUE(list.empty());
}

TEST_F(ReportStore, ExportWritesTheLayoutAndNeedsContent) {
    ReportList list = ReportList::load(db_, "rjz");
    list.add("日记帐", layoutText("日记帐"));
    list.add("空", "");
    EXPECT_TRUE(list.hasContent(0));
    EXPECT_FALSE(list.hasContent(1));

    const auto file = folder_ / "日记帐.rep";
    // The old file is longer than the export, so any tail left behind would show in the comparison
    // below.
    writeFile(file, "an older, longer file that must be replaced entirely");
    list.exportLayoutFile(0, file);
    EXPECT_EQ(readFile(file), layoutText("日记帐"));
    // An entry without content cannot be exported, and no file is created for it.
    EXPECT_THROW(list.exportLayoutFile(1, folder_ / "空.rep"), std::invalid_argument);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "空.rep"));
    // A path into a missing folder fails with std::runtime_error.
    EXPECT_THROW(list.exportLayoutFile(0, folder_ / "no-such-dir" / "x.rep"), std::runtime_error);

    list.save(db_);  // no content is stored as NULL and stays empty
    // An entry added with empty text is stored as a NULL report.
    EXPECT_EQ(db_.queryInt("SELECT count(*) FROM report WHERE report IS NULL"), 1);
    EXPECT_FALSE(ReportList::load(db_, "rjz").hasContent(1));
}

TEST_F(ReportStore, NewAccountSetsGetOneDefaultLayoutPerSource) {
    // A row already in kmzddy stands for a user's own layout; installing must add nothing to a
    // source that has rows.
    db_.execute("INSERT INTO report(form, id, reportname, report) VALUES ('kmzddy', 1, 'mine', ?)",
                std::vector<std::uint8_t>{'x'});
    installDefaultLayouts(db_);
    // A second run finds every source filled and adds no rows.
    installDefaultLayouts(db_);  // a second run adds nothing

    EXPECT_EQ(rows(db_, "kmzddy"), (Rows{{1, "mine"}}));
    EXPECT_EQ(rows(db_, "sjlog"), (Rows{{1, "系统提供模板"}}));
    const ReportLayout sjlog = parseLayout(ReportList::load(db_, "sjlog").at(0).layout);
    EXPECT_EQ(sjlog.title.text, "上机日志");
    ASSERT_EQ(sjlog.columns.size(), 3u);
    EXPECT_EQ(sjlog.columns[0].field, "title");
    EXPECT_EQ(sjlog.columns[1].caption, "操作员");
    EXPECT_EQ(sjlog.columns[2].field, "rq");

    // With kmzddy emptied, the next install fills it, so the check is made per source on each run.
    db_.exec("DELETE FROM report WHERE form = 'kmzddy'");
    installDefaultLayouts(db_);
    const ReportLayout kmzd = parseLayout(ReportList::load(db_, "kmzddy").at(0).layout);
    EXPECT_EQ(kmzd.title.text, "科目字典");
    std::vector<std::string> fields;
    for (const auto& c : kmzd.columns) fields.push_back(c.field);
    EXPECT_EQ(fields, (std::vector<std::string>{"itembm", "itemmc", "fx", "fzhs", "lb"}));
}

TEST(PrintSources, AreFoundByName) {
    // findPrintSource returns a pointer to the source's description, or nullptr for an unknown
    // name.
    ASSERT_NE(findPrintSource("kmzddy"), nullptr);
    EXPECT_EQ(findPrintSource("kmzddy")->title, "科目字典");
    EXPECT_EQ(findPrintSource("kmzddy")->columns[2].caption, "方向");
    EXPECT_EQ(findPrintSource("kmzddy")->menuCommand, "科目字典维护");
    EXPECT_EQ(findPrintSource("nosuch"), nullptr);
}

TEST(LayoutFileNames, TakeThePartBeforeTheFirstPoint) {
    EXPECT_EQ(layoutNameFromFile("/tmp/x/a.b.rep"), "a");
    // Points in directory names are ignored; only the file name counts.
    EXPECT_EQ(layoutNameFromFile("dir.with.points/凭证.rep"), "凭证");
    // A name whose first character is a point is kept whole rather than giving an empty name.
    EXPECT_EQ(layoutNameFromFile(".rep"), ".rep");
}

}  // namespace
}  // namespace chenglan
