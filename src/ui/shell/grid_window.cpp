/*
 * Backs the list and book windows. DataTableModel presents a DataTable to a QTableView, and
 * GridWindow wraps both in a dialog with print, export and close buttons. Column widths are kept
 * in the program's config ini under the grid name. settled_ records, per column, whether a width
 * was loaded or fitted, and setTable, setGridName and fitColumns all share it. The window's
 * geometry is restored on first show and saved with the widths in done, and the export writes only
 * what visibleTable keeps.
 */
#include "ui/shell/grid_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ledgerdb/grid_export.h"
#include "core/ledgerdb/report_compose.h"
#include "core/shell/ini_file.h"
#include "ui/ledgerdb/column_fit.h"
#include "ui/shell/window_geometry.h"

namespace chenglan::ui {

void DataTableModel::setTable(DataTable table, std::vector<std::string> formats) {
    // Resetting around the swap makes attached views drop every cached row and column before the
    // new table is read.
    beginResetModel();
    table_ = std::move(table);
    formats_ = std::move(formats);
    endResetModel();
}

int DataTableModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows, and likewise columns.
    return parent.isValid() ? 0 : static_cast<int>(table_.rows.size());
}

int DataTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(table_.columns.size());
}

QVariant DataTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const auto& row = table_.rows.at(static_cast<std::size_t>(index.row()));
    const auto col = static_cast<std::size_t>(index.column());
    // A row shorter than the column list shows blank cells past its end.
    if (col >= row.size()) return {};
    const CellKind kind = table_.columns.at(col).kind;
    const bool number =
        kind == CellKind::Money || kind == CellKind::Integer || kind == CellKind::Real;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    if (role != Qt::DisplayRole) return {};
    // formats_ may be shorter than the columns or hold empty strings; in either case the cell
    // falls back to cellText.
    const std::string format = col < formats_.size() ? formats_[col] : std::string();
    return QString::fromStdString(format.empty() ? cellText(row[col])
                                                 : formatCell(row[col], format));
}

QVariant DataTableModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Rows are numbered from 1: section 0 shows 1.
    if (o == Qt::Vertical) return section + 1;
    return QString::fromStdString(table_.columns.at(static_cast<std::size_t>(section)).caption);
}

std::vector<bool> loadColumnWidths(const ProgramHome& home, const QString& gridName,
                                   QTableView& view) {
    const int columns = view.model() ? view.model()->columnCount() : 0;
    // There is one flag per model column, all false at first. A column is flagged only when its
    // key exists: column 2 of grid "X" reads key "Column2Width" in section "X".
    std::vector<bool> stored(static_cast<std::size_t>(columns), false);
    try {
        const IniFile ini = IniFile::load(home.configFile());
        for (int i = 0; i < columns; ++i) {
            const std::string key = "Column" + std::to_string(i) + "Width";
            if (!ini.hasKey(gridName.toStdString(), key)) continue;
            // The column's current width is passed to getInt as the default value.
            view.setColumnWidth(i, ini.getInt(gridName.toStdString(), key, view.columnWidth(i)));
            stored[static_cast<std::size_t>(i)] = true;
        }
    } catch (const std::exception&) {
        // Widths are a convenience; a broken file leaves the defaults.
    }
    return stored;
}

void saveColumnWidths(const ProgramHome& home, const QString& gridName, const QTableView& view) {
    try {
        const int columns = view.model() ? view.model()->columnCount() : 0;
        // Any std::exception from reading or writing the file is swallowed here.
        updateIniFile(home.configFile(), [&](IniFile& ini) {
            // A hidden column reports no width: its stored one stays.
            for (int i = 0; i < columns; ++i)
                if (!view.isColumnHidden(i))
                    ini.setInt(gridName.toStdString(), "Column" + std::to_string(i) + "Width",
                               view.columnWidth(i));
        });
    } catch (const std::exception&) {
    }
}

GridWindow::GridWindow(UiContext& ui, const QString& caption, const QString& gridName,
                       QWidget* parent)
    : QDialog(parent), ui_(ui), gridName_(gridName) {
    setObjectName(gridName);
    setWindowTitle(caption);
    exportTitle_ = caption;
    view_ = new QTableView(this);
    model_ = new DataTableModel(this);
    view_->setModel(model_);
    view_->setAlternatingRowColors(true);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // No stretched last column: the amounts stay side by side in a wide window.
    view_->verticalHeader()->setDefaultSectionSize(24);

    print_ = new QPushButton(QStringLiteral("打印&P"), this);
    export_ = new QPushButton(QStringLiteral("用xls打开&X"), this);
    auto* close = new QPushButton(QStringLiteral("返回&Esc"), this);
    buttons_ = new QHBoxLayout;
    buttons_->addStretch();
    buttons_->addWidget(print_);
    buttons_->addWidget(export_);
    buttons_->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_, 1);
    layout->addLayout(buttons_);
    resize(900, 560);

    connect(print_, &QPushButton::clicked, this, [this] {
        // Printing does nothing until a window installs onPrint, and nothing for an empty grid.
        if (onPrint && model_->rowCount() > 0) onPrint(*this);
    });
    connect(export_, &QPushButton::clicked, this, &GridWindow::exportToSpreadsheet);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

GridWindow::~GridWindow() = default;

void GridWindow::setTable(DataTable table, std::vector<std::string> formats) {
    // Example: a grid with 5 columns refilled with 5 columns captures the 5 current widths and
    // keeps settled_. A refill with 7 columns captures nothing and clears settled_, so the widths
    // are loaded from the file again.
    const bool sameColumns = static_cast<int>(table.columns.size()) == model_->columnCount();
    // A refill with the same columns keeps the widths the user gave them;
    // other columns are fitted afresh.
    std::vector<int> widths;
    if (sameColumns)
        for (int i = 0; i < model_->columnCount(); ++i)
            widths.push_back(view_->isColumnHidden(i) ? -1 : view_->columnWidth(i));
    else if (!settled_.empty())
        settled_.clear();
    // settled_ is empty on the first fill and after a change of columns, so only then are stored
    // widths loaded.
    const bool first = settled_.empty();
    model_->setTable(std::move(table), std::move(formats));
    if (first) settled_ = loadColumnWidths(ui_.home, gridName_, *view_);
    // Widths captured before the reset are reapplied afterwards; a hidden column's -1 is skipped.
    for (int i = 0; i < static_cast<int>(widths.size()); ++i)
        if (widths[static_cast<std::size_t>(i)] > 0)
            view_->setColumnWidth(i, widths[static_cast<std::size_t>(i)]);
    // Fitting runs last, so it sees both the loaded and the kept widths.
    fitColumns();
}

void GridWindow::fitColumns() {
    chenglan::ui::fitColumns(*view_, settled_);
}

void GridWindow::setGridName(const QString& gridName) {
    if (gridName == gridName_) return;
    // Widths go to the old section before the name changes; with no columns there is nothing to
    // save or load.
    if (model_->columnCount() > 0) saveColumnWidths(ui_.home, gridName_, *view_);
    gridName_ = gridName;
    if (model_->columnCount() == 0) return;
    const std::vector<bool> stored = loadColumnWidths(ui_.home, gridName_, *view_);
    settled_.resize(stored.size(), false);
    // Merging with OR keeps columns already fitted or sized as settled; the resize covers a
    // settled_ shorter than the column count.
    for (std::size_t i = 0; i < stored.size(); ++i) settled_[i] = settled_[i] || stored[i];
    fitColumns();
}

void GridWindow::setVisible(bool visible) {
    // placed_ makes the geometry restore happen once, before the first show, and lets done skip
    // saving a window that was never shown.
    if (visible && !placed_) {
        placed_ = true;
        restoreWindowGeometry(ui_.home, *this);
    }
    QDialog::setVisible(visible);
}

// Hidden columns and hidden rows are left out; the rest keep their model order.
DataTable GridWindow::visibleTable() const {
    const DataTable& all = model_->table();
    std::vector<std::size_t> columns;
    DataTable t;
    for (std::size_t c = 0; c < all.columns.size(); ++c)
        if (!view_->isColumnHidden(static_cast<int>(c))) {
            columns.push_back(c);
            t.columns.push_back(all.columns[c]);
        }
    for (std::size_t r = 0; r < all.rows.size(); ++r) {
        if (view_->isRowHidden(static_cast<int>(r))) continue;
        std::vector<Cell> cells;
        cells.reserve(columns.size());
        for (std::size_t c : columns) cells.push_back(all.rows[r][c]);
        t.rows.push_back(std::move(cells));
    }
    return t;
}

void GridWindow::setExportTitles(QString title, QStringList subtitles, int titleColumn) {
    exportTitle_ = std::move(title);
    exportSubtitles_ = std::move(subtitles);
    exportTitleColumn_ = titleColumn;
}

void GridWindow::exportToSpreadsheet() {
    GridExport options;
    options.title = exportTitle_.toStdString();
    options.titleColumn = exportTitleColumn_;
    for (const QString& s : exportSubtitles_) options.subtitles.push_back(s.toStdString());
    // What the grid shows, its column widths at about 7 pixels per character.
    for (int i = 0; i < model_->columnCount(); ++i)
        if (!view_->isColumnHidden(i)) options.columnWidths.push_back(view_->columnWidth(i) / 7.0);
    const auto file = gridExportFile(ui_.home.folder());
    try {
        writeGridXlsx(file, visibleTable(), options);
    } catch (const std::exception&) {
        return;  // an export that fails ends silently
    }
    // Opening is left to UiContext::openFile and is skipped when none is installed.
    if (ui_.openFile) ui_.openFile(QString::fromStdString(file.string()));
}

void GridWindow::done(int result) {
    // done runs on accept and reject alike, so the widths and the place are saved however the
    // window closes.
    saveColumnWidths(ui_.home, gridName_, *view_);
    if (placed_) saveWindowGeometry(ui_.home, *this);
    QDialog::done(result);
}

}  // namespace chenglan::ui
