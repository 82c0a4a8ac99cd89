#pragma once
// The edit dialog of a tree dictionary ("部门修改", "客户修改", "统计修改"):
// the fixed prefix, the 2-character segment and the name, with "确认", "取消"
// and three buttons without caption: save and add a sibling, the next row,
// the previous row. The rules live in core/auxiliary/dictionary_store.h.

#include <QDialog>
#include <string>

#include "core/auxiliary/dictionary_store.h"
#include "ui/shell/ui_context.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace chenglan::ui {

class AuxTreeEditor : public QDialog {
    Q_OBJECT
  public:
    // `anchor` is the code of the row the edit starts from (the focused row
    // for a new code); the next and previous rows are counted from it.
    AuxTreeEditor(UiContext& ui, Database& db, Dimension dimension, TreeEdit edit,
                  std::string anchor, QWidget* parent = nullptr);

    QLabel* prefixLabel() const { return prefix_; }
    QLineEdit* segmentEdit() const { return segment_; }
    QLineEdit* nameEdit() const { return name_; }
    QPushButton* saveAndAddButton() const { return saveAndAdd_; }
    QPushButton* nextButton() const { return next_; }
    QPushButton* previousButton() const { return previous_; }
    const TreeEdit& edit() const { return edit_; }

    // Whether any row was written while the dialog was open, and the code
    // last written or shown, for the window to select.
    bool wroteAny() const { return wroteAny_; }
    const std::string& lastCode() const { return anchor_; }

    // Esc and the title bar ask before dropping typed changes; "取消" drops them.
    void reject() override;

  private:
    void load(TreeEdit edit);
    bool typed() const;
    // Writes the row; false (after saying why) when refused.
    bool save();
    void confirm();
    void saveAndAddSibling();
    void move(int step);
    void report(const char* handler, const std::exception& e);

    UiContext& ui_;
    Database& db_;
    Dimension dimension_;
    TreeEdit edit_;
    std::string anchor_;
    bool wroteAny_ = false;
    QString shownSegment_, shownName_;
    QLabel* prefix_;
    QLineEdit* segment_;
    QLineEdit* name_;
    QPushButton* saveAndAdd_;
    QPushButton* next_;
    QPushButton* previous_;
};

}  // namespace chenglan::ui
