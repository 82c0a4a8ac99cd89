#pragma once
// "设置" (TpzPrintSet): the settings of batch voucher printing, section
// pzPrint of Config.ini. "确定" checks and writes them all.

#include <QDialog>
#include <array>

#include "core/vouchers/batch_print_settings.h"
#include "ui/shell/ui_context.h"

class QCheckBox;
class QLineEdit;

namespace chenglan::ui {

class BatchPrintSettingsDialog : public QDialog {
    Q_OBJECT
  public:
    BatchPrintSettingsDialog(UiContext& ui, QWidget* parent = nullptr);

    QCheckBox* shownBox(BatchColumn c) const { return shown_[static_cast<std::size_t>(c)]; }
    QLineEdit* widthEdit(BatchColumn c) const { return widths_[static_cast<std::size_t>(c)]; }
    QLineEdit* groupsEdit() const { return groups_; }
    QLineEdit* linesEdit() const { return lines_; }
    QLineEdit* companyEdit() const { return company_; }
    QLineEdit* supervisorEdit() const { return supervisor_; }

    // "确定": false (after saying why) when a value is refused or the file
    // cannot be written; the dialog then stays open.
    bool save();
    // Esc and the title bar ask before dropping changes.
    void reject() override;

  private:
    void fill(const BatchPrintSettings& s);
    bool modified() const;

    UiContext& ui_;
    std::array<QCheckBox*, kBatchColumnCount> shown_{};
    std::array<QLineEdit*, kBatchColumnCount> widths_{};
    QLineEdit *groups_, *lines_, *speed_, *fontSize_, *gap_, *rowHeight_, *company_, *supervisor_;
    QString shownState_;  // the fields as the dialog opened
    QString state() const;
};

}  // namespace chenglan::ui
