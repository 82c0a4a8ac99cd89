/*
 * Implements the dialog that adds or changes one chart account. load() copies an AccountEdit into
 * the widgets and keeps it in loaded_. currentEdit() reads the widgets back into a copy of
 * loaded_, and comparing the two tells whether anything changed. save() passes the current edit to
 * saveAccount; on refusal it shows the message and focuses the field the result names. The
 * previous/next buttons and save-and-add-sibling load another account into the same dialog, so
 * anchor_, savedCode_ and wrote_ carry over from one load to the next. While an account is being
 * added, its mnemonic follows the name until the user types in the mnemonic box.
 */
#include "ui/setup/account_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/ledgerdb/database.h"
#include "core/setup/mnemonic.h"
#include "core/vouchers/currency.h"
#include "ui/ledgerdb/unsaved_changes.h"

namespace chenglan::ui {

namespace {

constexpr int kNameChars = 60;
constexpr int kUnitChars = 4;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

std::string ss(const QString& text) {
    return text.toStdString();
}

// A tool button with one of the style's standard icons and a UTF-8 tooltip.
QToolButton* iconButton(QWidget* parent, QStyle::StandardPixmap icon, const char* tip) {
    auto* b = new QToolButton(parent);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolTip(QString::fromUtf8(tip));
    b->setAutoRaise(false);
    return b;
}

}  // namespace

AccountEditor::AccountEditor(UiContext& ui, ChartScope scope, AccountEdit edit,
                             std::string anchorCode, QWidget* parent)
    : QDialog(parent), ui_(ui), scope_(std::move(scope)) {
    setObjectName(QStringLiteral("Tzw_kmzd1"));
    setWindowTitle(QStringLiteral("科目修改"));
    // Points the scope's errorLog at this dialog's error sink, so core calls made through scope_
    // report here.
    scope_.errorLog = ui_.errorSink(this);

    prefix_ = new QLineEdit(this);
    // The prefix shows the parent part of the code in front of the editable segment; it can be
    // neither typed in nor focused.
    prefix_->setReadOnly(true);
    prefix_->setFocusPolicy(Qt::NoFocus);
    separator_ = new QLabel(QStringLiteral("-"), this);
    segment_ = new QLineEdit(this);
    auto* code = new QHBoxLayout;
    code->addWidget(prefix_, 2);
    code->addWidget(separator_);
    code->addWidget(segment_, 1);
    name_ = new QLineEdit(this);
    name_->setMaxLength(kNameChars);
    mnemonic_ = new QLineEdit(this);
    mnemonic_->setMaxLength(static_cast<int>(kMnemonicLength));
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("科目编码"), code);
    fields->addRow(QStringLiteral("科目名称"), name_);
    fields->addRow(QStringLiteral("助记代码"), mnemonic_);

    flags_ = new QWidget(this);
    auto* typical = new QGroupBox(QStringLiteral("典型科目"), flags_);
    quantity_ = new QCheckBox(QStringLiteral("数量金额"), typical);
    unitLabel_ = new QLabel(QStringLiteral("单位:"), typical);
    unit_ = new QLineEdit(typical);
    unit_->setMaxLength(kUnitChars);
    // Wide enough for four CJK characters ("单位单位") plus 12 pixels.
    unit_->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("单位单位")) + 12);
    cashOrBank_ = new QCheckBox(QStringLiteral("现金、银行"), typical);
    cashFlow_ = new QCheckBox(QStringLiteral("核算现金流量"), typical);
    auto* typicalLayout = new QGridLayout(typical);
    typicalLayout->addWidget(quantity_, 0, 0);
    typicalLayout->addWidget(unitLabel_, 0, 1);
    typicalLayout->addWidget(unit_, 0, 2);
    typicalLayout->addWidget(cashOrBank_, 1, 0, 1, 3);
    typicalLayout->addWidget(cashFlow_, 2, 0, 1, 3);
    // The stretch row under the check boxes keeps them at the top of the group.
    typicalLayout->setRowStretch(3, 1);

    auto* auxiliary = new QGroupBox(QStringLiteral("辅助核算"), flags_);
    foreign_ = new QCheckBox(QStringLiteral("外币核算"), auxiliary);
    currency_ = new QComboBox(auxiliary);
    department_ = new QCheckBox(QStringLiteral("部门核算"), auxiliary);
    project_ = new QCheckBox(QStringLiteral("项目核算"), auxiliary);
    partner_ = new QCheckBox(QStringLiteral("往来单位核算"), auxiliary);
    statistics_ = new QCheckBox(QStringLiteral("统计核算"), auxiliary);
    auto* auxiliaryLayout = new QGridLayout(auxiliary);
    auxiliaryLayout->addWidget(foreign_, 0, 0);
    auxiliaryLayout->addWidget(currency_, 0, 1);
    auxiliaryLayout->addWidget(department_, 1, 0);
    auxiliaryLayout->addWidget(project_, 1, 1);
    auxiliaryLayout->addWidget(partner_, 2, 0);
    auxiliaryLayout->addWidget(statistics_, 2, 1);

    auto* direction = new QGroupBox(QStringLiteral("余额方向"), flags_);
    debit_ = new QRadioButton(QStringLiteral("  借  方"), direction);
    credit_ = new QRadioButton(QStringLiteral("  贷  方"), direction);
    auto* directionLayout = new QVBoxLayout(direction);
    directionLayout->addWidget(debit_);
    directionLayout->addWidget(credit_);
    directionLayout->addStretch();

    auto* flagLayout = new QHBoxLayout(flags_);
    flagLayout->setContentsMargins(0, 0, 0, 0);
    flagLayout->addWidget(typical);
    flagLayout->addWidget(auxiliary);
    flagLayout->addWidget(direction);

    note_ = new QLabel(QString::fromUtf8(kMsgOnlyNameMayChange), this);
    // The note stays hidden unless load() finds the account locked.
    note_->setStyleSheet(QStringLiteral("color: #b00000;"));

    previous_ = iconButton(this, QStyle::SP_ArrowBack, "上一个科目");
    next_ = iconButton(this, QStyle::SP_ArrowForward, "下一个科目");
    saveAndAdd_ = iconButton(this, QStyle::SP_FileDialogNewFolder, "保存并增加同级科目");
    auto* ok = new QPushButton(QStringLiteral("确认"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(previous_);
    buttons->addWidget(next_);
    buttons->addWidget(saveAndAdd_);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(flags_);
    layout->addWidget(note_);
    layout->addLayout(buttons);

    // The unit box, its label and the currency box are enabled only while their check boxes are
    // ticked.
    connect(quantity_, &QCheckBox::toggled, unit_, &QWidget::setEnabled);
    connect(quantity_, &QCheckBox::toggled, unitLabel_, &QWidget::setEnabled);
    connect(foreign_, &QCheckBox::toggled, currency_, &QWidget::setEnabled);
    // nameChanged updates the mnemonic while the name is typed; nameLeft makes it unique once
    // editing of the name ends.
    connect(name_, &QLineEdit::textChanged, this, &AccountEditor::nameChanged);
    connect(name_, &QLineEdit::editingFinished, this, &AccountEditor::nameLeft);
    // textEdited comes from the user only, never from load().
    connect(mnemonic_, &QLineEdit::textEdited, this, [this] { mnemonicTyped_ = true; });
    connect(previous_, &QToolButton::clicked, this, &AccountEditor::showPrevious);
    connect(next_, &QToolButton::clicked, this, &AccountEditor::showNext);
    connect(saveAndAdd_, &QToolButton::clicked, this, &AccountEditor::saveAndAddSibling);
    // OK closes only after a successful save. A failed save leaves the dialog open with focus on
    // the field at fault.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (save()) accept();
    });
    // The button drops the edits; Esc and the title bar ask first.
    connect(cancel, &QPushButton::clicked, this, [this] { QDialog::reject(); });

    // Loading comes last because it needs every widget and connection in place.
    load(std::move(edit), std::move(anchorCode));
}

// Sends the tag followed by the exception text to reportError, if one is set.
void AccountEditor::report(const char* tag, const std::exception& e) {
    if (ui_.reportError)
        ui_.reportError(this, QString::fromUtf8(tag) + QString::fromUtf8(e.what()));
}

void AccountEditor::fillCurrencies(const std::string& current) {
    // The box is rebuilt on each load, so a currency added elsewhere shows up on the next account.
    currency_->clear();
    try {
        for (const Currency& c : listCurrencies(scope_.db)) currency_->addItem(qs(c.name));
    } catch (const std::exception& e) {
        report("Tzw_kmzd1.FormShow--", e);
    }
    // A currency that is no longer in the list still shows on its account.
    if (!current.empty() && currency_->findText(qs(current)) < 0) currency_->addItem(qs(current));
    // An empty currency selects the first item. With an empty list there is no item to select.
    currency_->setCurrentIndex(current.empty() ? 0 : currency_->findText(qs(current)));
}

void AccountEditor::load(AccountEdit edit, std::string anchorCode) {
    // loading_ keeps nameChanged from overwriting the mnemonic while the fields are filled.
    loading_ = true;
    loaded_ = std::move(edit);
    anchor_ = std::move(anchorCode);
    // Each load starts with the mnemonic following the name again.
    mnemonicTyped_ = false;
    const AccountRecord& a = loaded_.account;
    const bool adding = loaded_.mode == EditorMode::Add;

    prefix_->setText(qs(loaded_.prefix));
    prefix_->setVisible(!loaded_.prefix.empty());
    separator_->setVisible(!loaded_.prefix.empty());
    // The length first: a shorter one left from the edit before would cut the text.
    segment_->setMaxLength(adding ? scope_.codes.segment(std::clamp(a.level, 1, 6)) : 32767);
    segment_->setText(qs(loaded_.segment));
    // A stored account's code never changes here.
    segment_->setReadOnly(!adding);
    name_->setText(qs(a.name));
    mnemonic_->setText(qs(a.mnemonic));

    quantity_->setChecked(a.quantity);
    unit_->setText(qs(a.unit));
    unit_->setEnabled(a.quantity);
    unitLabel_->setEnabled(a.quantity);
    cashOrBank_->setChecked(a.cashOrBank);
    cashFlow_->setChecked(a.cashFlow);
    foreign_->setChecked(a.foreignCurrency);
    fillCurrencies(a.currency);
    currency_->setEnabled(a.foreignCurrency);
    department_->setChecked(a.department);
    project_->setChecked(a.project);
    partner_->setChecked(a.partner);
    statistics_->setChecked(a.statistics);
    (a.direction == 1 ? debit_ : credit_)->setChecked(true);

    bool locked = false;
    if (!adding) {
        try {
            // An existing account that is in use or has sub-accounts is locked: the flag groups
            // are disabled and the note is shown. If the lookup throws, the error is reported and
            // the account stays unlocked.
            locked = isAccountUsed(scope_.db, a.code) || hasSubAccounts(scope_.db, a.code);
        } catch (const std::exception& e) {
            report("Tzw_kmzd1.FormShow--", e);
        }
    }
    flags_->setEnabled(!locked);
    note_->setVisible(locked);
    loading_ = false;
    (adding ? segment_ : name_)->setFocus();
}

AccountEdit AccountEditor::currentEdit() const {
    // Starts from loaded_, so everything the widgets do not show passes through unchanged.
    AccountEdit e = loaded_;
    e.segment = ss(segment_->text());
    AccountRecord& a = e.account;
    a.name = ss(name_->text());
    a.mnemonic = ss(mnemonic_->text());
    a.quantity = quantity_->isChecked();
    a.unit = ss(unit_->text());
    a.cashOrBank = cashOrBank_->isChecked();
    a.cashFlow = cashFlow_->isChecked();
    a.foreignCurrency = foreign_->isChecked();
    // The stored currency name stays while the box is off, so that an
    // untouched account does not read as changed; saving clears it anyway.
    if (a.foreignCurrency) a.currency = ss(currency_->currentText());
    a.department = department_->isChecked();
    a.project = project_->isChecked();
    a.partner = partner_->isChecked();
    a.statistics = statistics_->isChecked();
    // Stored as 1 for debit and 0 for credit, whatever the loaded value was.
    a.direction = debit_->isChecked() ? 1 : 0;
    return e;
}

bool AccountEditor::isModified() const {
    // Add mode always counts as modified, so step() always offers to save a new account before
    // moving.
    if (loaded_.mode == EditorMode::Add) return true;
    const AccountEdit now = currentEdit();
    return now.segment != loaded_.segment || !(now.account == loaded_.account);
}

// The same comparison without the Add shortcut, so an untouched new account reads as not typed in
// when the dialog closes.
bool AccountEditor::typedSinceLoad() const {
    const AccountEdit now = currentEdit();
    return now.segment != loaded_.segment || !(now.account == loaded_.account);
}

void AccountEditor::reject() {
    // Esc and the title bar come here; closeDialogAsking gets save() to call when the user chooses
    // to save.
    closeDialogAsking(*this, ui_.boxes, typedSinceLoad(), [this] { return save(); });
}

void AccountEditor::nameChanged() {
    // Does nothing during load, outside Add mode, or once the user has typed a mnemonic.
    if (loading_ || loaded_.mode != EditorMode::Add || mnemonicTyped_) return;
    mnemonic_->setText(qs(deriveMnemonic(ss(name_->text()))));
}

void AccountEditor::nameLeft() {
    if (loaded_.mode != EditorMode::Add || mnemonicTyped_) return;
    try {
        // uniqueMnemonic checks the derived code against the database. If it throws, the error is
        // reported and the mnemonic keeps the value it had.
        mnemonic_->setText(qs(uniqueMnemonic(scope_.db, deriveMnemonic(ss(name_->text())))));
    } catch (const std::exception& e) {
        report("Tzw_kmzd1.Edit2Exit--", e);
    }
}

// Maps the field named in a save result to its widget. Segment and Code both map to the segment
// box; None gives nullptr, so focus stays where it is.
QWidget* AccountEditor::fieldWidget(EditorField field) const {
    switch (field) {
        case EditorField::Segment:
        case EditorField::Code:
            return segment_;
        case EditorField::Name:
            return name_;
        case EditorField::Unit:
            return unit_;
        case EditorField::Mnemonic:
            return mnemonic_;
        case EditorField::None:
            break;
    }
    return nullptr;
}

bool AccountEditor::save() {
    SaveResult r;
    try {
        // The asker lets saveAccount put questions to the user. An exception is reported and
        // counts as a failed save.
        r = saveAccount(scope_, currentEdit(), ui_.boxes.asker(this));
    } catch (const std::exception& e) {
        report("Tzw_kmzd1.BitBtn1Click--", e);
        return false;
    }
    if (!r.outcome.ok) {
        // A refusal may carry no message; then only the focus moves.
        if (!r.outcome.message.empty())
            ui_.boxes.information(this, qs(r.outcome.message), QString::fromUtf8(kChartCaption));
        if (QWidget* field = fieldWidget(r.focus)) field->setFocus();
        return false;
    }
    // savedCode_ is the code just saved, used by step and saveAndAddSibling. Once any save writes,
    // wrote_ stays true for the life of the dialog.
    savedCode_ = r.code;
    wrote_ = wrote_ || r.written;
    return true;
}

void AccountEditor::step(int delta) {
    // Moving starts from the code the last load was anchored on. After a save it starts from the
    // saved code, which may differ when a new account was added.
    std::string from = anchor_;
    // If the user declines to save, the edits are dropped and the move still happens. A failed
    // save cancels the move.
    if (isModified() && ui_.boxes.okCancel(this, QString::fromUtf8(kAskSaveEditorChanges),
                                           QString::fromUtf8(kChartCaption))) {
        if (!save()) return;
        from = savedCode_;
    }
    try {
        // Steps through the accounts of the loaded account's class, in the order listAccounts
        // returns them.
        std::vector<AccountRecord> tab = listAccounts(scope_.db, loaded_.account.accountClass);
        if (tab.empty()) return;
        const auto at = std::find_if(tab.begin(), tab.end(),
                                     [&](const AccountRecord& a) { return a.code == from; });
        // A code not in the list counts as index 0. The target is clamped to the ends: with 5
        // accounts, next from index 4 reloads index 4, and previous from index 0 reloads index 0.
        const auto index = at == tab.end() ? 0 : at - tab.begin();
        const auto target = std::clamp<std::ptrdiff_t>(index + delta, 0,
                                                       static_cast<std::ptrdiff_t>(tab.size()) - 1);
        const AccountRecord& account = tab[static_cast<std::size_t>(target)];
        // The target is loaded for change and its code becomes the new anchor.
        load(changeAccountEdit(scope_, account), account.code);
    } catch (const std::exception& e) {
        report("Tzw_kmzd1.SpeedButton1Click--", e);
    }
}

void AccountEditor::saveAndAddSibling() {
    if (!save()) return;
    try {
        // When proposeSibling offers nothing, no new account is loaded and the fields keep what
        // was just saved.
        if (auto proposal = proposeSibling(scope_, savedCode_))
            load(newAccountEdit(*proposal), savedCode_);
    } catch (const std::exception& e) {
        report("Tzw_kmzd1.SpeedButton3Click--", e);
    }
}

}  // namespace chenglan::ui
