#pragma once
// The two small dialogs of the statements window: "报表名称" (code and name
// of a new or renamed statement) and "选择期间" (year and period of a fill).

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "core/periodend/fill_period.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace chenglan::ui {

class StatementNameDialog : public QDialog {
    Q_OBJECT
  public:
    StatementNameDialog(const QString& code, const QString& name, QWidget* parent = nullptr);
    // Runs on "确定&Y" with the code and name typed; a refusal keeps the dialog
    // open (the caller shows it), nullopt closes it.
    std::function<std::optional<std::string>(const std::string& code, const std::string& name)>
        onAccept;
    QLineEdit* codeEdit() const { return code_; }
    QLineEdit* nameEdit() const { return name_; }

  private:
    void confirm();
    QLineEdit* code_;
    QLineEdit* name_;
};

class FillPeriodDialog : public QDialog {
    Q_OBJECT
  public:
    FillPeriodDialog(int year, const QString& period, QWidget* parent = nullptr);
    FillPeriod period() const;
    QSpinBox* yearBox() const { return year_; }
    QComboBox* periodBox() const { return period_; }

  private:
    QSpinBox* year_;
    QComboBox* period_;
};

}  // namespace chenglan::ui
