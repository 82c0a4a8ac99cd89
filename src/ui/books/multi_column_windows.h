#pragma once
// Multi-column ledgers: "选择多栏帐" (Tdlz1), the list of definitions with the
// year and months to run one over, and "多栏帐定义" (Tdlz2), the editor of a
// definition. The rules live in core/books/multi_column.h.

#include <QDialog>
#include <optional>
#include <string>

#include "core/books/multi_column.h"
#include "ui/shell/ui_context.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QTableWidget;

namespace chenglan {
struct Session;
}

namespace chenglan::ui {

class MultiColumnDefinitionDialog : public QDialog {
    Q_OBJECT
  public:
    // `current` is the definition to change; nullopt makes a new one.
    MultiColumnDefinitionDialog(UiContext& ui, Database& db, const Session& session,
                                std::optional<ColumnDefinition> current, QWidget* parent = nullptr);

    QLineEdit* accountEdit() const { return account_; }
    QLineEdit* nameEdit() const { return name_; }
    QTableWidget* columns() const { return columns_; }
    // The definition on screen.
    ColumnDefinition definition() const;

    // "自动编排": every account below the account, after a question when columns exist.
    void arrange();
    // Esc and the title bar ask before dropping changes; "取消" drops them.
    void reject() override;

  private:
    void pickAccount();
    void accountEntered();
    void addColumn(const AnalysisColumn& c);
    void removeColumn();
    bool save();

    UiContext& ui_;
    Database& db_;
    const Session& session_;
    std::string previousName_;
    std::string lastAccount_;
    QString shown_;
    QLineEdit* account_;
    QLineEdit* name_;
    QTableWidget* columns_;
};

class MultiColumnSelectDialog : public QDialog {
    Q_OBJECT
  public:
    MultiColumnSelectDialog(UiContext& ui, Database& db, const Session& session,
                            const MultiColumnRequest& start, QWidget* parent = nullptr);

    QTableWidget* list() const { return list_; }
    MultiColumnRequest request() const;
    // Runs on "确定&Y": nullopt closes the dialog, a text is shown and keeps it open.
    std::function<std::optional<std::string>(const MultiColumnRequest&)> onAccept;

  private:
    void reload(const std::string& select = {});
    void add();
    void modify();
    void remove();
    void confirm();

    UiContext& ui_;
    Database& db_;
    const Session& session_;
    QTableWidget* list_;
    QSpinBox* year_;
    QComboBox* first_;
    QComboBox* last_;
    QCheckBox* unposted_;
};

}  // namespace chenglan::ui
