#pragma once
// "帐务期初数据" (Tkmqc): the opening balances of one year in a tree of
// accounts, with the foreign-currency and quantity openings and the start of
// the year. The rules and texts live in core/setup/openings.h; these windows
// only show and ask.

#include <QAbstractItemModel>
#include <QDialog>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/setup/openings.h"
#include "core/shell/account_set_info.h"
#include "ui/shell/ui_context.h"

class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeView;

namespace chenglan {
class Database;
}

namespace chenglan::ui {

// The records of an OpeningSet as a tree. Only the editable amount cells of
// detail rows accept edits; an accepted edit goes through the set's
// setAmounts and redraws the row and every ancestor.
class OpeningModel : public QAbstractItemModel {
    Q_OBJECT
  public:
    enum Column {
        Code,
        Name,
        Direction,
        YearOpening,        // 年初余额
        AccumulatedDebit,   // 累计借方金额
        AccumulatedCredit,  // 累计贷方金额
        Opening,            // 期初余额
        Quantity,           // 期初数量
        Auxiliary,
        ColumnCount
    };

    // `quantityFormat` is the configured Countxsw, e.g. "0.00".
    OpeningModel(OpeningSet& set, std::string quantityFormat, QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // An amount as typed: thousands separators allowed, empty = 0.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The position in set.records() behind an index.
    std::optional<std::size_t> recordAt(const QModelIndex& index) const;
    QModelIndex indexOfRecord(std::size_t record, int column = 0) const;
    bool editable(std::size_t record, int column) const;
    // Redraws a record and its ancestors after the set changed them.
    void recordChanged(std::size_t record);
    // Redraws every row after the editing rights changed.
    void rightsChanged();

  signals:
    void refused(const QString& message);
    void failed(const QString& taggedText);

  private:
    QString text(const OpeningRecord& r, int column) const;

    OpeningSet& set_;
    std::string quantityFormat_;
    std::vector<int> rowInParent_;
};

class OpeningWindow : public QDialog {
    Q_OBJECT
  public:
    OpeningWindow(UiContext& ui, Database& db, const Session& session, int year,
                  QWidget* parent = nullptr);
    ~OpeningWindow() override;

    int year() const { return year_; }
    // Empty when the year could not be read.
    const OpeningSet* openings() const { return set_ ? &*set_ : nullptr; }
    QTreeView* tree() const { return tree_; }
    OpeningModel* model() const { return model_; }
    QModelIndex indexOf(std::string_view code, int column = 0) const;
    QLineEdit* locateEdit() const { return locate_; }
    QSpinBox* levelSpin() const { return level_; }
    QPushButton* quantityButton() const { return quantity_; }
    QPushButton* foreignButton() const { return foreign_; }
    QPushButton* startButton() const { return start_; }
    QPushButton* unstartButton() const { return unstart_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* exportButton() const { return export_; }

    // Quick locate: a code or a mnemonic; the row found is expanded to and selected.
    void locate(const QString& entry);
    // Shows the accounts above `level` opened and the others closed.
    void expandToLevel(int level);
    void editQuantity();
    void editForeign();
    // The split by department, project, partner or statistics code (0..3);
    // its total becomes the year opening as if typed.
    void editAuxiliary(int dimension);
    void startYear();
    void unstartYear();
    void save();
    // "用xls打开&X": the stored rows of the year to <program folder>/Temp/temp.xlsx.
    void exportToSpreadsheet();

    // Esc, "返回&Esc" and the title bar: unsaved figures are saved, dropped
    // or kept open as the user answers.
    void reject() override;

  protected:
    void done(int result) override;

  private:
    bool saveQuietly();
    void buildTree();
    std::optional<std::size_t> currentRecord() const;
    void updateButtons();
    void tell(const Outcome& outcome, const QString& caption = {});
    void report(const char* tag, const std::exception& e);

    UiContext& ui_;
    Database& db_;
    AccountSetInfo info_;
    int year_;
    std::string countxsw_ = "0.00";
    std::optional<OpeningSet> set_;
    OpeningModel* model_ = nullptr;
    QTreeView* tree_;
    QLineEdit* locate_;
    QSpinBox* level_;
    QPushButton* quantity_;
    std::vector<QPushButton*> auxiliary_;  // 部门, 项目, 单位, 统计
    QPushButton* foreign_;
    QPushButton* start_;
    QPushButton* unstart_;
    QPushButton* save_;
    QPushButton* export_;
};

// "外币期初": the foreign-currency opening of one account.
class ForeignOpeningDialog : public QDialog {
    Q_OBJECT
  public:
    ForeignOpeningDialog(MessageBoxes& boxes, const OpeningRecord& record, bool accumulatedEditable,
                         QWidget* parent = nullptr);

    QLineEdit* yearOpeningEdit() const { return ncye_; }
    QLineEdit* debitEdit() const { return ljjf_; }
    QLineEdit* creditEdit() const { return ljdf_; }
    QLineEdit* openingEdit() const { return opening_; }
    QPushButton* okButton() const { return ok_; }
    // As typed; empty = 0.
    Money yearOpening() const;
    Money debit() const;
    Money credit() const;
    // Esc and the title bar ask before dropping typed figures; "取消" drops them.
    void reject() override;

  private:
    void updateOpening();

    MessageBoxes& boxes_;
    int direction_;
    QLineEdit* ncye_;
    QLineEdit* ljjf_;
    QLineEdit* ljdf_;
    QLineEdit* opening_;
    QPushButton* ok_;
};

// Menu "科目年初数据": the year selection, then the window for that year,
// modeless and deleted when closed; nullptr when the selection was cancelled.
OpeningWindow* openOpeningBalances(UiContext& ui, Database& db, const Session& session,
                                   QWidget* parent = nullptr);

}  // namespace chenglan::ui
