/*
 * Edits the wage-cost allocation lines in a grid and turns them into a voucher draft. reload reads
 * the stored lines into loaded_ and fills the grid. keepEmptyLastRow keeps one blank row at the
 * end for typing a new line, and filling_ stops the cellChanged handler from reacting to rows
 * filled by code. typedLines reads the non-blank rows back: modified compares them with loaded_,
 * and save stores them and reloads. makeVoucher saves first, builds the voucher, reloads and
 * passes the draft to onVoucher, while done asks about unsaved changes before closing.
 */
#include "ui/payroll/wage_voucher_window.h"

#include <QDate>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/ledgerdb/database.h"
#include "core/payroll/wage_items.h"
#include "core/shell/ini_file.h"
#include "core/shell/settings.h"
#include "ui/ledgerdb/unsaved_changes.h"
#include "ui/ledgerdb/widget_helpers.h"
#include "ui/payroll/formula_editor.h"
#include "ui/setup/chart_window.h"
#include "ui/shell/ui_context.h"

namespace chenglan::ui {

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Grid column indices in header order; Department through Credit are the typed columns and Amount
// is last, which the loops below rely on.
enum Column { Department, Formula, Debit, Credit, Amount };

}  // namespace

WageVoucherWindow::WageVoucherWindow(UiContext& ui, Database& db, const Session& session,
                                     QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db), session_(session) {
    setObjectName(QStringLiteral("Tgz_zzpz"));
    setWindowTitle(QStringLiteral("制作工资费用分摊凭证"));
    grid_ = new QTableWidget(0, 5, this);
    grid_->setHorizontalHeaderLabels({QStringLiteral("部门"), QStringLiteral("分摊公式"),
                                      QStringLiteral("借方科目"), QStringLiteral("贷方科目"),
                                      QStringLiteral("分摊金额")});
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionResizeMode(Formula, QHeaderView::Stretch);
    grid_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                           QAbstractItemView::EditKeyPressed);
    // setItem during reload and keepEmptyLastRow also emits cellChanged; filling_ makes only user
    // edits add a new blank row.
    connect(grid_, &QTableWidget::cellChanged, this, [this] {
        if (!filling_) keepEmptyLastRow();
    });
    auto* buttons = new QHBoxLayout;
    connect(addButton(this, buttons, "公式&F", false), &QPushButton::clicked, this,
            &WageVoucherWindow::editFormula);
    connect(addButton(this, buttons, "借方科目&J", false), &QPushButton::clicked, this,
            [this] { pickAccount(true); });
    connect(addButton(this, buttons, "贷方科目&K", false), &QPushButton::clicked, this,
            [this] { pickAccount(false); });
    buttons->addStretch();
    connect(addButton(this, buttons, "制作凭证&C", false), &QPushButton::clicked, this,
            &WageVoucherWindow::makeVoucher);
    connect(addButton(this, buttons, "删除&D", false), &QPushButton::clicked, this,
            &WageVoucherWindow::removeLine);
    connect(addButton(this, buttons, "保存&S", false), &QPushButton::clicked, this,
            &WageVoucherWindow::save);
    // Cancel goes through reject, so done sees a non-Accepted result and asks about unsaved lines.
    connect(addButton(this, buttons, "取消&Esc", false), &QPushButton::clicked, this,
            &WageVoucherWindow::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    layout->addLayout(buttons);
    resize(760, 360);
    reload();
}

// On a DbError the error is reported and loaded_ is emptied, so the grid shows no stored lines and
// modified compares against none.
void WageVoucherWindow::reload() {
    try {
        loaded_ = listAllocations(db_);
    } catch (const DbError& e) {
        if (ui_.reportError)
            ui_.reportError(this,
                            QStringLiteral("Tgz_zzpz.FormShow--") + QString::fromUtf8(e.what()));
        loaded_.clear();
    }
    filling_ = true;
    grid_->setRowCount(0);
    for (const Allocation& a : loaded_) {
        const int r = grid_->rowCount();
        grid_->insertRow(r);
        const QStringList cells = {qs(a.department), qs(a.formula), qs(a.debitAccount),
                                   qs(a.creditAccount), qs(a.amount.toString())};
        for (int c = 0; c < cells.size(); ++c) grid_->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // Cleared before keepEmptyLastRow, which sets it again around its own insert.
    filling_ = false;
    keepEmptyLastRow();
}

// An empty row at the end takes a new line.
void WageVoucherWindow::keepEmptyLastRow() {
    // A row counts as empty when each typed column has no item or only whitespace; the amount is
    // not checked. With no rows lastEmpty starts false, so an empty grid still gets one blank row.
    const int last = grid_->rowCount() - 1;
    bool lastEmpty = last >= 0;
    for (int c = Department; c <= Credit && lastEmpty; ++c)
        lastEmpty = !grid_->item(last, c) || grid_->item(last, c)->text().trimmed().isEmpty();
    if (lastEmpty) return;
    filling_ = true;
    const int r = grid_->rowCount();
    grid_->insertRow(r);
    for (int c = Department; c <= Amount; ++c) grid_->setItem(r, c, new QTableWidgetItem);
    filling_ = false;
    // Every amount cell, the new blank row's included, is made read-only, since amounts come only
    // from the stored lines.
    for (int r2 = 0; r2 < grid_->rowCount(); ++r2) {
        QTableWidgetItem* amount = grid_->item(r2, Amount);
        if (amount) amount->setFlags(amount->flags() & ~Qt::ItemIsEditable);
    }
}

// Rows whose four typed cells are all blank are skipped, which drops the trailing blank row. Each
// line gets id 0, and its amount is copied from loaded_ at the same grid index only while that
// index is within loaded_.
std::vector<Allocation> WageVoucherWindow::typedLines() const {
    std::vector<Allocation> lines;
    const auto text = [this](int r, int c) {
        const QTableWidgetItem* i = grid_->item(r, c);
        return i ? i->text().trimmed().toStdString() : std::string();
    };
    for (int r = 0; r < grid_->rowCount(); ++r) {
        Allocation a{0, text(r, Department), text(r, Formula), text(r, Debit), text(r, Credit), {}};
        if (a.department.empty() && a.formula.empty() && a.debitAccount.empty() &&
            a.creditAccount.empty())
            continue;
        if (r < static_cast<int>(loaded_.size())) a.amount = loaded_[r].amount;
        lines.push_back(std::move(a));
    }
    return lines;
}

// A different line count means modified; otherwise the four text fields are compared line by line
// in order. Amounts are ignored, so removing a line always counts, but a changed amount never
// does.
bool WageVoucherWindow::modified() const {
    const std::vector<Allocation> typed = typedLines();
    if (typed.size() != loaded_.size()) return true;
    for (std::size_t k = 0; k < typed.size(); ++k)
        if (typed[k].department != loaded_[k].department ||
            typed[k].formula != loaded_[k].formula ||
            typed[k].debitAccount != loaded_[k].debitAccount ||
            typed[k].creditAccount != loaded_[k].creditAccount)
            return true;
    return false;
}

// A refusal shows the core's message and leaves the typed grid as it is; success reloads, after
// which modified is false.
bool WageVoucherWindow::save() {
    const Outcome r = saveAllocations(db_, typedLines(), ui_.errorSink(this));
    if (!r.ok) {
        ui_.boxes.info(this, qs(r.message));
        return false;
    }
    reload();
    return true;
}

void WageVoucherWindow::makeVoucher() {
    // The voucher is built from the stored lines, so unsaved edits are saved first; a refused save
    // stops here.
    if (!save()) return;
    const Settings settings = readSettings(IniFile::load(ui_.home.configFile()));
    EntryContext ctx = EntryContext::fromSession(db_, session_, settings, ui_.errorSink(this));
    const QDate today = QDate::currentDate();
    const auto date =
        newVoucherDate(session_.loginDate, ctx.currentYear, ctx.currentMonth, fromQDate(today));
    WageVoucherResult r = buildWageVoucher(ctx, date, ui_.boxes.asker(this));
    // The reload runs before the outcome is checked, so the grid is refreshed even when the build
    // fails. A failure with an empty message shows no box.
    reload();  // the amounts just computed
    if (!r.outcome.ok) {
        if (!r.outcome.message.empty()) ui_.boxes.info(this, qs(r.outcome.message));
        return;
    }
    // Without an onVoucher handler the built draft is discarded.
    if (onVoucher) onVoucher(std::move(*r.draft));
}

void WageVoucherWindow::removeLine() {
    const int r = grid_->currentRow();
    // The row leaves only the grid; the stored lines change on the next save.
    if (r < 0 || r >= grid_->rowCount() - 1) return;  // not the empty last row
    grid_->removeRow(r);
}

void WageVoucherWindow::editFormula() {
    const int r = grid_->currentRow();
    if (r < 0) return;
    QTableWidgetItem* cell = grid_->item(r, Formula);
    // The editor is offered the names in use among the wage items. If the row has no formula cell,
    // an accepted formula has nowhere to go and is dropped.
    FormulaEditor editor(ui_, namesInUse(loadWageItems(db_)), cell ? cell->text() : QString(),
                         this);
    if (editor.exec() == QDialog::Accepted && cell) cell->setText(editor.formula());
}

void WageVoucherWindow::pickAccount(bool debit) {
    const int r = grid_->currentRow();
    if (r < 0) return;
    const int column = debit ? Debit : Credit;
    // PickDetail mode limits the choice to detail accounts; after the chart closes, focus is put
    // back on this window and the grid.
    ChartWindow chart(ui_, db_, session_, this);
    chart.setMode(ChartWindow::PickDetail);
    chart.exec();
    activateWindow();
    grid_->setFocus();
    if (chart.pickedCode().isEmpty()) return;  // nothing picked: the line stays
    QTableWidgetItem* cell = grid_->item(r, column);
    // The cell is created if missing; setting its text emits cellChanged, which may add a new
    // blank row.
    if (!cell) grid_->setItem(r, column, cell = new QTableWidgetItem);
    cell->setText(chart.pickedCode());
    grid_->setCurrentCell(r, column);
}

// An accepted result closes at once. Any other result goes through mayClose with the modified flag
// and save as the way to keep the lines; when mayClose returns false the dialog stays open.
void WageVoucherWindow::done(int result) {
    if (result != QDialog::Accepted &&
        !mayClose(ui_.boxes, this, modified(), [this] { return save(); }))
        return;
    QDialog::done(result);
}

}  // namespace chenglan::ui
