/*
 * Builds a conditions form whose rows depend on BookDialogFields, then gathers the entries back
 * into BookConditions. Each optional widget pointer stays null unless its field is requested, and
 * conditions() and confirm() test those pointers to know what the form holds. Confirming first
 * rewrites typed account mnemonics as codes in the edits. Then onAccept may refuse with a message;
 * otherwise the dialog closes. An exception from onAccept is reported under the form name and
 * leaves the dialog open.
 */
#include "ui/books/book_conditions_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/ledgerdb/code_structure.h"
#include "core/vouchers/phrases.h"
#include "ui/ledgerdb/widget_helpers.h"

namespace chenglan::ui {

namespace {

// Item index is month - 1, so index 2 stands for month 3.
QComboBox* monthBox(QWidget* parent, int month) {
    auto* box = new QComboBox(parent);
    for (int m = 1; m <= 12; ++m) box->addItem(QString::number(m));
    box->setCurrentIndex(month - 1);
    return box;
}

}  // namespace

BookConditionsDialog::BookConditionsDialog(UiContext& ui, Database& db, const QString& caption,
                                           const BookDialogFields& fields,
                                           const BookConditions& start, QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db), fields_(fields) {
    setWindowTitle(caption);
    setObjectName(fields.formName);
    auto* form = new QFormLayout;
    year_ = new QSpinBox(this);
    // The spin box clamps a start year outside this range.
    year_->setRange(1900, 2050);
    year_->setValue(start.period.year);
    form->addRow(fields.yearLabel, year_);
    first_ = monthBox(this, start.period.firstMonth);
    // With yearOnly the month box still exists, only hidden, so conditions() still reads a first
    // month from it and makes the last month equal to it.
    if (fields.yearOnly) {
        first_->hide();
    } else if (fields.monthRange) {
        last_ = monthBox(this, start.period.lastMonth);
        auto* months = new QHBoxLayout;
        months->addWidget(first_);
        months->addWidget(new QLabel(QStringLiteral("至"), this));
        months->addWidget(last_);
        form->addRow(QStringLiteral("期    间："), months);
        // The months stay in order: moving one end moves the other along.
        connect(first_, &QComboBox::currentIndexChanged, this, [this](int i) {
            // Each handler moves the other end only when the order is broken, so the two signals
            // settle after one correction.
            if (last_->currentIndex() < i) last_->setCurrentIndex(i);
        });
        connect(last_, &QComboBox::currentIndexChanged, this, [this](int i) {
            if (first_->currentIndex() > i) first_->setCurrentIndex(i);
        });
    } else {
        form->addRow(fields.monthLabel, first_);
    }
    if (fields.accountRange) {
        from_ = new QLineEdit(QString::fromStdString(start.from), this);
        to_ = new QLineEdit(QString::fromStdString(start.to), this);
        auto* range = new QHBoxLayout;
        range->addWidget(from_);
        range->addWidget(new QLabel(QStringLiteral("至"), this));
        range->addWidget(to_);
        form->addRow(QStringLiteral("科目范围："), range);
    }
    if (!fields.accountChoices.empty()) {
        account_ = new QComboBox(this);
        for (const auto& [code, name] : fields.accountChoices)
            account_->addItem(QString::fromStdString(code + "-" + name),
                              QString::fromStdString(code));
        // The start account is preselected by code; an unknown code falls back to the first
        // choice.
        const int at = account_->findData(QString::fromStdString(start.from));
        account_->setCurrentIndex(at >= 0 ? at : 0);
        form->addRow(QStringLiteral("科    目："), account_);
    }
    if (fields.level) {
        level_ = new QSpinBox(this);
        level_->setRange(1, 6);
        level_->setValue(start.level);
        form->addRow(fields.levelLabel, level_);
    }
    if (!fields.formats.empty()) {
        format_ = new QComboBox(this);
        for (const QString& f : fields.formats) format_->addItem(f);
        format_->setCurrentIndex(start.format);
        form->addRow(fields.formatLabel, format_);
    }
    for (std::size_t i = 0; i < fields.options.size(); ++i) {
        auto* box = new QCheckBox(fields.options[i], this);
        // Boxes beyond the end of start.options start unchecked.
        box->setChecked(i < start.options.size() && start.options[i]);
        options_.push_back(box);
        form->addRow(box);
    }
    auto* ok = new QPushButton(fields.okCaption, this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(fields.cancelCaption, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(okCancelRow(ok, cancel));
    connect(ok, &QPushButton::clicked, this, &BookConditionsDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::string BookConditionsDialog::resolved(QLineEdit* edit) const {
    const std::string text = edit->text().trimmed().toStdString();
    // Empty text and anything isNumber accepts pass through unchanged. Any other text is looked up
    // as an exact mnemonic, and the first hit's code is used; with no hit the text stays as typed.
    if (text.empty() || isNumber(text)) return text;
    try {
        const auto hits = searchAccounts(db_, text, MatchMode::Equal);
        if (!hits.empty()) return hits.front().code;
    } catch (const std::exception&) {
        // a failed look-up leaves the text as typed
    }
    return text;
}

BookConditions BookConditionsDialog::conditions() const {
    BookConditions c;
    c.period.year = year_->value();
    c.period.firstMonth = first_->currentIndex() + 1;
    // Without a last-month box, the period is the first month alone.
    c.period.lastMonth = last_ ? last_->currentIndex() + 1 : c.period.firstMonth;
    if (from_) {
        c.from = resolved(from_);
        c.to = resolved(to_);
    }
    // The journal's chosen account travels in `from`.
    if (account_) c.from = account_->currentData().toString().toStdString();
    if (level_) c.level = level_->value();
    if (format_) c.format = format_->currentIndex();
    for (auto* box : options_) c.options.push_back(box->isChecked());
    return c;
}

void BookConditionsDialog::confirm() {
    const BookConditions c = conditions();
    if (from_) {
        // The resolved codes are written back so the user sees which accounts were used, even when
        // onAccept refuses.
        from_->setText(QString::fromStdString(c.from));
        to_->setText(QString::fromStdString(c.to));
    }
    try {
        // When onAccept is not set, the dialog accepts at once.
        if (onAccept)
            if (auto refusal = onAccept(c)) {
                ui_.boxes.info(this, QString::fromStdString(*refusal));
                return;
            }
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, fields_.formName + QStringLiteral(".BitBtn1Click--") + e.what());
        return;
    }
    accept();
}

}  // namespace chenglan::ui
