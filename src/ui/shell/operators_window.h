#pragma once
// "操作员及授权" (the operator list) and its rights editor "修改及授权". The
// rules live in core/shell/operators.h; these windows only show and ask.

#include <QDialog>
#include <array>

#include "core/shell/account_set_info.h"
#include "core/shell/operators.h"
#include "ui/shell/ui_context.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace chenglan {
class Database;
}

namespace chenglan::ui {

class OperatorsWindow : public QDialog {
    Q_OBJECT
  public:
    OperatorsWindow(UiContext& ui, Database& db, const Session& session, QWidget* parent = nullptr);

    QTableWidget* table() const { return table_; }
    // Re-reads the list, adding the administrator to an empty one.
    void refresh();

  private:
    void add();
    void modify();
    void remove();
    void clearPassword();
    void edit(const OperatorDraft& draft);
    std::optional<int> currentId() const;
    Asker warningAsker();
    void report(const char* tag, const std::exception& e);

    UiContext& ui_;
    Database& db_;
    const Session& session_;
    std::vector<OperatorRecord> records_;
    QTableWidget* table_;
};

class RightsEditor : public QDialog {
    Q_OBJECT
  public:
    RightsEditor(UiContext& ui, Database& db, const Session& session, OperatorDraft draft,
                 QWidget* parent = nullptr);

    QLineEdit* nameEdit() const { return name_; }
    QLineEdit* passwordEdit() const { return password_; }
    QCheckBox* rightBox(int index) const { return boxes_[index]; }  // 0 = bz1
    // Esc and the title bar ask before dropping changes; "取消" drops them.
    void reject() override;

  private:
    void setAll(bool on);
    void confirm();
    // Writes the operator; false (after saying why) when refused.
    bool save();
    OperatorDraft edited() const;

    UiContext& ui_;
    Database& db_;
    const Session& session_;
    const OperatorDraft original_;
    OperatorDraft draft_;
    QLineEdit* name_;
    QLineEdit* password_;
    std::array<QCheckBox*, kRightCount> boxes_{};
};

}  // namespace chenglan::ui
