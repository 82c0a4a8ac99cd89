/*
 * Edits one year's opening balances as a tree of accounts with amount columns. OpeningModel adapts
 * an OpeningSet to Qt: each index carries the record's position in the set's records as its
 * internal id. Edits go through setAmounts, after which the edited row and every row above it are
 * repainted. OpeningWindow loads the set, builds a tree made for keyboard entry (OpeningTree,
 * OpeningDelegate, AmountEdit), and runs the quantity, auxiliary and foreign dialogs, saving,
 * starting and unstarting the year, and spreadsheet export. openOpeningBalances asks for the year
 * first and opens a window that deletes itself on close.
 */
#include "ui/setup/opening_window.h"

#include "ui/ledgerdb/unsaved_changes.h"
#include "ui/ledgerdb/widget_helpers.h"

#include <QBrush>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "core/ledgerdb/grid_export.h"
#include "core/ledgerdb/report_compose.h"
#include "core/shell/ini_file.h"
#include "core/shell/settings.h"
#include "ui/setup/opening_year_dialog.h"
#include "ui/setup/quantity_dialog.h"

namespace chenglan::ui {

namespace {

// This is the section under which the tree's column widths are read from and written to the
// configuration file.
constexpr const char* kGridName = "kmqc";
constexpr const char* kAmountFormat = "#,##0.00";
constexpr const char* kMsgFullWidthDash = "请关闭中文输入法后再输入负号";

// Read-only cells of detail rows, and whole rows of accounts with children.
const QColor kReadOnlyShade(0xEC, 0xF0, 0xF5);
const QColor kParentShade(0xF6, 0xF1, 0xE2);

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// A zero figure shows as an empty cell, so only non-zero figures appear.
QString amountText(Money m) {
    return m.isZero() ? QString() : qs(m.format(kAmountFormat));
}

// Empty text counts as zero; anything unreadable is nullopt.
std::optional<Money> typedAmount(QString text) {
    // Thousands separators are dropped first, so "1,234.50" parses as 1234.50.
    text = text.remove(QLatin1Char(',')).trimmed();
    if (text.isEmpty()) return Money();
    return Money::parse(text.toStdString());
}

// This relies on the four amount columns running contiguously in the column enum, from YearOpening
// to Opening.
bool isAmountColumn(int column) {
    return column >= OpeningModel::YearOpening && column <= OpeningModel::Opening;
}

// The pattern allows up to thirteen digits, then an optional point with up to two decimals, and a
// leading minus only when signedAmount is set. Partial text such as "12." or "-" still passes
// while typing.
QRegularExpressionValidator* amountValidator(bool signedAmount, QObject* parent) {
    // Thirteen integer digits keep every figure and its roll-up far from the
    // limits of Money.
    const QString pattern = QStringLiteral("%1\\d{0,13}(\\.\\d{0,2})?")
                                .arg(signedAmount ? QStringLiteral("-?") : QString());
    return new QRegularExpressionValidator(QRegularExpression(pattern), parent);
}

// The two code points are the em dash and the full-width hyphen-minus.
bool isFullWidthDash(const QString& text) {
    return text.contains(QChar(0x2014)) || text.contains(QChar(0xFF0D));
}

// Returns true when every character is below space or is DEL, as in the text of Backspace, Enter
// or Ctrl combinations; such keys reach the line edit unfiltered. Empty text also counts as
// control text.
bool isControlText(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F) return false;
    return true;
}

// Editor of the amount cells: digits, ".", "-" and the editing keys. A dash
// typed through a Chinese input method looks like a minus sign but is not
// read as one, so it is refused with a hint rather than ignored.
class AmountEdit : public QLineEdit {
  public:
    AmountEdit(std::function<void()> dashRefused, QWidget* parent)
        : QLineEdit(parent), dashRefused_(std::move(dashRefused)) {
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setValidator(amountValidator(true, this));
    }

  protected:
    // Keys without text (arrows, Home), control characters, and digits, points and minus signs go
    // to QLineEdit, where the validator still decides. Any other character is swallowed, and the
    // hint appears only for a full-width dash.
    void keyPressEvent(QKeyEvent* e) override {
        const QString text = e->text();
        if (text.isEmpty() || isControlText(text) || accepted(text)) {
            QLineEdit::keyPressEvent(e);
            return;
        }
        if (isFullWidthDash(text) && dashRefused_) dashRefused_();
        e->accept();
    }
    // Committed input-method text is filtered the same way. A refused commit is replaced by an
    // empty event, so the preedit text is cleared and nothing is inserted.
    void inputMethodEvent(QInputMethodEvent* e) override {
        const QString text = e->commitString();
        if (text.isEmpty() || accepted(text)) {
            QLineEdit::inputMethodEvent(e);
            return;
        }
        if (isFullWidthDash(text) && dashRefused_) dashRefused_();
        QInputMethodEvent nothing;
        QLineEdit::inputMethodEvent(&nothing);
    }

  private:
    static bool accepted(const QString& text) {
        for (QChar c : text)
            if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char('.') &&
                c != QLatin1Char('-'))
                return false;
        return true;
    }

    std::function<void()> dashRefused_;
};

// Amount editors for the editable cells, and a slightly darker shade on
// alternate rows so that shaded rows still alternate.
class OpeningDelegate : public QStyledItemDelegate {
  public:
    OpeningDelegate(std::function<void()> dashRefused, QObject* parent)
        : QStyledItemDelegate(parent), dashRefused_(std::move(dashRefused)) {}

    // Every cell gets an AmountEdit. Only editable cells ever open one, and flags makes only
    // YearOpening and the two accumulated columns editable.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        return new AmountEdit(dashRefused_, parent);
    }
    // The editor receives EditRole, the plain figure without separators. setModelData hands the
    // text back unparsed, and OpeningModel::setData parses it.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
    }

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // The cell under the keyboard cursor stands out of its selected row.
        if (option->state.testFlag(QStyle::State_HasFocus) &&
            option->state.testFlag(QStyle::State_Selected) && index.column() > 0) {
            option->state.setFlag(QStyle::State_Selected, false);
            option->backgroundBrush = QColor(0xFF, 0xF4, 0xC2);
            return;
        }
        // darker(104) divides the shade's brightness by 1.04, so alternate rows stay
        // distinguishable even where a row is shaded.
        if (option->features.testFlag(QStyleOptionViewItem::Alternate) &&
            option->backgroundBrush.style() != Qt::NoBrush)
            option->backgroundBrush = option->backgroundBrush.color().darker(104);
    }

  private:
    std::function<void()> dashRefused_;
};

// The tree of the window, moved through like a sheet of figures: Tab goes to
// the next amount cell that takes input (on to the next row after the last),
// Left and Right step across the amount columns, and typed keys never jump
// to another row by its text once the cursor is in the figures.
class OpeningTree : public QTreeView {
  public:
    using QTreeView::QTreeView;

    // From the Direction column rightward, typed text never searches for a row, so a digit can
    // start editing instead. In the code and name columns, the normal row search applies.
    void keyboardSearch(const QString& search) override {
        if (currentIndex().column() >= OpeningModel::Direction) return;
        QTreeView::keyboardSearch(search);
    }

  protected:
    // Tab and Shift+Tab arrive here as MoveNext and MovePrevious and jump to the next editable
    // amount cell. When no such cell exists, Qt's own move applies.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        const QModelIndex current = currentIndex();
        if (!current.isValid()) return QTreeView::moveCursor(action, modifiers);
        const int column = current.column();
        const bool inFigures = column >= kFirstFigure && column <= kLastFigure;
        switch (action) {
            case MoveNext:
            case MovePrevious:
                if (QModelIndex next = nextInput(current, action == MoveNext); next.isValid())
                    return next;
                break;
            case MoveRight:
                // Right stops at Opening, the last figure column, rather than leaving the figures.
                if (inFigures) return current.siblingAtColumn(std::min(column + 1, kLastFigure));
                // In the code column Right still opens a closed branch first.
                if (column < kFirstFigure && (!model()->hasChildren(current.siblingAtColumn(0)) ||
                                              isExpanded(current.siblingAtColumn(0))))
                    return current.siblingAtColumn(kFirstFigure);
                break;
            case MoveLeft:
                if (inFigures)
                    return current.siblingAtColumn(column == kFirstFigure ? 0 : column - 1);
                break;
            default:
                break;
        }
        return QTreeView::moveCursor(action, modifiers);
    }

  private:
    static constexpr int kFirstFigure = OpeningModel::YearOpening;
    static constexpr int kLastFigure = OpeningModel::Opening;

    // The next (or previous) amount cell that takes input, in reading order
    // over the rows shown; invalid when there is none.
    QModelIndex nextInput(const QModelIndex& from, bool forward) const {
        const int step = forward ? 1 : -1;
        QModelIndex row = from;
        int column = from.column() + step;
        while (row.isValid()) {
            for (; column >= 0 && column < OpeningModel::ColumnCount; column += step) {
                const QModelIndex cell = row.siblingAtColumn(column);
                if (column >= kFirstFigure && column <= OpeningModel::AccumulatedCredit &&
                    cell.flags().testFlag(Qt::ItemIsEditable))
                    return cell;
            }
            row = forward ? indexBelow(row) : indexAbove(row);
            column = forward ? 0 : OpeningModel::ColumnCount - 1;
        }
        return {};
    }
};

QLabel* label(const char* text, QWidget* parent) {
    return new QLabel(QString::fromUtf8(text), parent);
}

}  // namespace

// ---- OpeningModel ----

OpeningModel::OpeningModel(OpeningSet& set, std::string quantityFormat, QObject* parent)
    : QAbstractItemModel(parent), set_(set), quantityFormat_(std::move(quantityFormat)) {
    // rowInParent_ maps each record to its row among its siblings, so that parent and
    // indexOfRecord can build an index from a record number alone. Top nodes get their position in
    // topNodes; every other record gets its position in its parent's children.
    const auto& records = set_.records();
    rowInParent_.assign(records.size(), 0);
    for (std::size_t i = 0; i < set_.topNodes().size(); ++i)
        rowInParent_[set_.topNodes()[i]] = static_cast<int>(i);
    for (const OpeningRecord& r : records)
        for (std::size_t i = 0; i < r.children.size(); ++i)
            rowInParent_[r.children[i]] = static_cast<int>(i);
}

// The internal id is the record's position in set_.records(). Only column 0 of a row has children,
// and rows past the sibling count give an invalid index.
QModelIndex OpeningModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= ColumnCount) return {};
    const std::vector<std::size_t>* siblings = &set_.topNodes();
    if (parent.isValid()) {
        if (parent.column() != 0) return {};
        siblings = &set_.records()[parent.internalId()].children;
    }
    if (row >= static_cast<int>(siblings->size())) return {};
    return createIndex(row, column, static_cast<quintptr>((*siblings)[row]));
}

// A negative parentIndex marks a top node, whose parent is the invalid root index.
QModelIndex OpeningModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) return {};
    const int parent = set_.records()[child.internalId()].parentIndex;
    if (parent < 0) return {};
    return createIndex(rowInParent_[parent], 0, static_cast<quintptr>(parent));
}

int OpeningModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return static_cast<int>(set_.topNodes().size());
    if (parent.column() != 0) return 0;
    return static_cast<int>(set_.records()[parent.internalId()].children.size());
}

int OpeningModel::columnCount(const QModelIndex&) const {
    return ColumnCount;
}

// Indexes from other models are refused, because their internal ids would not be record numbers.
std::optional<std::size_t> OpeningModel::recordAt(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this) return std::nullopt;
    return static_cast<std::size_t>(index.internalId());
}

// Builds an index directly, without walking the tree. Record numbers beyond the table give an
// invalid index.
QModelIndex OpeningModel::indexOfRecord(std::size_t record, int column) const {
    if (record >= rowInParent_.size()) return {};
    return createIndex(rowInParent_[record], column, static_cast<quintptr>(record));
}

// Only leaf rows take figures, and only in the columns the set's rights open. YearOpening follows
// rights.yearOpening and both accumulated columns follow rights.accumulated; every other column is
// read-only.
bool OpeningModel::editable(std::size_t record, int column) const {
    if (!set_.records()[record].isLeaf()) return false;
    const OpeningRights rights = set_.rights();
    if (column == YearOpening) return rights.yearOpening;
    if (column == AccumulatedDebit || column == AccumulatedCredit) return rights.accumulated;
    return false;
}

QString OpeningModel::text(const OpeningRecord& r, int column) const {
    switch (column) {
        case Code:
            return qs(r.code);
        case Name:
            return qs(r.name);
        case Direction:
            return QString::fromUtf8(r.directionText());
        case YearOpening:
            return amountText(r.ncye);
        case AccumulatedDebit:
            return amountText(r.ljjf);
        case AccumulatedCredit:
            return amountText(r.ljdf);
        case Opening:
            return amountText(r.opening);
        case Quantity:
            // A zero quantity shows empty. Otherwise the configured quantity format is prefixed
            // with "#,##" to group thousands.
            return r.quantity == 0 ? QString()
                                   : qs(formatNumber(r.quantity, "#,##" + quantityFormat_));
        case Auxiliary:
            return qs(r.auxiliary);
        default:
            return {};
    }
}

QVariant OpeningModel::data(const QModelIndex& index, int role) const {
    const auto record = recordAt(index);
    if (!record) return {};
    const OpeningRecord& r = set_.records()[*record];
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
            return text(r, column);
        case Qt::EditRole: {
            // The editor gets the plain figure, without separators.
            if (!isAmountColumn(column)) return text(r, column);
            // Opening is never editable, but its plain figure is still returned here for any
            // caller that asks for EditRole.
            const Money m = column == YearOpening         ? r.ncye
                            : column == AccumulatedDebit  ? r.ljjf
                            : column == AccumulatedCredit ? r.ljdf
                                                          : r.opening;
            return m.isZero() ? QString() : qs(m.toString());
        }
        case Qt::TextAlignmentRole:
            if (isAmountColumn(column) || column == Quantity)
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            if (column == Direction) return QVariant::fromValue(Qt::AlignCenter);
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        // Parent rows are shaded as a whole. In leaf rows each cell that takes no input is shaded,
        // so the shading follows the rights.
        case Qt::BackgroundRole:
            if (!r.isLeaf()) return QBrush(kParentShade);
            if (!editable(*record, column)) return QBrush(kReadOnlyShade);
            return {};
        case Qt::FontRole:
            // Top-level accounts are shown in bold.
            if (r.parentIndex < 0) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        default:
            return {};
    }
}

QVariant OpeningModel::headerData(int section, Qt::Orientation o, int role) const {
    static const char* const captions[] = {"科目编码", "科目名称",     "方向",
                                           "年初余额", "累计借方金额", "累计贷方金额",
                                           "期初余额", "期初数量",     "辅助核算"};
    // Captions follow the order of the column enum; sections outside the column range and vertical
    // headers get nothing.
    if (o != Qt::Horizontal || section < 0 || section >= ColumnCount) return {};
    if (role == Qt::DisplayRole) return QString::fromUtf8(captions[section]);
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags OpeningModel::flags(const QModelIndex& index) const {
    const auto record = recordAt(index);
    if (!record) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable(*record, index.column())) f |= Qt::ItemIsEditable;
    return f;
}

// Parses the typed text, replaces one of the three figures and sends all three to setAmounts.
// Unreadable text is refused silently. A refusal by the rules emits refused with the set's
// message, and an exception emits failed with the form tag; in both cases the cell keeps its old
// figure.
bool OpeningModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const auto record = recordAt(index);
    if (!record || role != Qt::EditRole || !editable(*record, index.column())) return false;
    const auto amount = typedAmount(value.toString());
    if (!amount) return false;
    const OpeningRecord& r = set_.records()[*record];
    Money ncye = r.ncye, ljjf = r.ljjf, ljdf = r.ljdf;
    if (index.column() == YearOpening) ncye = *amount;
    if (index.column() == AccumulatedDebit) ljjf = *amount;
    if (index.column() == AccumulatedCredit) ljdf = *amount;
    try {
        const Outcome done = set_.setAmounts(r.code, ncye, ljjf, ljdf);
        if (!done.ok) {
            emit refused(qs(done.message));
            return false;
        }
    } catch (const std::exception& e) {
        emit failed(QStringLiteral("Tkmqc.ChangeEdited:") + QString::fromUtf8(e.what()));
        return false;
    }
    // The edited row and each row above it are repainted, since the set may have changed their
    // figures too.
    recordChanged(*record);
    return true;
}

// Walks from the record up through parentIndex to the top, emitting a full-row dataChanged for
// each.
void OpeningModel::recordChanged(std::size_t record) {
    for (int r = static_cast<int>(record); r >= 0; r = set_.records()[r].parentIndex)
        emit dataChanged(indexOfRecord(r, 0), indexOfRecord(r, ColumnCount - 1));
}

// Editability and shading depend on the rights, so every row is repainted: first the top rows as
// one range, then the children of each non-leaf record.
void OpeningModel::rightsChanged() {
    const auto& records = set_.records();
    // An empty set has no top row to form a range from.
    if (!set_.topNodes().empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].isLeaf()) continue;
        const QModelIndex parent = indexOfRecord(i);
        emit dataChanged(index(0, 0, parent), index(rowCount(parent) - 1, ColumnCount - 1, parent));
    }
}

// ---- OpeningWindow ----

OpeningWindow::OpeningWindow(UiContext& ui, Database& db, const Session& session, int year,
                             QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db), info_(session.info), year_(year) {
    setObjectName(QStringLiteral("Tkmqc"));
    setWindowTitle(QStringLiteral("帐务期初数据"));
    try {
        // The quantity format is read once here; the model and the quantity dialog both use this
        // copy.
        countxsw_ = readSettings(IniFile::load(ui_.home.configFile())).countxsw;
    } catch (const std::exception&) {
        // An unreadable configuration leaves the default quantity format.
    }

    locate_ = new QLineEdit(this);
    locate_->setFixedWidth(150);
    auto* hint = label("(输入科目编码或者助记码,按回车快速定位)", this);
    locate_->setToolTip(QStringLiteral("Ctrl+F"));
    hint->setStyleSheet(QStringLiteral("color: #606060;"));
    level_ = new QSpinBox(this);
    level_->setRange(1, 6);
    level_->setValue(1);
    auto* top = new QHBoxLayout;
    top->addWidget(label("快速定位", this));
    top->addWidget(locate_);
    top->addWidget(hint);
    top->addStretch();
    top->addWidget(label("展开到", this));
    top->addWidget(level_);
    top->addWidget(label("级科目", this));

    tree_ = new OpeningTree(this);
    tree_->setTabKeyNavigation(true);
    tree_->setAlternatingRowColors(true);
    tree_->setUniformRowHeights(true);
    tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any key starts editing an editable cell, so typing a figure replaces it directly. Whole rows
    // are selected, and the delegate marks the focused cell inside that row.
    tree_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // When a full-width dash is refused in a cell, the delegate's hint is shown through this
    // window's message boxes.
    tree_->setItemDelegate(new OpeningDelegate(
        [this] { ui_.boxes.info(this, QString::fromUtf8(kMsgFullWidthDash)); }, tree_));
    tree_->header()->setStretchLastSection(true);
    tree_->header()->setDefaultAlignment(Qt::AlignCenter);

    auto* buttons = new QHBoxLayout;
    quantity_ = addButton(this, buttons, "数量&N", false);
    // The four auxiliary buttons are kept in order. Their index is passed to editAuxiliary as the
    // Dimension, and updateButtons matches it against the captions in its carried list.
    for (const char* text : {"部门期初&B", "项目期初&X", "单位期初&D", "统计期初&T"})
        auxiliary_.push_back(addButton(this, buttons, text, false));
    foreign_ = addButton(this, buttons, "外币期初&W", false);
    buttons->addStretch();
    start_ = addButton(this, buttons, "启用&P", false);
    unstart_ = addButton(this, buttons, "反启用&F", false);
    save_ = addButton(this, buttons, "保存&S", false);
    export_ = addButton(this, buttons, "用xls打开&X", false);
    auto* close = addButton(this, buttons, "返回&Esc", false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(tree_, 1);
    layout->addLayout(buttons);
    resize(1140, 620);

    // If loading fails, set_ stays empty and the window still opens with an empty tree.
    // updateButtons then disables the buttons that need a loaded year.
    try {
        set_.emplace(OpeningSet::load(db, session.info, year, ui_.errorSink(this)));
    } catch (const std::exception& e) {
        report("Tkmqc.FormShow--", e);
    }
    buildTree();

    connect(quantity_, &QPushButton::clicked, this, &OpeningWindow::editQuantity);
    connect(foreign_, &QPushButton::clicked, this, &OpeningWindow::editForeign);
    for (int i = 0; i < static_cast<int>(auxiliary_.size()); ++i)
        connect(auxiliary_[i], &QPushButton::clicked, this, [this, i] { editAuxiliary(i); });
    connect(start_, &QPushButton::clicked, this, &OpeningWindow::startYear);
    connect(unstart_, &QPushButton::clicked, this, &OpeningWindow::unstartYear);
    connect(save_, &QPushButton::clicked, this, &OpeningWindow::save);
    connect(export_, &QPushButton::clicked, this, &OpeningWindow::exportToSpreadsheet);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(locate_, &QLineEdit::returnPressed, this, [this] { locate(locate_->text()); });
    // Back to 快速定位 from anywhere in the window.
    auto* toLocate = new QShortcut(QKeySequence::Find, this);
    connect(toLocate, &QShortcut::activated, this, [this] {
        locate_->setFocus(Qt::ShortcutFocusReason);
        locate_->selectAll();
    });
    connect(level_, &QSpinBox::valueChanged, this, &OpeningWindow::expandToLevel);
    updateButtons();
}

OpeningWindow::~OpeningWindow() = default;

// Without a set, no model is installed, but the column widths are still applied: the defaults
// first, then any stored in the kmqc section.
void OpeningWindow::buildTree() {
    if (set_) {
        model_ = new OpeningModel(*set_, countxsw_, this);
        tree_->setModel(model_);
        connect(model_, &OpeningModel::refused, this,
                [this](const QString& message) { ui_.boxes.info(this, message); });
        connect(model_, &OpeningModel::failed, this, [this](const QString& text) {
            if (ui_.reportError) ui_.reportError(this, text);
        });
        // The selection model exists only once a model is set, which is why this connection is
        // made here.
        connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
                &OpeningWindow::updateButtons);
        // A click on the quantity of a quantity account opens its dialog.
        connect(tree_, &QTreeView::clicked, this, [this](const QModelIndex& index) {
            if (index.column() == OpeningModel::Quantity && quantity_->isEnabled()) editQuantity();
        });
    }
    // One default width for each column, in column order.
    static const int widths[] = {110, 190, 44, 115, 115, 115, 115, 80, 150};
    for (int i = 0; i < OpeningModel::ColumnCount; ++i) tree_->setColumnWidth(i, widths[i]);
    try {
        const IniFile ini = IniFile::load(ui_.home.configFile());
        for (int i = 0; i < OpeningModel::ColumnCount; ++i)
            tree_->setColumnWidth(i, ini.getInt(kGridName, "Column" + std::to_string(i) + "Width",
                                                tree_->columnWidth(i)));
    } catch (const std::exception&) {
        // Widths are a convenience; a broken file leaves the defaults.
    }
}

// Unsaved figures go through mayClose, with saveQuietly as its save step. Unless mayClose allows
// the close, the window stays open.
void OpeningWindow::reject() {
    const bool unsaved = set_ && set_->modified();
    if (!mayClose(ui_.boxes, this, unsaved, [this] { return saveQuietly(); })) return;
    QDialog::reject();
}

// Calls tell only when the save is refused, and returns whether the save succeeded. An exception
// is reported and counts as a failure.
bool OpeningWindow::saveQuietly() {
    try {
        const Outcome saved = set_->save(false);
        if (!saved.ok) tell(saved);
        return saved.ok;
    } catch (const std::exception& e) {
        report("Tkmqc.saveBtnClick--", e);
        return false;
    }
}

// Each way of closing passes through done, so the column widths are written back here. A failure
// to write them is ignored.
void OpeningWindow::done(int result) {
    try {
        updateIniFile(ui_.home.configFile(), [this](IniFile& ini) {
            for (int i = 0; i < OpeningModel::ColumnCount; ++i)
                ini.setInt(kGridName, "Column" + std::to_string(i) + "Width",
                           tree_->columnWidth(i));
        });
    } catch (const std::exception&) {
    }
    QDialog::done(result);
}

void OpeningWindow::report(const char* tag, const std::exception& e) {
    if (ui_.reportError)
        ui_.reportError(this, QString::fromUtf8(tag) + QString::fromUtf8(e.what()));
}

// An empty message shows nothing. Without a caption the box is ui_.boxes.info; with one it is
// information under that caption.
void OpeningWindow::tell(const Outcome& outcome, const QString& caption) {
    if (outcome.message.empty()) return;
    if (caption.isEmpty())
        ui_.boxes.info(this, qs(outcome.message));
    else
        ui_.boxes.information(this, qs(outcome.message), caption);
}

QModelIndex OpeningWindow::indexOf(std::string_view code, int column) const {
    if (!set_) return {};
    const OpeningRecord* r = set_->find(code);
    if (!r) return {};
    // The record number is the pointer's offset into records(), which requires find to return an
    // element of that vector.
    return model_->indexOfRecord(static_cast<std::size_t>(r - set_->records().data()), column);
}

std::optional<std::size_t> OpeningWindow::currentRecord() const {
    if (!model_) return std::nullopt;
    return model_->recordAt(tree_->currentIndex());
}

// The quantity, auxiliary and foreign buttons need the current row's year-opening cell to be
// editable, plus the right kind of account: a quantity account, an auxiliary text containing the
// dimension's caption, or one containing 外币. Start and save need a loaded year that is not
// started; unstart needs a started one.
void OpeningWindow::updateButtons() {
    const bool loaded = set_.has_value();
    const bool started = loaded && set_->started();
    const auto record = currentRecord();
    const OpeningRecord* r = record ? &set_->records()[*record] : nullptr;
    // The openings of a row follow the editability of its year-opening cell.
    const bool open = r && model_->editable(*record, OpeningModel::YearOpening);
    quantity_->setEnabled(open && r->quantityAccount);
    static const char* const carried[] = {"部门", "项目", "单位", "统计"};
    for (std::size_t i = 0; i < auxiliary_.size(); ++i)
        auxiliary_[i]->setEnabled(open && ui_.editAuxOpening &&
                                  r->auxiliary.find(carried[i]) != std::string::npos);
    foreign_->setEnabled(open && r->auxiliary.find("外币") != std::string::npos);
    start_->setEnabled(loaded && !started);
    save_->setEnabled(loaded && !started);
    unstart_->setEnabled(started);
    export_->setEnabled(loaded);
}

// set_->locate turns the entry into an account code, and unknown entries do nothing. Ancestors are
// expanded before selecting, so the found row is visible.
void OpeningWindow::locate(const QString& entry) {
    if (!set_) return;
    try {
        const auto code = set_->locate(entry.trimmed().toStdString());
        if (!code) return;
        // The cursor lands where the figures are typed.
        const QModelIndex found = indexOf(*code, OpeningModel::YearOpening);
        for (QModelIndex p = found.parent(); p.isValid(); p = p.parent()) tree_->expand(p);
        tree_->setCurrentIndex(found);
        tree_->scrollTo(found);
        tree_->setFocus();
    } catch (const std::exception& e) {
        report("Tkmqc.QuickLocate--", e);
    }
}

// A parent is expanded when its level is below the chosen one. For example, if top accounts are
// level 1, choosing 3 expands levels 1 and 2 and so shows accounts down to level 3; choosing 1
// collapses every branch.
void OpeningWindow::expandToLevel(int level) {
    if (!set_) return;
    const auto& records = set_->records();
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].isLeaf()) continue;
        tree_->setExpanded(model_->indexOfRecord(i), records[i].level < level);
    }
}

void OpeningWindow::editQuantity() {
    const auto record = currentRecord();
    if (!record) return;
    // r is a copy of the record as it stood before the dialog.
    const OpeningRecord r = set_->records()[*record];
    try {
        // The dialog starts from the stored quantity and opening amount. Its price decimals are
        // derived from the quantity format.
        QuantityDialog dialog(ui_, startOpeningQuantity(db_, r.code, r.quantity, r.opening),
                              priceDecimals(countxsw_), this);
        if (dialog.exec() != QDialog::Accepted) return;
        // "确定(&Y)" takes only an amount in cents.
        const std::optional<Money> amount = dialog.amount();
        if (!amount) return;
        const Outcome done = set_->setQuantityOpening(r.code, *amount, dialog.quantity());
        if (!done.ok) tell(done);
        model_->recordChanged(*record);
    } catch (const std::exception& e) {
        report("Tkmqc.slBtnClick--", e);
    }
}

void OpeningWindow::editForeign() {
    const auto record = currentRecord();
    if (!record) return;
    const OpeningRecord r = set_->records()[*record];
    // The accumulated foreign figures are editable only when the set's rights open the accumulated
    // columns.
    ForeignOpeningDialog dialog(ui_.boxes, r, set_->rights().accumulated, this);
    if (dialog.exec() != QDialog::Accepted) return;
    try {
        // The tree has no foreign column, so nothing is repainted after this.
        tell(set_->setForeign(r.code, dialog.yearOpening(), dialog.debit(), dialog.credit()));
    } catch (const std::exception& e) {
        report("Tkmqc.wbBtnClick--", e);
    }
}

void OpeningWindow::editAuxiliary(int dimension) {
    const auto record = currentRecord();
    if (!record || !ui_.editAuxOpening) return;
    const OpeningRecord r = set_->records()[*record];
    try {
        // The auxiliary editor returns a total, or nothing when cancelled. The total becomes the
        // year opening, and the accumulated figures are kept as they were.
        const auto total =
            ui_.editAuxOpening(this, db_, info_, static_cast<Dimension>(dimension), r.code, year_);
        if (!total) return;
        tell(set_->setAmounts(r.code, *total, r.ljjf, r.ljdf));
        model_->recordChanged(*record);
    } catch (const std::exception& e) {
        report("Tkmqc.ybmBtnClick--", e);
    }
}

void OpeningWindow::save() {
    if (!set_) return;
    try {
        // The outcome's message, if any, is shown whether the save succeeded or not.
        tell(set_->save(true));
    } catch (const std::exception& e) {
        report("Tkmqc.saveBtnClick--", e);
    }
}

void OpeningWindow::startYear() {
    if (!set_) return;
    try {
        const Outcome started = set_->start();
        // A successful start shows its message under the 提示 caption; a refusal uses the plain info
        // box.
        tell(started, started.ok ? QStringLiteral("提示") : QString());
    } catch (const std::exception& e) {
        report("Tkmqc.qcUsed:", e);
    }
    // This runs even after an error, because starting changes which cells take input and which
    // buttons apply.
    model_->rightsChanged();
    updateButtons();
}

void OpeningWindow::unstartYear() {
    if (!set_) return;
    try {
        tell(set_->unstart());
    } catch (const std::exception& e) {
        report("Tkmqc.qcUnUsed:", e);
    }
    model_->rightsChanged();
    updateButtons();
}

void OpeningWindow::exportToSpreadsheet() {
    if (!set_) return;
    // gridExportFile picks the file from the home folder. The file is opened only after a
    // successful write, and only if an opener is installed.
    const auto file = gridExportFile(ui_.home.folder());
    try {
        GridExport options = openingExportOptions(year_, countxsw_);
        // Column widths follow the tree: about 7 pixels per character.
        for (int i = 0; i < OpeningModel::ColumnCount; ++i)
            options.columnWidths.push_back(tree_->columnWidth(i) / 7.0);
        writeGridXlsx(file, set_->exportTable(), options);
    } catch (const std::exception& e) {
        report("Tkmqc.xlsBtnClick--", e);
        return;
    }
    if (ui_.openFile) ui_.openFile(QString::fromStdString(file.string()));
}

// ---- ForeignOpeningDialog ----

ForeignOpeningDialog::ForeignOpeningDialog(MessageBoxes& boxes, const OpeningRecord& record,
                                           bool accumulatedEditable, QWidget* parent)
    : QDialog(parent), boxes_(boxes), direction_(record.direction) {
    setWindowTitle(QStringLiteral("外币期初"));
    // Each field shows its figure without separators, accepts unsigned amounts only, and
    // recomputes the opening on every change.
    auto field = [this](Money value) {
        auto* edit = new QLineEdit(value.isZero() ? QString() : qs(value.toString()), this);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setValidator(amountValidator(false, edit));
        connect(edit, &QLineEdit::textChanged, this, &ForeignOpeningDialog::updateOpening);
        return edit;
    };
    ncye_ = field(record.wbncye);
    ljjf_ = field(record.wbljjf);
    ljdf_ = field(record.wbljdf);
    ljjf_->setReadOnly(!accumulatedEditable);
    ljdf_->setReadOnly(!accumulatedEditable);
    opening_ = new QLineEdit(this);
    opening_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The opening is derived and never typed: updateOpening fills it from the direction and the
    // three figures.
    opening_->setReadOnly(true);
    opening_->setFocusPolicy(Qt::NoFocus);

    auto* form = new QFormLayout;
    form->addRow(new QLabel(qs(record.code + "  " + record.name), this));
    form->addRow(QStringLiteral("年初外币余额："), ncye_);
    form->addRow(QStringLiteral("累计借方："), ljjf_);
    form->addRow(QStringLiteral("累计贷方："), ljdf_);
    form->addRow(QStringLiteral("期初外币余额："), opening_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ok_ = addButton(this, buttons, "确定&Y", false);
    ok_->setDefault(true);
    auto* cancel = addButton(this, buttons, "取消&C", false);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    // Cancel calls QDialog::reject directly, so it closes without this dialog's question. Esc and
    // the title bar go through the override and may ask.
    connect(cancel, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    updateOpening();
    ncye_->setFocus();
}

// Asks only when a field was typed in. Text set by the constructor does not mark a field as
// modified.
void ForeignOpeningDialog::reject() {
    const bool typed = ncye_->isModified() || ljjf_->isModified() || ljdf_->isModified();
    // "Saving" here is taking the figures, as the confirm button does.
    closeDialogAsking(*this, boxes_, typed, [] { return true; });
}

// An empty or unreadable field counts as zero, here and in debit and credit.
Money ForeignOpeningDialog::yearOpening() const {
    return typedAmount(ncye_->text()).value_or(Money());
}

Money ForeignOpeningDialog::debit() const {
    return typedAmount(ljjf_->text()).value_or(Money());
}

Money ForeignOpeningDialog::credit() const {
    return typedAmount(ljdf_->text()).value_or(Money());
}

void ForeignOpeningDialog::updateOpening() {
    opening_->setText(qs(openingBalance(direction_, yearOpening(), debit(), credit()).toString()));
}

// Returns nullptr when the year choice is cancelled. Otherwise the window is shown modeless and
// deletes itself when closed.
OpeningWindow* openOpeningBalances(UiContext& ui, Database& db, const Session& session,
                                   QWidget* parent) {
    const auto year = OpeningYearDialog::choose(ui, session.info, parent);
    if (!year) return nullptr;
    auto* window = new OpeningWindow(ui, db, session, *year, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

}  // namespace chenglan::ui
