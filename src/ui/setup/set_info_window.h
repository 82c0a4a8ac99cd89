/*
 * Declares the dialog and exposes its child widgets through getters so other code can read and
 * drive them. The pointers are filled in the constructor, with the dialog or its panel as their
 * parent.
 */
#pragma once
// "帐套基本信息": the account set's stored information, its three options
// and the panel that changes the number of digits of one code level.

#include <QDialog>

#include "core/setup/code_relength.h"
#include "core/shell/account_set_info.h"
#include "ui/shell/ui_context.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace chenglan {
class Database;
}

namespace chenglan::ui {

class SetInfoWindow : public QDialog {
    Q_OBJECT
  public:
    SetInfoWindow(UiContext& ui, Database& db, const Session& session, StatementScan statements,
                  QWidget* parent = nullptr);

    // The session with the options and code lengths as they now are.
    const Session& session() const { return session_; }

    // line must be 0–3 and index 0–2, matching the sizes of the arrays below.
    QLabel* value(int line) const { return values_[line]; }
    QCheckBox* option(int index) const { return options_[index]; }
    QPushButton* changeButton() const { return change_; }
    QGroupBox* panel() const { return panel_; }
    QComboBox* levelList() const { return level_; }
    QLineEdit* lengthField() const { return length_; }
    QLineEdit* fillField() const { return fill_; }
    QRadioButton* method(RelengthMethod m) const;
    QPushButton* okButton() const { return ok_; }
    QProgressBar* progress() const { return progress_; }

    void done(int result) override;

  private:
    void reload();
    void togglePanel();
    void levelChosen();
    void lengthTyped();
    bool checkFill();
    void apply();
    int currentLength() const;

    UiContext& ui_;
    Database& db_;
    // Held by value as a copy of the constructor's session.
    Session session_;
    // Moved in once and handed to every relength scope that apply() builds.
    StatementScan statements_;
    QLabel* values_[4] = {};
    QCheckBox* options_[3] = {};
    QPushButton* change_ = nullptr;
    QGroupBox* panel_ = nullptr;
    QComboBox* level_ = nullptr;
    QLabel* oldLength_ = nullptr;
    QLineEdit* length_ = nullptr;
    QWidget* fillRow_ = nullptr;
    QWidget* cutRow_ = nullptr;
    // Indexed by the integer value of RelengthMethod. Slots 0–1 sit in fillRow_ and 2–3 in
    // cutRow_, so hiding a row also hides its methods, which apply() relies on.
    QRadioButton* methods_[4] = {};
    QLineEdit* fill_ = nullptr;
    QPushButton* ok_ = nullptr;
    QLabel* warning_ = nullptr;
    QProgressBar* progress_ = nullptr;
};

}  // namespace chenglan::ui
