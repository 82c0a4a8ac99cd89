#pragma once
// "余额图": an account's month-end balances of the year drawn as a line or a
// bar chart, printable. For an accountant who would rather look than read.

#include <QDialog>
#include <array>
#include <functional>

#include "core/ledgerdb/money.h"

class QPainter;
class QRadioButton;

namespace chenglan::ui {

// Draws the twelve balances into `area` of the painter: axes, month labels,
// the amounts' scale and the line or the bars (negative balances below zero).
void drawBalanceChart(QPainter& painter, const QRectF& area, const QString& title,
                      const std::array<Money, 12>& balances, bool bars);

class BalanceChartDialog : public QDialog {
    Q_OBJECT
  public:
    BalanceChartDialog(const QString& title, const std::array<Money, 12>& balances,
                       QWidget* parent = nullptr);
    bool bars() const;
    QRadioButton* barsButton() const { return bars_; }
    // "打印&P": the chart on a page; replaceable for tests.
    std::function<void(BalanceChartDialog&)> print;
    // The chart as an image of the given size.
    QImage render(const QSize& size) const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QRect chartArea() const;

    QString title_;
    std::array<Money, 12> balances_;
    QRadioButton* line_;
    QRadioButton* bars_;
};

}  // namespace chenglan::ui
