/*
 * Builds the condition dialog of an auxiliary ledger on top of the generic book-conditions dialog,
 * with the ledger's window class plus "1" as form name and one option, 包括未记帐. The constructor pads
 * both month lists and puts a progress bar into the column. query() turns the chosen conditions
 * into a ledger query for the dimension fixed at construction, and progress() hands out a callback
 * that moves the bar during the computation.
 */
#include "ui/auxiliary/aux_ledger_dialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QProgressBar>
#include <QVBoxLayout>

namespace chenglan::ui {

namespace {

BookDialogFields auxLedgerFields(const AuxLedgerSource& ledger) {
    return {.formName = auxLedgerClass(ledger) + QLatin1Char('1'),
            .options = {QStringLiteral("包括未记帐")},
            .okCaption = QStringLiteral("确定"),
            .cancelCaption = QStringLiteral("取消")};
}

// The month lists read " 1" .. "12".
void padMonths(QComboBox* box) {
    // Item i gets i + 1 right-aligned in width 2, so 9 reads " 9" and 10 stays "10"; the list must
    // hold the months in order.
    for (int i = 0; i < box->count(); ++i) box->setItemText(i, QStringLiteral("%1").arg(i + 1, 2));
}

}  // namespace

BookConditions auxLedgerStart(int year, int month) {
    BookConditions start;
    // A single month: first and last month are both the given month.
    start.period = {year, month, month};
    // The one option, 包括未记帐, starts unchecked.
    start.options = {false};
    return start;
}

AuxLedgerDialog::AuxLedgerDialog(UiContext& ui, Database& db, const AuxLedgerSource& ledger,
                                 const BookConditions& start, QWidget* parent)
    : BookConditionsDialog(ui, db, QStringLiteral("条件选择"), auxLedgerFields(ledger), start,
                           parent),
      dimension_(auxLedgerDimension(ledger)) {
    padMonths(firstMonthBox());
    padMonths(lastMonthBox());
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    // Relies on the base dialog's layout being a QVBoxLayout whose last item is the button row;
    // the cast does not check this.
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->insertWidget(column->count() - 1, bar_);  // above 确定 and 取消
}

AuxLedgerQuery AuxLedgerDialog::query() const {
    const BookConditions c = conditions();
    AuxLedgerQuery q;
    q.dimension = dimension_;
    q.year = c.period.year;
    q.firstMonth = c.period.firstMonth;
    q.lastMonth = c.period.lastMonth;
    // Index 0 is the single option set in auxLedgerFields, 包括未记帐.
    q.includeUnposted = c.options.at(0);
    return q;
}

AuxProgress AuxLedgerDialog::progress() {
    bar_->setValue(0);
    return [this](std::size_t done, std::size_t total) {
        // An empty total counts as finished; otherwise 37 of 150 gives 3700 / 150 = 24 percent,
        // truncated.
        bar_->setValue(total == 0 ? 100 : static_cast<int>(done * 100 / total));
        // Paint, but take no clicks or keys while the rows are being computed.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // The callback always returns true.
        return true;
    };
}

}  // namespace chenglan::ui
