#pragma once
// "项目字典" (Txmzd): the flat list of projects, and its editor "项目编辑"
// (Txmzd1). The rules live in core/auxiliary/dictionary_store.h.

#include <QDialog>
#include <optional>
#include <vector>

#include "core/auxiliary/code_list.h"
#include "ui/shell/ui_context.h"

class QLineEdit;
class QTableWidget;

namespace chenglan::ui {

class ProjectWindow : public QDialog {
    Q_OBJECT
  public:
    ProjectWindow(UiContext& ui, Database& db, QWidget* parent = nullptr);

    QTableWidget* table() const { return table_; }
    // Re-reads the list and selects `code` when given, else keeps the row.
    void refresh(const std::optional<std::string>& code = std::nullopt);
    // "返回&Esc" hands the current project back to a caller that chooses one.
    const QString& pickedCode() const { return pickedCode_; }
    const QString& pickedName() const { return pickedName_; }

    void add();
    void modify();
    void remove();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

  private:
    std::optional<AuxCode> current() const;
    void edit(const std::optional<AuxCode>& row);
    void report(const char* handler, const std::exception& e);

    UiContext& ui_;
    Database& db_;
    std::vector<AuxCode> rows_;
    QString pickedCode_, pickedName_;
    QTableWidget* table_;
};

class ProjectEditor : public QDialog {
    Q_OBJECT
  public:
    // `current` is the project to change; nullopt adds a new one.
    ProjectEditor(UiContext& ui, Database& db, std::optional<AuxCode> current,
                  QWidget* parent = nullptr);

    QLineEdit* codeEdit() const { return code_; }
    QLineEdit* nameEdit() const { return name_; }
    // The code as written on "确定".
    const std::string& savedCode() const { return savedCode_; }
    // Esc and the title bar ask before dropping changes; "取消" drops them.
    void reject() override;

  private:
    bool save();

    UiContext& ui_;
    Database& db_;
    std::optional<AuxCode> current_;
    std::string savedCode_;
    QString shownCode_, shownName_;
    QLineEdit* code_;
    QLineEdit* name_;
};

}  // namespace chenglan::ui
