#include "ui/setup/chart_list_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "core/ledgerdb/code_structure.h"
#include "core/ledgerdb/database.h"
#include "core/setup/chart.h"

namespace chenglan::ui {

namespace {

std::vector<DataColumn> listColumns() {
    return {{"itembm", "科目编码", CellKind::Text},
            {"itemmc", "科目名称", CellKind::Text},
            {"fx", "方向", CellKind::Text},
            {"fzhs", "辅助核算", CellKind::Text},
            {"lb", "科目类别", CellKind::Text}};
}

}  // namespace

DataTable chartListTable(Database& db, int maxLevel) {
    DataTable t;
    t.columns = listColumns();
    Statement st = db.prepare(
        "SELECT itembm, itemmc, jhd, wbhs, bmhs, xmhs, zl FROM iteminfo WHERE kmjc <= ?1 "
        "ORDER BY itembm");
    st.bind(1, maxLevel);
    static const char* const kAuxiliary[] = {"外币核算", "部门核算", "项目核算"};
    while (st.step()) {
        std::string auxiliary;
        for (int i = 0; i < 3; ++i) {
            if (st.integer(3 + i) != 1) continue;
            if (!auxiliary.empty()) auxiliary += ",";
            auxiliary += kAuxiliary[i];
        }
        t.rows.push_back({st.text(0), st.text(1), std::string(st.integer(2) == 1 ? "借" : "贷"),
                          auxiliary, accountClassName(st.integer(6))});
    }
    return t;
}

ChartListView::ChartListView(UiContext& ui, Database& db, QWidget* parent)
    : GridWindow(ui, QStringLiteral("科目字典"), QStringLiteral("kmzddy"), parent), db_(db) {
    setObjectName(QStringLiteral("Tkmzddy"));
    setExportTitles(QStringLiteral("科目字典"), {});
    printButton()->setText(QStringLiteral("打印预览&P"));
    level_ = new QSpinBox(this);
    level_->setRange(1, CodeStructure::kLevels);
    level_->setValue(1);
    buttonRow()->insertWidget(0, new QLabel(QStringLiteral("级次："), this));
    buttonRow()->insertWidget(1, level_);
    // Default widths first, so that the widths kept in Config.ini win.
    model()->setTable(DataTable{listColumns(), {}});
    view()->setColumnWidth(0, 140);
    view()->setColumnWidth(1, 300);
    view()->setColumnWidth(2, 60);
    view()->setColumnWidth(3, 180);
    loadColumnWidths(ui.home, QStringLiteral("kmzddy"), *view());
    connect(level_, &QSpinBox::valueChanged, this, &ChartListView::refresh);
    refresh();
}

void ChartListView::refresh() {
    try {
        setTable(chartListTable(db_, level_->value()));
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this,
                            QStringLiteral("Tkmzddy.FormShow--") + QString::fromUtf8(e.what()));
    }
}

}  // namespace chenglan::ui
