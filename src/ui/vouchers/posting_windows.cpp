/*
 * Shows the current month's posting list and the dialog that reverses posting, both running on the
 * core posting functions. PostingWindow lists the month's lines through listMonthLines and
 * re-reads them before posting, after posting and after a voucher is shown. post hands a
 * PostingContext and a progress callback to postMonth, then closes the window unless the core
 * refused. ReversePostingDialog runs unpostMonth when confirmed, shows its message, and closes
 * whatever the result.
 */
#include "ui/vouchers/posting_windows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ledgerdb/database.h"
#include "core/shell/account_set_info.h"
#include "core/vouchers/posting.h"
#include "ui/ledgerdb/widget_helpers.h"
#include "ui/vouchers/voucher_line_lists.h"

namespace chenglan::ui {
namespace {

// The column the shading delegate and shaded() both read, so painting and queries agree on which
// rows are shaded.
constexpr int kNumberColumn = 3;

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

QProgressBar* newProgressBar(QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, 100);
    bar->setValue(0);
    return bar;
}

// The bar follows the core's percentages; the window is repainted at once
// because posting runs on the interface thread.
PostingProgress barProgress(QProgressBar* bar) {
    // The callback holds the bar by raw pointer and is used only during the posting call.
    return [bar](int percent) {
        bar->setValue(percent);
        // repaint draws at once, where update would wait for an event loop that is busy posting.
        bar->repaint();
    };
}

void showResult(UiContext& ui, QWidget* parent, const PostingResult& r) {
    // An empty message shows no box.
    if (r.outcome.message.empty()) return;
    ui.boxes.information(parent, qs(r.outcome.message), qs(r.caption));
}

}  // namespace

PostingWindow::PostingWindow(UiContext& ui, Database& db, const Session& session,
                             const Settings& settings, QWidget* parent)
    : GridWindow(ui, QStringLiteral("凭证记帐"), QStringLiteral("pzjz"), parent),
      db_(db),
      session_(session),
      settings_(settings) {
    auto* caption = new QLabel(QString::fromUtf8(kPostingListCaption), this);
    // The month of the lines, which the list's columns do not repeat.
    const QString month =
        QStringLiteral("%1-%2").arg(session_.info.currentYear).arg(session_.info.currentMonth);
    auto* period = new QLabel(month, this);
    period->setAlignment(Qt::AlignCenter);
    period->setFrameShape(QFrame::Panel);
    // Caption and month go to indexes 0 and 1; the bar at index 3 then follows the first two
    // entries GridWindow's layout already held.
    auto* top = static_cast<QVBoxLayout*>(layout());
    top->insertWidget(0, caption);
    top->insertWidget(1, period);
    progress_ = newProgressBar(this);
    top->insertWidget(3, progress_);

    view()->setAlternatingRowColors(false);
    view()->setItemDelegate(new VoucherShading(kNumberColumn, view()));
    printButton()->hide();
    auto* postButton = new QPushButton(QStringLiteral("登帐&D"), this);
    auto* show = new QPushButton(QStringLiteral("显示凭证&X"), this);
    QHBoxLayout* row = buttonRow();
    row->insertWidget(0, postButton);
    row->insertWidget(1, show);
    show->setAutoDefault(false);
    connect(postButton, &QPushButton::clicked, this, &PostingWindow::post);
    connect(show, &QPushButton::clicked, this, &PostingWindow::showVoucher);
    openLineOnEnterOrDoubleClick(view(), [this] { showVoucher(); });
    // The export names the month, because its columns do not repeat it.
    setExportTitles(QStringLiteral("凭证登帐"), {month});
    reload();
}

void PostingWindow::reload() {
    try {
        lines_ =
            listMonthLines(db_, session_.info.codes(), session_.info.currentYear,
                           session_.info.currentMonth, {session_.info.postUnreviewedAllowed, true});
    } catch (const std::exception& e) {
        // On a read error the list is emptied, so post does nothing until a reload succeeds.
        lines_.clear();
        ui_.reportError(this, QStringLiteral("Tpzjz.FormShow--") + QString::fromUtf8(e.what()));
    }
    // One format per column; only columns 9 and 11 are formatted as money.
    setTable(postingListTable(lines_),
             {"", "", "", "", "", "", "", "", "", "#,##0.00", "", "#,##0.00"});
    hideListedMonth(view(), table());
    if (!lines_.empty()) view()->selectRow(0);
}

bool PostingWindow::shaded(int row) const {
    return VoucherShading::shaded(model()->index(row, 0), kNumberColumn);
}

void PostingWindow::post() {
    // Re-read first so posting acts on the lines as they are now; with none, nothing is posted and
    // the window stays open.
    reload();
    if (lines_.empty()) return;
    PostingContext ctx = PostingContext::fromSession(db_, session_, ui_.errorSink(this));
    const PostingResult r = postMonth(ctx, barProgress(progress_));
    showResult(ui_, this, r);
    // A refusal leaves the window open after its message is shown.
    if (r.status == PostingStatus::Refused) return;
    reload();
    accept();
}

void PostingWindow::showVoucher() {
    const int row = view()->currentIndex().row();
    // Covers no current row (-1) and a stale row after the list shrank.
    if (row < 0 || row >= static_cast<int>(lines_.size())) return;
    const VoucherKey key = lines_[static_cast<std::size_t>(row)].key;
    // When no voucher window was shown, the list is not reloaded.
    if (!showListedVoucher(ui_, db_, session_, settings_, key, EntryMode::Change, this,
                           beforeVoucherWindowShows))
        return;
    reload();
    // Returns the cursor to the first line of the same voucher; if it is gone, the first row
    // selected by reload stays.
    const int first = firstLineOf(lines_, key);
    if (first >= 0) view()->selectRow(first);
}

ReversePostingDialog::ReversePostingDialog(UiContext& ui, Database& db, const Session& session,
                                           QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db), session_(session) {
    setWindowTitle(QStringLiteral("恢复登帐"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("将本月已记帐凭证恢复到记帐前状态"), this));
    layout->addWidget(new QLabel(QStringLiteral("确认后"), this));
    layout->addWidget(new QLabel(QStringLiteral("反登帐月份:%1-%2")
                                     .arg(session.info.currentYear)
                                     .arg(session.info.currentMonth),
                                 this));
    progress_ = newProgressBar(this);
    layout->addWidget(progress_);
    auto* ok = new QPushButton(QStringLiteral("确定(&Y)"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消(ESC)"), this);
    ok->setDefault(true);
    layout->addLayout(okCancelRow(ok, cancel));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ReversePostingDialog::accept() {
    PostingContext ctx = PostingContext::fromSession(db_, session_, ui_.errorSink(this));
    // Progress goes to this dialog's own bar.
    const PostingResult r = unpostMonth(ctx, barProgress(progress_));
    showResult(ui_, this, r);
    // Closes as accepted whatever the result, once any message is shown.
    QDialog::accept();
}

}  // namespace chenglan::ui
