#pragma once
// Tmainform: the menu with every command, the navigator, the status bar, the
// one-second timer and the session of the logged-in operator.

#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "core/shell/account_sets.h"
#include "core/shell/settings.h"
#include "ui/shell/ui_context.h"

class QLabel;
class QAction;

namespace chenglan::ui {

class Navigator;

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit MainWindow(UiContext& ui, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Shows the account-set window; true when an operator logged in. Used at
    // start and by "更换帐套"; a failed switch keeps the previous set open.
    bool chooseAccountSet();
    // Takes over an account set and session that logged in elsewhere (tests).
    void adoptSession(OpenedAccountSet set, Session session);

    // Runs a command as the navigator does: refused with "您没有使用授权！  "
    // when the menu item is disabled by the operator's rights.
    void runFromNavigator(const QString& command);
    // Runs a menu command.
    void runCommand(const QString& command);

    QAction* action(const QString& command) const;
    Navigator* navigator() const { return navigator_; }
    QLabel* statusPanel(int index) const { return panels_.at(index); }
    const std::optional<Session>& session() const { return session_; }
    // After a restore: the restored set's periods and code lengths replace the session's.
    void replaceSessionInfo(const AccountSetInfo& info);
    std::optional<OpenedAccountSet>& openSet() { return set_; }
    bool isCommandAvailable(const QString& command) const;

    // A window of a command: the handler gets the main window. Commands
    // without a handler stay disabled.
    // Shared with the long-lived windows: how the next one opens (1 maintenance
    // or a new voucher, 2 show an existing voucher) and which voucher.
    struct TargetVoucher {
        int year = 0, month = 0, number = 0;
    };
    int openMode = 1;
    TargetVoucher targetVoucher;

    using Handler = std::function<void(MainWindow&)>;
    void setHandler(const QString& command, Handler handler);
    // Runs on closing while a set is open (backups); false keeps the program open.
    std::function<bool(MainWindow&)> closeHandler;

    void refreshStatus();
    // Reads Config.ini again after the settings window saved (reminder, log clean-up).
    void reloadSettings();
    void applyRights();
    void changePeriod();
    void changeOperator();
    void stopTimers() { tick_.stop(); }
    // Closes the windows left open beside the main window (each may ask about
    // unsaved work); false when one stays open.
    bool closeChildWindows();
    UiContext& ui() { return ui_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildMenus();
    void buildStatusBar();
    void onTick();
    void showReminder(const QString& text, int seconds);

    UiContext& ui_;
    Navigator* navigator_;
    std::map<QString, QAction*> actions_;
    std::map<QString, Handler> handlers_;
    std::vector<QLabel*> panels_;
    std::optional<OpenedAccountSet> set_;
    std::optional<Session> session_;
    QTimer tick_;
    bool logCleaned_ = false;
    Settings settings_;
};

}  // namespace chenglan::ui
