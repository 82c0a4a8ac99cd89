#pragma once
// The shared base of list and book windows: a read-only grid over a result
// set with alternating row colours, columns fitted to their contents, column
// widths kept in Config.ini by grid name, the window's place kept by object
// name (the grid name unless the window names itself), and the print and
// spreadsheet buttons.

#include <QAbstractTableModel>
#include <QDialog>
#include <QTableView>
#include <functional>

#include "core/ledgerdb/data_table.h"
#include "ui/shell/ui_context.h"

class QHBoxLayout;
class QPushButton;

namespace chenglan {
class Database;
}

namespace chenglan::ui {

// A DataTable shown in a view; amounts right-aligned with their display format.
class DataTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit DataTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    void setTable(DataTable table, std::vector<std::string> formats = {});
    const DataTable& table() const { return table_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

  private:
    DataTable table_;
    std::vector<std::string> formats_;
};

// grid_col_width: the widths of a grid's columns in Config.ini, section = the
// grid name, keys "Column<i>Width"; loading keeps a column's width when no
// value is stored and tells, per column, whether one was.
std::vector<bool> loadColumnWidths(const ProgramHome& home, const QString& gridName,
                                   QTableView& view);
void saveColumnWidths(const ProgramHome& home, const QString& gridName, const QTableView& view);

class GridWindow : public QDialog {
    Q_OBJECT
  public:
    GridWindow(UiContext& ui, const QString& caption, const QString& gridName,
               QWidget* parent = nullptr);
    ~GridWindow() override;

    void setTable(DataTable table, std::vector<std::string> formats = {});
    const DataTable& table() const { return model_->table(); }
    QTableView* view() const { return view_; }
    DataTableModel* model() const { return model_; }
    QHBoxLayout* buttonRow() const { return buttons_; }

    // Another Config.ini section for the column widths (a book whose format
    // changes its columns): the widths so far go to the old section, the new
    // one's are loaded.
    void setGridName(const QString& gridName);
    const QString& gridName() const { return gridName_; }
    // The rows and columns the grid shows, as the export and prints take them.
    DataTable visibleTable() const;

    // The spreadsheet export's title (in row 1, column `titleColumn` from 0)
    // and row-2 texts.
    void setExportTitles(QString title, QStringList subtitles, int titleColumn = 1);
    // "用xls打开&X": writes <program folder>/Temp/temp.xlsx and opens it.
    void exportToSpreadsheet();
    // "打印&P": what the owning window prints (installed by the window that knows its database).
    std::function<void(GridWindow&)> onPrint;

    QPushButton* printButton() const { return print_; }
    QPushButton* exportButton() const { return export_; }

    // The first showing opens the window at its remembered place, or maximised.
    void setVisible(bool visible) override;

  protected:
    void done(int result) override;
    UiContext& ui_;

  private:
    // Fits the columns that were neither fitted nor given a width yet, and
    // widens the others so that no caption or number is cut.
    void fitColumns();

    std::vector<bool> settled_;  // per column: its width is fitted or chosen
    bool placed_ = false;
    QString gridName_;
    QString exportTitle_;
    QStringList exportSubtitles_;
    int exportTitleColumn_ = 1;
    QTableView* view_;
    DataTableModel* model_;
    QHBoxLayout* buttons_;
    QPushButton* print_;
    QPushButton* export_;
};

}  // namespace chenglan::ui
