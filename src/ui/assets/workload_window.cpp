/*
 * Lets the user type the current month's workload for each row prepareWorkload returns, then
 * stores all rows through saveWorkload. rows_ holds the amounts last loaded or saved. onScreen
 * overlays the typed column on a copy of it; save writes that copy and adopts it, and reject
 * compares it with rows_ to decide whether to ask before closing. Double-clicking any column but
 * the workload opens the asset's card read-only.
 */
#include "ui/assets/workload_window.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/shell/account_set_info.h"
#include "ui/assets/asset_card_dialog.h"
#include "ui/ledgerdb/unsaved_changes.h"
#include "ui/ledgerdb/widget_helpers.h"

namespace chenglan::ui {

WorkloadWindow::WorkloadWindow(UiContext& ui, Database& db, const Session& session, QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db), session_(session) {
    setObjectName(QStringLiteral("Tgdzc_gzl"));
    setWindowTitle(QStringLiteral("工作量录入"));
    table_ = makeListTable(
        this, {QStringLiteral("固资编号"), QStringLiteral("固资名称"), QStringLiteral("预计工作量"),
               QStringLiteral("期初累计工作量 "), QStringLiteral("本月工作量")});
    // Only the month's workload is typed.
    table_->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // If loading fails the error is reported and the window opens with no rows.
    try {
        rows_ = prepareWorkload(db_, session.periodNumber());
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this,
                            QStringLiteral("Tgdzc_gzl.FormShow--") + QString::fromUtf8(e.what()));
    }
    table_->setRowCount(static_cast<int>(rows_.size()));
    for (int r = 0; r < table_->rowCount(); ++r) {
        const WorkloadRow& w = rows_[r];
        const QString cells[] = {QString::fromStdString(w.number), QString::fromStdString(w.name),
                                 QString::number(w.expected), QString::number(w.before),
                                 QString::number(w.amount)};
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Only column 4, 本月工作量, stays editable; AllEditTriggers lets any key or click start
            // editing it.
            if (c != 4) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (c >= 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(r, c, item);
        }
    }
    // The cursor starts on the first row's workload cell.
    if (table_->rowCount() > 0) table_->setCurrentCell(0, 4);
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) {
        if (col == 4) return;  // the workload cell edits
        // rows_ and the grid hold the same rows in the same order, so the row index picks the card
        // number.
        AssetCardDialog(ui_, db_, session_, AssetCardDialog::Mode::View, rows_[row].number, this)
            .exec();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = addButton(this, buttons, "确定&Y");
    auto* cancel = addButton(this, buttons, "取消&Esc");
    connect(ok, &QPushButton::clicked, this, &WorkloadWindow::confirm);
    connect(cancel, &QPushButton::clicked, this, &WorkloadWindow::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);
    resize(600, 360);
}

std::vector<WorkloadRow> WorkloadWindow::onScreen(bool* readable) const {
    std::vector<WorkloadRow> out = rows_;
    if (readable) *readable = true;
    for (int r = 0; r < table_->rowCount(); ++r) {
        bool ok = false;
        // Surrounding spaces are trimmed, so " 12 " reads as 12; "1.5" or an empty cell fails,
        // counts as 0 and clears *readable.
        const qlonglong v = table_->item(r, 4)->text().trimmed().toLongLong(&ok);
        if (!ok && readable) *readable = false;
        out[r].amount = ok ? v : 0;
    }
    return out;
}

bool WorkloadWindow::save() {
    bool readable = true;
    const std::vector<WorkloadRow> rows = onScreen(&readable);
    if (!readable) {
        // One unreadable cell blocks the whole save.
        ui_.boxes.info(this, QStringLiteral("本月工作量应为整数。"));
        return false;
    }
    try {
        const Outcome r = saveWorkload(db_, session_.periodNumber(), rows);
        if (!r.ok) {
            ui_.boxes.info(this, QString::fromStdString(r.message));
            return false;
        }
        // Adopting the saved amounts makes a later reject see no change.
        rows_ = rows;
        return true;
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(
                this, QStringLiteral("Tgdzc_gzl.BitBtn1Click--") + QString::fromUtf8(e.what()));
        return false;
    }
}

void WorkloadWindow::confirm() {
    if (save()) accept();
}

void WorkloadWindow::reject() {
    bool changed = false;
    const auto now = onScreen();
    // An unreadable cell counts as 0 here, so it shows as a change only when the stored amount is
    // nonzero.
    for (std::size_t i = 0; i < now.size(); ++i) changed |= now[i].amount != rows_[i].amount;
    // closeDialogAsking receives the change flag and save as the way to store before closing.
    closeDialogAsking(*this, ui_.boxes, changed, [this] { return save(); });
}

}  // namespace chenglan::ui
