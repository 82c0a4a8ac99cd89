// chenglan: the desktop program.

#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "app/chenglan_application.h"
#include "core/periodend/code_relength_statements.h"
#include "core/shell/backup_io.h"
#include "core/shell/error_log.h"
#include "core/shell/key_change.h"
#include "core/shell/uncaught_error.h"
#include "ui/auxiliary/aux_ledger_windows.h"
#include "ui/auxiliary/aux_dictionary_windows.h"
#include "ui/auxiliary/aux_opening_windows.h"
#include "ui/assets/asset_windows.h"
#include "ui/books/book_windows.h"
#include "ui/periodend/carry_forward_windows.h"
#include "ui/periodend/statement_windows.h"
#include "ui/periodend/cash_flow_windows.h"
#include "ui/periodend/closing_dialogs.h"
#include "ui/payroll/payroll_windows.h"
#include "ui/setup/settings_windows.h"
#include "ui/setup/setup_windows.h"
#include "ui/shell/file_opener.h"
#include "ui/shell/main_window.h"
#include "ui/shell/program_setup.h"
#include "ui/shell/standard_windows.h"
#include "ui/vouchers/voucher_windows.h"

namespace {

// Returns the word after the first "--home" that follows the program name. The loop stops one
// short of the end, so a trailing "--home" with no value is ignored and resolve gets nullopt.
std::optional<std::string> homeArgument(const QStringList& args) {
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QStringLiteral("--home")) return args[i + 1].toStdString();
    return std::nullopt;
}

// Draws the splash in code on a 420x200 pixmap. The title's rectangle grows 20 pixels upward
// (height 220, centre y 90), and the subtitle's loses its top 90 pixels (height 110, centre y
// 145), so the two lines sit above and below the middle.
QPixmap splashPicture() {
    QPixmap pm(420, 200);
    pm.fill(QColor(0x1f, 0x4e, 0x79));
    QPainter p(&pm);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(34);
    f.setBold(true);
    p.setFont(f);
    p.drawText(pm.rect().adjusted(0, -20, 0, 0), Qt::AlignCenter, QStringLiteral("澄岚会计"));
    f.setPixelSize(14);
    f.setBold(false);
    p.setFont(f);
    p.drawText(pm.rect().adjusted(0, 90, 0, 0), Qt::AlignCenter,
               QStringLiteral("财务管理软件  版本:67"));
    return pm;
}

}  // namespace

// Order matters here: the program folder must exist, and interrupted copies and key changes must
// be settled before any account set can be opened. Every window group is installed before the
// window is shown.
int main(int argc, char** argv) {
    chenglan::ui::ChenglanApplication app(argc, argv);
    chenglan::ui::setUpProgram(app);

    chenglan::ProgramHome home = chenglan::ProgramHome::resolve(homeArgument(app.arguments()));
    // create_directories does nothing when the folder already exists, and it throws when the
    // folder cannot be made.
    std::filesystem::create_directories(home.folder());
    chenglan::ui::QtMessageBoxes boxes;
    // Work a crash stopped part-way is finished or cleared before any set opens.
    chenglan::removeInterruptedCopies(home);
    // Each problem left from finishing an interrupted key change gets its own box with no parent,
    // because the main window does not exist yet.
    for (const auto& problem : chenglan::finishInterruptedKeyChange(home))
        boxes.plain(nullptr, QString::fromStdString(problem));
    // openFile and reportError are assigned after construction because standardErrorReporter is
    // handed ui itself.
    chenglan::ui::UiContext ui{home, boxes, {}, {}, {}};
    ui.openFile = chenglan::ui::fileOpener(boxes);
    ui.reportError = chenglan::ui::standardErrorReporter(ui);

    chenglan::ui::MainWindow window(ui);
    chenglan::ui::installStandardWindows(window);
    chenglan::ui::installSetupWindows(window);
    chenglan::ui::installAuxOpeningWindows(window);
    // installSettingsWindows is the only installer that gets an extra argument, the statement scan
    // from the period-end code.
    chenglan::ui::installSettingsWindows(window, chenglan::statementScan);
    chenglan::ui::installVoucherWindows(window);
    chenglan::ui::installBookWindows(window);
    chenglan::ui::installAuxLedgerWindows(window);
    chenglan::ui::installCarryForwardWindows(window);
    chenglan::ui::installPayrollWindows(window);
    chenglan::ui::installStatementWindows(window);
    chenglan::ui::installCashFlowWindows(window);
    chenglan::ui::installClosingWindows(window);
    chenglan::ui::installAuxDictionaryWindows(window);
    chenglan::ui::installAssetWindows(window);
    // The handler captures window, boxes and ui by reference; all of them live until app.exec()
    // returns. Each of the four reactions chosen by classifyUncaughtError runs only when its part
    // is non-empty or set, in the order written.
    app.onUncaught = [&](const QString& message, bool databaseError) {
        auto action = chenglan::classifyUncaughtError(message.toStdString(), databaseError);
        if (!action.plainMessage.empty())
            boxes.plain(&window, QString::fromStdString(action.plainMessage));
        if (!action.errorLogText.empty())
            ui.reportError(&window, QString::fromStdString(action.errorLogText));
        if (action.stopTimers) window.stopTimers();
        if (action.databaseNotice)
            boxes.plain(&window, QString::fromUtf8(chenglan::kMsgDatabaseBroken));
    };

    // The splash is a frameless, stay-on-top label centred on the primary screen's free area, or
    // left where it is when no screen is reported. processEvents lets it paint before the event
    // loop starts.
    QLabel splash;
    splash.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::SplashScreen);
    splash.setPixmap(splashPicture());
    splash.adjustSize();
    if (QScreen* screen = app.primaryScreen())
        splash.move(screen->availableGeometry().center() - splash.rect().center());
    splash.show();
    app.processEvents();

    // After one second the splash closes and the window appears centred. Choosing the account set
    // is posted one millisecond later, so it runs from the event loop once the window is up. A
    // declined choice closes the window, and so does an exception, after a box shows a restart
    // notice followed by the error text.
    QTimer::singleShot(1000, [&] {
        splash.close();
        if (QScreen* screen = app.primaryScreen())
            window.move(screen->availableGeometry().center() - window.rect().center());
        window.show();
        QTimer::singleShot(1, [&] {
            try {
                if (!window.chooseAccountSet()) window.close();
            } catch (const std::exception& e) {
                boxes.plain(&window, QStringLiteral("程序运行失败!,请重新启动!") +
                                         QString::fromUtf8(e.what()));
                window.close();
            }
        });
    });
    return app.exec();
}
