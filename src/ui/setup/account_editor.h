#pragma once
// "科目修改": the editor of one account, in add or change mode. The rules and
// texts live in core/setup/chart_editor.h; this dialog shows the fields, asks
// and moves between the accounts of a class tab.
//
// Nothing is written before a save ("确认" or an icon button), so "取消" and
// closing discard whatever was typed.

#include <QDialog>
#include <string>
#include <vector>

#include "core/setup/chart_editor.h"
#include "ui/shell/ui_context.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace chenglan::ui {

class AccountEditor : public QDialog {
    Q_OBJECT
  public:
    // `anchorCode` is where previous/next start from: the account changed, or
    // the account that was selected when the add began.
    AccountEditor(UiContext& ui, ChartScope scope, AccountEdit edit, std::string anchorCode,
                  QWidget* parent = nullptr);

    // Shows another edit (resets every field and the modified state).
    void load(AccountEdit edit, std::string anchorCode);
    // The edit as the fields hold it now.
    AccountEdit currentEdit() const;
    // A new row, or a stored one whose fields differ from what was loaded.
    bool isModified() const;
    // Esc and the title bar: asks when a field differs from what was loaded
    // (a new row nobody typed in closes without a question).
    void reject() override;

    // Saves through saveAccount, which may ask first (a first child taking
    // over its parent's openings); a refusal is shown and its field focused.
    bool save();
    // The icon buttons: previous / next account of the class, and save then
    // start a sibling of the saved account.
    void showPrevious() { step(-1); }
    void showNext() { step(1); }
    void saveAndAddSibling();

    EditorMode mode() const { return loaded_.mode; }
    // The code of the account saved last; empty while nothing was saved.
    const std::string& savedCode() const { return savedCode_; }
    // Some save of this editor wrote a row.
    bool wroteAny() const { return wrote_; }

    QLineEdit* prefixEdit() const { return prefix_; }
    QLineEdit* segmentEdit() const { return segment_; }
    QLineEdit* nameEdit() const { return name_; }
    QLineEdit* mnemonicEdit() const { return mnemonic_; }
    QLineEdit* unitEdit() const { return unit_; }
    QCheckBox* cashOrBankBox() const { return cashOrBank_; }
    QCheckBox* cashFlowBox() const { return cashFlow_; }
    QComboBox* currencyCombo() const { return currency_; }
    QWidget* flagPanel() const { return flags_; }
    QLabel* noteLabel() const { return note_; }
    QToolButton* previousButton() const { return previous_; }
    QToolButton* nextButton() const { return next_; }
    QToolButton* saveAndAddButton() const { return saveAndAdd_; }

  private:
    bool typedSinceLoad() const;
    void step(int delta);
    void nameChanged();
    void nameLeft();
    void fillCurrencies(const std::string& current);
    QWidget* fieldWidget(EditorField field) const;
    void report(const char* tag, const std::exception& e);

    UiContext& ui_;
    ChartScope scope_;
    AccountEdit loaded_;
    std::string anchor_;
    std::string savedCode_;
    bool wrote_ = false;
    bool loading_ = false;
    bool mnemonicTyped_ = false;

    QLineEdit* prefix_;
    QLabel* separator_;
    QLineEdit* segment_;
    QLineEdit* name_;
    QLineEdit* mnemonic_;
    QWidget* flags_;
    QCheckBox* quantity_;
    QLabel* unitLabel_;
    QLineEdit* unit_;
    QCheckBox* cashOrBank_;
    QCheckBox* cashFlow_;
    QCheckBox* foreign_;
    QComboBox* currency_;
    QCheckBox* department_;
    QCheckBox* project_;
    QCheckBox* partner_;
    QCheckBox* statistics_;
    QRadioButton* debit_;
    QRadioButton* credit_;
    QLabel* note_;
    QToolButton* previous_;
    QToolButton* next_;
    QToolButton* saveAndAdd_;
};

}  // namespace chenglan::ui
