/*
 * Runs the program's main window: menus from the command catalog, the navigator pages, F1 to F9
 * shortcuts, a five-panel status bar and a one-second timer for reminders and log clean-up. Every
 * menu item and navigator picture names a command, and runCommand looks it up in handlers_. A menu
 * item is enabled only once a handler is set and the session's rights allow it, which applyRights
 * recomputes after each setHandler or session change. The opened account set and the session are
 * held together, and commands run only while both are present. chooseAccountSet, changeOperator
 * and changePeriod replace the session, then refreshStatus and applyRights follow.
 */
#include "ui/shell/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QShortcut>
#include <QStatusBar>
#include <QToolButton>
#include <algorithm>

#include "core/shell/command_catalog.h"
#include "core/shell/ini_file.h"
#include "core/shell/login.h"
#include "core/shell/operation_log.h"
#include "core/shell/period_commands.h"
#include "core/shell/reminders.h"
#include "core/shell/settings.h"
#include "ui/shell/account_set_window.h"
#include "ui/shell/login_dialog.h"
#include "ui/shell/navigator.h"

namespace chenglan::ui {
namespace {

QString qs(std::string_view s) {
    // Built from pointer and length, so a string_view that is not null-terminated converts
    // correctly.
    return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}

// Starting widths of the five status panels in pixels; refreshStatus widens the first four to fit
// their text but never below these.
constexpr int kPanelWidths[] = {185, 85, 158, 100, 500};

}  // namespace

MainWindow::MainWindow(UiContext& ui, QWidget* parent) : QMainWindow(parent), ui_(ui) {
    setWindowTitle(QStringLiteral("澄岚会计软件"));
    navigator_ = new Navigator(this);
    setCentralWidget(navigator_);
    buildMenus();
    buildStatusBar();
    connect(navigator_, &Navigator::commandRequested, this, &MainWindow::runFromNavigator);
    // The F-key codes are consecutive, so key 3 binds Key_F1 + 2, that is F3; the window-wide
    // context lets the keys fire whichever child widget has the focus.
    for (int key = 1; key <= 9; ++key) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F1 + key - 1), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this,
                [this, key] { navigator_->runFunctionKey(key); });
    }

    // Commands carried out by the main window itself.
    setHandler(QStringLiteral("反复核"), [](MainWindow& w) {
        // The handler only runs through runCommand, which has already checked that set_ and
        // session_ are present.
        Outcome o =
            reverseReview(w.set_->db, *w.session_, w.ui_.boxes.asker(&w), w.ui_.errorSink(&w));
        if (!o.message.empty()) w.ui_.boxes.info(&w, QString::fromStdString(o.message));
    });
    setHandler(QStringLiteral("更换操作员"), [](MainWindow& w) { w.changeOperator(); });
    setHandler(QStringLiteral("更换帐套"), [](MainWindow& w) { w.chooseAccountSet(); });
    setHandler(QStringLiteral("关于"), [](MainWindow& w) {
        QMessageBox::about(&w, QStringLiteral("关于"),
                           QStringLiteral("澄岚会计财务管理软件\n版本:%1\n\n小企业财务记帐软件")
                               .arg(QString::fromUtf8(kProgramVersion)));
    });

    setFixedSize(1030, 700);
    connect(&tick_, &QTimer::timeout, this, &MainWindow::onTick);
    // With no session yet, rights disable nothing, so every item with a handler is enabled;
    // runCommand still refuses to run a command until a login.
    applyRights();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildMenus() {
    for (const auto& menuDef : mainMenu()) {
        QMenu* menu = menuBar()->addMenu(qs(menuDef.title));
        for (auto command : menuDef.commands) {
            // "-" in the catalog marks a separator, not a command.
            if (command == "-") {
                menu->addSeparator();
                continue;
            }
            // The untrimmed name stays the key of actions_ and handlers_ and the command property;
            // only the caption is trimmed, so a handler must be registered under the exact catalog
            // string including spaces.
            const QString name = qs(command);
            QAction* a = menu->addAction(name.trimmed());
            a->setProperty("command", name);
            connect(a, &QAction::triggered, this, [this, name] { runCommand(name); });
            actions_[name] = a;
        }
    }
}

void MainWindow::buildStatusBar() {
    for (int i = 0; i < 5; ++i) {
        auto* label = new QLabel(this);
        label->setAlignment(Qt::AlignCenter);
        label->setFixedWidth(kPanelWidths[i]);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        // The last panel gives way when a long name widens the others.
        statusBar()->addWidget(label, i == 4 ? 1 : 0);
        panels_.push_back(label);
    }
    // Undoes the fixed width set in the loop so that stretch factor 1 can size the last panel
    // freely.
    panels_[4]->setMinimumWidth(0);
    panels_[4]->setMaximumWidth(QWIDGETSIZE_MAX);
    // The period panel is watched by eventFilter so that a double-click opens changePeriod.
    panels_[2]->installEventFilter(this);
    panels_[2]->setToolTip(QStringLiteral("双击更改会计期间"));
}

QAction* MainWindow::action(const QString& command) const {
    auto it = actions_.find(command);
    return it == actions_.end() ? nullptr : it->second;
}

void MainWindow::setHandler(const QString& command, Handler handler) {
    handlers_[command] = std::move(handler);
    applyRights();
}

bool MainWindow::isCommandAvailable(const QString& command) const {
    // Available means only that a handler is registered; rights are applied separately in
    // applyRights.
    return handlers_.count(command) > 0;
}

void MainWindow::applyRights() {
    for (auto& [name, a] : actions_) {
        const bool built = isCommandAvailable(name);
        // Without a session no rights are known, so rights do not disable anything yet.
        const bool allowed =
            !session_ || commandAllowed(session_->rights, name.toStdString(), ui_.errorSink(this));
        a->setEnabled(built && allowed);
    }
    // A picture whose command is not part of this program yet is greyed out.
    const auto& pages = navigatorPages();
    // Navigator pictures depend only on whether a handler exists, not on rights; a picture without
    // the right stays clickable, and runFromNavigator answers it with kMsgNoRight.
    for (int p = 0; p < static_cast<int>(pages.size()); ++p)
        for (const auto& item : pages[p].items)
            if (auto* button = navigator_->itemButton(p, qs(item.command)))
                button->setEnabled(isCommandAvailable(qs(item.command)));
}

void MainWindow::refreshStatus() {
    if (!session_) {
        setWindowTitle(QStringLiteral("澄岚会计软件"));
        for (QLabel* l : panels_) l->clear();
        return;
    }
    setWindowTitle(QStringLiteral("澄岚会计-版本:%1").arg(QString::fromUtf8(kProgramVersion)));
    panels_[0]->setText(QStringLiteral("帐套:") + QString::fromStdString(session_->setName));
    panels_[1]->setText(QStringLiteral("操作员:") + QString::fromStdString(session_->operatorName));
    panels_[2]->setText(QStringLiteral("会计期间:%1-%2 双击更改")
                            .arg(session_->info.currentYear)
                            .arg(session_->info.currentMonth, 2, 10, QLatin1Char('0')));
    panels_[3]->setText(QStringLiteral("用户ID:%1").arg(set_ ? set_->entry.id : 0));
    // A panel is as wide as its text needs, never narrower than its own width.
    for (int i = 0; i < 4; ++i) {
        QLabel* panel = panels_[static_cast<std::size_t>(i)];
        // Text width plus both frames, both margins and 8 pixels of padding; e.g. text 200 pixels
        // wide with frame 1 and margin 0 needs 200 + 2 + 0 + 8 = 210, more than the 185 of panel
        // 0.
        const int needed = panel->fontMetrics().horizontalAdvance(panel->text()) +
                           2 * panel->frameWidth() + 2 * panel->margin() + 8;
        panel->setFixedWidth(std::max(kPanelWidths[i], needed));
    }
}

void MainWindow::replaceSessionInfo(const AccountSetInfo& info) {
    // Without a session nothing is replaced, not even the info in set_.
    if (!session_) return;
    session_->info = info;
    if (set_) set_->info = info;
    refreshStatus();
}

void MainWindow::reloadSettings() {
    settings_ = readSettings(IniFile::load(ui_.home.configFile()));
}

void MainWindow::adoptSession(OpenedAccountSet set, Session session) {
    // emplace destroys any previously held set before the new one is stored.
    set_.emplace(std::move(set));
    session_ = std::move(session);
    ui_.accountSetName = QString::fromStdString(session_->setName);
    // The new login may clean the log once more on its first tick.
    logCleaned_ = false;
    // The timer's settings are read once per login, not on every tick.
    settings_ = readSettings(IniFile::load(ui_.home.configFile()));
    refreshStatus();
    applyRights();
    // start restarts the timer if it was already running.
    tick_.start(1000);
}

bool MainWindow::chooseAccountSet() {
    // Windows left open work on the open set's connection: they close first,
    // asking about unsaved work, or the switch does not start.
    if (!closeChildWindows()) return false;
    // The previous set stays open until another login succeeds.
    AccountSetWindow window(ui_, this,
                            set_ ? QString::fromStdString(set_->entry.code) : QString());
    window.exec();
    // A fatal condition reported by the account-set window closes the whole program.
    if (window.fatal()) {
        close();
        return false;
    }
    // A cancelled or failed login leaves set_ and session_ as they were.
    if (!window.session() || !window.openedSet()) return false;
    adoptSession(std::move(*window.openedSet()), std::move(*window.session()));
    // The function keys work at once: the window takes the keyboard back
    // from the closed dialogs.
    activateWindow();
    raise();
    navigator_->setFocus();
    return true;
}

bool MainWindow::closeChildWindows() {
    // Only visible direct child dialogs are asked; close() returns false when a dialog refuses,
    // for example when the user cancels its save question, and that stops the loop.
    for (QDialog* dialog : findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
        if (dialog->isVisible() && !dialog->close()) return false;
    return true;
}

void MainWindow::changeOperator() {
    if (!set_) return;
    LoginDialog login(ui_, *set_, LoginDialog::Mode::Login, nullptr, this);
    // Only a successful login replaces the session; set_ is kept, since the operator changes
    // within the same set.
    if (login.exec() == QDialog::Accepted && login.session()) {
        session_ = login.session();
        refreshStatus();
        applyRights();
    }
}

void MainWindow::changePeriod() {
    if (!set_ || !session_) return;
    // The current session is passed so that the dialog limits the list to its operator and
    // proposes a date from its period.
    LoginDialog login(ui_, *set_, LoginDialog::Mode::PeriodChange, &*session_, this);
    if (login.exec() == QDialog::Accepted && login.session()) {
        session_ = login.session();
        refreshStatus();
        applyRights();
    }
}

void MainWindow::runFromNavigator(const QString& command) {
    QAction* a = action(command);
    // Commands without a menu item or a handler are ignored silently.
    if (!a || !isCommandAvailable(command)) return;  // not part of this program yet
    if (!a->isEnabled()) {
        ui_.boxes.info(this, QString::fromUtf8(kMsgNoRight));
        return;
    }
    runCommand(command);
}

void MainWindow::runCommand(const QString& command) {
    auto it = handlers_.find(command);
    if (it == handlers_.end() || !session_ || !set_) return;
    QAction* a = action(command);
    // A disabled action, whether for rights or for a missing handler, blocks menu, navigator and
    // direct calls alike.
    if (a && !a->isEnabled()) return;
    try {
        it->second(*this);
    } catch (const std::exception& e) {
        // Exceptions from a handler are reported with the prefix Tmainform. and the command name,
        // and do not leave runCommand.
        if (ui_.reportError)
            ui_.reportError(
                this, QStringLiteral("Tmainform.%1--%2").arg(command, QString::fromUtf8(e.what())));
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panels_[2] && event->type() == QEvent::MouseButtonDblClick) {
        changePeriod();
        // Returning true consumes the double-click so that the label does not also handle it.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::onTick() {
    if (!session_ || !set_) return;
    const QDateTime now = QDateTime::currentDateTime();
    const LocalTime t{now.date().year(), now.date().month(),  now.date().day(),
                      now.time().hour(), now.time().minute(), now.time().second()};
    // reminderDue works from the settings read at login or by reloadSettings; the count of
    // due->showFor goes to showReminder, which treats it as seconds.
    if (auto due = reminderDue(settings_, t)) {
        showReminder(QString::fromStdString(settings_.reminderText),
                     static_cast<int>(due->showFor.count()));
        // A one-time reminder is cleared both in memory and in Config.ini, so it neither repeats
        // on the next tick nor after a restart.
        if (due->once) {
            clearOnceReminder(settings_);
            updateIniFile(ui_.home.configFile(), [](IniFile& ini) {
                ini.setInt("提示设置", "类型", 0);
                ini.removeKey("提示设置", "日期");
                ini.removeKey("提示设置", "时间");
            });
        }
    }
    if (settings_.autoCleanLog && !logCleaned_) {
        // Set before cleaning, so a failed clean-up is not retried every second.
        logCleaned_ = true;
        cleanOperationLog(set_->db, session_->operatorName, ui_.errorSink(this));
    }
}

void MainWindow::showReminder(const QString& text, int seconds) {
    auto* popup = new QLabel(text.isEmpty() ? QStringLiteral("提醒") : text, this,
                             Qt::ToolTip | Qt::WindowStaysOnTopHint);
    // The popup deletes itself when the timer below closes it.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setWindowTitle(QStringLiteral("提醒"));
    popup->setMargin(16);
    popup->setStyleSheet(QStringLiteral("background: #fffbe6; border: 1px solid #c8a600;"));
    popup->adjustSize();
    // Placed 20 pixels from the right edge and 40 from the bottom of the main window, in screen
    // coordinates because the popup is a top-level tool-tip window.
    popup->move(
        mapToGlobal(QPoint(width() - popup->width() - 20, height() - popup->height() - 40)));
    popup->show();
    // The popup is the context of singleShot, so if it is gone earlier the timed close is dropped.
    QTimer::singleShot(seconds * 1000, popup, &QWidget::close);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing is refused when a child window stays open or, with a set open, when closeHandler
    // returns false; without an open set closeHandler is not asked.
    if (!closeChildWindows() || (set_ && closeHandler && !closeHandler(*this))) {
        event->ignore();
        return;
    }
    tick_.stop();
    event->accept();
}

}  // namespace chenglan::ui
