/*
 * The detail ledger of an account range is held whole in all_ and shown one account at a time by
 * filtering its rows on the account code. The account tree, filled from the ledger's accounts,
 * picks which account is shown. The older layout's button shows all rows at once. showLedger must
 * come first: it sets the format that decides the shown fields, the print format and the grid
 * name. It also stores all_, which showAccount, showAll and printAll read.
 */
#include "ui/books/detail_ledger_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/books/book_data.h"
#include "core/books/chart_index.h"
#include "core/ledgerdb/book_layouts.h"
#include "ui/books/account_tree.h"

namespace chenglan::ui {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

// For example, format 1 without the account columns gives 14 fields: the four base ones, jfje,
// dfje, jhdmc, ye, then yl4 to yl6. Format 2 gives 12. Any other format gets the amount set.
std::vector<std::string> detailLedgerFields(int format, bool withAccount) {
    std::vector<std::string> f{"rq", "pzbh", "pzzy", "dfkm"};
    if (withAccount) f.insert(f.begin(), {"itembm", "kmmc"});
    if (format == 2) {
        f.insert(f.end(), {"hl", "wbjf", "jfje", "wbdf", "dfje", "jhdmc", "wbye", "ye"});
        return f;
    }
    f.insert(f.end(), {"jfje", "dfje", "jhdmc", "ye"});
    if (format == 1) f.insert(f.end(), {"yl4", "yl1", "yl5", "yl2", "yl3", "yl6"});
    return f;
}

QString detailLedgerGridName(int format, bool oldLayout) {
    // Formats other than 1 and 2 fall back to "mxzje", e.g. format 1 in the older layout gives
    // "oldmxzsl".
    const char* section = format == 2 ? "mxzwb" : format == 1 ? "mxzsl" : "mxzje";
    return (oldLayout ? QStringLiteral("old") : QString()) + QLatin1String(section);
}

DetailLedgerWindow::DetailLedgerWindow(UiContext& ui, Database& db, const Session& session,
                                       bool oldLayout, QWidget* parent)
    : BookWindow(ui, db, session, QStringLiteral("三栏明细帐"), detailLedgerGridName(0, oldLayout),
                 oldLayout ? "oldmxz" : "mxz", parent),
      old_(oldLayout) {
    setObjectName(oldLayout ? QStringLiteral("Toldmxz") : QStringLiteral("Tmxz"));
    // The account field; the button beside it opens and closes the tree.
    account_ = new QLineEdit(this);
    account_->setReadOnly(true);
    treeButton_ = new QToolButton(this);
    treeButton_->setText(QStringLiteral("…"));
    treeButton_->setCheckable(true);
    auto* label = new QLabel(QStringLiteral("科目&K："), this);
    label->setBuddy(treeButton_);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(account_, 1);
    row->addWidget(treeButton_);
    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    tree_->setMaximumHeight(220);
    tree_->hide();
    // This relies on BookWindow's layout being a QVBoxLayout. The account row goes at index 1 and
    // the hidden tree at index 2.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->insertLayout(1, row);
    layout->insertWidget(2, tree_);
    connect(treeButton_, &QToolButton::toggled, this, [this](bool open) {
        tree_->setVisible(open);
        if (open) tree_->setFocus();
    });
    // A double click or Enter picks the account.
    connect(tree_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { pick(item); });

    auto* printAll = new QPushButton(QStringLiteral("全部打印&O"), this);
    printAll->setAutoDefault(false);
    // "全部打印&O" sits right after the print button.
    buttonRow()->insertWidget(buttonRow()->indexOf(printButton()) + 1, printAll);
    connect(printAll, &QPushButton::clicked, this, &DetailLedgerWindow::printAll);
    if (old_) {
        auto* all = new QPushButton(QStringLiteral("列出全部&A"), this);
        all->setAutoDefault(false);
        buttonRow()->insertWidget(1, all);
        connect(all, &QPushButton::clicked, this, &DetailLedgerWindow::showAll);
    }
}

void DetailLedgerWindow::showLedger(const DetailLedger& ledger, int format, const QString& yearText,
                                    const QString& periodText) {
    format_ = format;
    setPrintFormat(std::string(format == 2   ? kForeignFormat
                               : format == 1 ? kQuantityFormat
                                             : kAmountFormat));
    // all_ keeps every row of the range, and the grid is first shown with none of them.
    all_ = bookData(ledger.rows);
    // Shown before the widths are exchanged, so that the old section gets the
    // widths of the columns it was saved from.
    BookWindow::showBook(DataTable{all_.columns, {}}, yearText, periodText);
    setGridName(detailLedgerGridName(format, old_));
    fillTree(ledger.accounts);
    // With no accounts in the ledger, the grid stays empty.
    if (!ledger.accounts.empty()) showAccount(ledger.accounts.front().code);
}

void DetailLedgerWindow::fillTree(const std::vector<RangeAccount>& accounts) {
    fillAccountTree(tree_, accounts, "-");
    tree_->expandAll();
}

void DetailLedgerWindow::pick(QTreeWidgetItem* item) {
    if (!item) return;
    showAccount(accountCodeOf(item));
    // Unchecking the button hides the tree through the toggled handler.
    treeButton_->setChecked(false);
    view()->setFocus();
}

// The shown name is the kmmc_long cell of the account's first row. On false, the shown account,
// field and grid stay as they were.
bool DetailLedgerWindow::showAccount(const std::string& code) {
    const int codeColumn = all_.columnIndex("itembm");
    const int longColumn = all_.columnIndex("kmmc_long");
    DataTable one{all_.columns, {}};
    for (const auto& row : all_.rows)
        if (cellText(row[static_cast<std::size_t>(codeColumn)]) == code) one.rows.push_back(row);
    std::string longName;
    if (!one.rows.empty()) {
        longName = cellText(one.rows.front()[static_cast<std::size_t>(longColumn)]);
    } else {
        // An account left out for want of movements: its name from the chart.
        try {
            const ChartIndex chart = ChartIndex::load(database());
            const IndexedAccount* a = chart.find(code);
            if (!a) return false;
            longName = a->longName;
        } catch (const std::exception&) {
            return false;
        }
    }
    shown_ = code;
    account_->setText(qs(longName));
    // The year and period captions stored by showLedger are reused.
    showBook(std::move(one), yearText(), periodText(), qs(longName));
    showFields(detailLedgerFields(format_, false));
    return true;
}

void DetailLedgerWindow::showAll() {
    shown_.clear();
    account_->setText(QStringLiteral("全部"));
    showBook(all_, yearText(), periodText(), QStringLiteral("全部"));
    // The field list adds the code and name columns.
    showFields(detailLedgerFields(format_, true));
}

void DetailLedgerWindow::printAll() {
    // The whole range prints under the print source of the layout.
    printTable(all_, old_ ? "oldmxz1" : "mxz1");
}

}  // namespace chenglan::ui
