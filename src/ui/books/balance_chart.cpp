/*
 * Draws twelve month-end balances as a line or bar chart through one routine, which the dialog
 * calls for the screen, a printed page and an off-screen image alike. The dialog keeps the title
 * and balances it was built with. The bars radio button decides the style each time the chart is
 * drawn, and toggling the line button repaints. Printing goes through the replaceable `print`
 * function, which by default asks for a printer and draws onto its viewport.
 */
#include "ui/books/balance_chart.h"

#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace chenglan::ui {

namespace {

// Converts cents to yuan as a double for plotting; for example, 123456 cents becomes 1234.56.
double yuan(Money m) {
    return static_cast<double>(m.cents()) / 100.0;
}

}  // namespace

void drawBalanceChart(QPainter& painter, const QRectF& area, const QString& title,
                      const std::array<Money, 12>& balances, bool bars) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF fm(painter.font());
    painter.drawText(QRectF(area.left(), area.top(), area.width(), fm.height() * 1.5),
                     Qt::AlignCenter, title);
    // The scale always includes zero: balances all between 200 and 500 give a range of 0 to 500,
    // so the zero line and the bar bases lie inside the plot.
    double low = 0, high = 0;
    for (Money m : balances) {
        low = std::min(low, yuan(m));
        high = std::max(high, yuan(m));
    }
    // With all balances zero, high - low would be zero and yOf would divide by it, so the range
    // becomes 0 to 1.
    if (high == low) high = low + 1;
    // The label column is as wide as a sample amount text, which is the widest scale label
    // expected.
    const double labelWidth = fm.horizontalAdvance(QStringLiteral("-000,000,000.00"));
    const QRectF plot(area.left() + labelWidth, area.top() + fm.height() * 2,
                      area.width() - labelWidth - 10, area.height() - fm.height() * 4);
    // Maps yuan to a y coordinate, with low at the plot's bottom and high at its top; for example,
    // low 0, high 500 and height 200 put 250 at bottom - 100.
    const auto yOf = [&](double v) {
        return plot.bottom() - (v - low) / (high - low) * plot.height();
    };
    // Each month gets an equal column, and its point or bar sits at the column's centre.
    const double step = plot.width() / 12;
    // Axes: the zero line and the scale at the bottom, middle and top.
    painter.setPen(Qt::gray);
    for (double v : {low, (low + high) / 2, high}) {
        painter.drawLine(QPointF(plot.left(), yOf(v)), QPointF(plot.right(), yOf(v)));
        painter.drawText(QRectF(area.left(), yOf(v) - fm.height() / 2, labelWidth - 4, fm.height()),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(v, 'f', 2));
    }
    painter.setPen(Qt::black);
    painter.drawLine(QPointF(plot.left(), yOf(0)), QPointF(plot.right(), yOf(0)));
    QPainterPath path;
    for (int m = 0; m < 12; ++m) {
        const double x = plot.left() + step * (m + 0.5);
        const double y = yOf(yuan(balances[static_cast<std::size_t>(m)]));
        painter.drawText(QRectF(x - step / 2, plot.bottom() + 2, step, fm.height()),
                         Qt::AlignCenter, QStringLiteral("%1月").arg(m + 1));
        if (bars) {
            // A bar runs from the zero line to the value: upward for a positive balance, downward
            // for a negative one.
            const QRectF bar(x - step * 0.3, std::min(y, yOf(0)), step * 0.6, std::abs(y - yOf(0)));
            painter.fillRect(bar, balances[static_cast<std::size_t>(m)].isNegative()
                                      ? QColor(200, 60, 60)
                                      : QColor(60, 110, 190));
        } else {
            // The first month starts the path and later months extend it; the whole path is
            // stroked once after the loop.
            m == 0 ? path.moveTo(x, y) : path.lineTo(x, y);
            painter.drawEllipse(QPointF(x, y), 2.5, 2.5);
        }
    }
    if (!bars) {
        painter.setPen(QPen(QColor(60, 110, 190), 2));
        painter.drawPath(path);
    }
    painter.restore();
}

BalanceChartDialog::BalanceChartDialog(const QString& title, const std::array<Money, 12>& balances,
                                       QWidget* parent)
    : QDialog(parent), title_(title), balances_(balances) {
    setWindowTitle(QStringLiteral("余额图"));
    line_ = new QRadioButton(QStringLiteral("折线图&L"), this);
    bars_ = new QRadioButton(QStringLiteral("柱状图&B"), this);
    line_->setChecked(true);
    auto* printButton = new QPushButton(QStringLiteral("打印&P"), this);
    auto* close = new QPushButton(QStringLiteral("返回&Esc"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(line_);
    buttons->addWidget(bars_);
    buttons->addStretch();
    buttons->addWidget(printButton);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addLayout(buttons);
    connect(line_, &QRadioButton::toggled, this, [this] { update(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Uses the line/bar choice current at print time; a cancelled print dialog prints nothing.
    print = [](BalanceChartDialog& chart) {
        QPrinter printer;
        QPrintDialog dialog(&printer, &chart);
        if (dialog.exec() != QDialog::Accepted) return;
        QPainter painter(&printer);
        drawBalanceChart(painter, painter.viewport(), chart.title_, chart.balances_, chart.bars());
    };
    connect(printButton, &QPushButton::clicked, this, [this] {
        if (print) print(*this);
    });
    resize(720, 440);
}

bool BalanceChartDialog::bars() const {
    return bars_->isChecked();
}

QRect BalanceChartDialog::chartArea() const {
    // Leaves 50 pixels at the bottom for the button row.
    return rect().adjusted(10, 10, -10, -50);
}

void BalanceChartDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawBalanceChart(painter, chartArea(), title_, balances_, bars());
}

QImage BalanceChartDialog::render(const QSize& size) const {
    // Filled white first, because the pixels of a new QImage are not initialised.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    drawBalanceChart(painter, QRectF(QPointF(0, 0), QSizeF(size)), title_, balances_, bars());
    return image;
}

}  // namespace chenglan::ui
