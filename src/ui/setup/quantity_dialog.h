#pragma once
// "数量" (TCountFrm): quantity, unit price and amount of a line on a quantity
// account (voucher mode) or of its opening in the year (opening mode, from
// startOpeningQuantity). The proposal and the amount rule live in
// core/setup/quantity_figures.h.

#include <QDialog>
#include <optional>

#include "core/setup/quantity_figures.h"
#include "ui/shell/ui_context.h"

class QLabel;
class QLineEdit;

namespace chenglan::ui {

class QuantityDialog : public QDialog {
    Q_OBJECT
  public:
    QuantityDialog(UiContext& ui, QuantityStart start, int priceDecimals,
                   QWidget* parent = nullptr);

    QLineEdit* quantityEdit() const { return quantity_; }
    QLineEdit* priceEdit() const { return price_; }
    QLineEdit* amountEdit() const { return amount_; }

    // After OK: what the line takes. nullopt amount when the text is no
    // amount in cents (the dialog said so and stayed open).
    double quantity() const;
    double unitPrice() const;
    QString unitPriceText() const;
    std::optional<Money> amount() const;
    const std::string& unit() const { return start_.unit; }

    // Esc and the title bar ask before dropping typed figures.
    void reject() override;

  private:
    void quantityChanged();
    void amountLeft();
    // Checks the amount (saying why it is refused) and settles the price.
    bool take();
    void confirm();

    UiContext& ui_;
    QuantityStart start_;
    int decimals_;
    QString shown_;
    QLineEdit* quantity_;
    QLineEdit* price_;
    QLineEdit* amount_;
};

}  // namespace chenglan::ui
