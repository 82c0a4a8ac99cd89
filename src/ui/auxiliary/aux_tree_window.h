#pragma once
// The window of a tree dictionary: "部门编码" (Tbmzdnew), "往来单位编码"
// (Tkhzd) or "统计编码" (Ttjzd). Shows the codes as a tree and opens the
// edit dialog; the rules live in core/auxiliary/dictionary_*.h.

#include <QDialog>
#include <functional>
#include <string>

#include "core/auxiliary/dictionary_rules.h"
#include "core/shell/outcome.h"
#include "ui/shell/ui_context.h"

class QTreeWidget;

namespace chenglan::ui {

class AuxTreeWindow : public QDialog {
    Q_OBJECT
  public:
    AuxTreeWindow(UiContext& ui, Database& db, Dimension dimension, QWidget* parent = nullptr);

    QTreeWidget* tree() const { return tree_; }
    QString currentCode() const;
    bool selectCode(const QString& code);
    // Re-reads the codes and selects `code`, else keeps the selected one.
    void reload(const QString& code = {});

    // The buttons' handlers.
    void addSibling();
    void addChild();
    void modify();
    void remove();
    void exportFile();
    void importFile();

    // The file dialogs of export and import; an empty name cancels. Tests
    // replace them.
    std::function<QString(QWidget* parent)> chooseExportFile;
    std::function<QString(QWidget* parent)> chooseImportFile;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void openEditor(TreeEditMode mode, const char* handler);
    void showOutcome(const Outcome& outcome);
    void report(const char* handler, const std::exception& e);

    UiContext& ui_;
    Database& db_;
    Dimension dimension_;
    QTreeWidget* tree_;
};

}  // namespace chenglan::ui
