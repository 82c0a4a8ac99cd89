// The review list, the month selection, review in the voucher window, the
// posting window and reverse posting, offscreen, reached through the menu.

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QSpinBox>
#include <QTest>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/period_status.h"
#include "core/shell/settings.h"
#include "core/vouchers/voucher_store.h"
#include "ui/ledgerdb/print_window.h"
#include "ui/shell/main_window.h"
#include "ui/ui_fixture.h"
#include "ui/voucher_line_fixture.h"
#include "ui/vouchers/posting_windows.h"
#include "ui/vouchers/review_windows.h"
#include "ui/vouchers/voucher_window.h"
#include "ui/vouchers/voucher_windows.h"

using namespace chenglan;
using namespace chenglan::ui;
using namespace chenglan::ui::testing;

// Fixture for the review and posting windows. Each test gets a fresh folder, a scripted
// application, a logged-in set and three vouchers. A test either drives the windows through a main
// window that adopts the set, or builds a window directly over `in_`'s database.
class PostingWindowsTest : public QObject {
    Q_OBJECT
  private slots:
    // Runs before every test, so no test sees another's vouchers or review marks. The set is for
    // 2026 month 1. Each voucher has two balanced lines, six lines in all. Vouchers 1 and 3 are
    // made by 张三 and voucher 2 by the logged-in operator.
    void init() {
        folder_ = freshFolder("post");
        app_.emplace(folder_);
        in_ = createAndLogin(app_->ui, "甲公司", 2026, 1, std::chrono::year{2026} / 1 / 15);
        // If login failed, `in_` is empty and every later step would dereference it, so the test
        // stops here.
        QVERIFY(in_);
        // Makers and reviewers must differ in this set.
        in_->session.info.sameReviewerAllowed = false;
        // The operator's name is kept because voucher 2 is made under it. That is what provokes
        // the same-person refusals, and it lets the queries check `fh` against this name.
        me_ = in_->session.operatorName;
        // Writes straight into the set's database, before any window exists, so the windows open
        // onto these rows.
        VoucherWriter w(in_->set.db);
        w.insert({{2026, 1, 1}, "2026-01-05", 0, "张三", ""},
                 {voucherLine("1001", 10000, 0), voucherLine("5001", 0, 10000)});
        w.insert({{2026, 1, 2}, "2026-01-06", 0, me_, ""},
                 {voucherLine("1001", 2500, 0), voucherLine("5001", 0, 2500)});
        // Voucher 3 debits the sub-account 1002001. After posting, its 700 shows up under `itembm
        // = '1002'`, and 5001's credit total becomes 10000 + 700 = 10700 because voucher 2 is
        // never reviewed.
        w.insert({{2026, 1, 3}, "2026-01-07", 0, "张三", ""},
                 {voucherLine("1002001", 700, 0), voucherLine("5001", 0, 700)});
    }
    void cleanup() {
        // The main window may hold the moved-in set and its database. It goes first, then the
        // login, and only then is the folder under them removed.
        main_.reset();
        in_.reset();
        std::filesystem::remove_all(folder_);
    }

    void theMenuOpensTheMonthThenTheListWhereABatchIsReviewed() {
        // From here on, the set lives in the main window. The returned reference must be used
        // instead of `db()`, whose `in_->set` has been moved from.
        Database& db = adopt();
        bool listed = false;
        // Handlers are registered before the command runs and fire as each modal window opens. The
        // month dialog starts on the login's period. A year before the set's start is refused with
        // a message and leaves the dialog open. 2026 with the unreviewed-only box ticked then goes
        // through.
        whenModal<ReviewMonthDialog>([this](ReviewMonthDialog* pick) {
            QCOMPARE(pick->yearBox()->value(), 2026);
            QCOMPARE(pick->monthBox()->value(), 1);
            pick->yearBox()->setValue(2025);
            button(pick, QStringLiteral("确定"))->click();
            QCOMPARE(app_->boxes.lastText(), QStringLiteral("月份不能小于开帐日期"));
            QVERIFY(pick->isVisible());
            pick->yearBox()->setValue(2026);
            pick->onlyUnreviewedBox()->setChecked(true);
            button(pick, QStringLiteral("确定"))->click();
        });
        // Six lines is three vouchers times two lines. Rows 0 and 4 start vouchers 1 and 3, and
        // row 2 starts voucher 2.
        whenModal<ReviewListWindow>([&](ReviewListWindow* list) {
            listed = true;
            QCOMPARE(list->periodPanel()->text(), QStringLiteral("2026-1"));
            QCOMPARE(list->lines().size(), std::size_t{6});
            // Odd-numbered vouchers are shaded, even ones not.
            QVERIFY(list->shaded(0));
            QVERIFY(!list->shaded(2));
            QVERIFY(list->shaded(4));
            // The batch reviews vouchers 1 and 3 but refuses voucher 2, whose maker is the
            // operator. That refusal is the message checked next.
            button(list, QStringLiteral("批量审核&L"))->click();
            QCOMPARE(app_->boxes.lastText(), QStringLiteral("制证、审核不能是同一个人！  "));
            // Only the operator's own voucher is left unreviewed.
            QCOMPARE(list->lines().size(), std::size_t{2});
            QCOMPARE(list->lines()[0].key.number, 2);
            // Closing the list lets `runCommand` return.
            list->reject();
        });
        main_->runCommand(QStringLiteral("会计凭证复核"));
        // Without this flag, a list window that never opened would leave every check inside its
        // handler unrun and the test passing.
        QVERIFY(listed);
        // Four rows means the two lines each of vouchers 1 and 3 now carry the operator as `fh`.
        QCOMPARE(db.queryInt("SELECT count(*) FROM account WHERE fhbz = 1 AND fh = ?", me_),
                 std::int64_t{4});
        // Exactly one log row, although the month dialog was confirmed twice: the refused first
        // attempt writes nothing.
        QCOMPARE(db.queryInt("SELECT count(*) FROM sjlog WHERE title = ?",
                             std::string("进入复核凭证:2026-1")),
                 std::int64_t{1});
    }

    void oneVoucherIsReviewedInTheVoucherWindowAndTheListFollows() {
        // Built directly, with no month dialog and no main window, over the database still held by
        // `in_`.
        ReviewListWindow list(app_->ui, db(), in_->session, Settings{}, {2026, 1, false});
        list.show();
        // The operator's own voucher is refused, another's is reviewed.
        for (int row : {2, 4}) {
            list.view()->selectRow(row);
            // The current index is set as well as the selection. It is checked afterwards to stay
            // on row 4 once the voucher window closes.
            list.view()->setCurrentIndex(list.view()->model()->index(row, 0));
            // Registered anew each pass, one handler per voucher window opened. The window must
            // come up in review mode. Its review button either reviews the voucher or shows the
            // refusal.
            whenModal<VoucherWindow>([](VoucherWindow* voucher) {
                QCOMPARE(voucher->draft().mode, EntryMode::Review);
                button(voucher, QStringLiteral("复核(&F)"))->click();
                voucher->reject();
            });
            // The button, or Enter on the line.
            if (row == 2)
                button(&list, QStringLiteral("单张审核&D"))->click();
            else
                QTest::keyClick(list.view(), Qt::Key_Return);
        }
        // `contains` is used rather than the last text, since the refusal came from the first of
        // the two passes. The trailing spaces are part of the expected text.
        QVERIFY(app_->boxes.texts().contains(QStringLiteral("复核、制单不能是同一个人   ")));
        QCOMPARE(list.lines().size(), std::size_t{6});  // reviewed lines stay listed
        // Only voucher 3's line is marked. Voucher 2's stays unmarked after the refusal.
        QVERIFY(list.lines()[4].reviewed);
        QVERIFY(!list.lines()[2].reviewed);
        QCOMPARE(list.view()->currentIndex().row(), 4);

        bool printed = false;
        // The print button must open a modal print window. The handler only records that it
        // appeared and closes it.
        whenModal<PrintWindow>([&printed](PrintWindow* print) {
            printed = true;
            print->reject();
        });
        button(&list, QStringLiteral("打印凭证&P"))->click();
        QVERIFY(printed);
        QString exported;
        // Swapped in so that opening the export launches no outside program. It captures the path
        // so the test can check that the file was written.
        app_->ui.openFile = [&exported](const QString& path) { exported = path; };
        button(&list, QStringLiteral("用xls打开&X"))->click();
        QVERIFY(!exported.isEmpty() && QFile::exists(exported));
    }

    void postingPostsTheReviewedLinesAndReversePostingTakesThemBack() {
        Database& db = adopt();
        // Vouchers 1 and 3 are marked as reviewed by someone other than the operator, so they
        // qualify for posting and voucher 2 does not.
        db.exec("UPDATE account SET fhbz = 1, fh = '李四' WHERE pzbh IN (1, 3)");
        bool posted = false;
        whenModal<PostingWindow>([&](PostingWindow* window) {
            posted = true;
            // Four lines are the two lines each of vouchers 1 and 3. Both are odd-numbered, so the
            // first and last rows are shaded.
            QCOMPARE(window->lines().size(), std::size_t{4});
            QVERIFY(window->shaded(0));
            QVERIFY(window->shaded(3));
            button(window, QStringLiteral("登帐&D"))->click();
            QCOMPARE(app_->boxes.shown.back().caption, QStringLiteral("提示信息"));
            QCOMPARE(app_->boxes.lastText(), QStringLiteral("登帐成功    "));
            // The progress bar ends at 100 and the window closes itself after a successful post.
            QCOMPARE(window->progressBar()->value(), 100);
            QVERIFY(!window->isVisible());
        });
        main_->runCommand(QStringLiteral("凭证登帐"));
        QVERIFY(posted);
        // Voucher 3's 700 on 1002001 is totalled under 1002.
        QCOMPARE(db.queryInt("SELECT jf1 FROM accountcount WHERE kjnf = 2026 AND itembm = '1002'"),
                 std::int64_t{700});
        // 10000 from voucher 1 plus 700 from voucher 3.
        QCOMPARE(db.queryInt("SELECT df1 FROM accountcount WHERE kjnf = 2026 AND itembm = '5001'"),
                 std::int64_t{10700});

        whenModal<ReversePostingDialog>([](ReversePostingDialog* dialog) {
            QVERIFY(!dialog->findChildren<QLabel*>().isEmpty());
            // Confirming the dialog reverses the post. Afterwards no line keeps `jzbz = 1` and
            // 1002's total returns to 0.
            button(dialog, QStringLiteral("确定(&Y)"))->click();
        });
        main_->runCommand(QStringLiteral("反登帐"));
        QCOMPARE(app_->boxes.lastText(), QStringLiteral("反登帐成功    "));
        QCOMPARE(db.queryInt("SELECT count(*) FROM account WHERE jzbz = 1"), std::int64_t{0});
        QCOMPARE(db.queryInt("SELECT jf1 FROM accountcount WHERE kjnf = 2026 AND itembm = '1002'"),
                 std::int64_t{0});

        // A closed month opens neither window.
        setMonthStatus(db, 2026, 1, true);
        // No modal handler is registered here. Both commands must stop at the same closed-month
        // message before their window would open.
        for (const char* command : {"凭证登帐", "反登帐"}) {
            main_->runCommand(QString::fromUtf8(command));
            QCOMPARE(app_->boxes.lastText(),
                     QStringLiteral("此月份已经月结,请先反月结后在做此处理!"));
        }
    }

    // Both lists: no column repeats the month, and no amount or caption is
    // cut, even of a voucher in the tens of billions.
    void theListsShowTheirAmountsAndCaptionsWhole() {
        // Both statements go in one `exec`. Amounts are stored in hundredths: voucher 3's 700
        // times 10000000000 is 7000000000000 hundredths. That displays as 70,000,000,000.00. The
        // second statement marks vouchers 1 and 3 reviewed so the posting window lists them too.
        db().exec(
            "UPDATE account SET jfje = jfje * 10000000000, dfje = dfje * 10000000000 WHERE pzbh = "
            "3;"
            "UPDATE account SET fhbz = 1, fh = '李四' WHERE pzbh IN (1, 3)");
        ReviewListWindow review(app_->ui, db(), in_->session, Settings{}, {2026, 1, false});
        review.show();
        PostingWindow posting(app_->ui, db(), in_->session, Settings{});
        posting.show();
        // Both windows are checked through their common `GridWindow` interface.
        for (GridWindow* list :
             {static_cast<GridWindow*>(&review), static_cast<GridWindow*>(&posting)}) {
            // Searches column 9 from row 0 for at most one exact match of the formatted amount.
            // Any hit means the full figure is rendered, not a rounded or scientific form.
            QVERIFY(!list->model()
                         ->match(list->model()->index(0, 9), Qt::DisplayRole,
                                 QStringLiteral("70,000,000,000.00"), 1, Qt::MatchExactly)
                         .isEmpty());
            // An empty list means no column is narrower than its widest caption or cell.
            QCOMPARE(cutColumns(list->view()), QStringList{});
            const QStringList captions = shownCaptions(list->view());
            QVERIFY2(!captions.contains(QStringLiteral("年度")) &&
                         !captions.contains(QStringLiteral("月份")),
                     qPrintable(captions.join(' ')));
        }
        // With year and month gone, the review list starts at its date column.
        QCOMPARE(shownCaptions(review.view()).first(), QStringLiteral("日期"));
        // The posting window names the month above its list instead.
        const QList<QLabel*> labels = posting.findChildren<QLabel*>();
        QVERIFY(std::any_of(labels.begin(), labels.end(),
                            [](QLabel* l) { return l->text() == QStringLiteral("2026-1"); }));
    }

    // With CHENGLAN_SCREENSHOTS=<folder>: the review list as review-list.png.
    void screenshot() {
        // Without the variable the test is skipped rather than failed, so ordinary runs write no
        // files.
        const QByteArray folder = qgetenv("CHENGLAN_SCREENSHOTS");
        if (folder.isEmpty()) QSKIP("CHENGLAN_SCREENSHOTS not set");
        ReviewListWindow list(app_->ui, db(), in_->session, Settings{}, {2026, 1, false});
        list.show();
        // Without a window manager a maximised window keeps its size: as if maximised.
        list.setGeometry(list.screen()->availableGeometry());
        // Grabbing before the window is exposed could save an empty or partly painted image.
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QVERIFY(list.grab().save(QString::fromUtf8(folder) + QStringLiteral("/review-list.png")));
    }

  private:
    // Valid only until `adopt` moves the set out of `in_`. Tests that adopt use the reference
    // `adopt` returns instead.
    Database& db() { return in_->set.db; }

    // The voucher windows are installed before the session is adopted, so the menu commands
    // resolve to them. Timers are stopped so nothing fires on its own while modal handlers run.
    Database& adopt() {
        main_.emplace(app_->ui);
        installVoucherWindows(*main_);
        main_->adoptSession(std::move(in_->set), std::move(in_->session));
        main_->stopTimers();
        // The set now belongs to the main window, so its database is reached through `openSet`.
        return main_->openSet()->db;
    }

    std::filesystem::path folder_;
    // Optionals let `init` and `cleanup` rebuild and destroy these per test inside the one test
    // object.
    std::optional<ScriptedUi> app_;
    std::optional<LoggedIn> in_;
    std::optional<MainWindow> main_;
    // Filled in `init` from the session, before `adopt` moves the session away.
    std::string me_;
};

QTEST_MAIN(PostingWindowsTest)
#include "posting_windows_test.moc"
