#pragma once
// "员工字典" (the employee register) and its dialog "员工信息".

#include <QDialog>
#include <optional>

#include "core/payroll/employees.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace chenglan {
class Database;
}

namespace chenglan::ui {

struct UiContext;

class EmployeeDialog : public QDialog {
    Q_OBJECT
  public:
    // `employee` empty: a new employee with the proposed number.
    EmployeeDialog(UiContext& ui, Database& db, std::string operatorName,
                   std::optional<Employee> employee, QWidget* parent = nullptr);
    QLineEdit* field(const char* caption) const;
    QComboBox* department() const { return department_; }
    // "确定&Y": false when the core refused.
    bool save();
    // Whether a field differs from what was loaded.
    bool modified() const;
    void reject() override;

  protected:
    // The read-only view: every field locked, only "返回&Esc" left.
    void makeReadOnly();

  private:
    Employee typed() const;
    void show(const Employee& e);

    UiContext& ui_;
    Database& db_;
    std::string operatorName_;
    std::optional<std::string> oldNumber_;
    Employee loaded_;
    std::vector<std::pair<const char*, QLineEdit*>> edits_;
    QComboBox* sex_;
    QComboBox* education_;
    QComboBox* department_;
    QCheckBox* employed_;
    QPushButton* more_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

// "查询员工信息": one employee shown by number, nothing editable.
class EmployeeViewDialog : public EmployeeDialog {
    Q_OBJECT
  public:
    EmployeeViewDialog(UiContext& ui, Database& db, Employee employee, QWidget* parent = nullptr);
};

class EmployeeWindow : public QDialog {
    Q_OBJECT
  public:
    EmployeeWindow(UiContext& ui, Database& db, std::string operatorName,
                   QWidget* parent = nullptr);
    QTableWidget* table() const { return table_; }
    void add();
    void modify();
    void remove();
    // "打印预览&P": the register in the order shown, through the report engine.
    void print();
    // "人员结构统计&R": head count per education.
    void showEducationCounts();

  private:
    void reload();

    UiContext& ui_;
    Database& db_;
    std::string operatorName_;
    std::vector<Employee> employees_;
    QTableWidget* table_;
};

}  // namespace chenglan::ui
