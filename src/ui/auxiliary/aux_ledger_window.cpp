/*
 * Shows one auxiliary ledger in a book window. run() loads the top list from the dictionary codes
 * or flagged accounts, computes every general or detail row of the query and keeps them;
 * showChosen() filters the kept rows to the chosen code or account, builds the table and sets
 * header, export titles and the empty-reason label. Choosing from the list only refilters the kept
 * rows; no ledger computation runs. In general ledgers a delegate shades alternate blocks from
 * shaded_, which showChosen() rebuilds.
 */
#include "ui/auxiliary/aux_ledger_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "core/auxiliary/code_list.h"

namespace chenglan::ui {

namespace {

// Paints the rows of every other account block on the info background.
class BlockShading : public QStyledItemDelegate {
  public:
    // Keeps a reference to the window's shaded_ vector, so each rebuild by showChosen() takes
    // effect on the next paint without a new delegate.
    BlockShading(const std::vector<bool>& shaded, QColor colour, QObject* parent)
        : QStyledItemDelegate(parent), shaded_(shaded), colour_(colour) {}

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto row = static_cast<std::size_t>(index.row());
        // Rows past the vector's end keep the default background.
        if (row < shaded_.size() && shaded_[row]) option->backgroundBrush = colour_;
    }

  private:
    const std::vector<bool>& shaded_;
    QColor colour_;
};

// A new block starts where the code or the account changes.
std::vector<bool> blockShading(const std::vector<AuxGeneralRow>& rows) {
    std::vector<bool> shaded;
    bool odd = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Codes A, A, B, B, C under one account give false, false, true, true, false; the first
        // block is never shaded.
        if (i > 0 && (rows[i].code != rows[i - 1].code || rows[i].account != rows[i - 1].account))
            odd = !odd;
        shaded.push_back(odd);
    }
    return shaded;
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

AuxLedgerWindow::AuxLedgerWindow(UiContext& ui, Database& db, const Session& session,
                                 const AuxLedgerSource& ledger, QWidget* parent)
    : BookWindow(ui, db, session, qs(ledger.title), qs(ledger.key), ledger.key, parent),
      ledger_(ledger),
      kind_(auxLedgerKind(ledger)),
      listing_(auxLedgerView(ledger)) {
    // "T" plus the report key, such as Tbmzz; choose() prefixes its error reports with this name.
    setObjectName(auxLedgerClass(ledger));
    printButton()->setText(QStringLiteral("打印预览&P"));
    // Printing goes through this window's print(), which adds the three header fields.
    onPrint = [this](GridWindow&) { print(); };

    list_ = new QComboBox(this);
    list_->setMinimumContentsLength(24);
    auto* label = new QLabel(qs(ledger.headerLabel) + QStringLiteral("&L："), this);
    label->setBuddy(list_);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(list_);
    row->addStretch();
    auto* top = static_cast<QVBoxLayout*>(layout());
    // Index 0 puts the list row above everything the base layout already holds.
    top->insertLayout(0, row);
    // Under the header, right above the grid it explains.
    emptyReason_ = new QLabel(this);
    emptyReason_->hide();
    top->insertWidget(2, emptyReason_);
    // activated fires only on a user's choice, not on the setCurrentIndex in run(), so run() sets
    // chosen_ itself.
    connect(list_, &QComboBox::activated, this, &AuxLedgerWindow::choose);

    if (kind_ == AuxLedgerKind::General) {
        // No voucher rows here; the blocks carry the colours, not the rows.
        for (QPushButton* b : findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("显示凭证&V")) b->hide();
        view()->setAlternatingRowColors(false);
        view()->setItemDelegate(
            new BlockShading(shaded_, palette().color(QPalette::ToolTipBase), this));
    }
}

// Everything is computed into locals and only then moved into members, so an exception while
// loading or computing leaves the previous rows, query and list untouched.
void AuxLedgerWindow::run(const AuxLedgerQuery& query, const AuxProgress& progress) {
    Database& db = database();
    std::vector<std::pair<std::string, std::string>> entries;
    // By-code windows list the dimension's dictionary codes; by-account windows list the accounts
    // flagged for it.
    if (listing_ == AuxLedgerView::ByCode)
        for (AuxCode& c : loadAuxCodes(db, query.dimension))
            entries.emplace_back(std::move(c.code), std::move(c.name));
    else
        for (FlaggedAccount& a : accountsFlagged(db, query.dimension))
            entries.emplace_back(std::move(a.code), std::move(a.name));
    std::vector<AuxGeneralRow> general;
    std::vector<AuxDetailRow> detail;
    if (kind_ == AuxLedgerKind::General)
        general = auxGeneralLedger(db, query, progress);
    else
        detail = auxDetailLedger(db, query, progress);

    query_ = query;
    entries_ = std::move(entries);
    general_ = std::move(general);
    detail_ = std::move(detail);
    // The list starts on the first row's code (or account); blank when nothing came out.
    std::optional<std::string> first;
    const bool byCode = listing_ == AuxLedgerView::ByCode;
    if (!general_.empty()) first = byCode ? general_.front().code : general_.front().account;
    // Only the vector matching kind_ can be filled, so at most one of these two lines sets first.
    if (!detail_.empty()) first = byCode ? detail_.front().code : detail_.front().account;
    list_->clear();
    int at = -1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        list_->addItem(qs(entries_[i].first + "-" + entries_[i].second));
        // If the first row's code has no list entry, at stays -1: the list shows blank while
        // chosen_ still filters to that code.
        if (first && entries_[i].first == *first) at = static_cast<int>(i);
    }
    list_->setCurrentIndex(at);
    chosen_ = first;
    // No name when the list has no matching entry, so the header then shows an empty value.
    chosenName_ = at >= 0 ? qs(entries_[static_cast<std::size_t>(at)].second) : QString();
    showChosen();
}

void AuxLedgerWindow::choose(int index) {
    // Ignores indices outside the stored entries, including -1.
    if (index < 0 || index >= static_cast<int>(entries_.size())) return;
    const auto& [code, name] = entries_[static_cast<std::size_t>(index)];
    chosen_ = code;
    chosenName_ = qs(name);
    // chosen_ and chosenName_ are already switched when showChosen() throws; the error is reported
    // under the object name with the .ComboBox1Change-- tag instead of leaving the slot.
    try {
        showChosen();
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, objectName() + QStringLiteral(".ComboBox1Change--") + e.what());
    }
}

template <class Row>
std::vector<Row> AuxLedgerWindow::chosenRows(const std::vector<Row>& all) const {
    // chosen_ is unset only when run() got no rows, so this returns the empty vector as it is.
    if (!chosen_) return all;
    std::vector<Row> out;
    const bool byCode = listing_ == AuxLedgerView::ByCode;
    for (const Row& r : all)
        if ((byCode ? r.code : r.account) == *chosen_) out.push_back(r);
    return out;
}

void AuxLedgerWindow::showChosen() {
    Database& db = database();
    DataTable table;
    if (kind_ == AuxLedgerKind::General) {
        const std::vector<AuxGeneralRow> rows = chosenRows(general_);
        table = auxGeneralLedgerData(db, query_.dimension, listing_, rows);
        // Shading follows the filtered rows by index, as the delegate reads it per grid row.
        shaded_ = blockShading(rows);
    } else {
        table = auxDetailLedgerData(db, query_.dimension, listing_, chosenRows(detail_));
    }
    const QString year = QStringLiteral("%1年").arg(query_.year);
    // Months 1 and 3 give "1月--3月".
    const QString period =
        QStringLiteral("%1月--%2月").arg(query_.firstMonth).arg(query_.lastMonth);
    const QString label = qs(ledger_.headerLabel);
    showEmptyReason(table.rows.empty());
    showBook(std::move(table), year, period, chosenName_);
    // The fields after the grid's columns are for filtering and opening vouchers.
    const std::size_t shown =
        kind_ == AuxLedgerKind::General ? kAuxGeneralGridColumns : kAuxDetailGridColumns;
    // Every column is set on each call, so a column hidden earlier shows again when it falls
    // within the count.
    for (int c = 0; c < model()->columnCount(); ++c)
        view()->setColumnHidden(c, static_cast<std::size_t>(c) >= shown);
    headerLabel()->setText(
        QStringLiteral("会计年度：%1    期间：%2    %3：%4").arg(year, period, label, chosenName_));
    // Row 1: the title in column D; row 2: the three labels and their values.
    setExportTitles(qs(ledger_.excelTitle),
                    {QStringLiteral("会计年度"),
                     year,
                     {},
                     QStringLiteral("期间"),
                     period,
                     {},
                     label,
                     chosenName_},
                    3);
}

void AuxLedgerWindow::showEmptyReason(bool empty) {
    // The label shows only while the table is empty; with rows it is just hidden and keeps its old
    // text.
    emptyReason_->setVisible(empty);
    if (!empty) return;
    // The reason for what the window shows: the chosen code or account.
    AuxLedgerQuery shown = query_;
    // Copies the query and puts the chosen value into its code field, or its account field in
    // by-account windows, so the reason speaks of what was filtered.
    if (chosen_) (listing_ == AuxLedgerView::ByCode ? shown.code : shown.account) = *chosen_;
    emptyReason_->setText(qs(auxLedgerEmptyReason(database(), shown)));
}

// Negative rows, rows past the last shading and every row of a detail window, which never fills
// shaded_, read as unshaded.
bool AuxLedgerWindow::rowShaded(int row) const {
    return row >= 0 && static_cast<std::size_t>(row) < shaded_.size() &&
           shaded_[static_cast<std::size_t>(row)];
}

void AuxLedgerWindow::print() {
    // Prints the table as shown under the report key, with the same three labels and values as the
    // header line.
    printTable(table(), ledger_.key,
               {{"会计年度", yearText().toStdString()},
                {"期间", periodText().toStdString()},
                {ledger_.headerLabel, chosenName_.toStdString()}});
}

}  // namespace chenglan::ui
