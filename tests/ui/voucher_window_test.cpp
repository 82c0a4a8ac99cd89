// The voucher window, offscreen: a voucher typed from the keyboard alone,
// refusals, navigation, deleting, leaving with unsaved changes, and the
// main window's gate in front of it.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/period_status.h"
#include "core/shell/settings.h"
#include "core/vouchers/phrases.h"
#include "core/vouchers/voucher_entry.h"
#include "ui/focus_keys.h"
#include "ui/ledgerdb/print_window.h"
#include "ui/setup/chart_window.h"
#include "ui/shell/main_window.h"
#include "ui/ui_fixture.h"
#include "ui/vouchers/foreign_amount_dialog.h"
#include "ui/vouchers/phrase_window.h"
#include "ui/vouchers/quantity_dialog.h"
#include "ui/vouchers/voucher_window.h"
#include "ui/vouchers/voucher_windows.h"

using namespace chenglan;
using namespace chenglan::ui;
using namespace chenglan::ui::testing;

namespace {

// Types one line: summary, account, debit, credit, each closed by Enter.
void typeLine(const QString& summary, const QString& code, const QString& debit,
              const QString& credit) {
    // Enter after each cell moves the grid to the next column, so an empty string still presses
    // Enter and leaves that cell blank while the cursor goes on.
    for (const QString& cell : {summary, code, debit, credit}) {
        type(cell);
        press(Qt::Key_Return);
    }
}

}  // namespace

// Each test builds its own folder, scripted UI and logged-in set in init and drops them in
// cleanup, so no voucher, phrase or setting change reaches the next test. Message boxes go through
// app_->boxes: shown records each box displayed, and answers and choices hold the scripted replies
// the boxes take.
class VoucherWindowTest : public QObject {
    Q_OBJECT
  private slots:
    // The set is created for 2026 starting in month 1 and logged into on 15 January 2026; that
    // login date is the date a new voucher starts with in the keyboard test.
    void init() {
        folder_ = freshFolder("pz");
        app_.emplace(folder_);
        in_ = createAndLogin(app_->ui, "甲公司", 2026, 1, std::chrono::year{2026} / 1 / 15);
        // Without a session no test body has anything to work on, so a failed login fails here
        // rather than in each test.
        QVERIFY(in_);
    }
    // The logged-in set, and with it its Database, is released before its folder is removed; app_
    // stays and is replaced by the next init's emplace, which destroys the old one first.
    void cleanup() {
        in_.reset();
        std::filesystem::remove_all(folder_);
    }

    // Two balanced lines of 10 each make the voucher valid except for its date, so the month is
    // the only thing the save can refuse.
    void aTypedDateIsTakenWholeAndAnEarlierMonthRefused() {
        VoucherWindow window(app_->ui, db(), in_->session, Settings{});
        open(window);
        typeLine(QStringLiteral("提取现金"), QStringLiteral("1001"), QStringLiteral("10"), {});
        typeLine(QStringLiteral("提取现金"), QStringLiteral("1002001"), {}, QStringLiteral("10"));
        // A click puts the cursor anywhere; the whole date is selected all the same.
        QTest::mouseClick(window.dateEdit(), Qt::LeftButton, {}, QPoint(4, 4));
        // Focus and selection arrive through the event loop, hence the retrying check; 10
        // characters is the whole text of a date typed as 2025-12-31.
        QTRY_VERIFY(window.dateEdit()->hasFocus() &&
                    window.dateEdit()->selectedText().size() == 10);
        // Selecting all again before typing makes the typed date replace the whole text, wherever
        // the click left the cursor.
        press(Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("2025-12-31"));
        QCOMPARE(window.dateEdit()->date(), QDate(2025, 12, 31));
        // An earlier month is not refused while typing; no box appears until the save.
        QVERIFY(app_->boxes.shown.empty());
        button(&window, QStringLiteral("保存&S"))->click();
        // The refusal carries the core's before-current-month message, nothing reaches the account
        // table, and the date stays as typed so it can be corrected.
        QCOMPARE(app_->boxes.lastText(), QString::fromUtf8(kMsgBeforeCurrentMonth));
        QCOMPARE(db().queryInt("SELECT count(*) FROM account"), std::int64_t{0});
        QCOMPARE(window.dateEdit()->date(), QDate(2025, 12, 31));
    }

    // The whole loop runs on key presses: date, summary, account through the picker, a refused
    // amount, a second line and F12.
    void theVoucherLoopRunsWithoutTheMouse() {
        VoucherWindow window(app_->ui, db(), in_->session, Settings{});
        open(window);
        // Shift+Tab from the first cell reaches the date; Enter there goes to line 1.
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        // Shift+Tab from the grid's first cell must land on the date edit, and the date text is
        // then selected whole for overtyping.
        QVERIFY(window.dateEdit()->hasFocus());
        QTRY_COMPARE(window.dateEdit()->selectedText().size(), 10);
        type(QStringLiteral("2026-01-20"));
        press(Qt::Key_Return);
        // Enter on the date goes to row 0's summary column.
        QVERIFY(window.grid()->hasFocus());
        QCOMPARE(window.grid()->currentRow(), 0);
        QCOMPARE(window.grid()->currentColumn(), int(kColSummary));

        // A summary account typed as a number opens the picker at once, its
        // tree ready for the digits of the detail account.
        type(QStringLiteral("存款"));
        // Enter after the summary moves to the account column; the picker below only opens once
        // 1002 is typed there.
        press(Qt::Key_Return);
        // The handler is armed before the key that opens the picker because the picker runs
        // modally and the handler has to act from inside its loop; typing the longer code in the
        // tree moves the current row from 1002 to 1002001.
        whenModal<ChartWindow>([](ChartWindow* picker) {
            QTRY_VERIFY(picker->tree()->hasFocus());
            QCOMPARE(picker->currentCode(), QStringLiteral("1002"));
            type(QStringLiteral("1002001"));
            QCOMPARE(picker->currentCode(), QStringLiteral("1002001"));
            press(Qt::Key_Return);
        });
        type(QStringLiteral("1002"));
        press(Qt::Key_Return);
        // The picked code reaches the draft after the modal loop returns, so the check retries.
        QTRY_COMPARE(window.draft().lines[0].code, std::string("1002001"));
        QTRY_VERIFY(window.grid()->hasFocus());
        // A third decimal stays typed and selected, with the reason.
        window.grid()->setCurrentCell(0, kColDebit);
        type(QStringLiteral("12.345"));
        press(Qt::Key_Return);
        // Three decimals are refused with a box, and the editor stays open with 12.345 still in it
        // and selected, so the next typing replaces it outright.
        QVERIFY(!app_->boxes.shown.empty());
        QTRY_VERIFY(window.grid()->isEditing());
        auto* editor =
            qobject_cast<QLineEdit*>(window.grid()->indexWidget(window.grid()->currentIndex()));
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("12.345"));
        QCOMPARE(editor->selectedText(), QStringLiteral("12.345"));
        type(QStringLiteral("12.34"));
        press(Qt::Key_Return);
        press(Qt::Key_Return);  // past the credit to line 2
        typeLine(QStringLiteral("存款"), QStringLiteral("1001"), {}, QStringLiteral("12.34"));
        // The third-decimal box is cleared so the check after F12 sees only what the save shows.
        app_->boxes.shown.clear();

        // F12 saves and starts the next voucher on the same date; the
        // confirmation is in the status line, no box to dismiss.
        press(Qt::Key_F12);
        // After F12 no box is shown, the status line holds the saved message, voucher 1 has two
        // rows, and the window stands on a new voucher numbered 2 with the date 2026-01-20 kept
        // and focus back in the grid.
        QVERIFY(app_->boxes.shown.empty());
        QVERIFY(window.statusLine()->text().contains(QString::fromUtf8(kMsgSaved)));
        QCOMPARE(db().queryInt("SELECT count(*) FROM account WHERE pzbh = 1"), std::int64_t{2});
        QCOMPARE(window.numberEdit()->text(), QStringLiteral("2"));
        QCOMPARE(window.dateEdit()->date(), QDate(2026, 1, 20));
        QVERIFY(window.grid()->hasFocus());
    }

    void anUnknownTypedAccountIsNamedSo() {
        VoucherWindow window(app_->ui, db(), in_->session, Settings{});
        open(window);
        // A summary and Enter move to the account column where the unknown code is typed.
        type(QStringLiteral("存款"));
        press(Qt::Key_Return);
        // The picker opens on the typed 1409, and rejecting it leaves the typed code to be judged.
        whenModal<ChartWindow>([](ChartWindow* picker) {
            // The nearest account is offered: 1409 does not exist, 140x does.
            QVERIFY(picker->currentCode().startsWith(QStringLiteral("140")));
            picker->reject();
        });
        type(QStringLiteral("1409"));
        press(Qt::Key_Return);
        // An unknown code is reported as not existing and not as a non-detail account; the second
        // message includes its trailing spaces because the whole string is compared.
        QTRY_VERIFY(app_->boxes.texts().contains(QStringLiteral("科目不存在")));
        QVERIFY(!app_->boxes.texts().contains(QStringLiteral("必须是明细科目   ")));
    }

    void aVoucherIsTypedWithTheKeyboardAloneAndSaved() {
        // With every phrase deleted, the phrase picker opened later has nothing to offer, so Esc
        // in it takes nothing.
        db().exec("DELETE FROM account_zy");  // an empty phrase tree: the picker has nothing
        VoucherWindow window(app_->ui, db(), in_->session, Settings{});
        open(window);
        // A fresh window is numbered 1, dated on the login day, has kNewVoucherLines empty rows
        // and the cursor in the summary column.
        QCOMPARE(window.windowTitle(), QStringLiteral("会计凭证"));
        QCOMPARE(window.numberEdit()->text(), QStringLiteral("1"));
        QCOMPARE(window.dateEdit()->date(), QDate(2026, 1, 15));
        QCOMPARE(window.grid()->rowCount(), kNewVoucherLines);
        QCOMPARE(window.grid()->currentColumn(), int(kColSummary));

        // 1234.5 is shown with a group separator and two decimals as 1,234.50.
        typeLine(QStringLiteral("提取现金"), QStringLiteral("1001"), QStringLiteral("1234.5"), {});
        // The name column is skipped; Enter after the credit goes to the next line.
        QCOMPARE(window.grid()->item(0, kColName)->text(), QStringLiteral("库存现金"));
        QCOMPARE(window.grid()->item(0, kColDebit)->text(), QStringLiteral("1,234.50"));
        QCOMPARE(window.grid()->currentRow(), 1);
        QCOMPARE(window.grid()->currentColumn(), int(kColSummary));
        // Summary letters go upper case; a negative amount shows red without its sign.
        typeLine(QStringLiteral("cash"), QStringLiteral("5001"), {}, QStringLiteral("1234"));
        // Enter on the empty summary opens the phrase picker; Esc with no
        // phrase takes nothing.
        whenModal<PhraseWindow>(
            [](PhraseWindow* picker) { QTest::keyClick(picker, Qt::Key_Escape); });
        press(Qt::Key_Return);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(window.grid()->currentColumn(), int(kColSummary));
        // Tab leaves the summary empty.
        press(Qt::Key_Tab);
        for (const QString& cell : {QStringLiteral("5001"), QStringLiteral("-0.5"), QString()}) {
            type(cell);
            press(Qt::Key_Return);
        }
        QCOMPARE(window.grid()->item(1, kColSummary)->text(), QStringLiteral("CASH"));
        QCOMPARE(window.grid()->item(2, kColDebit)->text(), QStringLiteral("0.50"));
        QCOMPARE(window.grid()->item(2, kColDebit)->foreground().color(), QColor(Qt::red));
        QVERIFY(window.grid()->item(1, kColCredit)->foreground().color() != QColor(Qt::red));
        // Debit total is 1234.50 + (-0.50) = 1234.00, the same as the one credit of 1234, so the
        // voucher balances.
        QCOMPARE(window.debitTotalLabel()->text(), QStringLiteral("￥1,234.00"));
        QCOMPARE(window.creditTotalLabel()->text(), QStringLiteral("￥1,234.00"));
        QVERIFY(app_->boxes.shown.empty());

        app_->boxes.answers = {true};       // line 3 has no summary: go on
        press(Qt::Key_S, Qt::AltModifier);  // 保存&S, a mnemonic clicks after its animation
        QTRY_COMPARE(app_->boxes.texts(), (QStringList{QStringLiteral("3行处摘要为空,是否继续?"),
                                                       QString::fromUtf8(kMsgSaved)}));
        // Limits the checks to 2026, month 1, voucher number 1.
        const std::string where = " FROM account WHERE kjnf = 2026 AND kjyf = 1 AND pzbh = 1";
        QCOMPARE(db().queryInt("SELECT count(*)" + where), std::int64_t{3});
        // The balanced total in cents is 123400 on each side, the value the sum and total checks
        // below compare against.
        const Money debit = Money::parseOrThrow("1234.50") + Money::parseOrThrow("-0.50");
        const Money credit = Money::parseOrThrow("1234");
        QCOMPARE(debit, credit);
        auto stored = loadVoucher(db(), {2026, 1, 1});
        QVERIFY(stored);
        QCOMPARE(stored->lines.size(), std::size_t{3});
        QCOMPARE(stored->lines[0].summary, std::string("提取现金"));
        QCOMPARE(stored->lines[0].code, std::string("1001"));
        QCOMPARE(stored->lines[0].debit, Money::parseOrThrow("1234.50"));
        QCOMPARE(stored->lines[1].summary, std::string("CASH"));
        QCOMPARE(stored->lines[1].credit, credit);
        QCOMPARE(stored->lines[2].debit, Money::parseOrThrow("-0.50"));
        QCOMPARE(stored->lines[2].summary, std::string());
        // The maker is the logged-in operator, stored in zd on every row of the voucher.
        QCOMPARE(stored->maker, in_->session.operatorName);
        QCOMPARE(
            db().queryInt("SELECT count(*)" + where + " AND zd = ?", in_->session.operatorName),
            std::int64_t{3});
        // jfje sums to the net debit 123400 and dfje to the credit 123400, so the negative line's
        // -0.50 is stored as a negative debit and not moved to the credit.
        QCOMPARE(db().queryInt("SELECT sum(jfje)" + where), debit.cents());
        QCOMPARE(db().queryInt("SELECT sum(dfje)" + where), credit.cents());
        // Every row carries the voucher's debit total in its total column.
        QCOMPARE(db().queryInt("SELECT count(*)" + where + " AND total = ?", debit.cents()),
                 std::int64_t{3});
        QCOMPARE(db().queryInt("SELECT count(*)" + where + " AND pzfl = 1 AND dfkm = '5001'"),
                 std::int64_t{1});
        // Once saved the draft is in Change mode and the maker label shows the operator's name.
        QCOMPARE(window.draft().mode, EntryMode::Change);
        QVERIFY(labelShown(
            window, QStringLiteral("制单：") + QString::fromStdString(in_->session.operatorName)));
        // Saved: closing asks nothing.
        app_->boxes.shown.clear();
        // Nothing unsaved remains, so close succeeds without any box.
        QVERIFY(window.close());
        QVERIFY(app_->boxes.shown.empty());
    }

    void refusalsShowTheCoresMessageAndStoreNothing() {
        VoucherWindow window(app_->ui, db(), in_->session, Settings{});
        open(window);
        struct Case {
            QString code1, debit, code2, credit;
            QStringList messages;
        } cases[] = {
            {"1001", "100", "5001", "99.99", {QString::fromUtf8(kMsgUnbalanced)}},
            // An unknown number is named so and opens the picker, left here unused.
            {"1",
             "100",
             "5001",
             "100",
             {QStringLiteral("科目不存在"), QStringLiteral("第1行 必须是明细科目")}},
        };
        for (const Case& c : cases) {
            // startNew and a cleared box list make each case start from an empty voucher with only
            // its own messages counted.
            window.startNew();
            app_->boxes.shown.clear();
            // Only the case with two messages expects the chart picker, so the reject handler is
            // armed just for it.
            if (c.messages.size() > 1)
                whenModal<ChartWindow>([](ChartWindow* picker) { picker->reject(); });
            typeLine(QStringLiteral("甲"), c.code1, c.debit, {});
            typeLine(QStringLiteral("乙"), c.code2, {}, c.credit);
            press(Qt::Key_S, Qt::AltModifier);
            // Alt+S clicks after the button's animation, so the message list is compared with
            // retries.
            QTRY_COMPARE(app_->boxes.texts(), c.messages);
            QCOMPARE(db().queryInt("SELECT count(*) FROM account"), std::int64_t{0});
            // The voucher stays as typed.
            QCOMPARE(window.grid()->rowCount(), 2);
            QCOMPARE(window.grid()->item(0, kColCode)->text(), c.code1);
        }
        // After the last case the cursor rests on the code cell of the refused account.
        QCOMPARE(window.grid()->currentColumn(), int(kColCode));  // the refused account
        // False declines the leave question, so the window closes without saving.
        app_->boxes.answers = {false};
        window.close();
    }

    void navigationAndDeletingGoBetweenStoredVouchers() {
        // saveDirect stores two vouchers through the core on 5 and 6 January; they take numbers 1
        // and 2.
        const VoucherKey first = saveDirect(std::chrono::year{2026} / 1 / 5, "100");
        const VoucherKey second = saveDirect(std::chrono::year{2026} / 1 / 6, "200");
        QCOMPARE(second.number, 2);
        db().execute("UPDATE account SET bmbm = 'D01' WHERE pzbh = 1 AND pzfl = 1");
        VoucherWindow window(app_->ui, db(), in_->session, Settings{});
        // Loading before open makes open see the saved key and skip startNew.
        QVERIFY(window.openStored(first, EntryMode::Change));
        open(window);
        QCOMPARE(window.grid()->item(0, kColDebit)->text(), QStringLiteral("100.00"));
        // Change mode shows the 复制 button and hides 复核(&F); Review mode shows the reverse.
        QVERIFY(button(&window, QStringLiteral("复制"))->isVisible());
        QVERIFY(!button(&window, QStringLiteral("复核(&F)"))->isVisible());
        QVERIFY(window.openStored(first, EntryMode::Review));
        QVERIFY(!button(&window, QStringLiteral("复制"))->isVisible());
        QVERIFY(button(&window, QStringLiteral("复核(&F)"))->isVisible());
        QVERIFY(window.openStored(first, EntryMode::Change));
        // The info panel shows the current line's auxiliary codes.
        QCOMPARE(window.infoText(), QStringLiteral("部门：D01"));
        window.grid()->setCurrentCell(1, kColSummary);
        QCOMPARE(window.infoText(), QString());

        // 向后 goes to voucher 2 with its date 6 January; 最前 and 最后 jump to numbers 1 and 2.
        button(&window, QStringLiteral("向后"))->click();
        QCOMPARE(window.numberEdit()->text(), QStringLiteral("2"));
        QCOMPARE(window.dateEdit()->date(), QDate(2026, 1, 6));
        button(&window, QStringLiteral("最前"))->click();
        QCOMPARE(window.numberEdit()->text(), QStringLiteral("1"));
        button(&window, QStringLiteral("最后"))->click();
        QCOMPARE(window.numberEdit()->text(), QStringLiteral("2"));

        // A changed voucher asks before moving; No leaves it unsaved.
        window.grid()->item(0, kColSummary)->setText(QStringLiteral("改过"));
        app_->boxes.answers = {false};
        // The window asks to save before moving, No moves to voucher 1 anyway, and voucher 2 in
        // the database keeps saveDirect's summary.
        button(&window, QStringLiteral("向前"))->click();
        QCOMPARE(app_->boxes.texts(), QStringList{QString::fromUtf8(kMsgAskSaveModified)});
        QCOMPARE(window.numberEdit()->text(), QStringLiteral("1"));
        QCOMPARE(loadVoucher(db(), second)->lines[0].summary, std::string("摘要"));

        // Typing a number and Enter shows that voucher.
        window.numberEdit()->setFocus();
        window.numberEdit()->selectAll();
        type(QStringLiteral("2"));
        press(Qt::Key_Return);
        QCOMPARE(window.grid()->item(0, kColDebit)->text(), QStringLiteral("200.00"));
        // The shown voucher is now the stored voucher 2, with its debit of 200.00.
        QCOMPARE(window.draft().savedKey->number, 2);

        // Delete asks with default No; Yes deletes and shows the previous voucher.
        app_->boxes.shown.clear();
        app_->boxes.answers = {false};
        // The delete question defaults to No, and answering No leaves voucher 2 stored.
        button(&window, QStringLiteral("删除&D"))->click();
        QCOMPARE(app_->boxes.texts(), QStringList{QString::fromUtf8(kMsgAskDeleteVoucher)});
        QVERIFY(!app_->boxes.shown.back().defaultYes);
        QVERIFY(voucherExists(db(), second));
        app_->boxes.answers = {true};
        // Yes deletes voucher 2, keeps voucher 1, shows voucher 1 as the previous one, and marks
        // the window's vouchers as changed.
        button(&window, QStringLiteral("删除&D"))->click();
        QVERIFY(!voucherExists(db(), second));
        QVERIFY(voucherExists(db(), first));
        QCOMPARE(window.numberEdit()->text(), QStringLiteral("1"));
        QVERIFY(window.vouchersChanged());

        // A number without voucher: said, and the voucher on screen stays.
        app_->boxes.shown.clear();
        window.numberEdit()->setFocus();
        window.numberEdit()->selectAll();
        // Number 9 has no voucher: the not-found box is shown, and the voucher on screen and its
        // number stay.
        type(QStringLiteral("9"));
        press(Qt::Key_Return);
        QCOMPARE(app_->boxes.texts(), QStringList{QString::fromUtf8(kMsgNotFound)});
        QCOMPARE(window.grid()->item(0, kColDebit)->text(), QStringLiteral("100.00"));
        QCOMPARE(window.numberEdit()->text(), QStringLiteral("1"));

        // The same on a new, empty voucher keeps lines to type into.
        window.startNew();
        window.numberEdit()->setFocus();
        window.numberEdit()->selectAll();
        type(QStringLiteral("9"));
        press(Qt::Key_Return);
        QCOMPARE(app_->boxes.lastText(), QString::fromUtf8(kMsgNotFound));
        QCOMPARE(window.grid()->rowCount(), kNewVoucherLines);
        QCOMPARE(window.numberEdit()->text(), QStringLiteral("2"));
    }

    void leavingWithUnsavedChangesAsks() {
        VoucherWindow window(app_->ui, db(), in_->session, Settings{});
        open(window);
        typeLine(QStringLiteral("甲"), QStringLiteral("1001"), QStringLiteral("100"), {});
        // Yes tries to save: the unbalanced voucher is refused and the window stays.
        app_->boxes.choices = {Answer::Yes};
        // Esc asks to leave; Yes tries the save, which the single unbalanced line makes fail, so
        // the window stays open.
        press(Qt::Key_Escape);
        QVERIFY(window.isVisible());
        QCOMPARE(app_->boxes.texts(), (QStringList{QString::fromUtf8(kMsgAskSaveOnLeave),
                                                   QString::fromUtf8(kMsgUnbalanced)}));
        // The leave question is shown under the confirmation caption.
        QCOMPARE(app_->boxes.shown[0].caption, QString::fromUtf8(kCaptionConfirm));
        // Cancel stays with the edits as typed.
        app_->boxes.shown.clear();
        app_->boxes.choices = {Answer::Cancel};
        // With Cancel, close returns false and the typed debit of 100.00 is still there.
        QVERIFY(!window.close());
        QCOMPARE(app_->boxes.texts(), QStringList{QString::fromUtf8(kMsgAskSaveOnLeave)});
        QCOMPARE(window.grid()->item(0, kColDebit)->text(), QStringLiteral("100.00"));
        // No closes without saving.
        app_->boxes.shown.clear();
        app_->boxes.choices = {Answer::No};
        // No lets close succeed and nothing is stored.
        QVERIFY(window.close());
        QCOMPARE(app_->boxes.texts(), QStringList{QString::fromUtf8(kMsgAskSaveOnLeave)});
        QCOMPARE(db().queryInt("SELECT count(*) FROM account"), std::int64_t{0});
    }

    void completionListsAndSummaryCopyingHelpTyping() {
        // Clears every shortmc equal to or starting with XJ, then gives 1001 and 1002 their own,
        // so typing XJ lists exactly these two accounts.
        db().execute("UPDATE iteminfo SET shortmc = '' WHERE shortmc = 'XJ' OR shortmc LIKE 'XJ%'");
        db().execute("UPDATE iteminfo SET shortmc = 'XJ' WHERE itembm = '1001'");
        db().execute("UPDATE iteminfo SET shortmc = 'XJDJ' WHERE itembm = '1002'");
        db().exec("DELETE FROM account_zy");  // one phrase of the test's own, no starter ones
        // One phrase with the code SDHK sits under the root, so typing SD matches only it.
        QVERIFY(savePhrase(db(), {std::nullopt, kPhraseRoot, "收到货款", std::string("SDHK")})
                    .outcome.ok);
        Settings startsWith;
        // The window is built with zjSet set to 2, the setting under which typing a code's first
        // letters lists every entry starting with them.
        startsWith.zjSet = 2;
        VoucherWindow window(app_->ui, db(), in_->session, startsWith);
        open(window);
        // The completion list is looked up as the window's QListWidget child.
        auto* list = window.findChild<QListWidget*>();
        QVERIFY(list);

        // Summary by its code; the first entry is taken when the edit ends.
        type(QStringLiteral("SD"));
        QVERIFY(list->isVisible());
        QCOMPARE(list->count(), 1);
        press(Qt::Key_Return);
        QVERIFY(!list->isVisible());
        QCOMPARE(QString::fromStdString(window.draft().lines[0].summary),
                 QStringLiteral("收到货款"));

        // Both accounts starting with XJ are listed; Down picks the second.
        type(QStringLiteral("XJ"));
        QCOMPARE(list->count(), 2);
        // Entries begin with the mnemonic padded by spaces; Down then Enter takes the second
        // entry, 1002, and the cursor moves to the debit.
        QVERIFY(list->item(0)->text().startsWith(QStringLiteral("XJ     ")));
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        QCOMPARE(window.draft().lines[0].code, std::string("1002"));
        QCOMPARE(window.grid()->currentColumn(), int(kColDebit));

        // A mnemonic typed whole and left without the list becomes its code.
        window.grid()->setCurrentCell(1, kColCode);
        window.grid()->editItem(window.grid()->item(1, kColCode));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        // setText sends no textEdited signal, so no list appears and Enter alone must turn the
        // whole mnemonic XJ into 1001.
        editor->setText(QStringLiteral("XJ"));  // no textEdited: no list
        press(Qt::Key_Return);
        QCOMPARE(window.draft().lines[1].code, std::string("1001"));
        QCOMPARE(window.grid()->item(1, kColName)->text(), QStringLiteral("库存现金"));

        // F2 on the empty summary of line 2 starts with line 1's summary.
        window.grid()->setCurrentCell(1, kColSummary);
        press(Qt::Key_F2);
        press(Qt::Key_Return);
        QCOMPARE(window.draft().lines[1].summary, std::string("收到货款"));
        app_->boxes.answers = {false};
        window.close();
    }

    void enterOnAnEmptyAccountCellOpensTheChartPicker() {
        VoucherWindow window(app_->ui, db(), in_->session, Settings{});
        open(window);
        window.grid()->setCurrentCell(0, kColCode);
        // Closed without a pick: the cursor stays.
        whenModal<ChartWindow>([](ChartWindow* chart) {
            // The picker opens in PickDetail mode; rejecting it leaves the code empty, the cursor
            // on the code cell and no box.
            QCOMPARE(chart->mode(), int(ChartWindow::PickDetail));
            chart->reject();
        });
        QTest::keyClick(window.grid(), Qt::Key_Return);
        QCOMPARE(window.grid()->currentColumn(), int(kColCode));
        QCOMPARE(window.draft().lines[0].code, std::string());
        QVERIFY(app_->boxes.shown.empty());

        // Esc in the chart returns its current row; an account with
        // sub-accounts is kept but refused, the cursor stays on it.
        whenModal<ChartWindow>([](ChartWindow* chart) {
            QVERIFY(chart->selectCode(QStringLiteral("1002")));
            // Esc in the chart still hands back its current row, 1002; it is stored in the line
            // but refused as non-detail, and the cursor stays on it.
            QTest::keyClick(chart, Qt::Key_Escape);
        });
        QTest::keyClick(window.grid(), Qt::Key_Return);
        QCOMPARE(window.draft().lines[0].code, std::string("1002"));
        QCOMPARE(app_->boxes.texts(), QStringList{QStringLiteral("必须是明细科目   ")});
        QCOMPARE(window.grid()->currentColumn(), int(kColCode));

        window.grid()->setCurrentCell(1, kColCode);
        whenModal<ChartWindow>([](ChartWindow* chart) {
            QVERIFY(chart->selectCode(QStringLiteral("1002001")));
            // Enter on 1002001 in the tree picks it; the name cell shows the parent's and the
            // account's names joined by a slash, and the cursor moves on to the debit.
            QTest::keyClick(chart->tree(), Qt::Key_Return);
        });
        QTest::keyClick(window.grid(), Qt::Key_Return);
        QCOMPARE(window.draft().lines[1].code, std::string("1002001"));
        QCOMPARE(window.grid()->item(1, kColName)->text(), QStringLiteral("银行存款/基本存款账户"));
        QCOMPARE(window.grid()->currentColumn(), int(kColDebit));
        app_->boxes.answers = {false};
        window.close();
    }

    void enterOnAnEmptySummaryPicksAPhrase() {
        db().exec("DELETE FROM account_zy");  // the test's own tree, no starter phrases
        // A category under the root and one phrase under it make the phrase the first child of the
        // tree's first top-level item.
        const auto category = savePhrase(db(), {std::nullopt, kPhraseRoot, "收款", {}});
        QVERIFY(savePhrase(db(), {std::nullopt, category.id, "收到货款", {}}).outcome.ok);
        VoucherWindow window(app_->ui, db(), in_->session, Settings{});
        open(window);
        // The picker opens with its own title; Enter on the phrase puts it into the summary and
        // moves the cursor to the account column.
        whenModal<PhraseWindow>([](PhraseWindow* picker) {
            QCOMPARE(picker->windowTitle(), QStringLiteral("凭证摘要"));
            picker->tree()->setCurrentItem(picker->tree()->topLevelItem(0)->child(0));
            QTest::keyClick(picker->tree(), Qt::Key_Return);
        });
        press(Qt::Key_Return);
        QCOMPARE(window.draft().lines[0].summary, std::string("收到货款"));
        QCOMPARE(window.grid()->item(0, kColSummary)->text(), QStringLiteral("收到货款"));
        QCOMPARE(window.grid()->currentColumn(), int(kColCode));
        app_->boxes.answers = {false};
        window.close();
    }

    void aQuantityAccountAsksForTheQuantity() {
        // yl4 = 1 makes account 1403 ask for a quantity, and yl1 holds the unit written after it
        // in the summary.
        db().execute("UPDATE iteminfo SET yl4 = 1, yl1 = '件' WHERE itembm = '1403'");
        VoucherWindow window(app_->ui, db(), in_->session, Settings{});
        open(window);
        // Reaching the debit cell opens the dialog; amount 8 for 2 gives the price.
        bool asked = false;
        // The price field is disabled and worked out: amount 8 for quantity 2 gives 4.00, written
        // into the summary as #4.00 ×2件=8.00 after the typed text.
        whenModal<QuantityDialog>([&asked](QuantityDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("数量"));
            QVERIFY(!dialog->priceEdit()->isEnabled());
            dialog->quantityEdit()->setText(QStringLiteral("2"));
            dialog->amountEdit()->setText(QStringLiteral("8"));
            button(dialog, QStringLiteral("确定(&Y)"))->click();
            asked = true;
        });
        type(QStringLiteral("购入材料"));
        press(Qt::Key_Return);
        type(QStringLiteral("1403"));
        press(Qt::Key_Return);
        QTRY_VERIFY(asked);
        const VoucherLine& line = window.draft().lines[0];
        QCOMPARE(line.debit, Money::parseOrThrow("8"));
        QCOMPARE(line.debitQuantity, 2.0);
        QCOMPARE(line.creditQuantity, 0.0);
        QCOMPARE(QString::fromStdString(line.summary), QStringLiteral("购入材料 #4.00 ×2件=8.00"));

        // A second time replaces the quantity part instead of adding one.
        asked = false;
        whenModal<QuantityDialog>([&asked](QuantityDialog* dialog) {
            // The dialog opens with the line's own quantity 2.00; 12.3 for 3 gives a price of
            // 4.10, and the summary's quantity part is replaced, not appended.
            QCOMPARE(dialog->quantityEdit()->text(), QStringLiteral("2.00"));  // the line's own
            dialog->quantityEdit()->setText(QStringLiteral("3"));
            dialog->amountEdit()->setText(QStringLiteral("12.3"));
            QTest::keyClick(dialog->amountEdit(), Qt::Key_Return);
            asked = true;
        });
        const QPoint debitCell =
            window.grid()->visualItemRect(window.grid()->item(0, kColDebit)).center();
        // A press then a double click on the debit cell starts editing it, which reopens the
        // quantity dialog.
        QTest::mousePress(window.grid()->viewport(), Qt::LeftButton, {}, debitCell);
        QTest::mouseDClick(window.grid()->viewport(), Qt::LeftButton, {}, debitCell);
        QTRY_VERIFY(asked);
        QCOMPARE(QString::fromStdString(window.draft().lines[0].summary),
                 QStringLiteral("购入材料 #4.10 ×3件=12.30"));
        // The debit total follows the new amount of 12.30.
        QCOMPARE(window.debitTotalLabel()->text(), QStringLiteral("￥12.30"));
        app_->boxes.answers = {false};
        window.close();
    }

    void aForeignCurrencyAccountAsksForTheForeignAmount() {
        // Gives USD a rate of 6.5 and marks account 1001 as kept in USD through wbhs and wbmc.
        db().execute("INSERT INTO moneyhl(name, hl) VALUES ('USD', 6.5)");
        db().execute("UPDATE iteminfo SET wbhs = 1, wbmc = 'USD' WHERE itembm = '1001'");
        VoucherWindow window(app_->ui, db(), in_->session, Settings{});
        open(window);
        // Rate 6.5 from the currency, foreign amount 100: 650 to the debit.
        bool asked = false;
        whenModal<ForeignAmountDialog>([&asked](ForeignAmountDialog* dialog) {
            asked = true;
            QCOMPARE(dialog->windowTitle(), QStringLiteral("输入外币金额"));
            // The rate comes from the currency table and is shown with six decimals.
            QCOMPARE(dialog->rateEdit()->text(), QStringLiteral("6.500000"));
            dialog->amountEdit()->setText(QStringLiteral("100"));
            button(dialog, QStringLiteral("确定&Y"))->click();
        });
        type(QStringLiteral("U"));
        press(Qt::Key_Return);
        type(QStringLiteral("1001"));
        press(Qt::Key_Return);
        QTRY_VERIFY(asked);
        const VoucherLine& line = window.draft().lines[0];
        // Foreign amount 100 at rate 6.5 gives 650 on the debit, in the grid and in the total, and
        // the info panel shows rate and foreign amount for the line.
        QCOMPARE(line.rate, 6.5);
        QCOMPARE(line.foreignAmount, Money::parseOrThrow("100"));
        QCOMPARE(line.debit, Money::parseOrThrow("650"));
        QCOMPARE(window.grid()->item(0, kColDebit)->text(), QStringLiteral("650.00"));
        QCOMPARE(window.debitTotalLabel()->text(), QStringLiteral("￥650.00"));
        QCOMPARE(window.infoText(), QStringLiteral("汇率：6.5    外币：100.00"));

        // With a credit already there, the local amount goes to the credit.
        VoucherLine credit;
        credit.credit = Money::parseOrThrow("1");
        credit.rate = 2;
        credit.foreignAmount = Money::parseOrThrow("3.5");
        whenModal<ForeignAmountDialog>([](ForeignAmountDialog* dialog) { dialog->accept(); });
        // Accepting unchanged values sets the credit to 3.5 × 2 = 7 and leaves the debit zero.
        ForeignAmountDialog(credit, &window).exec();
        QCOMPARE(credit.credit, Money::parseOrThrow("7"));
        QVERIFY(credit.debit.isZero());
        app_->boxes.answers = {false};
        window.close();
    }

    void copyAndPrintWorkOnTheStoredVoucher() {
        const VoucherKey first = saveDirect(std::chrono::year{2026} / 1 / 5, "100");
        VoucherWindow window(app_->ui, db(), in_->session, Settings{});
        QVERIFY(window.openStored(first, EntryMode::Change));
        open(window);
        // The copy dialog takes a new date of 20 January; the copy is stored as voucher 2 with
        // both lines and the 100 debit.
        whenModal<QDialog>([](QDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("凭证复制"));
            dialog->findChild<DateField*>()->setDate(QDate(2026, 1, 20));
            button(dialog, QStringLiteral("确定&Y"))->click();
        });
        button(&window, QStringLiteral("复制"))->click();
        QCOMPARE(app_->boxes.lastText(), QString::fromUtf8(kMsgCopyDone));
        const auto copy = loadVoucher(db(), {2026, 1, 2});
        QVERIFY(copy);
        QCOMPARE(copy->lines.size(), std::size_t{2});
        QCOMPARE(copy->lines[0].debit, Money::parseOrThrow("100"));
        QCOMPARE(window.numberEdit()->text(), QStringLiteral("1"));  // stays on the source

        // A changed voucher is saved before printing; a saved one goes to the print window.
        window.grid()->item(0, kColSummary)->setText(QStringLiteral("改过"));
        button(&window, QStringLiteral("打印&P"))->click();
        // Printing a changed voucher only shows the save-before-print message; the save is done by
        // the save button.
        QCOMPARE(app_->boxes.lastText(), QString::fromUtf8(kMsgSaveBeforePrint));
        app_->boxes.answers = {true};
        button(&window, QStringLiteral("保存&S"))->click();
        QCOMPARE(app_->boxes.lastText(), QString::fromUtf8(kMsgSaved));
        bool printed = false;
        // Once saved, print opens the print window with the voucher form's data, one row per
        // voucher line.
        whenModal<PrintWindow>([&printed](PrintWindow* print) {
            printed = true;
            // The voucher form's rows: the lines with the voucher's values.
            const DataTable& data = print->request().data;
            QCOMPARE(print->request().source, std::string("zw_kjpz"));
            QCOMPARE(data.rows.size(), std::size_t{2});
            // dx holds the amount 100 written out in Chinese capital numerals, and pzbh repeats
            // the voucher number on every row.
            QCOMPARE(cellText(data.rows[0][data.columnIndex("dx")]), std::string("壹佰元整"));
            QCOMPARE(cellText(data.rows[1][data.columnIndex("pzbh")]), std::string("1"));
            print->reject();
        });
        button(&window, QStringLiteral("打印&P"))->click();
        QVERIFY(printed);
    }

    void theMenuCommandLogsAndRefusesAClosedMonth() {
        MainWindow main(app_->ui);
        installVoucherWindows(main);
        // The operator's name is copied before adoptSession moves the session out of in_; after
        // the move db() is no longer usable, so the set is reached through the main window.
        const std::string operatorName = in_->session.operatorName;
        main.adoptSession(std::move(in_->set), std::move(in_->session));
        Database& set = main.openSet()->db;
        // With an open month, the menu command is enabled and starts the window on a new voucher
        // numbered 1.
        QVERIFY(main.action(QStringLiteral("会计凭证录入"))->isEnabled());

        // Open month: the window starts with a new voucher.
        bool shown = false;
        whenModal<VoucherWindow>([&shown](VoucherWindow* window) {
            shown = true;
            QCOMPARE(window->draft().mode, EntryMode::New);
            QCOMPARE(window->numberEdit()->text(), QStringLiteral("1"));
            window->reject();
        });
        main.runFromNavigator(QStringLiteral("会计凭证录入"));
        QVERIFY(shown);

        // After closing January, the command is refused with the month-closed message instead of
        // opening the window.
        setMonthStatus(set, 2026, 1, true);
        main.runCommand(QStringLiteral("会计凭证录入"));
        QCOMPARE(app_->boxes.lastText(), QStringLiteral("此期间已经月结,无法录入凭证!"));
        // Both runs of the command are logged for the operator, the refused one included, so the
        // log holds two entries.
        QCOMPARE(set.queryInt("SELECT count(*) FROM sjlog WHERE title = ? AND czy = ?",
                              std::string("进入录入凭证"), operatorName),
                 std::int64_t{2});
        // The main window's timers are stopped before it goes out of scope.
        main.stopTimers();
    }

    // With CHENGLAN_SCREENSHOTS=<folder>: a typed voucher as voucher-window.png.
    void screenshot() {
        const QByteArray folder = qgetenv("CHENGLAN_SCREENSHOTS");
        // Without the folder variable the test is skipped, so ordinary runs write no file.
        if (folder.isEmpty()) QSKIP("CHENGLAN_SCREENSHOTS not set");
        VoucherWindow window(app_->ui, db(), in_->session, Settings{});
        open(window);
        typeLine(QStringLiteral("提取现金"), QStringLiteral("1001"), QStringLiteral("2000"), {});
        typeLine(QStringLiteral("提取现金"), QStringLiteral("1002001"), {}, QStringLiteral("2000"));
        // grab renders the window as it stands, with its two typed lines, into the PNG.
        QVERIFY(
            window.grab().save(QString::fromUtf8(folder) + QStringLiteral("/voucher-window.png")));
        // The scripted false declines saving when the window is rejected.
        app_->boxes.answers = {false};  // leave without saving
        window.reject();
    }

  private:
    // Valid only while in_ still owns the set; the menu test moves the set away and so does not
    // use it.
    Database& db() { return in_->set.db; }

    // Shows the window active, with a new voucher unless one is loaded.
    void open(VoucherWindow& window) {
        // A loaded voucher is kept; otherwise a new one is started, then focus is put on row 0's
        // summary if activation left it elsewhere.
        if (!window.draft().savedKey) window.startNew();
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        if (!window.grid()->hasFocus()) {
            window.grid()->setFocus();
            window.grid()->setCurrentCell(0, kColSummary);
        }
    }

    // Matches the whole text of any QLabel under the window.
    bool labelShown(QWidget& window, const QString& text) {
        for (auto* l : window.findChildren<QLabel*>())
            if (l->text() == text) return true;
        return false;
    }

    // Saves through the core without the window: one 1001 debit and one 5001 credit of the same
    // amount, every question answered yes; a failed save only warns and returns a
    // default-constructed key.
    VoucherKey saveDirect(std::chrono::year_month_day date, const char* amount) {
        EntryContext ctx = EntryContext::fromSession(db(), in_->session, Settings{});
        VoucherDraft d = newVoucherOn(ctx, date);
        VoucherLine debit, credit;
        debit.summary = credit.summary = "摘要";
        debit.code = "1001";
        debit.debit = Money::parseOrThrow(amount);
        credit.code = "5001";
        credit.credit = Money::parseOrThrow(amount);
        d.lines = {debit, credit};
        const SaveResult r = saveVoucher(ctx, d, [](const Question&) { return true; });
        if (!r.saved()) qWarning("save: %s", r.outcome.message.c_str());
        return d.savedKey.value_or(VoucherKey{});
    }

    std::filesystem::path folder_;
    // Kept in optionals so init can build new ones and cleanup can drop them for each test.
    std::optional<ScriptedUi> app_;
    std::optional<LoggedIn> in_;
};

// Creates the application object and runs each private slot between init and cleanup; the moc
// include is needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(VoucherWindowTest)
#include "voucher_window_test.moc"
