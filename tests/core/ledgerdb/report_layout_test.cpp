// The print layout model and its ".rep" text format: round trips, refusal of
// malformed and newer files, forward compatibility, the default layout.

#include "core/ledgerdb/report_layout.h"
#include "core/ledgerdb/report_fit.h"
#include "core/ledgerdb/text_measure.h"

#include "core/ledgerdb/report_compose.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <ranges>

#include <stdexcept>
#include <string>
#include <vector>

namespace chenglan {
namespace {

// Texts that break naive formats: separators, escapes, line ends, CJK.
const std::vector<std::string> kTrickyTexts = {
    "",
    "plain",
    "a=b=c",
    "O'Brien \"quoted\"",
    "line1\nline2\r\nline3",
    "back\\slash \\n not a newline \\",
    "tab\there",
    "  leading and trailing  ",
    "{帐套名称} 会计年度：{会计年度}",
    "[column]",
    "# not a comment",
    "CHENGLAN-REPORT 2",
    "科目余额表\t合计=",
};

ReportLayout fullLayout(const std::string& text) {
    ReportLayout l;
    l.paper = PaperSize::B5;
    l.orientation = Orientation::Landscape;
    l.margins = {10.5, 12, 8.25, 9};
    l.title = {text, TextAlign::Right, PageFont{text, 18.5, false}};
    l.titleOnEveryPage = false;
    l.headers = {{text, TextAlign::Left, PageFont{"宋体", 9, true}},
                 {"second", TextAlign::Center, PageFont{}},
                 {text + "3", TextAlign::Right, PageFont{}}};
    l.footers = {{text, TextAlign::Center, PageFont{}}, {"f2", TextAlign::Left, PageFont{}}};
    l.bodyFont = {"楷体", 11, false};
    l.columns = {{text, text, 33.3, TextAlign::Right, text, true, "格式=外币式|金额式"},
                 {"jfje", "借方金额", 25, TextAlign::Right, "#,##0.00;-#,##0.00;\"\"", false, ""},
                 {"", "", 0.1, TextAlign::Center, "", false, ""}};
    l.repeatColumnHeaders = false;
    l.totalRow = true;
    l.totalCaption = text;
    l.totalSpan = true;
    l.footersAfterRows = true;
    l.gridLines = false;
    l.fitColumns = true;
    return l;
}

TEST(ReportLayoutFormat, EveryFieldRoundTripsWithTrickyTexts) {
    for (const auto& text : kTrickyTexts) {
        SCOPED_TRACE(text);
        const ReportLayout layout = fullLayout(text);
        const std::string file = serialize(layout);
        EXPECT_TRUE(file.starts_with("CHENGLAN-REPORT 1\n"));
        EXPECT_EQ(parseLayout(file), layout);
        EXPECT_EQ(serialize(parseLayout(file)), file);
    }
    const ReportLayout defaults;
    EXPECT_EQ(parseLayout(serialize(defaults)), defaults);
}

TEST(ReportLayoutFormat, MissingKeysKeepDefaultsAndMissingLinesAreEmpty) {
    const ReportLayout l = parseLayout("CHENGLAN-REPORT 1\nheader2=B\n[column]\nfield=x\n");
    EXPECT_EQ(l.paper, PaperSize::A4);
    EXPECT_TRUE(l.titleOnEveryPage);
    EXPECT_TRUE(l.title.font.bold);
    ASSERT_EQ(l.headers.size(), 2u);
    EXPECT_EQ(l.headers[0].text, "");
    EXPECT_EQ(l.headers[1].text, "B");
    ASSERT_EQ(l.columns.size(), 1u);
    EXPECT_EQ(l.columns[0].field, "x");
    EXPECT_EQ(l.columns[0].caption, "");
}

TEST(ReportLayoutFormat, LaterFilesOfTheSameMajorVersionStillOpen) {
    const std::string file =
        "\xEF\xBB\xBF"
        "CHENGLAN-REPORT 1.7\r\n"
        "# written by a later program\r\n"
        "paper=A5\r\n"
        "watermark=draft\r\n"
        "title.shadow=1\r\n"
        "header4=no such line here\r\n"
        "\r\n"
        "[pictures]\r\n"
        "width=not a number either\r\n"
        "field=ignored\r\n"
        "[column]\r\n"
        "field=jfje\r\n"
        "colour=red\r\n"
        "width=25\r\n";
    const ReportLayout l = parseLayout(file);
    EXPECT_EQ(l.paper, PaperSize::A5);
    EXPECT_TRUE(l.headers.empty());
    ASSERT_EQ(l.columns.size(), 1u);
    EXPECT_EQ(l.columns[0].field, "jfje");
    EXPECT_EQ(l.columns[0].width, 25);
}

void expectRefused(const std::string& file, const std::string& lineTag, const std::string& why) {
    SCOPED_TRACE(file);
    try {
        parseLayout(file);
        ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(lineTag), std::string::npos) << message;
        EXPECT_NE(message.find(why), std::string::npos) << message;
    }
}

TEST(ReportLayoutFormat, NewerOrForeignVersionsAreRefused) {
    expectRefused("CHENGLAN-REPORT 2\npaper=A4\n", "line 1", "version 2 is newer");
    expectRefused("CHENGLAN-REPORT 10.0\n", "line 1", "version 10 is newer");
    for (const char* first :
         {"", "CHENGLAN-REPORT", "CHENGLAN-REPORT ", "CHENGLAN-REPORT x", "CHENGLAN-REPORT 0",
          "CHENGLAN-REPORT 1.", "CHENGLAN-REPORTS 1", "paper=A4", "\x01\x02binary"})
        expectRefused(std::string(first) + "\npaper=A4\n", "line 1", "CHENGLAN-REPORT 1");
}

TEST(ReportLayoutFormat, MalformedLinesNameTheirLine) {
    const std::string head = "CHENGLAN-REPORT 1\n# comment\n";  // the bad line is line 3
    const struct {
        std::string line, why;
    } cases[] = {
        {"paper A4", "key=value"},
        {"=A4", "missing key"},
        {"title=bad \\q escape", "unknown escape"},
        {"title=ends in \\", "lone backslash"},
        {"paper=A3", "A4, A5, B5 or Letter"},
        {"orientation=sideways", "portrait or landscape"},
        {"margin.top=1O", "number"},
        {"margin.top=nan", "number"},
        {"title.font.bold=yes", "0 or 1"},
        {"header1.align=middle", "left, center or right"},
        {"[column", "[section]"},
    };
    for (const auto& c : cases) expectRefused(head + c.line + "\n", "line 3", c.why);
    expectRefused(head + "[column]\nwidth=wide\n", "line 4", "number");
}

TEST(ReportLayoutFormat, UnprintableLayoutsAreRefused) {
    ReportLayout tooManyHeaders;
    tooManyHeaders.headers.resize(4);
    EXPECT_THROW(serialize(tooManyHeaders), std::invalid_argument);
    ReportLayout tooManyFooters;
    tooManyFooters.footers.resize(3);
    EXPECT_THROW(serialize(tooManyFooters), std::invalid_argument);

    for (const char* body : {"margin.left=120\nmargin.right=90\n", "margin.top=-1\n",
                             "body.font.size=0\n", "[column]\nwidth=0\n"})
        EXPECT_THROW(parseLayout(std::string("CHENGLAN-REPORT 1\n") + body), std::invalid_argument)
            << body;
}

TEST(ReportLayoutLimits, AbsurdValuesAndBadTextsNameTheirLineAndKey) {
    const std::string head = "CHENGLAN-REPORT 1\n# comment\n";  // the bad line is line 3
    std::string longTitle, longCaption;
    for (int i = 0; i < 501; ++i) longTitle += "字";
    for (int i = 0; i < 101; ++i) longCaption += "x";
    const struct {
        std::string line, why;
    } cases[] = {
        {"title.font.size=1000", "title.font.size must be 1 to 72 points"},
        {"body.font.size=1e9", "body.font.size must be 1 to 72 points"},
        {"footer2.font.size=0.5", "footer2.font.size must be 1 to 72 points"},
        {"margin.left=250", "margin.left must be 0 to 200 mm"},
        {"margin.bottom=-3", "margin.bottom must be 0 to 200 mm"},
        {"title=\xff\xfe\xc3(ab", "not valid UTF-8"},
        {"header1=\xed\xa0\x80", "not valid UTF-8"},  // a surrogate
        {"title.font.family=a\x01b", "title.font.family holds a control character"},
        {"title=" + longTitle, "title is longer than 500 characters"},
        {"total.caption=" + longCaption, "total.caption is longer than 100 characters"},
    };
    for (const auto& c : cases) expectRefused(head + c.line + "\n", "line 3", c.why);
    expectRefused(head + "[column]\nwidth=1e9\n", "line 4", "width must be more than 0");
    expectRefused(head + "[column]\nfield=" + longCaption + "\n", "line 4", "field is longer");

    std::string columns = head;
    for (std::size_t i = 0; i <= kMaxColumns; ++i) columns += "[column]\n";
    expectRefused(columns, "line 203", "more than 200 columns");

    // A huge or binary line is quoted short and as valid text.
    try {
        parseLayout(head + "title=" + std::string(50'000'000, 'x') + "\xff\n");
        ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_LT(std::string(e.what()).size(), 200u);
    }
    try {
        parseLayout(head + "title.font.size=\xff\xfe 1000\n");
        ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()).find('\xff'), std::string::npos);
    }

    // The same limits hold for a layout made in memory (the designer's).
    ReportLayout l;
    l.title.font.pointSize = 1e9;
    EXPECT_THROW(serialize(l), std::invalid_argument);
    l = ReportLayout{};
    l.columns.push_back({"x", "\xff", 30, TextAlign::Left, "", false, ""});
    EXPECT_THROW(serialize(l), std::invalid_argument);
}

// Whatever passes the checks prints: extreme but valid layouts either are
// refused on reading or compose into pages.
TEST(ReportLayoutLimits, EveryLayoutThatLoadsPrints) {
    DataTable data{{{"a", "甲", CellKind::Text}, {"b", "乙", CellKind::Money}}, {}};
    for (int i = 0; i < 30; ++i) data.rows.push_back({std::string("行"), Money::fromCents(i)});
    int printed = 0, refused = 0;
    for (const char* paper : {"A5", "Letter"})
        for (const char* orientation : {"portrait", "landscape"})
            for (double font : {1.0, 20.0, 72.0})
                for (double margin : {0.0, 60.0, 95.0})
                    for (bool fullText : {false, true}) {
                        std::string text = fmt::format(
                            "CHENGLAN-REPORT 1\npaper={}\norientation={}\nmargin.top={}\n"
                            "margin.bottom={}\nmargin.left={}\nmargin.right={}\n"
                            "title=T\ntitle.font.size={}\nbody.font.size={}\n",
                            paper, orientation, margin, margin, margin, margin, font, font);
                        if (fullText)
                            for (const char* line :
                                 {"header1", "header2", "header3", "footer1", "footer2"})
                                text += fmt::format("{}=x\n{}.font.size={}\n", line, line, font);
                        text +=
                            "total=1\n[column]\nfield=a\nwidth=1000\n[column]\nfield=b\n"
                            "sum=1\n";
                        ReportLayout layout;
                        try {
                            layout = parseLayout(text);
                        } catch (const std::invalid_argument&) {
                            ++refused;
                            continue;
                        }
                        EXPECT_NO_THROW(composeReport(layout, data, {}, "2026-03-02")) << text;
                        ++printed;
                    }
    EXPECT_GT(printed, 0);
    EXPECT_GT(refused, 0);
}

TEST(ReportLayoutModel, OrientationSwapsThePage) {
    ReportLayout l;
    l.paper = PaperSize::Letter;
    EXPECT_DOUBLE_EQ(l.pageWidth(), 215.9);
    EXPECT_DOUBLE_EQ(l.pageHeight(), 279.4);
    l.orientation = Orientation::Landscape;
    EXPECT_DOUBLE_EQ(l.pageWidth(), 279.4);
    EXPECT_DOUBLE_EQ(l.printableWidth(), 279.4 - 30);
}

DataTable columns(std::vector<DataColumn> cols) {
    return DataTable{std::move(cols), {}};
}

TEST(DefaultLayout, ListsEveryColumnByKind) {
    const DataTable t = columns({{"pzzy", "摘要", CellKind::Text},
                                 {"rq", "日期", CellKind::Date},
                                 {"pzbh", "", CellKind::Integer},
                                 {"jfje", "借方金额", CellKind::Money},
                                 {"sl", "数量", CellKind::Real}});
    const ReportLayout l = defaultLayout("明细帐", t);

    EXPECT_EQ(l.title.text, "明细帐");
    EXPECT_EQ(l.title.align, TextAlign::Center);
    EXPECT_TRUE(l.title.font.bold);
    EXPECT_EQ(l.title.font.pointSize, 16);
    ASSERT_EQ(l.headers.size(), 1u);
    EXPECT_EQ(l.headers[0].text, "{帐套名称}");
    ASSERT_EQ(l.footers.size(), 1u);
    EXPECT_EQ(l.footers[0].text, "第{页码}页 共{总页数}页");
    EXPECT_EQ(l.footers[0].align, TextAlign::Center);
    EXPECT_TRUE(l.repeatColumnHeaders);
    EXPECT_EQ(l.orientation, Orientation::Portrait);

    ASSERT_EQ(l.columns.size(), 5u);
    EXPECT_TRUE(l.fitColumns);                // the rows printed decide the widths
    EXPECT_EQ(l.columns[2].caption, "pzbh");  // no caption: the field name
    EXPECT_EQ(l.columns[0].align, TextAlign::Left);
    const LayoutColumn& money = l.columns[3];
    EXPECT_EQ(money.field, "jfje");
    EXPECT_EQ(money.align, TextAlign::Right);
    EXPECT_EQ(money.format, "#,##0.00");
    EXPECT_TRUE(money.sum);
    EXPECT_EQ(parseLayout(serialize(l)), l);
}

// Columns as wide as their widest value; too many for a portrait page turn
// it to landscape, then shrink the font, and never cut an amount.
TEST(DefaultLayout, FitsItsColumnsToTheRowsWithoutCuttingAnAmount) {
    for (int count : {3, 8, 16}) {
        SCOPED_TRACE(count);
        std::vector<DataColumn> many{{"zy", "摘要", CellKind::Text}};
        for (int i = 0; i < count; ++i)
            many.push_back({"c" + std::to_string(i), "", CellKind::Money});
        DataTable t = columns(many);
        for (const char* amount : {"-12345678.90", "0.05"}) {
            std::vector<Cell> row{std::string("支付货款")};
            for (int i = 0; i < count; ++i) row.push_back(Money::parseOrThrow(amount));
            t.rows.push_back(row);
        }
        const ReportLayout fitted = fitLayout(defaultLayout("宽表", t), t, {});
        EXPECT_EQ(fitted.orientation, count > 3 ? Orientation::Landscape : Orientation::Portrait);
        EXPECT_EQ(fitted.bodyFont.pointSize<10, count> 8);
        double total = 0;
        for (const auto& c : fitted.columns) total += c.width;
        EXPECT_LE(total, fitted.printableWidth());
        EXPECT_GT(total, fitted.printableWidth() - 1);  // the spare width goes to the summary
        for (const auto& c : fitted.columns | std::views::drop(1))
            EXPECT_GE(c.width, textWidthMm("-12,345,678.90", fitted.bodyFont) + 2);
    }
    const ReportLayout empty = defaultLayout("空", columns({}));
    EXPECT_TRUE(empty.columns.empty());
    EXPECT_EQ(parseLayout(serialize(empty)), empty);
}

}  // namespace
}  // namespace chenglan
