/*
 * Edits the quantity, unit price and amount of one line and keeps them consistent. Typing a
 * quantity recomputes the amount through quantityAmount from the fixed price. Leaving the amount
 * recomputes the price as the amount divided by the quantity. OK and the ask-before-close path
 * both go through take(), which refuses an amount that Money::parseExact rejects and otherwise
 * settles the price. The text shown at construction is kept so reject() can tell whether anything
 * was typed.
 */
#include "ui/setup/quantity_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "ui/ledgerdb/unsaved_changes.h"
#include "ui/ledgerdb/widget_helpers.h"

namespace chenglan::ui {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Blank or whitespace-only fields read as 0, so an untouched field yields quantity 0 or amount 0
// rather than a parse failure.
QString zeroIfEmpty(const QString& text) {
    return text.trimmed().isEmpty() ? QStringLiteral("0") : text.trimmed();
}

}  // namespace

QuantityDialog::QuantityDialog(UiContext& ui, QuantityStart start, int priceDecimals,
                               QWidget* parent)
    : QDialog(parent), ui_(ui), start_(std::move(start)), decimals_(priceDecimals) {
    setObjectName(QStringLiteral("TCountFrm"));
    setWindowTitle(QStringLiteral("数量"));
    // Allows an optional minus, up to 15 integer digits and any number of decimals. A lone "-"
    // also matches, and quantityChanged skips it.
    const auto signedNumber = QRegularExpression(QStringLiteral("-?\\d{0,15}(\\.\\d*)?"));
    quantity_ = new QLineEdit(qs(start_.quantityText), this);
    quantity_->setValidator(new QRegularExpressionValidator(signedNumber, quantity_));
    price_ = new QLineEdit(qs(start_.priceText), this);
    // The price comes from the balance and is not typed in a voucher.
    price_->setEnabled(false);
    // With 2 decimals the pattern is \d{0,15}(\.\d{0,2})?, so 3.145 is refused. With 0 decimals no
    // point is allowed. Unlike the quantity and amount, the price takes no minus sign.
    const QString priceDigits = decimals_ > 0
                                    ? QStringLiteral("\\d{0,15}(\\.\\d{0,%1})?").arg(decimals_)
                                    : QStringLiteral("\\d{0,15}");
    price_->setValidator(new QRegularExpressionValidator(QRegularExpression(priceDigits), price_));
    amount_ = new QLineEdit(qs(start_.amountText), this);
    amount_->setValidator(new QRegularExpressionValidator(signedNumber, amount_));

    auto* priceRow = new QHBoxLayout;
    priceRow->addWidget(price_, 1);
    priceRow->addWidget(new QLabel(qs(start_.unit), this));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("数量:"), quantity_);
    form->addRow(QStringLiteral("单价:"), priceRow);
    form->addRow(QStringLiteral("总价:"), amount_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = addButton(this, buttons, "确定(&Y)");
    ok->setDefault(true);
    auto* cancel = addButton(this, buttons, "取消(ESC)");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(quantity_, &QLineEdit::textChanged, this, &QuantityDialog::quantityChanged);
    connect(amount_, &QLineEdit::editingFinished, this, &QuantityDialog::amountLeft);
    // Enter moves from the quantity to the amount; Enter there confirms.
    connect(quantity_, &QLineEdit::returnPressed, amount_, [this] { amount_->setFocus(); });
    connect(ok, &QPushButton::clicked, this, &QuantityDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    // An opening shows its stored amount; a voucher line takes the proposal's.
    if (!start_.opening) quantityChanged();
    // The snapshot is taken after the proposal has filled the amount, so a computed amount alone
    // does not count as an unsaved change.
    shown_ = quantity_->text() + '\n' + amount_->text();
    quantity_->setFocus();
    quantity_->selectAll();
}

void QuantityDialog::quantityChanged() {
    const QString q = quantity_->text().trimmed();
    // Does nothing while the quantity is empty or a lone minus, or while no price is known; the
    // amount then stays as typed.
    if (q.isEmpty() || q == QStringLiteral("-") || price_->text().trimmed().isEmpty()) return;
    if (auto a = quantityAmount(start_, q.toDouble(), price_->text().toDouble()))
        amount_->setText(qs(a->toString()));
}

void QuantityDialog::amountLeft() {
    const double q = quantity_->text().toDouble();
    const auto a = Money::parseExact(amount_->text().toStdString());
    // A zero quantity would divide by zero, and an unparsable or zero amount gives no price; in
    // each of these cases the price is kept. Example: an amount of 12.50 is 1250 cents, and with
    // quantity 4 that gives 1250 / 100 / 4 = 3.125, formatted to the price decimals.
    if (q == 0 || !a || a->isZero()) return;
    price_->setText(qs(formatDecimals(static_cast<double>(a->cents()) / 100.0 / q, decimals_)));
}

double QuantityDialog::quantity() const {
    return zeroIfEmpty(quantity_->text()).toDouble();
}

double QuantityDialog::unitPrice() const {
    return zeroIfEmpty(price_->text()).toDouble();
}

QString QuantityDialog::unitPriceText() const {
    return zeroIfEmpty(price_->text());
}

std::optional<Money> QuantityDialog::amount() const {
    return Money::parseExact(zeroIfEmpty(amount_->text()).toStdString());
}

bool QuantityDialog::take() {
    if (!amount()) {
        const std::string text = amount_->text().toStdString();
        // The message tells an amount with more than two decimals apart from text that is no
        // amount at all.
        ui_.boxes.info(this, Money::hasMoreThanCents(text)
                                 ? QStringLiteral("总价最多两位小数。")
                                 : QStringLiteral("总价不是有效的金额。"));
        amount_->setFocus();
        return false;
    }
    // A valid amount then settles the price, so the price read after accept matches the final
    // amount and quantity.
    amountLeft();
    return true;
}

void QuantityDialog::confirm() {
    if (take()) accept();
}

void QuantityDialog::reject() {
    // Compared with the snapshot from construction. The price is left out because it is disabled
    // and only follows the other two figures.
    const bool changed = quantity_->text() + '\n' + amount_->text() != shown_;
    // take() is handed to closeDialogAsking as the step that keeps the figures. It returns false
    // when the amount is refused.
    closeDialogAsking(*this, ui_.boxes, changed, [this] { return take(); });
}

}  // namespace chenglan::ui
