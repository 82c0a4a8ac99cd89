#pragma once
// "现金流量代码设置" (Txjllzd): the tree of cash-flow codes with their names
// and directions, and "代码修改" (Txjllzd1), the dialog that edits one code.

#include <QDialog>
#include <optional>
#include <string>

#include "core/periodend/cash_flow_codes.h"
#include "ui/shell/ui_context.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;

namespace chenglan::ui {

class CashFlowCodeWindow : public QDialog {
    Q_OBJECT
  public:
    CashFlowCodeWindow(UiContext& ui, Database& db, QWidget* parent = nullptr);

    QTreeWidget* tree() const { return tree_; }
    // Selects the code in the tree; false when it is not there.
    bool select(const std::string& code);

    void addSibling();
    void addChild();
    void modify();
    void remove();

  private:
    void refresh(const std::string& selectCode = {});
    std::optional<CashFlowCode> current() const;
    void edit(std::optional<CashFlowCode> code, const std::string& parentCode);

    UiContext& ui_;
    Database& db_;
    QTreeWidget* tree_;
};

class CashFlowCodeEditor : public QDialog {
    Q_OBJECT
  public:
    // `current` is the code to change; nullopt adds one under `parentCode`.
    CashFlowCodeEditor(UiContext& ui, Database& db, std::optional<CashFlowCode> current,
                       std::string parentCode, QWidget* parent = nullptr);

    QLineEdit* segmentEdit() const { return segment_; }
    QLineEdit* nameEdit() const { return name_; }
    QComboBox* directionBox() const { return direction_; }
    // The full code written last.
    const std::string& written() const { return written_; }

    // Esc and the title bar ask "是否保存已做的修改？" before dropping edits.
    void reject() override;

  private:
    bool isEdited() const;
    bool write();

    UiContext& ui_;
    Database& db_;
    std::optional<CashFlowCode> current_;
    std::string parentCode_;
    std::string written_;
    QLineEdit* segment_;
    QLineEdit* name_;
    QComboBox* direction_;
};

}  // namespace chenglan::ui
