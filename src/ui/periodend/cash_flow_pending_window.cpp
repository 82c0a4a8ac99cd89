/*
 * Lists the voucher lines that await a cash-flow split for the chosen year and months, and shows
 * below them the split already stored for the voucher under the cursor. reload fetches the lines
 * through pendingSplits, refills the upper table and tries to keep the cursor on the same voucher.
 * Each cursor move runs showSplit, which reads that voucher's stored split again. showVoucher and
 * splitVoucher open a modal window on the current voucher's key and then refresh what it may have
 * changed. rows_ stays index-aligned with the table rows, and currentVoucher depends on that.
 */
#include "ui/periodend/cash_flow_pending_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/periodend/cash_flow_split.h"
#include "core/shell/ini_file.h"
#include "core/shell/login.h"
#include "core/shell/settings.h"
#include "ui/ledgerdb/widget_helpers.h"
#include "ui/periodend/cash_flow_split_dialog.h"
#include "ui/vouchers/voucher_window.h"

namespace chenglan::ui {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

QString amount(Money m) {
    return qs(m.format(kCashFlowAmountFormat));
}

}  // namespace

CashFlowPendingWindow::CashFlowPendingWindow(UiContext& ui, Database& db, const Session& session,
                                             const PendingConditions& conditions, QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db), session_(session), conditions_(conditions) {
    setObjectName(QStringLiteral("Txjllgzdg"));
    setWindowTitle(QStringLiteral("现金流量拆分"));
    // The labels show the conditions given at construction; reload never rewrites them.
    year_ = new QLabel(QStringLiteral("%1年").arg(conditions.year), this);
    period_ = new QLabel(
        QStringLiteral("%1月--%2月").arg(conditions.firstMonth).arg(conditions.lastMonth), this);
    lines_ = makeListTable(
        this, {QStringLiteral("月份"), QStringLiteral("凭证号"), QStringLiteral("日期"),
               QStringLiteral("科目"), QStringLiteral("摘要"), QStringLiteral("借方金额"),
               QStringLiteral("贷方金额"), QStringLiteral("已拆分")});
    split_ = makeListTable(this, {QStringLiteral("代码"), QStringLiteral("名称"),
                                  QStringLiteral("流入金额"), QStringLiteral("流出金额")});
    // With NoFocus, clicks and Tab cannot take focus from the lines table, the table that Enter
    // and the cursor keys drive.
    split_->setFocusPolicy(Qt::NoFocus);

    auto* top = new QHBoxLayout;
    top->addWidget(year_);
    top->addStretch();
    top->addWidget(period_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    connect(addButton(this, buttons, "显示&V", false), &QPushButton::clicked, this,
            &CashFlowPendingWindow::showVoucher);
    connect(addButton(this, buttons, "凭证拆分&F", false), &QPushButton::clicked, this,
            &CashFlowPendingWindow::splitVoucher);
    connect(addButton(this, buttons, "退出", false), &QPushButton::clicked, this,
            &CashFlowPendingWindow::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lines_, 3);
    layout->addWidget(split_, 1);
    layout->addLayout(buttons);
    // Every cursor move, including the setCurrentCell calls in reload and splitVoucher, refreshes
    // the lower table through this connection.
    connect(lines_, &QTableWidget::currentCellChanged, this, [this] { showSplit(); });
    // Enter on a line splits its voucher: the quickest way through the list.
    connect(lines_, &QTableWidget::itemActivated, this, &CashFlowPendingWindow::splitVoucher);
    resize(820, 560);
    // The list is loaded before focus is set, so focus lands on a row that is already current.
    reload();
    lines_->setFocus();
}

void CashFlowPendingWindow::reload() {
    // The key must be read before rows_ is replaced, because currentVoucher looks up rows_ by the
    // table's current row.
    const auto keep = currentVoucher();
    try {
        rows_ = pendingSplits(db_, conditions_);
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, QStringLiteral("Txjllgzdg1.BitBtn1Click--") + e.what());
        // After a failed query the list is emptied rather than left stale, so rows_ and the table
        // keep the same length.
        rows_.clear();
    }
    lines_->setRowCount(static_cast<int>(rows_.size()));
    // Taking the shade from the palette's ToolTipBase lets it follow the style instead of a fixed
    // colour.
    const QColor shaded = palette().color(QPalette::ToolTipBase);
    int select = -1;
    for (int r = 0; r < lines_->rowCount(); ++r) {
        const PendingLine& l = rows_[r];
        const QString texts[] = {QString::number(l.key.month),
                                 QString::number(l.key.number),
                                 qs(l.date),
                                 qs(l.account),
                                 qs(l.summary),
                                 amount(l.debit),
                                 amount(l.credit),
                                 l.split ? QStringLiteral("√") : QString()};
        for (int c = 0; c < 8; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            // Columns 5 and 6 are the debit and credit amounts, right-aligned like figures.
            if (c >= 5 && c <= 6) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Odd vouchers in the info colour, even ones white.
            item->setBackground(l.ordinal % 2 == 1 ? shaded : QColor(Qt::white));
            lines_->setItem(r, c, item);
        }
        // Only the first line of the kept voucher is chosen. If voucher 12 fills rows 3 to 5, the
        // cursor returns to row 3.
        if (select < 0 && keep && l.key == *keep) select = r;
    }
    // If the kept voucher is no longer in the list, the cursor falls back to the first row.
    if (select < 0 && !rows_.empty()) select = 0;
    if (select >= 0) lines_->setCurrentCell(select, 0);
    // This call is needed because re-selecting the cell that is already current emits no
    // currentCellChanged, and an empty list must still clear the lower table.
    showSplit();
}

std::optional<VoucherKey> CashFlowPendingWindow::currentVoucher() const {
    const int r = lines_->currentRow();
    // currentRow is -1 when the table has no rows; this check turns that into nullopt.
    if (r < 0 || r >= static_cast<int>(rows_.size())) return std::nullopt;
    return rows_[r].key;
}

void CashFlowPendingWindow::showSplit() {
    // The table is cleared first, so a missing voucher or a failed read leaves it empty rather
    // than showing the previous voucher's split.
    split_->setRowCount(0);
    const auto key = currentVoucher();
    if (!key) return;
    std::vector<CashFlowSplitRow> stored;
    try {
        stored = storedCashFlowSplit(db_, *key);
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, QStringLiteral("Txjllgzdg.DBGrid1CellClick--") + e.what());
        return;
    }
    split_->setRowCount(static_cast<int>(stored.size()));
    for (int r = 0; r < split_->rowCount(); ++r) {
        const QString texts[] = {qs(stored[r].code), qs(stored[r].name), amount(stored[r].inflow),
                                 amount(stored[r].outflow)};
        for (int c = 0; c < 4; ++c) split_->setItem(r, c, new QTableWidgetItem(texts[c]));
    }
}

void CashFlowPendingWindow::showVoucher() {
    const auto key = currentVoucher();
    if (!key) return;
    try {
        // The settings are read from the config file each time, so the voucher window sees the
        // current settings.
        const Settings settings = readSettings(IniFile::load(ui_.home.configFile()));
        VoucherWindow voucher(ui_, db_, session_, settings, this);
        // When the voucher cannot be opened, the method returns without reloading the list.
        if (!voucher.openStored(*key, EntryMode::Change)) return;
        // If the runVoucherWindow hook is set, it takes the place of the modal exec.
        if (runVoucherWindow)
            runVoucherWindow(voucher);
        else
            voucher.exec();
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, QStringLiteral("Txjllgzdg.Button1Click--") + e.what());
        // After an error the list is left as it was and not reloaded.
        return;
    }
    // The voucher may have been split, changed or deleted there.
    reload();
    lines_->setFocus();
}

void CashFlowPendingWindow::splitVoucher() {
    const auto key = currentVoucher();
    if (!key) return;
    CashFlowSplitDialog dialog(ui_, db_, *key, this);
    dialog.exec();
    // Only the lower table is refreshed here; the upper list, with its 已拆分 column, keeps what was
    // last loaded.
    showSplit();
    // On to the first line of the next voucher.
    for (int r = lines_->currentRow() + 1; r < static_cast<int>(rows_.size()); ++r)
        if (!(rows_[r].key == *key)) {
            // With vouchers A, A, B in rows 0 to 2 and the cursor on row 0, the cursor moves to
            // row 2. If no later voucher exists, it stays where it is.
            lines_->setCurrentCell(r, 0);
            break;
        }
    // Focus goes back to the list so the next Enter splits the newly selected voucher.
    lines_->setFocus();
}

}  // namespace chenglan::ui
