// Listings written to files (xlsx, pdf, --out) and the layout commands, in
// process, on a temporary program folder. The files are read back as a
// spreadsheet program and a PDF reader would see them.

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <sstream>

#include "cli/cli_fixture.h"
#include "command_output.h"
#include "core/shell/login.h"

namespace chenglan::cli {
namespace {

namespace fs = std::filesystem;

using testing::contains;

// Reads a whole file as bytes, so outputs can be compared exactly.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes the bytes as given, replacing any earlier content.
void writeFile(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Returns one archive entry's bytes, or an empty string when the entry is missing or cannot be
// read in full.
std::string zipEntry(zip_t* archive, const char* name) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    // zip_stat gives the uncompressed size, which sizes the buffer for a single read.
    if (zip_stat(archive, name, 0, &stat) != 0) return {};
    // The entry is closed through zip_fclose on every return path.
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> entry(zip_fopen(archive, name, 0),
                                                             &zip_fclose);
    std::string data(static_cast<std::size_t>(stat.size), '\0');
    // A short read counts as failure, so a truncated entry yields nothing rather than a part of
    // it.
    if (!entry ||
        zip_fread(entry.get(), data.data(), stat.size) != static_cast<zip_int64_t>(stat.size))
        return {};
    return data;
}

// Fills `document`; returning it by value would leave views into a destroyed temporary.
void loadXmlEntry(zip_t* archive, const char* name, pugi::xml_document& document) {
    // A missing entry gives an empty buffer, so the document stays empty and the lookups in
    // readSheet find no nodes.
    const std::string data = zipEntry(archive, name);
    document.load_buffer(data.data(), data.size());
}

// One cell as stored in the sheet, together with the number format its style points to.
struct SheetCell {
    std::string text;  // the string, or the number as stored
    bool number = false;
    std::string format;  // number format code
};

// The first sheet's cells by reference ("B1"); a file that is no workbook gives none.
std::map<std::string, SheetCell> readSheet(const fs::path& file) {
    // Shared strings and styles are loaded before the cells, because cells refer to both by index.
    int error = 0;
    // zip_discard closes the archive without writing anything back.
    std::unique_ptr<zip_t, decltype(&zip_discard)> archive(
        zip_open(file.c_str(), ZIP_RDONLY, &error), &zip_discard);
    if (!archive) return {};
    pugi::xml_document sharedStrings, stylesDocument, sheet;
    loadXmlEntry(archive.get(), "xl/sharedStrings.xml", sharedStrings);
    loadXmlEntry(archive.get(), "xl/styles.xml", stylesDocument);
    loadXmlEntry(archive.get(), "xl/worksheets/sheet1.xml", sheet);
    std::vector<std::string> strings;
    for (auto si : sharedStrings.child("sst").children("si")) {
        std::string text;
        // Every t below an si is joined, so a string split into formatted runs reads as one.
        // Matching by local name ignores namespace prefixes.
        for (auto t : si.select_nodes(".//*[local-name()='t']")) text += t.node().child_value();
        strings.push_back(text);
    }
    const auto styles = stylesDocument.child("styleSheet");
    // These are the built-in format ids a workbook need not declare: 0 General, 1 whole numbers, 4
    // two decimals with thousands separators, 49 text.
    std::map<int, std::string> formats{{0, "General"}, {1, "0"}, {4, "#,##0.00"}, {49, "@"}};
    for (auto f : styles.child("numFmts").children("numFmt"))
        formats[f.attribute("numFmtId").as_int()] = f.attribute("formatCode").value();
    std::vector<std::string> xfFormats;
    // cellXfs is indexed by a cell's s attribute, and each entry keeps the code of its number
    // format.
    for (auto xf : styles.child("cellXfs").children("xf"))
        xfFormats.push_back(formats[xf.attribute("numFmtId").as_int()]);

    std::map<std::string, SheetCell> cells;
    for (auto row : sheet.child("worksheet").child("sheetData").children("row"))
        for (auto c : row.children("c")) {
            SheetCell cell;
            const std::string type = c.attribute("t").value();
            const std::string value = c.child("v").child_value();
            // Type s marks an index into the shared strings; for example "3" picks the fourth
            // string.
            if (type == "s")
                cell.text = strings.at(std::stoul(value));
            else if (type == "inlineStr")
                cell.text = c.child("is").child("t").child_value();
            else
                cell.text = value, cell.number = type.empty() && !value.empty();
            // A cell without s reads as style 0, and an index past the styles leaves the format
            // empty.
            const auto style = c.attribute("s").as_uint();
            if (style < xfFormats.size()) cell.format = xfFormats[style];
            // Cells are keyed by their reference, such as "B1"; a later duplicate replaces an
            // earlier one.
            cells[c.attribute("r").value()] = cell;
        }
    return cells;
}

// pdftotext -layout writes the text to stdout in its printed arrangement, so words on one line of
// the page stay on one line. Its errors are dropped.
std::string pdfText(const fs::path& file) {
    return chenglan::testing::commandOutput("pdftotext -layout " + chenglan::testing::quoted(file) +
                                            " - 2>/dev/null");
}

// A layout of one column, the account names, under its own title.
constexpr const char* kNamesLayout =
    "CHENGLAN-REPORT 1\n"
    "title=自定义科目表 {帐套名称}\n"
    "[column]\n"
    "field=itemmc\n"
    "caption=名称\n"
    "width=60\n";

// Runs the output commands on set 甲公司 (January 2026) and writes files into a folder of their own.
class OutputCli : public testing::CliTest {
  protected:
    void SetUp() override {
        CliTest::SetUp();
        format_.clear();  // each command names its own
        ASSERT_EQ(createSet("甲公司", 2026, 1).code, 0);
        // Output files go into files_, from which each test's paths are built.
        files_ = home_ / "files";
        fs::create_directories(files_);
    }

    // The csv listing of the layouts stored for one print source.
    std::string layouts(const std::string& source) {
        return admin({"--format", "csv", "layout", "list", "--source", source}).out;
    }
    std::string file(const std::string& name) const { return (files_ / name).string(); }

    fs::path files_;
};

TEST_F(OutputCli, LogListXlsxHasTitleDateCaptionsAndTypedRows) {
    const auto r = admin({"--format", "xlsx", "--out", file("log.xlsx"), "log", "list"});
    ASSERT_EQ(r.code, 0) << r.err;
    // All output went to the file and none to stdout.
    EXPECT_EQ(r.out, "");
    const auto cells = readSheet(file("log.xlsx"));
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.at("B1").text, "上机日志");
    // Row 2 carries the day of printing, while each listed entry carries its own time.
    EXPECT_EQ(cells.at("A2").text, isoDate(localToday()));
    // Captions of the print source where the column fills one of its fields.
    EXPECT_EQ(cells.at("A3").text, "id");
    EXPECT_EQ(cells.at("B3").text, "操作员");
    EXPECT_EQ(cells.at("C3").text, "内容");
    EXPECT_EQ(cells.at("D3").text, "时间");
    // The id is stored as a number and the operator's name as a string.
    EXPECT_TRUE(cells.at("A4").number);
    EXPECT_EQ(cells.at("A4").text, "1");
    EXPECT_FALSE(cells.at("B4").number);
    EXPECT_EQ(cells.at("B4").text, "管理员");
    // rfind from position 0 tests only for a prefix: the first entry is the login stamped
    // 2026-03-02.
    EXPECT_EQ(cells.at("C4").text.rfind("系统登录:2026-03-02", 0), 0u) << cells.at("C4").text;
}

TEST_F(OutputCli, AmountsExportAsExactNumbers) {
    ASSERT_EQ(admin({"opening", "set", "1001", "--ncye", "1234567.89"}).code, 0);
    const auto r = admin({"--format", "xlsx", "--out", file("o.xlsx"), "opening", "list"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto cells = readSheet(file("o.xlsx"));
    EXPECT_EQ(cells.at("B1").text, "科目期初");
    EXPECT_EQ(cells.at("A2").text, "2026年");
    ASSERT_EQ(cells.at("A4").text, "1001");
    EXPECT_EQ(cells.at("A4").format, "@");  // codes stay text: no leading zero can be lost
    EXPECT_TRUE(cells.at("D4").number);
    // The amount is stored as the exact decimal with a display format, not as preformatted text.
    EXPECT_EQ(cells.at("D4").text, "1234567.89");
    EXPECT_EQ(cells.at("D4").format, "#,##0.00");
}

TEST_F(OutputCli, PdfPrintsThroughTheSourcesFirstLayout) {
    auto r = admin({"--format", "pdf", "--out", file("chart.pdf"), "chart", "list"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    std::string text = pdfText(file("chart.pdf"));
    EXPECT_TRUE(contains(text, "科目字典")) << text.substr(0, 400);
    EXPECT_TRUE(contains(text, "甲公司"));
    EXPECT_TRUE(contains(text, "库存现金"));
    // Every column of the default layout is filled from the listing.
    for (const char* filled : {"方向", "辅助核算", "科目类别", "资产", "负债", "贷"})
        EXPECT_TRUE(contains(text, filled)) << filled;

    // Once the user's own layout is first, it is the one printed.
    writeFile(files_ / "names.rep", kNamesLayout);
    // The imported layout goes after the system one, so deleting the system layout leaves it first
    // for the kmzddy source that chart list prints through.
    ASSERT_EQ(admin({"layout", "import", "--source", "kmzddy", file("names.rep")}).code, 0);
    ASSERT_EQ(
        admin({"layout", "delete", "--source", "kmzddy", "--name", "系统提供模板", "--yes"}).code,
        0);
    r = admin({"--format", "pdf", "--out", file("names.pdf"), "chart", "list", "--level", "1"});
    ASSERT_EQ(r.code, 0) << r.err;
    text = pdfText(file("names.pdf"));
    EXPECT_TRUE(contains(text, "自定义科目表 甲公司")) << text.substr(0, 400);
    EXPECT_TRUE(contains(text, "库存现金"));
    EXPECT_FALSE(contains(text, "科目字典"));
    EXPECT_FALSE(contains(text, "1001"));  // the layout has no code column
}

// The general ledger and the trial balance print their accounts' codes and
// names under the year and period, without the window's running number.
TEST_F(OutputCli, TheGeneralLedgerAndTheTrialBalancePrintCodesNamesAndPeriod) {
    ASSERT_EQ(admin({"opening", "set", "1001", "--ncye", "12345678.90"}).code, 0);
    const struct {
        std::vector<std::string> command;
        const char* period;
    } cases[] = {
        {{"book", "trial"}, "期间：3月"},  // the session's month
        {{"book", "general", "--account", "1001", "--to-account", "1001"}, "期间：3月--3月"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command[1]);
        // Each case writes its own file, named after its subcommand, such as trial.pdf.
        std::vector<std::string> args{"--format", "pdf", "--out", file(c.command[1] + ".pdf")};
        args.insert(args.end(), c.command.begin(), c.command.end());
        const auto r = admin(args);
        ASSERT_EQ(r.code, 0) << r.err;
        const std::string text = pdfText(file(c.command[1] + ".pdf"));
        // Both reports must show the balance grouped by thousands, the year and the period
        // heading.
        for (const char* expected : {"科目编码", "科目名称", "1001", "库存现金", "12,345,678.90",
                                     "会计年度：2026年", c.period})
            EXPECT_TRUE(contains(text, expected)) << expected << " in " << text.substr(0, 600);
        EXPECT_FALSE(contains(text, "序号")) << text.substr(0, 600);
    }
}

TEST_F(OutputCli, FileFormatsNeedOutAndAreRefusedBeforeLogin) {
    // Counts the lines of the csv log listing, header included; each call logs in once itself.
    auto logLines = [this] {
        const std::string log = admin({"--format", "csv", "log", "list"}).out;
        return std::count(log.begin(), log.end(), '\n');
    };
    const auto before = logLines();
    for (const char* format : {"xlsx", "pdf"}) {
        // A file format without --out is a usage error (2), caught before any login, so no log
        // entry is written.
        const auto r = admin({"--format", format, "log", "list"});
        EXPECT_EQ(r.code, 2) << format;
        EXPECT_TRUE(contains(r.err, "needs --out")) << r.err;
    }
    EXPECT_EQ(logLines(), before + 1);  // only the second count's own login

    // Other commands take no --out; `login` writes no file.
    EXPECT_EQ(admin({"--out", file("x"), "operator", "delete", "nobody"}).code, 2);
    EXPECT_EQ(admin({"--format", "pdf", "--out", file("x"), "login"}).code, 2);
}

TEST_F(OutputCli, TextFormatsGoToOutInsteadOfStdout) {
    // run logs no operator in; set list works without a login.
    const auto r = run({"--format", "csv", "--out", file("sets.csv"), "set", "list"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(readFile(file("sets.csv")), "code,name,current\nX001,甲公司,\n");
    // A folder that does not exist is not created, and the write fails with 1.
    EXPECT_EQ(run({"--out", (files_ / "missing" / "x").string(), "set", "list"}).code, 1);
}

TEST_F(OutputCli, LayoutExportImportRoundTripNamesAfterTheFirstDot) {
    const auto exported = admin({"layout", "export", "--source", "sjlog", "--name", "系统提供模板",
                                 "--out", file("a.b.rep")});
    ASSERT_EQ(exported.code, 0) << exported.err;
    EXPECT_EQ(exported.out, "导出完毕!\n");
    // The import is named from the file name up to the first dot, so "a.b.rep" gives "a", and it
    // gets the next id, 2.
    const auto imported = admin({"layout", "import", "--source", "sjlog", file("a.b.rep")});
    ASSERT_EQ(imported.code, 0) << imported.err;
    EXPECT_EQ(imported.out, "2\n");
    EXPECT_EQ(layouts("sjlog"), "id,name,has_content\n1,系统提供模板,yes\n2,a,yes\n");
    ASSERT_EQ(
        admin({"layout", "export", "--source", "sjlog", "--name", "a", "--out", file("again.rep")})
            .code,
        0);
    // Exporting "a" again yields the same bytes as the file it came from.
    EXPECT_EQ(readFile(file("again.rep")), readFile(file("a.b.rep")));
}

TEST_F(OutputCli, DeleteAsksWithDefaultNoAndRenumbers) {
    // 自定义窗口 starts with no layouts, so x, y and z take ids 1 to 3.
    for (const char* name : {"x.rep", "y.rep", "z.rep"}) {
        writeFile(files_ / name, kNamesLayout);
        ASSERT_EQ(admin({"layout", "import", "--source", "自定义窗口", file(name)}).code, 0);
    }
    const std::string three = "id,name,has_content\n1,x,yes\n2,y,yes\n3,z,yes\n";
    ASSERT_EQ(layouts("自定义窗口"), three);
    // Without --yes the delete is refused with 1 and changes nothing.
    EXPECT_EQ(admin({"layout", "delete", "--source", "自定义窗口", "--name", "y"}).code, 1);
    EXPECT_EQ(layouts("自定义窗口"), three);
    ASSERT_EQ(admin({"layout", "delete", "--source", "自定义窗口", "--name", "y", "--yes"}).code,
              0);
    // z moves up to id 2 once y is gone.
    EXPECT_EQ(layouts("自定义窗口"), "id,name,has_content\n1,x,yes\n2,z,yes\n");
}

TEST_F(OutputCli, LayoutRefusals) {
    writeFile(files_ / "bad.rep", "not a layout\n");
    std::string fifty;
    // The name is 50 characters, each one 窗.
    for (int i = 0; i < 50; ++i) fifty += "窗";
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    // A source name of 50 characters is accepted, while 51 characters or a missing source is a
    // usage error. Bad content, a missing file and an unknown layout exit with 1.
    const Case cases[] = {
        {{"layout", "list", "--source", fifty}, 0},
        {{"layout", "list", "--source", fifty + "x"}, 2},
        {{"layout", "list"}, 2},
        {{"layout", "import", "--source", "sjlog", file("bad.rep")}, 1},
        {{"layout", "import", "--source", "sjlog", file("none.rep")}, 1},
        {{"layout", "export", "--source", "sjlog", "--name", "无此报表", "--out", file("n.rep")},
         1},
        {{"layout", "delete", "--source", "sjlog", "--name", "无此报表", "--yes"}, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(admin(c.args).code, c.code) << c.args.back();
    // None of the refused commands touched sjlog.
    EXPECT_EQ(layouts("sjlog"), "id,name,has_content\n1,系统提供模板,yes\n");
}

TEST_F(OutputCli, LayoutImportRefusesWhatCannotPrintAndPrintingGoesOn) {
    const struct {
        const char* body;
        const char* why;
    } cases[] = {
        {"title.font.size=1000\n", "title.font.size must be 1 to 72 points"},
        {"body.font.size=1e9\n", "body.font.size must be 1 to 72 points"},
        {"margin.top=150\nmargin.bottom=150\n", "no printable area"},
        {"[column]\nwidth=1e9\n", "width must be"},
        {"title=\xff\xfe\xc3(ab\n", "not valid UTF-8"},
    };
    for (const auto& c : cases) {
        // Each body follows a valid header, so only the named setting causes the refusal, and the
        // error names it.
        writeFile(files_ / "bad.rep", std::string("CHENGLAN-REPORT 1\n") + c.body);
        const auto r = admin({"layout", "import", "--source", "kmzddy", file("bad.rep")});
        EXPECT_EQ(r.code, 1) << c.body;
        EXPECT_TRUE(contains(r.err, c.why)) << r.err;
    }
    // The refused imports left only the system layout, and printing through it still works.
    EXPECT_EQ(layouts("kmzddy"), "id,name,has_content\n1,系统提供模板,yes\n");
    const auto printed = admin({"--format", "pdf", "--out", file("chart.pdf"), "chart", "list"});
    EXPECT_EQ(printed.code, 0) << printed.err;
}

TEST_F(OutputCli, AnExistingOutFileIsReplacedOnlyWhenAllowed) {
    const std::string target = file("sets.csv");
    const std::string listing = "code,name,current\nX001,甲公司,\n";
    // Builds a terminal whose yes/no question returns the given answer; nullopt stands for no
    // answer given.
    auto answering = [](std::optional<bool> answer) {
        Terminal t;
        t.askYesNo = [answer](const std::string&, bool) { return answer; };
        return t;
    };
    writeFile(target, "keep");
    struct Case {
        std::vector<std::string> extra;
        Terminal terminal;
        int code;
        std::string content;
    };
    // Only an answered Yes or --force replaces the file; --yes does not answer this question.
    const Case cases[] = {
        {{}, {}, 1, "keep"},                       // no terminal to ask
        {{}, answering(false), 1, "keep"},         // asked, No
        {{}, answering(std::nullopt), 1, "keep"},  // asked, no answer
        {{"--yes"}, {}, 1, "keep"},                // --yes answers no file question
        {{}, answering(true), 0, listing},
        {{"--force"}, {}, 0, listing},
    };
    for (const auto& c : cases) {
        // Each case starts from the same content, since a successful case replaces it.
        writeFile(target, "keep");
        std::vector<std::string> args{"--format", "csv", "--out", target, "set", "list"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const auto r = run(args, c.terminal);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_EQ(readFile(target), c.content);
        if (c.code == 1) {
            // Every refusal says that the file already exists.
            EXPECT_TRUE(contains(r.err, "已经存在")) << r.err;
        }
    }

    // The same for a spreadsheet and a layout file.
    writeFile(file("log.xlsx"), "keep");
    // The spreadsheet is refused without --force and replaced with it.
    EXPECT_EQ(admin({"--format", "xlsx", "--out", file("log.xlsx"), "log", "list"}).code, 1);
    EXPECT_EQ(readFile(file("log.xlsx")), "keep");
    EXPECT_EQ(admin({"--format", "xlsx", "--out", file("log.xlsx"), "--force", "log", "list"}).code,
              0);
    EXPECT_EQ(readSheet(file("log.xlsx")).at("B1").text, "上机日志");
    writeFile(file("s.rep"), "keep");
    // Layout export refuses to overwrite in the same way.
    EXPECT_EQ(admin({"layout", "export", "--source", "sjlog", "--name", "系统提供模板", "--out",
                     file("s.rep")})
                  .code,
              1);
    EXPECT_EQ(readFile(file("s.rep")), "keep");
}

TEST_F(OutputCli, WriteErrorsFailAndNothingButFilesIsReplaced) {
    // A folder is refused whatever the format.
    for (const char* format : {"csv", "xlsx", "pdf"}) {
        const auto r =
            admin({"--format", format, "--out", files_.string(), "--force", "log", "list"});
        EXPECT_EQ(r.code, 1) << format;
        EXPECT_TRUE(fs::is_directory(files_));
    }
    const fs::path full = "/dev/full";
    // /dev/full opens but fails every write for lack of space. Where it is missing, the rest of
    // the test is skipped.
    if (!fs::is_character_file(full)) GTEST_SKIP() << "no /dev/full";
    const std::vector<std::vector<std::string>> commands = {
        {"--format", "csv", "--out", full.string(), "log", "list"},
        {"--format", "xlsx", "--out", full.string(), "log", "list"},
        {"--format", "pdf", "--out", full.string(), "log", "list"},
        {"layout", "export", "--source", "sjlog", "--name", "系统提供模板", "--out", full.string()},
        {"chart", "export", "--out", full.string()},
    };
    // Each writer reports the failed write with 1, and the device is still a character file, not
    // replaced by a regular one.
    for (const auto& args : commands) {
        const auto r = admin(args);
        EXPECT_EQ(r.code, 1) << args[1] << " " << r.err;
        EXPECT_TRUE(fs::is_character_file(full)) << args[1];
    }
}

}  // namespace
}  // namespace chenglan::cli
