#pragma once
// "科目字典维护": the chart of accounts by class tab, its maintenance, and the
// account picker of other dialogs. The rules live in core/setup/chart*.h;
// this window shows the tree, asks and reports.

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <string>

#include "core/setup/chart.h"
#include "core/shell/outcome.h"
#include "ui/shell/ui_context.h"

class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace chenglan {
struct AccountEdit;
}

namespace chenglan::ui {

class GridWindow;

class ChartWindow : public QDialog {
    Q_OBJECT
  public:
    // What a double-click or Enter on a row does.
    enum Mode {
        Maintain = 1,    // opens the editor
        PickAny = 2,     // returns the account
        PickDetail = 3,  // returns the account only when it has no sub-accounts
    };

    ChartWindow(UiContext& ui, Database& db, const Session& session, QWidget* parent = nullptr);

    // Set by the caller before showing.
    void setMode(int mode) { mode_ = mode; }
    int mode() const { return mode_; }
    // The account picked; empty when nothing was (cleared at every showing).
    const QString& pickedCode() const { return pickedCode_; }
    const QString& pickedName() const { return pickedName_; }

    // Shows the tab of an account class 1..5.
    void showClass(int accountClass);
    int currentClass() const;
    // Re-reads the accounts of the current tab and selects `code`, else keeps
    // the selected account, else the row where the selection was.
    void reload(const QString& code = {});
    bool selectCode(const QString& code);
    QString currentCode() const;
    // Selects the account whose code starts with the most of `typed`, in
    // whichever tab it is; false when not even its first digit matches.
    bool jumpToCode(const QString& typed);
    // The code typed into a voucher line: selected when the picker shows.
    void selectTypedCode(const QString& typed) { pendingCode_ = typed; }

    QTabBar* tabs() const { return tabs_; }
    QTreeWidget* tree() const { return tree_; }

    // The buttons' handlers.
    void addSibling();
    void addChild();
    void change();
    void remove();
    void showList();
    void exportFile();
    void importFile();
    // Double-click or Enter on a row, by mode.
    void activateCurrent();
    // "确定&Esc": the current row is the result, whatever the mode.
    void confirmCurrent();

    // The file dialogs of export and import; an empty name cancels. Tests
    // replace them.
    std::function<QString(QWidget* parent)> chooseExportFile;
    std::function<QString(QWidget* parent)> chooseImportFile;
    // After accounts were added, split or imported (the voucher window
    // rebuilds its cache of account names).
    std::function<void()> onChartChanged;
    // "打印&P" of the list view; installed by the owner of the print window.
    std::function<void(GridWindow&)> onPrintList;

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    ChartScope scope();
    void openEditor(const AccountEdit& edit, const std::string& anchor);
    void showOutcome(const Outcome& outcome);
    void chartChanged();
    void report(const char* tag, const std::exception& e);

    UiContext& ui_;
    Database& db_;
    const Session& session_;
    int mode_ = Maintain;
    // Once the window served as the detail picker it keeps its tab, list and
    // position between showings, so that repeated picks start where the
    // last one ended.
    bool keepState_ = false;
    QString pickedCode_, pickedName_;
    QString pendingCode_;
    // Digits typed into the tree in a row: the code being looked for.
    QString typedCode_;
    QElapsedTimer sinceTyped_;
    QTabBar* tabs_;
    QTreeWidget* tree_;
};

}  // namespace chenglan::ui
