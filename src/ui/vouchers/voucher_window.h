#pragma once
// "会计凭证" (Tzw_kjpz): the voucher window. It shows the draft of
// core/vouchers/voucher_entry.h in a header, a grid and a footer, and hands
// every action to the core; the window itself only shows, asks and moves
// the cursor.

#include <QDialog>
#include <array>
#include <chrono>
#include <functional>
#include <optional>

#include "core/auxiliary/code_list.h"
#include "core/vouchers/account_names.h"
#include "core/vouchers/aux_codes.h"
#include "core/vouchers/voucher_entry.h"
#include "ui/ledgerdb/date_field.h"
#include "ui/shell/ui_context.h"
#include "ui/vouchers/voucher_grid.h"

class QLabel;
class QLineEdit;
class QFrame;
class QListWidget;
class QPushButton;

namespace chenglan {
struct Session;
struct Settings;
}  // namespace chenglan

namespace chenglan::ui {

class VoucherWindow : public QDialog {
    Q_OBJECT
  public:
    VoucherWindow(UiContext& ui, Database& db, const Session& session, const Settings& settings,
                  QWidget* parent = nullptr);

    // Mode 1: an empty voucher.
    void startNew();
    // Modes 2 and 3: a stored voucher; false (after saying why) when it is missing.
    bool openStored(const VoucherKey& key, EntryMode mode);
    // A voucher a generator prepared (the carry-forward, wages, depreciation)
    // as a new voucher, not saved: leaving the window asks about it.
    void startGenerated(VoucherDraft draft);

    const VoucherDraft& draft() const { return draft_; }
    VoucherGrid* grid() const { return grid_; }
    QLineEdit* numberEdit() const { return number_; }
    DateField* dateEdit() const { return date_; }
    QLineEdit* attachmentsEdit() const { return attachments_; }
    QLabel* debitTotalLabel() const { return debitTotal_; }
    QLabel* creditTotalLabel() const { return creditTotal_; }
    // Under the grid, for the current line: "汇率：", "外币：", "部门：", "项目：",
    // "往来：", "统计：" in that order; a click opens the dialog of its value.
    QWidget* infoPanel() const { return info_; }
    const std::array<QLabel*, 6>& infoItems() const { return infoItems_; }
    // The shown items' texts, four blanks apart.
    QString infoText() const;
    // Set when a voucher was saved, deleted or copied: a calling list reloads.
    bool vouchersChanged() const { return changed_; }
    // The line under the grid that confirms a save-and-new (F12).
    QLabel* statusLine() const { return status_; }
    // F12: saves the voucher and starts the next one on the same date; the
    // confirmation goes to the status line, a refusal to its message box.
    bool saveAndNew();

    // Esc, "退出&Q" and the title bar ask about an unsaved voucher first.
    void reject() override;

  private:
    void buildHeader(QLayout* into);
    void buildButtons(QLayout* into);
    void showDraft();
    void showLine(int row);
    void showTotals();
    void showNames();
    void showInfo();
    void applyMode();
    void cellEdited(QTableWidgetItem* item);
    void updateCompletion(int column, const QString& text);
    bool completionKey(QKeyEvent* key, QLineEdit* editor);
    // The selected entry of a shown list for the column: the account code or
    // the phrase text; the list is hidden.
    std::optional<std::string> takeCompletion(int column);
    std::string resolveMnemonic(const std::string& code);
    // Enter on an empty account cell: the chart in its detail-picking mode.
    bool pickAccount(int row, int column);
    // Enter on an empty summary cell: the phrase window in its picking mode.
    bool pickSummary(int row, int column);
    // The long names again, after the chart may have changed.
    void reloadNames();
    // A full code the names do not know yet was probably just added.
    void reloadNamesFor(const std::string& code);
    // An amount cell of a line on a quantity account whose other amount is 0.
    bool wantsQuantity(int row, int column);
    // The quantity dialog for such a cell.
    void askQuantity(int row, int column);
    // A foreign-currency account takes its currency's rate and asks for the
    // foreign amount.
    void accountChosen(int row);
    // The dictionaries for the auxiliary dialog and the names of the info
    // panel, and which dimensions each account carries.
    void loadAuxLists();
    // The auxiliary dialog (or the project chooser) on a line.
    void askAuxCodes(int row, std::array<bool, 4> shown, bool projectOnly);
    // A click on an item of the info panel.
    void infoClicked(std::size_t item);
    void numberEntered();
    void dateEdited();

    bool save();
    void remove();
    void newVoucher();
    void copy();
    void go(Navigation where);
    void addLineAction();
    void deleteLineAction();
    void swapAction();
    void balanceAction();
    // A line tool on the line under the cursor, after the cell being edited is taken in.
    void onCurrentLine(const std::function<void(int)>& tool);
    void print();
    // "拆分&C": the cash-flow split of the saved voucher.
    void splitCashFlow();
    void calculator();
    bool pastLastLine();
    bool mayLeave();
    // The chart as account picker for the line; true when a detail account was taken.
    bool openAccountPicker(int row);
    // An amount that is no amount stays typed and selected in its cell.
    void retypeAmount(int row, int column, const QString& typed);
    void showSaveResult(const SaveResult& r);
    void focusLine(int line, int column);
    int currentLine() const;
    void say(const std::string& text);
    Asker asker();

    UiContext& ui_;
    Database& db_;
    const Session& session_;
    EntryContext ctx_;
    AccountNameCache names_;
    VoucherDraft draft_;
    bool changed_ = false;
    bool showing_ = false;  // the grid is being filled from the draft
    bool upperSummary_ = false;
    bool cursorOnAttachments_ = false;
    int shownNumber_ = 0;  // the number as shown before the user typed one
    // The date of the voucher saved last: the next new voucher's date.
    std::optional<std::chrono::year_month_day> lastDate_;

    QLineEdit* number_ = nullptr;
    DateField* date_ = nullptr;
    QLineEdit* attachments_ = nullptr;
    VoucherGrid* grid_ = nullptr;
    QLabel* debitTotal_ = nullptr;
    QLabel* creditTotal_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* maker_ = nullptr;
    QLabel* reviewer_ = nullptr;
    QLabel* poster_ = nullptr;
    QWidget* info_ = nullptr;
    std::array<QLabel*, 6> infoItems_{};
    std::array<std::vector<AuxCode>, 4> auxLists_;
    AuxCodeRules auxRules_;
    QPushButton* review_ = nullptr;
    QPushButton* copy_ = nullptr;
    QFrame* completionBox_ = nullptr;
    QListWidget* completion_ = nullptr;
    int completionColumn_ = -1;
    int matchSetting_ = 0;     // zjSet
    std::string priceFormat_;  // Countxsw
};

}  // namespace chenglan::ui
