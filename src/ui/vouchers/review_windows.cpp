/*
 * Chooses a month to review and lists its lines. ReviewMonthDialog checks the choice with
 * reviewMonthRefusal and logs it before accepting. ReviewListWindow keeps the chosen year, month
 * and filter in choice_ and rebuilds the list from them on each reload. It reloads after a batch
 * review, after a single voucher is shown for review, and after "查询条件" reopens the month dialog
 * with the current choice.
 */
#include "ui/vouchers/review_windows.h"

#include <QCheckBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/ledgerdb/database.h"
#include "core/shell/account_set_info.h"
#include "core/shell/operation_log.h"
#include "core/vouchers/review.h"
#include "ui/ledgerdb/print_request.h"
#include "ui/ledgerdb/print_window.h"
#include "ui/ledgerdb/widget_helpers.h"
#include "ui/vouchers/voucher_line_lists.h"

namespace chenglan::ui {
namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

QString periodText(int year, int month) {
    return QStringLiteral("%1-%2").arg(year).arg(month);
}

}  // namespace

ReviewMonthDialog::ReviewMonthDialog(UiContext& ui, Database& db, const Session& session,
                                     const ReviewChoice& proposed, QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db), session_(session) {
    setWindowTitle(QStringLiteral("选择月份"));
    year_ = new QSpinBox(this);
    // A proposed year outside 1991..9999 is clamped by the spin box.
    year_->setRange(1991, 9999);
    year_->setValue(proposed.year);
    month_ = new QSpinBox(this);
    month_->setRange(1, 12);
    month_->setValue(proposed.month);
    only_ = new QCheckBox(QStringLiteral("仅包括未复核凭证"), this);
    only_->setChecked(proposed.onlyUnreviewed);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("年 份："), year_);
    form->addRow(QStringLiteral("月 份："), month_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(only_);
    layout->addLayout(okCancelRow(ok, cancel));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

ReviewChoice ReviewMonthDialog::choice() const {
    // Reads the widgets each time, so it still gives the choice after exec has returned.
    return {year_->value(), month_->value(), only_->isChecked()};
}

void ReviewMonthDialog::accept() {
    const ReviewChoice c = choice();
    // A refused month keeps the dialog open and nothing is logged.
    if (auto refusal = reviewMonthRefusal(session_.info, c.year, c.month)) {
        ui_.boxes.info(this, qs(*refusal));
        return;
    }
    // Only an accepted month is written to the operation log.
    appendOperationLog(db_, session_.operatorName,
                       "进入复核凭证:" + periodText(c.year, c.month).toStdString());
    QDialog::accept();
}

ReviewListWindow::ReviewListWindow(UiContext& ui, Database& db, const Session& session,
                                   const Settings& settings, const ReviewChoice& choice,
                                   QWidget* parent)
    : GridWindow(ui, QStringLiteral("凭证审核"), QStringLiteral("pzsh"), parent),
      db_(db),
      session_(session),
      settings_(settings),
      choice_(choice) {
    period_ = new QLabel(this);
    period_->setAlignment(Qt::AlignCenter);
    period_->setFrameShape(QFrame::Panel);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, period_);

    view()->setAlternatingRowColors(false);
    // Shading is keyed on column 3, the same column shaded() reads below.
    view()->setItemDelegate(new VoucherShading(3, view()));
    printButton()->setText(QStringLiteral("打印凭证&P"));
    auto* batch = new QPushButton(QStringLiteral("批量审核&L"), this);
    auto* single = new QPushButton(QStringLiteral("单张审核&D"), this);
    auto* conditions = new QPushButton(QStringLiteral("查询条件&C"), this);
    QHBoxLayout* row = buttonRow();
    row->insertWidget(0, batch);
    row->insertWidget(1, single);
    // Placed just before the export button, wherever the grid put it.
    row->insertWidget(row->indexOf(exportButton()), conditions);
    for (QPushButton* b : {batch, single, conditions}) b->setAutoDefault(false);
    connect(batch, &QPushButton::clicked, this, &ReviewListWindow::batchReview);
    connect(single, &QPushButton::clicked, this, &ReviewListWindow::reviewCurrent);
    connect(conditions, &QPushButton::clicked, this, &ReviewListWindow::changeConditions);
    openLineOnEnterOrDoubleClick(view(), [this] { reviewCurrent(); });
    // Printing goes through print() below rather than the grid's default.
    onPrint = [this](GridWindow&) { print(); };
    reload();
}

void ReviewListWindow::reload() {
    // The period label also supplies the export subtitle below.
    period_->setText(periodText(choice_.year, choice_.month));
    // The month is not among the columns shown, so the export names it.
    setExportTitles(QStringLiteral("凭证审核"), {period_->text()});
    try {
        lines_ = listMonthLines(db_, session_.info.codes(), choice_.year, choice_.month,
                                {true, !choice_.onlyUnreviewed});
    } catch (const std::exception& e) {
        lines_.clear();
        // On a read error the list is emptied, so batch review and print do nothing.
        ui_.reportError(this, QStringLiteral("Tpzsh.FormShow--") + QString::fromUtf8(e.what()));
    }
    setTable(reviewListTable(lines_), {"", "", "", "", "", "", "", "", "", "#,##0.00", "#,##0.00"});
    hideListedMonth(view(), table());
    if (!lines_.empty()) view()->selectRow(0);
}

bool ReviewListWindow::shaded(int row) const {
    return VoucherShading::shaded(model()->index(row, 0), 3);
}

void ReviewListWindow::batchReview() {
    // With an empty list the core is not called.
    if (lines_.empty()) return;
    ReviewContext ctx = ReviewContext::fromSession(db_, session_, ui_.errorSink(this));
    const BatchReviewResult r = chenglan::batchReview(ctx, choice_.year, choice_.month);
    // Reloads whatever the outcome, so the list shows what is now reviewed.
    reload();
    // A failure went to the error window already; the list shows that nothing changed.
    if (r.outcome.ok && !r.outcome.message.empty()) ui_.boxes.info(this, qs(r.outcome.message));
}

void ReviewListWindow::reviewCurrent() {
    const int row = view()->currentIndex().row();
    if (row < 0 || row >= static_cast<int>(lines_.size())) return;
    const VoucherKey key = lines_[static_cast<std::size_t>(row)].key;
    // Opens the voucher in review mode; if nothing was shown, the list is not reloaded.
    if (!showListedVoucher(ui_, db_, session_, settings_, key, EntryMode::Review, this,
                           beforeVoucherWindowShows))
        return;
    reload();
    // Puts the cursor back on the voucher's first line when it is still listed.
    const int first = firstLineOf(lines_, key);
    if (first >= 0) view()->selectRow(first);
}

void ReviewListWindow::print() {
    // An empty list prints nothing.
    if (lines_.empty()) return;
    PrintRequest request;
    request.source = kReviewListSource;
    request.accountSetName = ui_.accountSetName.toStdString();
    request.printDate = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    // The print takes the table as currently shown, with year and month passed as parameters.
    request.data = table();
    request.parameters = {{"会计年度", std::to_string(choice_.year)},
                          {"会计月份", std::to_string(choice_.month)}};
    PrintWindow window(ui_.boxes, ui_.errorSink(this), db_, std::move(request),
                       ui_.home.tempFolder(), this);
    // The hook can adjust the print window before it opens modally.
    if (beforePrintWindowShows) beforePrintWindowShows(window);
    window.exec();
}

void ReviewListWindow::changeConditions() {
    ReviewMonthDialog dialog(ui_, db_, session_, choice_, this);
    if (beforeConditionsShow) beforeConditionsShow(dialog);
    // Cancelling keeps the old choice and the list as it was.
    if (dialog.exec() != QDialog::Accepted) return;
    choice_ = dialog.choice();
    reload();
}

}  // namespace chenglan::ui
