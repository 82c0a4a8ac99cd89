/*
 * Edits the rate and foreign amount of one voucher line in place. The constructor fills both
 * fields from the line, leaving a zero value blank, and shows the line's current local amount.
 * apply runs whenever either field finishes editing and again from done, so every way of closing
 * writes both fields back into the line and lets applyForeignAmount set its debit or credit.
 */
#include "ui/vouchers/foreign_amount_dialog.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/vouchers/currency.h"
#include "core/vouchers/voucher_entry.h"
#include "core/vouchers/voucher_rules.h"

namespace chenglan::ui {

ForeignAmountDialog::ForeignAmountDialog(VoucherLine& line, QWidget* parent)
    : QDialog(parent), line_(line) {
    setObjectName(QStringLiteral("Twb2"));
    setWindowTitle(QStringLiteral("输入外币金额"));
    rate_ = new QLineEdit(this);
    // An optional minus, at most kMaxRateIntegerDigits integer digits and at most six decimals;
    // partial input such as "-" or "1." still passes while typing.
    rate_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?\\d{0,%1}(\\.\\d{0,6})?").arg(kMaxRateIntegerDigits)),
        rate_));
    // The line keeps the rate as a double; it is turned into the integer scaled form for display,
    // and a zero rate stays blank so apply reads it back as 0.
    const std::int64_t micros = rateFromStored(line_.rate);
    if (micros != 0) rate_->setText(QString::fromStdString(rateText(micros)));
    amount_ = new QLineEdit(this);
    // Up to sixteen integer digits and two decimals, with an optional minus.
    amount_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?\\d{0,16}(\\.\\d{0,2})?")), amount_));
    if (!line_.foreignAmount.isZero())
        amount_->setText(QString::fromStdString(line_.foreignAmount.toString()));
    local_ = new QLabel(this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("汇    率："), rate_);
    form->addRow(QStringLiteral("外币金额："), amount_);
    form->addRow(QStringLiteral("  本位币："), local_);
    auto* ok = new QPushButton(QStringLiteral("确定&Y"), this);
    // Enter is routed by the returnPressed connections below, so this button must not take Enter
    // when it has focus.
    ok->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ok, 0, Qt::AlignRight);

    connect(rate_, &QLineEdit::editingFinished, this, &ForeignAmountDialog::apply);
    connect(amount_, &QLineEdit::editingFinished, this, &ForeignAmountDialog::apply);
    // Enter in the rate goes on to the amount; Enter there closes.
    connect(rate_, &QLineEdit::returnPressed, amount_, [this] { amount_->setFocus(); });
    connect(amount_, &QLineEdit::returnPressed, this, &QDialog::accept);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // The opening figure comes from the stored rate and amount without calling applyForeignAmount,
    // so merely opening the dialog leaves the line's debit and credit as they were.
    local_->setText(
        QString::fromStdString(localAmount(line_.foreignAmount, line_.rate).format("0.##")));
    rate_->setFocus();
}

void ForeignAmountDialog::apply() {
    const auto micros = parseRate(rate_->text().toStdString());
    // An empty or unparsable rate becomes 0 before it is divided back into the stored double form.
    line_.rate = static_cast<double>(micros.value_or(0)) / static_cast<double>(kRateScale);
    const std::string typed = amount_->text().trimmed().toStdString();
    line_.foreignAmount = typed.empty() ? Money() : parseAmount(typed).value_or(Money());
    // The label changes only when applyForeignAmount accepts the line; it then shows the credit
    // when that is non-zero, else the debit.
    if (applyForeignAmount(line_))
        local_->setText(QString::fromStdString(
            (line_.credit.isZero() ? line_.debit : line_.credit).format("0.##")));
}

void ForeignAmountDialog::done(int result) {
    // Runs on accept and reject alike, so Esc or the title bar still keep what was typed.
    apply();
    QDialog::done(result);
}

}  // namespace chenglan::ui
