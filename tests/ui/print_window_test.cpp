// The print window over a real encrypted account-set database, offscreen, with
// scripted message boxes and the dialogs, designer and outputs replaced.

#include <unistd.h>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/print_sources.h"
#include "core/ledgerdb/report_layout.h"
#include "core/ledgerdb/schema.h"
#include "ui/ledgerdb/print_window.h"
#include "ui/ledgerdb/report_designer.h"
#include "ui/ui_fixture.h"

using namespace chenglan;
using namespace chenglan::ui;
using namespace chenglan::ui::testing;

namespace {

// The form name under which layouts are filed in the `report` table. It is also the source passed
// in every `PrintRequest`, so `stored` only ever sees this window's rows.
const std::string kSource = "sjlog";

QStringList names(const QTableWidget* table) {
    // Reads column 0 of each row, so every row is assumed to have an item there.
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r) out << table->item(r, 0)->text();
    return out;
}

DataTable logRows() {
    // Four columns and two rows. Tests look for the cell texts 登录 and 李四 on rendered pages, and
    // the designer must start with all four fields in this order.
    return {{{"title", "内容", CellKind::Text},
             {"czy", "操作员", CellKind::Text},
             {"rq", "时间", CellKind::Date},
             {"ip", "地址", CellKind::Text}},  // beyond the columns the source registers
            {{std::string("登录"), std::string("张三"), std::string("2026-01-05"),
              std::string("10.0.0.1")},
             {std::string("退出"), std::string("李四"), std::string("2026-01-06"),
              std::string("10.0.0.2")}}};
}

struct Row {
    std::int64_t id;
    std::string name, layout;
    // Defaulted equality lets whole stored rows, layout bytes included, be compared at once.
    bool operator==(const Row&) const = default;
};

std::vector<Row> stored(Database& db) {
    std::vector<Row> out;
    // Ordered by id, so renumbering after a delete shows up as consecutive ids.
    Statement st =
        db.prepare("SELECT id, reportname, report FROM report WHERE form = ? ORDER BY id");
    st.bind(1, kSource);
    while (st.step()) {
        const auto bytes = st.blob(2);
        // The layout blob is turned into a string byte for byte, so it compares directly with
        // `layoutText`.
        out.push_back({st.int64(0), st.text(1), std::string(bytes.begin(), bytes.end())});
    }
    return out;
}

std::string layoutText(const std::string& title) {
    // Used both to seed the database and as the expected stored bytes. The same title always gives
    // the same text.
    ReportLayout layout = defaultLayout(title, logRows());
    return serialize(layout);
}

// Every text on every page, one string per item.
QStringList pageTexts(const RenderedReport& report) {
    // Page order first, then each page's items in order. Tests only check membership, not
    // position.
    QStringList out;
    for (const auto& page : report.pages)
        for (const auto& item : page.texts) out << QString::fromStdString(item.text);
    return out;
}

}  // namespace

class PrintWindowTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test runs every slot on one object, so the scripted boxes and the error list would carry
    // over between tests without this clearing. Each test also gets a new encrypted database with
    // the full schema.
    void init() {
        folder_ = freshFolder("print");
        db_.emplace(Database::open(folder_ / "set.db", DbKey::fromPassphrase("test-key"),
                                   Database::Mode::CreateIfMissing));
        createSchema(*db_);
        boxes_.answers.clear();
        boxes_.choices.clear();
        boxes_.shown.clear();
        errors_.clear();
    }
    void cleanup() {
        // The database is closed before its folder is deleted.
        db_.reset();
        std::filesystem::remove_all(folder_);
    }

    void deletingTheMiddleLayoutRenumbersOnClose() {
        // Ids 1 to 3 with names 报表1 to 报表3. Each layout's title is distinct, so the stored bytes
        // identify which row survived.
        for (int id = 1; id <= 3; ++id)
            db_->execute("INSERT INTO report(form, id, reportname, report) VALUES (?, ?, ?, ?)",
                         kSource, id, "报表" + std::to_string(id),
                         blob(layoutText("第" + std::to_string(id))));
        auto window = open();
        QCOMPARE(names(window->table()),
                 (QStringList{QStringLiteral("报表1"), QStringLiteral("报表2"),
                              QStringLiteral("报表3")}));
        window->table()->selectRow(1);
        // Answers are used in order: the first delete is answered No, the second Yes.
        boxes_.answers = {false, true};
        button(window.get(), QStringLiteral("删除&D"))->click();  // No keeps it
        QCOMPARE(window->table()->rowCount(), 3);
        button(window.get(), QStringLiteral("删除&D"))->click();
        // The confirmation defaults to No, so an accidental Enter keeps the layout.
        QCOMPARE(boxes_.shown.back().text, QStringLiteral("确定要删除所选择的报表吗?    "));
        QCOMPARE(boxes_.shown.back().caption, QStringLiteral("操作确认"));
        QVERIFY(!boxes_.shown.back().defaultYes);
        QCOMPARE(names(window->table()),
                 (QStringList{QStringLiteral("报表1"), QStringLiteral("报表3")}));
        QCOMPARE(stored(*db_).size(), std::size_t(3));  // written only on closing

        window->close();  // the title bar's close saves as "返回" does
        QVERIFY(!window->isVisible());
        const auto rows = stored(*db_);
        // Deletion left ids 1 and 3. On closing they are rewritten as 1 and 2, with 报表3 now at id
        // 2 and its layout unchanged.
        QCOMPARE(rows.size(), std::size_t(2));
        QCOMPARE(rows[0], (Row{1, "报表1", layoutText("第1")}));
        QCOMPARE(rows[1], (Row{2, "报表3", layoutText("第3")}));
        // Closing wrote without logging any error.
        QVERIFY(errors_.isEmpty());
    }

    void importNamesTheLayoutBeforeTheFirstDot() {
        // Both files sit in the temp folder the window is given. The first name has two dots, and
        // the second file's content is not a layout.
        const auto temp = folder_ / "temp";
        std::filesystem::create_directories(temp);
        const std::string text = layoutText("导入的");
        std::ofstream(temp / "a.b.rep", std::ios::binary) << text;
        std::ofstream(temp / "bad.rep", std::ios::binary) << "not a layout";

        auto window = open();
        QString startFolder;
        std::filesystem::path answer = temp / "bad.rep";
        // `answer` is captured by reference, so reassigning it later changes what the next import
        // receives. The start folder the window passes in is recorded.
        window->openFileDialog = [&](QWidget*, const QString&, const QString& folder,
                                     const QString&) {
            startFolder = folder;
            return QString::fromStdString(answer.string());
        };
        // A file that is no layout is logged and the window stays open.
        button(window.get(), QStringLiteral("从文件导入&I"))->click();
        // The open dialog starts in the temp folder handed to the window.
        QCOMPARE(startFolder, QString::fromStdString(temp.string()));
        QCOMPARE(errors_.size(), 1);
        // Exactly one error is logged, and it begins with this prefix. The list stays empty and
        // the window open.
        QVERIFY(errors_[0].startsWith(QStringLiteral("Tprintform.Button3Click--")));
        QVERIFY(window->isVisible());
        QCOMPARE(window->table()->rowCount(), 0);

        answer = temp / "a.b.rep";
        button(window.get(), QStringLiteral("从文件导入&I"))->click();
        // The name is cut at the first dot: "a.b.rep" becomes "a", not "a.b".
        QCOMPARE(names(window->table()), QStringList{QStringLiteral("a")});
        button(window.get(), QStringLiteral("返回&Esc"))->click();
        // Nothing is stored until the window returns. The stored row then holds the file's bytes
        // unchanged under id 1.
        QCOMPARE(stored(*db_), (std::vector<Row>{{1, "a", text}}));
    }

    void exportWritesTheSelectedLayout() {
        // Row 1 has a NULL layout and row 2 a real one, so one export has nothing to write and the
        // other does.
        db_->execute("INSERT INTO report(form, id, reportname, report) VALUES (?, 1, '空', NULL)",
                     kSource);
        db_->execute("INSERT INTO report(form, id, reportname, report) VALUES (?, 2, '日志', ?)",
                     kSource, blob(layoutText("日志")));
        auto window = open();
        QString proposed;
        int asked = 0;
        // Counts the calls and records the proposed path. The path returned has no extension.
        window->saveFileDialog = [&](QWidget*, const QString&, const QString& path,
                                     const QString&) {
            ++asked;
            proposed = path;
            return QString::fromStdString((folder_ / "out").string());  // no extension typed
        };
        window->table()->selectRow(0);  // no content: nothing to export
        button(window.get(), QStringLiteral("导出为文件&E"))->click();
        // The save dialog never opened for the empty row.
        QCOMPARE(asked, 0);
        window->table()->selectRow(1);
        button(window.get(), QStringLiteral("导出为文件&E"))->click();
        // The proposal is the temp folder plus the layout's name and ".rep".
        QCOMPARE(proposed, QString::fromStdString((folder_ / "temp" / "日志.rep").string()));
        // The window adds ".rep" to the extensionless "out" it was given.
        std::ifstream in(folder_ / "out.rep", std::ios::binary);
        const std::string written((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
        QCOMPARE(written, layoutText("日志"));
        QCOMPARE(boxes_.lastText(), QStringLiteral("导出完毕!"));
        QCOMPARE(boxes_.shown.back().caption, QStringLiteral("提示信息"));
    }

    // Each row runs the whole test once, answering the save question No or Yes.
    void designOnAnEmptyListStoresOnlyOnYes_data() {
        QTest::addColumn<bool>("answer");
        QTest::newRow("No stores nothing") << false;
        QTest::newRow("Yes stores the system layout") << true;
    }
    void designOnAnEmptyListStoresOnlyOnYes() {
        QFETCH(bool, answer);
        auto window = open();
        std::optional<ReportLayout> started;
        QString title;
        ReportLayout designed;
        window->designer = [&](const ReportLayout& layout, const PrintRequest&, const QString& t,
                               QWidget*) -> std::optional<ReportLayout> {
            started = layout;
            title = t;
            designed = layout;
            designed.title.text = "改过的标题";
            return designed;
        };
        // The single scripted answer goes to the save confirmation after the designer returns.
        boxes_.answers = {answer};
        button(window.get(), QStringLiteral("设计报表&D"))->click();
        QVERIFY(started);
        QCOMPARE(title, QStringLiteral("系统提供模板"));
        // Every column of the rows, in their order.
        std::vector<std::string> fields;
        for (const auto& c : started->columns) fields.push_back(c.field);
        QCOMPARE(fields, (std::vector<std::string>{"title", "czy", "rq", "ip"}));
        // This wording, without trailing spaces, defaults to No, unlike the question asked for a
        // selected layout.
        QCOMPARE(boxes_.lastText(), QStringLiteral("再次确认，是否保存修改?"));
        QVERIFY(!boxes_.shown.back().defaultYes);
        button(window.get(), QStringLiteral("返回&Esc"))->click();

        const auto rows = stored(*db_);
        // No leaves the table empty even after returning, which would otherwise write.
        if (!answer) {
            QVERIFY(rows.empty());
            return;
        }
        QCOMPARE(rows.size(), std::size_t(1));
        // Yes stores the designed layout as the first row, under `kSystemLayoutName`.
        QCOMPARE(rows[0].id, std::int64_t(1));
        QCOMPARE(rows[0].name, std::string(kSystemLayoutName));
        QVERIFY(parseLayout(rows[0].layout) == designed);
    }

    void designOnASelectedLayoutAsksWithYesAsDefault() {
        db_->execute("INSERT INTO report(form, id, reportname, report) VALUES (?, 1, '月报', ?)",
                     kSource, blob(layoutText("月报")));
        auto window = open();
        QString title;
        std::optional<ReportLayout> started;
        // Returns the stored layout with grid lines turned off, so the saved change can be
        // detected.
        window->designer = [&](const ReportLayout& layout, const PrintRequest&, const QString& t,
                               QWidget*) -> std::optional<ReportLayout> {
            started = layout;
            title = t;
            ReportLayout out = layout;
            out.gridLines = false;
            return out;
        };
        button(window.get(), QStringLiteral("设计报表&D"))->click();  // the default answer
        QCOMPARE(title, QStringLiteral("月报"));
        // The designer starts from the stored layout, parsed, not from a default.
        QVERIFY(started && *started == parseLayout(layoutText("月报")));
        QCOMPARE(boxes_.lastText(), QStringLiteral("再次确认，是否保存修改?    "));
        // This question, with trailing spaces, defaults to Yes, so the unscripted answer saves.
        QVERIFY(boxes_.shown.back().defaultYes);
        button(window.get(), QStringLiteral("返回&Esc"))->click();
        // The change was stored on return.
        QVERIFY(!parseLayout(stored(*db_).at(0).layout).gridLines);
    }

    // With an empty list, neither button reaches its output. No message box is shown and nothing
    // is logged.
    void previewAndPrintDoNothingWithoutALayout() {
        auto window = open();
        int calls = 0;
        window->preview = [&](const RenderedReport&, const QString&) { ++calls; };
        window->print = [&](const RenderedReport&) { ++calls; };
        button(window.get(), QStringLiteral("预览&V"))->click();
        button(window.get(), QStringLiteral("打印&P"))->click();
        QCOMPARE(calls, 0);
        QVERIFY(boxes_.shown.empty());
        QVERIFY(errors_.isEmpty());
    }

    void parameterValuesReachThePagesVerbatim() {
        // The title is the placeholder {帐套名称}. The header uses the two parameters the request
        // supplies.
        ReportLayout layout = defaultLayout("{帐套名称}", logRows());
        layout.headers = {{"年度：{会计年度} 单位：{单位}", TextAlign::Left, PageFont{}}};
        db_->execute("INSERT INTO report(form, id, reportname, report) VALUES (?, 1, '带参数', ?)",
                     kSource, blob(serialize(layout)));
        PrintRequest request = this->request();
        // Quotes of both kinds check that values are placed as typed, without escaping.
        request.parameters = {{"会计年度", "2026"}, {"单位", "O'Brien's \"商行\""}};
        auto window = open(std::move(request));
        std::optional<RenderedReport> previewed, printed;
        QString previewTitle;
        // Both outputs are captured so the same checks run on the preview and the print.
        window->preview = [&](const RenderedReport& r, const QString& t) {
            previewed = r;
            previewTitle = t;
        };
        window->print = [&](const RenderedReport& r) { printed = r; };
        button(window.get(), QStringLiteral("预览&V"))->click();
        button(window.get(), QStringLiteral("打印&P"))->click();
        QVERIFY(previewed && printed);
        QCOMPARE(previewTitle, QStringLiteral("上机日志"));
        for (const RenderedReport* report : {&*previewed, &*printed}) {
            const QStringList texts = pageTexts(*report);
            QVERIFY2(texts.contains(QStringLiteral("年度：2026 单位：O'Brien's \"商行\"")),
                     qPrintable(texts.join(QLatin1Char('|'))));
            // The title placeholder comes out as the request's 甲公司.
            QVERIFY(texts.contains(QStringLiteral("甲公司")));
            // 登录 is the first data row, so the rows reach the pages alongside the parameters.
            QVERIFY(texts.contains(QStringLiteral("登录")));
        }
    }

    void theDesignerPreviewsItsEdits() {
        PrintRequest request = this->request();
        // The single quote in the value again checks that it is substituted unchanged.
        request.parameters = {{"期间", "3'月"}};
        ReportLayout start = defaultLayout("日志", logRows());
        ReportDesigner designer(start, request, QStringLiteral("系统提供模板"));
        QCOMPARE(designer.windowTitle(), QStringLiteral("系统提供模板"));
        QVERIFY(designer.layout() == start);  // opening changes nothing
        designer.titleEdit()->setText(QStringLiteral("{期间}操作记录"));
        // Read after the title edit, so the preview already reflects it.
        const auto& page = designer.preview()->page();
        QVERIFY(page);
        QStringList texts;
        for (const auto& item : page->texts) texts << QString::fromStdString(item.text);
        QVERIFY(texts.contains(QStringLiteral("3'月操作记录")));
        QVERIFY(texts.contains(QStringLiteral("李四")));
        // The layout keeps the placeholder. Only the preview shows the substituted text.
        QCOMPARE(designer.layout().title.text, std::string("{期间}操作记录"));
        // A width the page cannot hold is shown, not taken.
        designer.columnTable()->item(0, 2)->setData(Qt::EditRole, -5.0);
        QVERIFY(!designer.preview()->page());
        QVERIFY(!designer.preview()->error().isEmpty());
        auto* ok = button(&designer, QStringLiteral("确定"));
        QVERIFY(!ok->isEnabled());
        // A valid width restores the preview and re-enables OK, and the layout takes the new
        // width.
        designer.columnTable()->item(0, 2)->setData(Qt::EditRole, 40.0);
        QVERIFY(ok->isEnabled());
        QCOMPARE(designer.layout().columns[0].width, 40.0);
    }

    void theDesignerAsksBeforeDroppingChanges() {
        const ReportLayout start = defaultLayout("日志", logRows());
        {
            // Untouched: Esc closes without a question.
            ReportDesigner designer(start, request(), QStringLiteral("t"), nullptr, &boxes_);
            designer.show();
            QTest::keyClick(&designer, Qt::Key_Escape);
            QVERIFY(!designer.isVisible());
            QVERIFY(boxes_.shown.empty());
        }
        ReportDesigner designer(start, request(), QStringLiteral("t"), nullptr, &boxes_);
        designer.show();
        designer.titleEdit()->setText(QStringLiteral("新标题"));
        // Cancel on the save question keeps the edited designer open.
        boxes_.choices = {Answer::Cancel};
        QTest::keyClick(&designer, Qt::Key_Escape);
        QVERIFY(designer.isVisible());
        QCOMPARE(boxes_.lastText(), QStringLiteral("是否保存已做的修改？"));
        // A layout the page cannot hold is not taken: Yes keeps the designer open.
        designer.columnTable()->item(0, 2)->setData(Qt::EditRole, -5.0);
        // Yes cannot save an invalid layout, so the designer stays.
        boxes_.choices = {Answer::Yes};
        designer.close();
        QVERIFY(designer.isVisible());
        designer.columnTable()->item(0, 2)->setData(Qt::EditRole, 40.0);
        // Once the width is valid, Yes closes and accepts.
        boxes_.choices = {Answer::Yes};
        designer.close();
        QVERIFY(!designer.isVisible());
        QCOMPARE(designer.result(), int(QDialog::Accepted));  // taken as "确定" takes it
        // "取消" drops the changes without a question.
        boxes_.shown.clear();
        ReportDesigner again(start, request(), QStringLiteral("t"), nullptr, &boxes_);
        again.show();
        again.titleEdit()->setText(QStringLiteral("新标题"));
        button(&again, QStringLiteral("取消"))->click();
        QCOMPARE(again.result(), int(QDialog::Rejected));
        QVERIFY(boxes_.shown.empty());
    }

  private:
    // Every test's default request: the log source, 甲公司, the log rows and no parameters.
    PrintRequest request() const { return {kSource, "甲公司", logRows(), {}, "2026-02-01"}; }

    std::unique_ptr<PrintWindow> open(std::optional<PrintRequest> request = std::nullopt) {
        // Logged errors are collected into `errors_`. The window gets `folder_ / "temp"` as the
        // folder its import and export dialogs start in.
        auto window = std::make_unique<PrintWindow>(
            boxes_, [this](const std::string& t) { errors_ << QString::fromStdString(t); }, *db_,
            request ? std::move(*request) : this->request(), folder_ / "temp");
        // Shown so that visibility checks and closing behave as for a real window.
        window->show();
        return window;
    }

    // Builds the byte vector the `report` column is bound from.
    static std::vector<std::uint8_t> blob(const std::string& text) {
        return {text.begin(), text.end()};
    }

    std::filesystem::path folder_;
    std::optional<Database> db_;
    // The same scripted boxes serve the window and any designer built with them, so `shown`
    // records both.
    ScriptedMessageBoxes boxes_;
    QStringList errors_;
};

QTEST_MAIN(PrintWindowTest)
#include "print_window_test.moc"
