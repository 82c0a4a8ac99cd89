/*
 * Collects the year, month or month range and a department or category for five asset queries,
 * runs the chosen query and shows the result in a modal AssetGridWindow. Each query kind maps to a
 * QueryLook giving its dialog name, caption, print source and whether it filters by department.
 * The dialog's accept refuses a period before the account set's start, and runAssetQuery reads the
 * dialog's boxes back after exec returns.
 */
#include "ui/assets/asset_query_windows.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/assets/asset_dictionaries.h"
#include "core/assets/asset_queries.h"
#include "core/assets/asset_tables.h"
#include "core/auxiliary/code_list.h"
#include "core/shell/account_set_info.h"
#include "ui/assets/asset_list_windows.h"
#include "ui/ledgerdb/widget_helpers.h"
#include "ui/shell/main_window.h"

namespace chenglan::ui {
namespace {

struct QueryLook {
    const char* dialogName;
    const char* caption;
    const char* source;
    bool byDepartment;
};

// Indexes by the enum's value, so the rows must stay in the order of AssetQueryKind:
// DepreciationByDepartment is 0 and Workload is 4.
const QueryLook& lookOf(AssetQueryKind k) {
    static const QueryLook looks[] = {
        {"Tgdzc_zjcx1", "折旧查询（部门）", "gdzc_zjcx", true},
        {"Tgdzc_zjcx_lb1", "折旧查询（类别）", "gdzc_zjcx_lb", false},
        {"Tgdzc_zccx_bm1", "资产查询（部门）", "gdzc_zccx_bm", true},
        {"Tgdzc_zccx_lb1", "资产查询（类别）", "gdzc_zccx_lb", false},
        {"Tgdzc_gzlcx1", "累计工作量查询", "gdzc_gzlcx", false},
    };
    return looks[static_cast<int>(k)];
}

QSpinBox* spin(QWidget* parent, int from, int to, int value) {
    auto* s = new QSpinBox(parent);
    s->setRange(from, to);
    s->setValue(value);
    return s;
}

}  // namespace

AssetQueryDialog::AssetQueryDialog(UiContext& ui, Database& db, const Session& session,
                                   AssetQueryKind kind, QWidget* parent)
    : QDialog(parent), ui_(ui), session_(session), kind_(kind) {
    const QueryLook& look = lookOf(kind);
    setObjectName(QString::fromUtf8(look.dialogName));
    setWindowTitle(QString::fromUtf8(look.caption));
    const AccountSetInfo& info = session.info;
    // Both spin boxes open on the account set's current year and month.
    year_ = spin(this, 1900, 9999, info.currentYear);
    from_ = spin(this, 1, 12, info.currentMonth);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("年度："), year_);
    if (kind == AssetQueryKind::Workload) {
        // The workload range runs from January to the current month, e.g. 1 to 6 when the set is
        // in June.
        from_->setValue(1);
        to_ = spin(this, 1, 12, info.currentMonth);
        form->addRow(QStringLiteral("起始月份："), from_);
        form->addRow(QStringLiteral("终止月份："), to_);
    } else {
        form->addRow(QStringLiteral("月份："), from_);
        filter_ = new QComboBox(this);
        // "全部" carries an empty code, which runAssetQuery copies into the filter as an empty
        // string.
        filter_->addItem(QStringLiteral("全部"), QString());
        if (look.byDepartment) {
            // Department items show "code name" but carry only the code, which becomes the
            // departmentPrefix filter.
            for (const AuxCode& c : loadAuxCodes(db, Dimension::Department))
                filter_->addItem(QString::fromStdString(c.code + " " + c.name),
                                 QString::fromStdString(c.code));
        } else {
            for (const DictionaryEntry& e : listDictionary(db, AssetDictionary::Category))
                filter_->addItem(QString::fromStdString(e.name), QString::fromStdString(e.code));
        }
        form->addRow(look.byDepartment ? QStringLiteral("部门：") : QStringLiteral("类别："),
                     filter_);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = addButton(this, buttons, "确定&Y");
    ok->setDefault(true);
    auto* cancel = addButton(this, buttons, "取消&Esc");
    connect(ok, &QPushButton::clicked, this, &AssetQueryDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void AssetQueryDialog::accept() {
    const AccountSetInfo& info = session_.info;
    // Periods compare as year*12+month: with the set starting in May 2023 (24281), a query for
    // March 2023 (24279) is refused. For the workload query only the starting month is checked.
    if (year_->value() * 12 + from_->value() < info.startYear * 12 + info.startMonth) {
        ui_.boxes.info(this, kind_ == AssetQueryKind::Workload
                                 ? QString::fromUtf8(kMsgBeforeStart)
                                 : QString::fromUtf8(kMsgAssetMonthBeforeStart));
        return;
    }
    // to_ exists only for the workload query, so the other kinds skip this check.
    if (to_ && to_->value() < from_->value()) {
        ui_.boxes.info(this, QStringLiteral("终止月份不能小于起始月份。"));
        return;
    }
    QDialog::accept();
}

void runAssetQuery(MainWindow& w, AssetQueryKind kind) {
    Database& db = w.openSet()->db;
    const Session& session = *w.session();
    AssetQueryDialog dialog(w.ui(), db, session, kind, &w);
    if (dialog.exec() != QDialog::Accepted) return;
    const QueryLook& look = lookOf(kind);
    const int year = dialog.yearBox()->value();
    const int month = dialog.fromBox()->value();
    // The same encoding that accept checked, e.g. June 2024 gives 2024*12+6 = 24294.
    const int period = year * 12 + month;
    AssetFilter filter;
    // The workload dialog has no filter box, so its filter stays default; department kinds set
    // departmentPrefix and category kinds set category.
    if (dialog.filterBox())
        (look.byDepartment ? filter.departmentPrefix : filter.category) =
            dialog.filterBox()->currentData().toString().toStdString();
    std::string range;
    DataTable table;
    try {
        switch (kind) {
            case AssetQueryKind::DepreciationByDepartment:
            case AssetQueryKind::DepreciationByCategory:
                table = depreciationQueryTable(queryDepreciation(db, period, filter));
                // The range text goes both to the export titles and to the 日期范围 print parameter.
                range = "折旧月份：" + std::to_string(year) + "年" + std::to_string(month) + "月";
                break;
            case AssetQueryKind::AssetsByDepartment:
            case AssetQueryKind::AssetsByCategory:
                table = assetQueryTable(queryAssets(db, period, filter));
                range = std::to_string(year) + "年" + std::to_string(month) + "月";
                break;
            case AssetQueryKind::Workload: {
                // The workload query takes the year with a start and end month rather than a
                // period number.
                const int to = dialog.toBox()->value();
                table = workloadQueryTable(queryWorkload(db, year, month, to));
                range = std::to_string(year) + "年" + std::to_string(month) + "月至" +
                        std::to_string(to) + "月";
                break;
            }
        }
    } catch (const std::exception& e) {
        // The error names the dialog and handler, e.g. "Tgdzc_zjcx1.BitBtn1Click--" followed by
        // the exception text; no window opens.
        if (w.ui().reportError)
            w.ui().reportError(&w, QString::fromUtf8(look.dialogName) +
                                       QStringLiteral(".BitBtn1Click--") +
                                       QString::fromUtf8(e.what()));
        return;
    }
    // exec makes the window modal, so this function returns only after it closes.
    AssetGridWindow window(w.ui(), db, session, QString::fromUtf8(look.caption), look.source, &w);
    window.setTable(std::move(table));
    window.setExportTitles(QString::fromUtf8(look.caption), {QString::fromStdString(range)});
    window.printParameters = {{"日期范围", range}};
    window.exec();
}

}  // namespace chenglan::ui
