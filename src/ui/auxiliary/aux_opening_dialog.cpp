/*
 * Edits one account's year-opening balances split across the codes of a dimension. The constructor
 * builds the grid, loads the split, recording a failure in loaded_, and fills the rows. Each typed
 * balance is parsed and handed to the split, which may refuse it; "确定&Y" and the closing question
 * both save through store(), which first commits any balance still in its editor. edit() is the
 * entry point: it stops on a failed load or a refused account, otherwise runs the dialog modally
 * and returns the stored total.
 */
#include "ui/auxiliary/aux_opening_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <array>

#include "core/ledgerdb/database.h"
#include "ui/ledgerdb/unsaved_changes.h"
#include "ui/ledgerdb/widget_helpers.h"

namespace chenglan::ui {
namespace {

struct WindowNames {
    const char* className;
    const char* title;
};
// namesOf indexes this by the Dimension's numeric value, so the entries must follow the
// enumerators' order.
constexpr std::array<WindowNames, 4> kWindows{{{"Tbmqc", "部门期初"},
                                               {"Txmqc", "项目期初"},
                                               {"Tkhqc", "往来单位期初"},
                                               {"Ttjqc", "统计期初"}}};

const WindowNames& namesOf(Dimension d) {
    return kWindows[static_cast<std::size_t>(d)];
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Zero balances show as empty cells.
QString balanceText(Money m) {
    return m.isZero() ? QString() : qs(m.format("#,##0.00"));
}

// The grid of balances. A balance still in its editor counts when the
// window is confirmed from the keyboard (Alt+Y leaves the focus where it is).
class BalanceGrid : public QTableWidget {
  public:
    using QTableWidget::QTableWidget;
    // Set when a balance was taken: Enter then goes on to the next row.
    bool moveDown = false;
    // Commits the one visible line editor so its text reaches the item and balanceEdited, as an
    // edit ended by Enter would; the NoHint close does not move down.
    void commitOpenEditor() {
        if (state() != EditingState) return;
        // An editor already closed stays hidden until it is deleted.
        for (auto* editor : viewport()->findChildren<QLineEdit*>()) {
            if (!editor->isVisible()) continue;
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
            return;
        }
    }

  protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
        QTableWidget::closeEditor(editor, hint);
        // Only SubmitModelCache, the hint Enter produces, moves on; Tab or a click close with
        // other hints.
        const bool enter = hint == QAbstractItemDelegate::SubmitModelCache;
        if (enter && moveDown && currentRow() + 1 < rowCount())
            setCurrentCell(currentRow() + 1, currentColumn());
        // Cleared on every close, so only the close right after an accepted balance can move down.
        moveDown = false;
    }
};

}  // namespace

AuxOpeningDialog::AuxOpeningDialog(UiContext& ui, Database& db, const AccountSetInfo& info,
                                   Dimension dimension, const std::string& account, int year,
                                   QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db), info_(info) {
    const WindowNames& names = namesOf(dimension);
    setObjectName(QString::fromUtf8(names.className));
    setWindowTitle(QString::fromUtf8(names.title));
    // Set before loading, so the split still names the dimension, account and year when loading
    // throws.
    split_.dimension = dimension;
    split_.account = account;
    split_.year = year;

    header_ = new QLabel(this);
    QFont bold = header_->font();
    bold.setBold(true);
    header_->setFont(bold);
    const std::string nameCaption = std::string(dimensionInfo(dimension).caption) + "名称";
    grid_ = new BalanceGrid(0, ColumnCount, this);
    grid_->setHorizontalHeaderLabels(
        {QStringLiteral("编码"), qs(nameCaption), QStringLiteral("期初余额")});
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setColumnWidth(Code, 90);
    grid_->setColumnWidth(Name, 220);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any key starts editing, so typing a number on a balance begins a new entry; code and name
    // are made read-only in fill().
    grid_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                           QAbstractItemView::EditKeyPressed);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // Enter belongs to the grid: it ends a balance and moves down.
    ok_ = addButton(this, buttons, "确定&Y", false);
    auto* close = addButton(this, buttons, "返回&Esc", false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header_);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    resize(520, 460);

    // A failed load is reported and the dialog is still built; edit() then sees loaded() false and
    // never shows it.
    try {
        split_ = loadAuxOpening(db_, dimension, account, year, ui_.errorSink(this));
    } catch (const std::exception& e) {
        loaded_ = false;
        report("FormShow--", e);
    }
    header_->setText(qs(split_.accountName));
    fill();

    // Connected after the first fill; filling_ also keeps fill() from triggering the handler.
    connect(grid_, &QTableWidget::itemChanged, this, &AuxOpeningDialog::balanceEdited);
    connect(ok_, &QPushButton::clicked, this, &AuxOpeningDialog::confirm);
    connect(close, &QPushButton::clicked, this, &AuxOpeningDialog::reject);
}

void AuxOpeningDialog::fill() {
    // Keeps balanceEdited from taking the new items as typed balances.
    filling_ = true;
    grid_->setRowCount(static_cast<int>(split_.rows.size()));
    for (int row = 0; row < grid_->rowCount(); ++row) {
        const AuxOpeningRow& r = split_.rows[static_cast<std::size_t>(row)];
        auto* code = new QTableWidgetItem(qs(r.code));
        auto* name = new QTableWidgetItem(qs(r.name));
        for (QTableWidgetItem* item : {code, name})
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        auto* balance = new QTableWidgetItem(balanceText(r.balance));
        balance->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid_->setItem(row, Code, code);
        grid_->setItem(row, Name, name);
        grid_->setItem(row, Balance, balance);
    }
    filling_ = false;
    // Starts on the first balance cell so typing goes straight into it.
    if (grid_->rowCount() > 0) grid_->setCurrentCell(0, Balance);
    grid_->setFocus();
}

void AuxOpeningDialog::balanceEdited(QTableWidgetItem* item) {
    // Ignores changes made while filling and any column but the balance.
    if (filling_ || item->column() != Balance) return;
    const int row = item->row();
    AuxOpeningRow& r = split_.rows[static_cast<std::size_t>(row)];
    const Money before = r.balance;
    Money typed;
    // Thousands separators are dropped first, so "1,234.50" is read as 1234.50; a parsed amount
    // then goes to the split, which may still refuse it for that code.
    Outcome taken = readAuxAmount(item->text().remove(QLatin1Char(',')).toStdString(), typed);
    if (taken.ok) taken = split_.setBalance(r.code, typed);
    // Either way the cell is rewritten from the split's stored balance below, so a refused entry
    // reverts to what the split holds.
    if (!taken.ok) ui_.boxes.info(this, qs(taken.message));
    // Only a changed value marks the window modified; retyping the same amount does not.
    if (taken.ok && typed != before) modified_ = true;
    // Keeps setText's own itemChanged from being taken as another edit.
    filling_ = true;
    item->setText(balanceText(r.balance));
    filling_ = false;
    // The next balance is typed without reaching for the mouse.
    static_cast<BalanceGrid*>(grid_)->moveDown = taken.ok;
}

bool AuxOpeningDialog::store() {
    // Catches a balance typed but not yet ended, for example when Alt+Y confirms while the editor
    // is open.
    static_cast<BalanceGrid*>(grid_)->commitOpenEditor();
    try {
        const Outcome saved = saveAuxOpening(db_, info_, split_);
        // A refused save is shown and the dialog stays open with the typed balances.
        if (!saved.ok) {
            ui_.boxes.info(this, qs(saved.message));
            return false;
        }
    } catch (const std::exception& e) {
        report("BitBtn1Click--", e);
        return false;
    }
    modified_ = false;
    // result_ is set only after a successful save; edit() returns it.
    result_ = split_.total();
    return true;
}

void AuxOpeningDialog::confirm() {
    // With no code to split by there is no total to give the account.
    if (split_.rows.empty()) {
        // Calls the base reject directly, skipping the unsaved-changes question of this class's
        // reject().
        QDialog::reject();
        return;
    }
    if (store()) accept();
}

void AuxOpeningDialog::reject() {
    // Committing first lets modified_ count a balance still being typed.
    static_cast<BalanceGrid*>(grid_)->commitOpenEditor();
    // The save callback refuses an empty split and otherwise stores it.
    closeDialogAsking(*this, ui_.boxes, modified_,
                      [this] { return !split_.rows.empty() && store(); });
}

void AuxOpeningDialog::report(const char* handler, const std::exception& e) {
    // The message is the object name, ".", the handler tag and the error text, e.g.
    // "Tbmqc.FormShow--" followed by the error.
    if (ui_.reportError)
        ui_.reportError(this, objectName() + QLatin1Char('.') + QString::fromUtf8(handler) +
                                  QString::fromUtf8(e.what()));
}

std::optional<Money> AuxOpeningDialog::edit(UiContext& ui, Database& db, const AccountSetInfo& info,
                                            Dimension dimension, const std::string& account,
                                            int year, QWidget* parent) {
    AuxOpeningDialog dialog(ui, db, info, dimension, account, year, parent);
    // The constructor already reported the load error, so nothing more is shown here.
    if (!dialog.loaded()) return std::nullopt;
    if (dialog.refusal()) {
        ui.boxes.info(parent, qs(*dialog.refusal()));
        return std::nullopt;
    }
    // Only an accepted dialog yields its total.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.result();
}

}  // namespace chenglan::ui
