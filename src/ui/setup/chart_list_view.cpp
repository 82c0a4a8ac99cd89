/*
 * Builds the printable chart-of-accounts list. It is a grid window whose spin box picks the
 * deepest level shown, and each change of that level re-reads the rows through chartListTable. The
 * columns come from the list's print source, and column widths stored under kmzddy override the
 * defaults set here.
 */
#include "ui/setup/chart_list_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "core/ledgerdb/code_structure.h"
#include "core/ledgerdb/print_sources.h"

namespace chenglan::ui {

ChartListView::ChartListView(UiContext& ui, Database& db, QWidget* parent)
    : GridWindow(ui, QStringLiteral("科目字典"), QStringLiteral("kmzddy"), parent), db_(db) {
    setObjectName(QStringLiteral("Tkmzddy"));
    setExportTitles(QStringLiteral("科目字典"), {});
    printButton()->setText(QStringLiteral("打印预览&P"));
    // The level runs from 1 to CodeStructure::kLevels. Each new value calls refresh, and the
    // constructor's own refresh fills the first showing at level 1.
    level_ = new QSpinBox(this);
    level_->setRange(1, CodeStructure::kLevels);
    level_->setValue(1);
    buttonRow()->insertWidget(0, new QLabel(QStringLiteral("级次："), this));
    buttonRow()->insertWidget(1, level_);
    // Default widths first, so that the widths kept in Config.ini win.
    model()->setTable(findPrintSource(kChartListSource)->columnsOnly());
    view()->setColumnWidth(0, 140);
    view()->setColumnWidth(1, 300);
    view()->setColumnWidth(2, 60);
    view()->setColumnWidth(3, 180);
    loadColumnWidths(ui.home, QStringLiteral("kmzddy"), *view());
    connect(level_, &QSpinBox::valueChanged, this, &ChartListView::refresh);
    refresh();
}

void ChartListView::refresh() {
    // A failed read leaves the rows already shown in place and reports the error with the form's
    // tag, but only when a reporter is installed.
    try {
        setTable(chartListTable(db_, level_->value()));
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this,
                            QStringLiteral("Tkmzddy.FormShow--") + QString::fromUtf8(e.what()));
    }
}

}  // namespace chenglan::ui
