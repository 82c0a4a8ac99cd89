#pragma once
// "外币种类" (the currency list) and its editor "外币编辑". The rules live in
// core/vouchers/currency.h; these windows only show and ask.

#include <QDialog>
#include <optional>
#include <vector>

#include "core/vouchers/currency.h"
#include "ui/shell/ui_context.h"

class QLineEdit;
class QTableWidget;

namespace chenglan {
class Database;
}

namespace chenglan::ui {

class CurrencyWindow : public QDialog {
    Q_OBJECT
  public:
    CurrencyWindow(UiContext& ui, Database& db, QWidget* parent = nullptr);

    QTableWidget* table() const { return table_; }
    // Re-reads the list and selects `name` when given, else keeps the row.
    void refresh(const std::optional<std::string>& name = std::nullopt);

  private:
    void add();
    void modify();
    void remove();
    // Opens the editor; the name saved, or nullopt when it was cancelled.
    std::optional<std::string> edit(const std::optional<Currency>& current);
    std::optional<Currency> current() const;
    void report(const char* tag, const std::exception& e);

    UiContext& ui_;
    Database& db_;
    std::vector<Currency> rows_;
    QTableWidget* table_;
};

class CurrencyEditor : public QDialog {
    Q_OBJECT
  public:
    // `current` is the row to change; nullopt adds a new one.
    CurrencyEditor(UiContext& ui, Database& db, std::optional<Currency> current,
                   QWidget* parent = nullptr);

    QLineEdit* nameEdit() const { return name_; }
    QLineEdit* rateEdit() const { return rate_; }
    // The name as written on "确定".
    const std::string& savedName() const { return savedName_; }
    // Esc and the title bar ask before dropping changes; "取消" drops them.
    void reject() override;

  private:
    void dropRateSign();
    void confirm();
    // Writes the row; false (after saying why) when refused.
    bool save();

    UiContext& ui_;
    Database& db_;
    std::optional<Currency> current_;
    std::string savedName_;
    QString shownName_, shownRate_;  // as the editor opened
    QLineEdit* name_;
    QLineEdit* rate_;
};

}  // namespace chenglan::ui
