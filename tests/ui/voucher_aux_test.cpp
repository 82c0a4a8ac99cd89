// The auxiliary codes in the voucher window, offscreen: an account that
// carries dimensions opens "辅助核算" with exactly its lists, codes are
// picked from the keyboard and saved with the line, the info panel names
// them and opens the dialogs again; "项目选择" alone.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "core/ledgerdb/database.h"
#include "core/shell/settings.h"
#include "core/vouchers/voucher_entry.h"
#include "core/vouchers/voucher_store.h"
#include "ui/focus_keys.h"
#include "ui/ui_fixture.h"
#include "ui/vouchers/aux_codes_dialog.h"
#include "ui/vouchers/voucher_window.h"

using namespace chenglan;
using namespace chenglan::ui;
using namespace chenglan::ui::testing;

namespace {

// The offscreen platform leaves a dialog over an active window inactive.
void activate(QWidget* dialog) {
    // Calling activateWindow alone does not make the dialog active at once. QTRY_COMPARE waits
    // until it is, so the typed keys reach the dialog.
    dialog->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), dialog);
}

// The codes of a list's entries top to bottom, the empty entry first.
QStringList entryCodes(AuxCodeList* list) {
    QStringList codes;
    // Codes come from each item's UserRole data, which holds an empty string for the empty entry.
    for (int r = 0; r < list->list()->count(); ++r)
        codes << list->list()->item(r)->data(Qt::UserRole).toString();
    return codes;
}

}  // namespace

class VoucherAuxTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        // The tag and the test function name the folder, so the two test functions never share a
        // database.
        folder_ = freshFolder("pzfz");
        app_.emplace(folder_);
        in_ = createAndLogin(app_->ui, "甲公司", 2026, 1, std::chrono::year{2026} / 1 / 15);
        QVERIFY(in_);
        // Marks account 1122 with bmhs and khhs, the two flags behind lists 0 and 2. It also fills
        // the dictionaries: 0101 is a child of 01 through parent id 1, and the partners go in by
        // code, K001 before K002. Projects and the T1 entry are inserted too, but 1122 carries
        // neither, so lists 1 and 3 stay absent.
        db().exec(
            "UPDATE iteminfo SET bmhs = 1, khhs = 1 WHERE itembm = '1122';"
            "INSERT INTO bmbm (bmbm, bmmc, id, parent) VALUES ('01', '销售部', 1, -1);"
            "INSERT INTO bmbm (bmbm, bmmc, id, parent) VALUES ('0101', '一组', 2, 1);"
            "INSERT INTO bmbm (bmbm, bmmc, id, parent) VALUES ('02', '采购部', 3, -1);"
            "INSERT INTO xmbm (xmbm, xmmc) VALUES ('P1', '新厂房');"
            "INSERT INTO xmbm (xmbm, xmmc) VALUES ('P2', '旧仓库');"
            "INSERT INTO khbm (khbm, khmc, id, parent) VALUES ('K001', '乙商行', 1, -1);"
            "INSERT INTO khbm (khbm, khmc, id, parent) VALUES ('K002', '甲商行', 2, -1);"
            "INSERT INTO tjbm (tjbm, tjmc, id, parent) VALUES ('T1', '华东', 1, -1);");
    }
    void cleanup() {
        in_.reset();
        std::filesystem::remove_all(folder_);
    }

    void anAccountWithDimensionsAsksForItsCodesAndTheyAreSaved() {
        // A default Settings is passed, so the window's behaviour depends only on the account set
        // built in init.
        VoucherWindow window(app_->ui, db(), in_->session, Settings{});
        open(window);
        bool asked = false;
        // Armed before typing starts, because the Return after the account code opens the dialog
        // modally and blocks until it closes.
        whenModal<AuxCodesDialog>([&asked](AuxCodesDialog* d) {
            asked = true;
            activate(d);
            QCOMPARE(d->windowTitle(), QStringLiteral("辅助核算"));
            // Exactly the lists of 1122: departments and partners.
            QVERIFY(d->codeList(0) && d->codeList(2));
            QVERIFY(!d->codeList(1) && !d->codeList(3));
            QCOMPARE(entryCodes(d->codeList(0)), (QStringList{QString(), "01", "0101", "02"}));
            // Partners by name: 甲 (jia) before 乙 (yi).
            QCOMPARE(entryCodes(d->codeList(2)), (QStringList{QString(), "K002", "K001"}));
            QCOMPARE(QApplication::focusWidget(), d->codeList(0)->searchEdit());
            // A code typed in full is chosen over the codes it begins;
            // part of a name finds a partner.
            type(QStringLiteral("0101"));
            QCOMPARE(d->codeList(0)->chosen(), std::string("0101"));
            // Item 3 is 02, hidden because it does not match the typed text.
            QCOMPARE(d->codeList(0)->list()->item(3)->isHidden(), true);
            press(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), d->codeList(2)->searchEdit());
            type(QStringLiteral("商"));
            QCOMPARE(d->codeList(2)->chosen(), std::string("K002"));
            // 商 matches both partners and picks K002 first, in name order. Down moves to K001, the
            // one saved with the line.
            press(Qt::Key_Down);
            QCOMPARE(d->codeList(2)->chosen(), std::string("K001"));
            const QByteArray folder = qgetenv("CHENGLAN_SCREENSHOTS");
            if (!folder.isEmpty())
                QVERIFY(d->grab().save(QString::fromUtf8(folder) +
                                       QStringLiteral("/voucher-aux-codes.png")));
            press(Qt::Key_Return);
        });
        // The summary is typed first. Return moves on to the account, and the Return after 1122
        // opens the dialog.
        type(QStringLiteral("应收"));
        press(Qt::Key_Return);
        type(QStringLiteral("1122"));
        press(Qt::Key_Return);
        QTRY_VERIFY(asked);
        // After the dialog closes, the window must be active again before more keys are typed into
        // it.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(window.draft().lines[0].department, std::string("0101"));
        QCOMPARE(window.draft().lines[0].partner, std::string("K001"));
        QCOMPARE(window.infoText(), QStringLiteral("部门：一组    往来：乙商行"));
        // The keyboard goes on in the debit column.
        QCOMPARE(window.grid()->currentColumn(), int(kColDebit));
        type(QStringLiteral("100"));
        // Two Returns leave the debit cell, so 收款 goes into the next line's summary.
        press(Qt::Key_Return);
        press(Qt::Key_Return);

        // An account without dimensions asks nothing.
        bool unexpected = false;
        // A dialog here would block the test, so this timer rejects one if it appears and records
        // that it did. qWait(300) gives the 200 ms timer time to fire.
        QTimer::singleShot(200, [&unexpected] {
            if (auto* d = qobject_cast<AuxCodesDialog*>(QApplication::activeModalWidget())) {
                unexpected = true;
                d->reject();
            }
        });
        type(QStringLiteral("收款"));
        press(Qt::Key_Return);
        type(QStringLiteral("5001"));
        press(Qt::Key_Return);
        QTest::qWait(300);
        QVERIFY(!unexpected);
        QVERIFY(QApplication::focusWidget());
        // Return passes over the debit column, and 100 goes into the credit, balancing the 100
        // debit.
        press(Qt::Key_Return);
        type(QStringLiteral("100"));
        press(Qt::Key_Return);
        QCOMPARE(window.infoText(), QString());

        press(Qt::Key_S, Qt::AltModifier);
        // Alt+S saves. The saved message must be the only one shown since init.
        QTRY_COMPARE(app_->boxes.texts(), QStringList{QString::fromUtf8(kMsgSaved)});
        // Key {2026, 1, 1} is the first voucher of January, the one just saved.
        const auto stored = loadVoucher(db(), {2026, 1, 1});
        QVERIFY(stored);
        QCOMPARE(stored->lines.size(), std::size_t{2});
        const VoucherLine& first = stored->lines[0];
        // Joining the four fields compares them at once; project and statistics stay empty.
        QCOMPARE(
            first.department + "|" + first.project + "|" + first.partner + "|" + first.statistics,
            std::string("0101||K001|"));

        // A click on "往来：" opens the dialog again; the choice changes the line.
        window.grid()->setCurrentCell(0, kColSummary);
        QCOMPARE(window.infoText(), QStringLiteral("部门：一组    往来：乙商行"));
        bool again = false;
        whenModal<AuxCodesDialog>([&again](AuxCodesDialog* d) {
            again = true;
            activate(d);
            QVERIFY(d->codeList(0) && d->codeList(2) && !d->codeList(1));
            press(Qt::Key_Tab);
            type(QStringLiteral("甲"));
            press(Qt::Key_Return);
        });
        // Item 4 is the 往来： entry. Tab moves from the department list to the partner list, and 甲
        // picks K002.
        QTest::mouseClick(window.infoItems()[4], Qt::LeftButton);
        QVERIFY(again);
        QCOMPARE(window.draft().lines[0].partner, std::string("K002"));
        QCOMPARE(window.infoText(), QStringLiteral("部门：一组    往来：甲商行"));
        // The change after the save leaves the draft modified. isModified takes a non-const draft,
        // hence the cast.
        QVERIFY(isModified(const_cast<VoucherDraft&>(window.draft())));
        // The scripted false answers any question that closing the modified voucher asks.
        app_->boxes.answers = {false};
        window.close();
    }

    void theProjectChooserClosesOnEnterAndEscKeepsTheLine() {
        // Index 1 holds the projects. The other three lists stay empty, and the Project kind shows
        // only list 1.
        std::array<std::vector<AuxCode>, 4> codes;
        codes[1] = {{"P1", "新厂房"}, {"P2", "旧仓库"}};
        VoucherLine line;
        line.project = "P1";
        {
            whenModal<AuxCodesDialog>([](AuxCodesDialog* d) {
                activate(d);
                QCOMPARE(d->windowTitle(), QStringLiteral("项目选择"));
                QVERIFY(d->codeList(1) && !d->codeList(0) && !d->codeList(2) && !d->codeList(3));
                QVERIFY(d->findChildren<QPushButton*>().isEmpty());
                QCOMPARE(d->codeList(1)->chosen(), std::string("P1"));
                // 仓 matches only 旧仓库, so Return takes P2.
                type(QStringLiteral("仓"));
                press(Qt::Key_Return);
            });
            AuxCodesDialog d(line, codes, {true, true, true, true}, AuxCodesDialog::Kind::Project);
            QCOMPARE(d.exec(), int(QDialog::Accepted));
        }
        QCOMPARE(line.project, std::string("P2"));
        // Esc takes nothing; the empty entry takes the code off; a code no
        // longer in the dictionary stays on offer.
        line.project = "OLD";
        whenModal<AuxCodesDialog>([](AuxCodesDialog* d) {
            activate(d);
            QCOMPARE(entryCodes(d->codeList(1)), (QStringList{QString(), "OLD", "P1", "P2"}));
            QCOMPARE(d->codeList(1)->chosen(), std::string("OLD"));
            // Down would move to P1, but Esc rejects the dialog, so the line keeps OLD.
            press(Qt::Key_Down);
            press(Qt::Key_Escape);
        });
        AuxCodesDialog(line, codes, {}, AuxCodesDialog::Kind::Project).exec();
        QCOMPARE(line.project, std::string("OLD"));
        whenModal<AuxCodesDialog>([](AuxCodesDialog* d) {
            activate(d);
            // Up from OLD reaches the empty entry, and accepting it clears the project.
            press(Qt::Key_Up);
            QCOMPARE(d->codeList(1)->chosen(), std::string());
            press(Qt::Key_Return);
        });
        AuxCodesDialog(line, codes, {}, AuxCodesDialog::Kind::Project).exec();
        QCOMPARE(line.project, std::string());
    }

  private:
    // Valid only while in_ holds a value, that is, after a successful init.
    Database& db() { return in_->set.db; }

    void open(VoucherWindow& window) {
        window.startNew();
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        if (!window.grid()->hasFocus()) {
            window.grid()->setFocus();
            window.grid()->setCurrentCell(0, kColSummary);
        }
    }

    std::filesystem::path folder_;
    std::optional<ScriptedUi> app_;
    std::optional<LoggedIn> in_;
};

QTEST_MAIN(VoucherAuxTest)
#include "voucher_aux_test.moc"
