#pragma once
// "工资项目定义" (the wage items) and its item dialog "项目编辑".

#include <QDialog>
#include <QStringList>
#include <optional>

#include "core/payroll/wage_items.h"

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

class WageItemDialog : public QDialog {
    Q_OBJECT
  public:
    // `item` empty: a new item.
    WageItemDialog(UiContext& ui, Database& db, std::optional<WageItem> item,
                   QWidget* parent = nullptr);
    QComboBox* category() const { return category_; }
    QLineEdit* name() const { return name_; }
    QCheckBox* inUse() const { return inUse_; }
    QLineEdit* formula() const { return formula_; }

    void editFormula();
    // "确定&Y" and "保存并增加&S": false when the core refused.
    bool save();
    void saveAndAdd();
    // Esc and the title bar: asks when a field differs from what was shown.
    void reject() override;

  private:
    void startNew();
    QStringList typed() const;

    UiContext& ui_;
    Database& db_;
    std::optional<int> id_;
    QStringList loaded_;
    QComboBox* category_;
    QLineEdit* name_;
    QCheckBox* inUse_;
    QLineEdit* formula_;
};

class WageItemWindow : public QDialog {
    Q_OBJECT
  public:
    WageItemWindow(UiContext& ui, Database& db, QWidget* parent = nullptr);
    QTableWidget* table() const { return table_; }
    QPushButton* upButton() const { return up_; }
    QPushButton* downButton() const { return down_; }

    void add();
    void modify();
    void remove();
    void move(bool up);

  private:
    void reload(std::optional<int> selectId = std::nullopt);
    std::optional<WageItem> current() const;
    void enableMoves();

    UiContext& ui_;
    Database& db_;
    std::vector<WageItem> items_;
    QTableWidget* table_;
    QPushButton* up_;
    QPushButton* down_;
};

}  // namespace chenglan::ui
