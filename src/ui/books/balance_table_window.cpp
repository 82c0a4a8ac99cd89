/*
 * Shows the balance table as a collapsible tree by hiding grid rows rather than removing them.
 * records_ keeps each row's level, parent index and whether it has children, and expanded_ holds
 * one open flag per row. applyTree recomputes every row's visibility from those flags. The level
 * box, the arrow and plus/minus keys and showTable all change the flags, then call applyTree.
 * Printing follows the account selector: item 0 is "全部" and item i is records_[i-1].
 */
#include "ui/books/balance_table_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/books/book_data.h"

namespace chenglan::ui {

BalanceTableWindow::BalanceTableWindow(UiContext& ui, Database& db, const Session& session,
                                       QWidget* parent)
    : BookWindow(ui, db, session, QStringLiteral("科目余额"), QStringLiteral("Kmye"), "kmye1",
                 parent) {
    setObjectName(QStringLiteral("Tkmye"));
    level_ = new QSpinBox(this);
    level_->setRange(1, 6);
    level_->setValue(6);
    selector_ = new QComboBox(this);
    auto* levelLabel = new QLabel(QStringLiteral("展开到"), this);
    levelLabel->setBuddy(level_);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("科目："), this));
    row->addWidget(selector_, 1);
    row->addSpacing(24);
    row->addWidget(levelLabel);
    row->addWidget(level_);
    row->addWidget(new QLabel(QStringLiteral("级科目"), this));
    // The condition row goes at layout index 1, just below the header label that BookWindow
    // inserted at index 0.
    static_cast<QVBoxLayout*>(layout())->insertLayout(1, row);
    connect(level_, &QSpinBox::valueChanged, this, &BalanceTableWindow::expandToLevel);
    onPrint = [this](GridWindow&) { printChosen(); };
}

void BalanceTableWindow::showTable(const BalanceTable& table, const QString& yearText,
                                   const QString& periodText) {
    // The grid data and records_ must keep the same order, because grid row i is looked up as
    // records_[i].
    records_ = table.rows;
    showBook(balanceTableData(table), yearText, periodText);
    selector_->clear();
    selector_->addItem(QStringLiteral("全部"));
    for (const BalanceRecord& r : records_)
        selector_->addItem(QString::fromStdString(r.code + "-" + r.name));
    expandToLevel(level_->value());
}

void BalanceTableWindow::expandToLevel(int level) {
    expanded_.assign(records_.size(), false);
    // Accounts above `level` are open; for example, with level 2, rows of levels 1 and 2 show and
    // rows of level 3 are hidden.
    for (std::size_t i = 0; i < records_.size(); ++i) expanded_[i] = records_[i].level < level;
    applyTree();
}

void BalanceTableWindow::setExpanded(int row, bool expanded) {
    if (row < 0 || row >= static_cast<int>(records_.size())) return;
    if (!records_[static_cast<std::size_t>(row)].hasChildren) return;
    expanded_[static_cast<std::size_t>(row)] = expanded;
    applyTree();
}

// A row shows when every account above it is open; the total row always shows.
void BalanceTableWindow::applyTree() {
    for (std::size_t i = 0; i < records_.size(); ++i) {
        bool shown = true;
        // Walks up through parent indices until it meets a closed ancestor or the root (parent <
        // 0).
        for (int p = records_[i].parent; p >= 0 && shown;
             p = records_[static_cast<std::size_t>(p)].parent)
            shown = expanded_[static_cast<std::size_t>(p)];
        view()->setRowHidden(static_cast<int>(i), !shown);
    }
}

bool BalanceTableWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The handled keys are consumed even when there is no current row (-1) or the row has no
        // sub-accounts, so they never move the selection.
        const int row = view()->currentIndex().row();
        if (key->key() == Qt::Key_Right || key->key() == Qt::Key_Plus) {
            setExpanded(row, true);
            return true;
        }
        if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Minus) {
            setExpanded(row, false);
            return true;
        }
    }
    return BookWindow::eventFilter(watched, event);
}

void BalanceTableWindow::printChosen() {
    const int chosen = selector_->currentIndex();
    // Index 0 is "全部", and -1 occurs when the selector is empty.
    if (chosen <= 0) {
        printTable(table(), "kmye1");
        return;
    }
    DataTable one{table().columns, {table().rows.at(static_cast<std::size_t>(chosen - 1))}};
    printTable(std::move(one), "kmye");
}

}  // namespace chenglan::ui
