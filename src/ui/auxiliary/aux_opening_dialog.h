#pragma once
// "部门期初" (Tbmqc), "项目期初" (Txmqc), "往来单位期初" (Tkhqc), "统计期初"
// (Ttjqc): an account's year opening split by the codes of one dimension.
// The rules live in core/auxiliary/aux_openings.h; this window shows the
// split, takes typed balances and stores them on "确定&Y".

#include <QDialog>
#include <optional>
#include <string>

#include "core/auxiliary/aux_openings.h"
#include "core/shell/account_set_info.h"
#include "ui/shell/ui_context.h"

class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace chenglan::ui {

class AuxOpeningDialog : public QDialog {
    Q_OBJECT
  public:
    enum Column { Code, Name, Balance, ColumnCount };

    // Reads the split; refusal() tells when the account cannot carry one.
    AuxOpeningDialog(UiContext& ui, Database& db, const AccountSetInfo& info, Dimension dimension,
                     const std::string& account, int year, QWidget* parent = nullptr);

    const std::optional<std::string>& refusal() const { return split_.refusal; }
    // False when reading the split failed (the error has been reported).
    bool loaded() const { return loaded_; }
    QLabel* header() const { return header_; }
    QTableWidget* grid() const { return grid_; }
    QPushButton* okButton() const { return ok_; }
    // The stored total once "确定&Y" closed the window; nothing otherwise.
    const std::optional<Money>& result() const { return result_; }

    // "确定&Y": stores the split and closes with its total.
    void confirm();
    // Esc, "返回&Esc" and the title bar ask before dropping typed balances.
    void reject() override;

    // Runs the window for the account; the total when confirmed. A refused
    // account is told and no window opens.
    static std::optional<Money> edit(UiContext& ui, Database& db, const AccountSetInfo& info,
                                     Dimension dimension, const std::string& account, int year,
                                     QWidget* parent);

  private:
    void fill();
    void balanceEdited(QTableWidgetItem* item);
    bool store();
    void report(const char* handler, const std::exception& e);

    UiContext& ui_;
    Database& db_;
    AccountSetInfo info_;
    AuxOpeningSplit split_;
    QLabel* header_;
    QTableWidget* grid_;
    QPushButton* ok_;
    bool loaded_ = true;
    bool modified_ = false;
    bool filling_ = false;
    std::optional<Money> result_;
};

}  // namespace chenglan::ui
