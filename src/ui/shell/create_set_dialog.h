/*
 * Declares the dialog that creates an account set. After exec, createdCode gives the new set's
 * code when the dialog was accepted, and the accessors expose its inputs and OK button to callers.
 */
#pragma once
// "帐套基本信息": the creation of a new account set.

#include <QDialog>

#include "core/shell/account_sets.h"
#include "ui/shell/ui_context.h"

class QLineEdit;
class QSpinBox;
class QComboBox;
class QCheckBox;
class QPushButton;

namespace chenglan::ui {

class CreateSetDialog : public QDialog {
    Q_OBJECT
public:
    CreateSetDialog(UiContext& ui, QWidget* parent = nullptr);

    QString createdCode() const { return created_; }
    QLineEdit* nameEdit() const { return name_; }
    QSpinBox* yearSpin() const { return year_; }
    QComboBox* monthCombo() const { return month_; }
    // level counts from 1 to 6; at() throws std::out_of_range for any other value.
    QSpinBox* segmentSpin(int level) const { return segments_.at(level - 1); }
    QCheckBox* sameReviewerBox() const { return sameReviewer_; }
    QPushButton* okButton() const { return ok_; }

private:
    void confirm();

    UiContext& ui_;
    QString created_;
    QLineEdit* code_;
    QLineEdit* name_;
    QSpinBox* year_;
    QComboBox* month_;
    QComboBox* standard_;
    std::vector<QSpinBox*> segments_;
    QCheckBox* sameReviewer_;
    QCheckBox* editOthers_;
    QCheckBox* postUnreviewed_;
    QPushButton* ok_;
};

}  // namespace chenglan::ui
