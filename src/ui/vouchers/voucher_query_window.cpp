/*
 * Shows the lines a voucher query returns in a non-modal table, and keeps that table in step with
 * the voucher window. A query runs either whole, through load, or in two steps, through
 * loadInSteps. In two steps the model first holds at most firstScreen_ lines, and loadRest then
 * replaces them with the whole result. loadRest is started by the viewport's next paint (seen in
 * eventFilter) or by a 250 ms timer, whichever comes first, with partial_ and restAfterPaint_
 * carrying that state between them. After a successful load, conditions_ holds the conditions of
 * the list shown, so editing, reloading after a changed voucher, printing and exporting all reuse
 * them. openVoucherQuery reuses a visible window under the same parent instead of opening a
 * second.
 */
#include "ui/vouchers/voucher_query_window.h"

#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/shell/account_set_info.h"
#include "core/shell/ini_file.h"
#include "core/shell/login.h"
#include "core/shell/settings.h"
#include "ui/ledgerdb/print_window.h"
#include "ui/ledgerdb/widget_helpers.h"
#include "ui/vouchers/voucher_query_dialog.h"
#include "ui/vouchers/voucher_query_model.h"
#include "ui/vouchers/voucher_window.h"

namespace chenglan::ui {
namespace {

// Column widths in pixels; set once, as measuring the contents of a month
// of lines would read every one of them.
constexpr int kWidths[VoucherQueryModel::ColumnCount] = {44,  32,  80,  52,  40, 40, 80,
                                                         170, 170, 100, 100, 70, 70};

}  // namespace

// conditions_ starts as the defaults for the session's current year and month, so it is never left
// unset before the first load.
VoucherQueryWindow::VoucherQueryWindow(UiContext& ui, Database& db, const Session& session,
                                       QWidget* parent)
    : QDialog(parent),
      ui_(ui),
      db_(db),
      session_(session),
      conditions_(defaultQueryConditions(session.info.currentYear, session.info.currentMonth)) {
    setObjectName(QStringLiteral("Tpzcx"));
    setWindowTitle(QStringLiteral("凭证查询"));
    setModal(false);
    resize(1100, 600);
    auto* layout = new QVBoxLayout(this);

    model_ = new VoucherQueryModel(this);
    view_ = new QTableView(this);
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setAlternatingRowColors(false);  // the shading marks vouchers, not rows
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of the font height plus 6 pixels, so no row needs its contents read
    // to be sized.
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    for (int c = 0; c < VoucherQueryModel::ColumnCount; ++c) view_->setColumnWidth(c, kWidths[c]);
    // A double-click and the 显示 button both go through showVoucher, so both act on the view's
    // current row.
    connect(view_, &QTableView::doubleClicked, this, [this] { showVoucher(); });
    // The viewport's paint events reach eventFilter, where the pending second step of loadInSteps
    // is started.
    view_->viewport()->installEventFilter(this);
    layout->addWidget(view_);

    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    buttons->addStretch();
    QPushButton* again = addButton(this, buttons, "查询条件&C", false);
    QPushButton* show = addButton(this, buttons, "显示&V");
    QPushButton* print = addButton(this, buttons, "打印预览&P", false);
    export_ = addButton(this, buttons, "凭证导出&D", false);
    QPushButton* back = addButton(this, buttons, "返回&Esc", false);
    // Enter on a line shows its voucher.
    show->setDefault(true);
    // The export button stays disabled until setExportHandler is given a non-empty handler.
    export_->setEnabled(false);
    connect(again, &QPushButton::clicked, this, [this] { editConditions(); });
    connect(show, &QPushButton::clicked, this, [this] { showVoucher(); });
    connect(print, &QPushButton::clicked, this, [this] { printPreview(); });
    connect(export_, &QPushButton::clicked, this, [this] {
        // A partial list is completed first, so the handler sees the whole result and not only the
        // first screen.
        if (partial_) loadRest();
        if (exportHandler_) exportHandler_(*this);
    });
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    view_->setFocus();
}

bool VoucherQueryWindow::load(const VoucherQueryConditions& conditions) {
    try {
        // If queryVoucherLines throws, setResult is never called, so the model, conditions_ and
        // the flags stay as they were.
        model_->setResult(queryVoucherLines(db_, session_.info.codes(), conditions));
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, QStringLiteral("Tpzcx1.BitBtn1Click--") + e.what());
        return false;
    }
    conditions_ = conditions;
    // A whole result ends any two-step load, so a timer or paint still pending finds partial_
    // false and does nothing.
    partial_ = restAfterPaint_ = false;
    putCursor(0);
    return true;
}

bool VoucherQueryWindow::loadInSteps(const VoucherQueryConditions& conditions) {
    try {
        // firstScreen_ is passed to the query, and the test below relies on the result holding no
        // more rows than that.
        model_->setResult(queryVoucherLines(db_, session_.info.codes(), conditions, firstScreen_));
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, QStringLiteral("Tpzcx1.BitBtn1Click--") + e.what());
        return false;
    }
    conditions_ = conditions;
    putCursor(0);
    // A result of exactly firstScreen_ rows may have more lines behind it. With the default of
    // 200, a query returning 200 rows sets both flags and the whole reading follows. A query
    // returning 150 rows is already complete, and both flags stay false.
    partial_ = restAfterPaint_ = model_->result().rows.size() == firstScreen_;
    if (partial_) {
        // Painted or not (a hidden list), the rest follows soon.
        QTimer::singleShot(250, this, [this] {
            // Whichever of this timer and the paint comes second finds partial_ already false.
            if (partial_) loadRest();
        });
    }
    return true;
}

void VoucherQueryWindow::loadRest() {
    restAfterPaint_ = false;
    // The cursor row is taken before load moves the cursor to row 0; an empty list gives -1, which
    // becomes 0.
    const int row = std::max(currentRow(), 0);
    if (!load(conditions_)) return;
    // putCursor ignores a remembered row that lies past the end of the new result.
    if (row > 0) putCursor(row);
}

bool VoucherQueryWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_->viewport() && event->type() == QEvent::Paint && restAfterPaint_) {
        // Cleared at once, so only the first paint after loadInSteps queues the reload.
        restAfterPaint_ = false;
        // A zero-delay timer runs the full query after this paint has finished, so the first
        // screen is on screen before the wait.
        QTimer::singleShot(0, this, [this] {
            if (partial_) loadRest();
        });
    }
    // The event is always passed on, so the viewport still paints.
    return QDialog::eventFilter(watched, event);
}

void VoucherQueryWindow::editConditions() {
    VoucherQueryDialog dialog(ui_, db_, session_, conditions_, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // A cancelled dialog, empty conditions or a failed query all leave the list and conditions_ as
    // they were.
    if (auto c = dialog.conditions()) loadInSteps(*c);
    activateWindow();
    view_->setFocus();
}

int VoucherQueryWindow::currentRow() const {
    // This is also -1 when rows exist but none is current.
    return model_->rowCount() == 0 ? -1 : view_->currentIndex().row();
}

void VoucherQueryWindow::putCursor(int row) {
    // Out-of-range rows are ignored, so callers can pass a remembered row without checking it.
    if (row < 0 || row >= model_->rowCount()) return;
    const QModelIndex index = model_->index(row, 0);
    view_->setCurrentIndex(index);
    view_->scrollTo(index, QAbstractItemView::PositionAtTop);
}

void VoucherQueryWindow::showVoucher() {
    const int row = currentRow();
    if (row < 0) return;
    // The key is copied out before the voucher window runs, because a reload replaces the model's
    // rows.
    const VoucherKey key = model_->result().rows[static_cast<std::size_t>(row)].key;
    bool changed = false;
    try {
        const Settings settings = readSettings(IniFile::load(ui_.home.configFile()));
        VoucherWindow voucher(ui_, db_, session_, settings, this);
        // If the voucher can't be opened, the list stays as it is and focus is not restored.
        if (!voucher.openStored(key, EntryMode::Change)) return;
        if (runVoucherWindow)
            runVoucherWindow(voucher);
        else
            voucher.exec();
        changed = voucher.vouchersChanged();
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, QStringLiteral("Tpzcx.Button2Click--") + e.what());
        return;
    }
    activateWindow();
    view_->setFocus();
    // The list is queried again only when the voucher window reports a stored change.
    if (!changed) return;
    // The same conditions again; the cursor back on the voucher, or on the
    // first line when it is gone.
    if (!load(conditions_)) return;
    // A voucher that was deleted, or that no longer meets the conditions, has no first line, and
    // the cursor goes to row 0.
    putCursor(static_cast<int>(model_->result().firstLineOf(key).value_or(0)));
}

void VoucherQueryWindow::printPreview() {
    // A partial list is completed so that the preview holds every line.
    if (partial_) loadRest();
    try {
        PrintRequest request;
        request.source = kVoucherQuerySource;
        request.accountSetName = session_.setName;
        request.printDate =
            QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
        request.data = voucherQueryTable(model_->result());
        request.parameters = {{"开始日期", isoDate(conditions_.from)},
                              {"结束日期", isoDate(conditions_.to)}};
        PrintWindow(ui_.boxes, ui_.errorSink(this), db_, std::move(request), ui_.home.tempFolder(),
                    this)
            .exec();
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, QStringLiteral("Tpzcx.Button3Click--") + e.what());
    }
    activateWindow();
    view_->setFocus();
}

void VoucherQueryWindow::setExportHandler(std::function<void(VoucherQueryWindow&)> handler) {
    exportHandler_ = std::move(handler);
    export_->setEnabled(static_cast<bool>(exportHandler_));
}

VoucherQueryWindow* openVoucherQuery(UiContext& ui, Database& db, const Session& session,
                                     QWidget* parent,
                                     std::function<void(VoucherQueryWindow&)> exportHandler) {
    // Only direct children of parent are searched, and hidden ones are skipped, so at most the
    // first visible window is reused.
    for (auto* open : parent->findChildren<VoucherQueryWindow*>(Qt::FindDirectChildrenOnly)) {
        if (!open->isVisible()) continue;  // closed, waiting to be deleted
        open->raise();
        open->activateWindow();
        // The reused window is returned whether or not the user changed its conditions.
        open->editConditions();
        return open;
    }
    // A new window's dialog starts from the defaults, not from the conditions of an earlier
    // window.
    VoucherQueryDialog dialog(
        ui, db, session,
        defaultQueryConditions(session.info.currentYear, session.info.currentMonth), parent);
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    const auto conditions = dialog.conditions();
    if (!conditions) return nullptr;
    auto* window = new VoucherQueryWindow(ui, db, session, parent);
    // The window deletes itself when closed; this is why a closed window can still be found above
    // until it is gone.
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (exportHandler) window->setExportHandler(std::move(exportHandler));
    if (!window->loadInSteps(*conditions)) {
        // loadInSteps has already reported the error, so the window is only deleted here, before
        // it was ever shown.
        delete window;
        return nullptr;
    }
    window->show();
    return window;
}

}  // namespace chenglan::ui
