/*
 * Runs the layout designer: three tabs of editors built from a ReportLayout, with a live page
 * preview beside them. Page, title, header, footer and total settings live only in their widgets
 * and are read back by layout(). The column list is held in layout_.columns, mirrored into a table
 * by loadColumns, and written back cell by cell through columnEdited. Every edit calls changed(),
 * which composes the current layout with at most 100 of the request's rows, shows the first page
 * or the error, and enables OK only when composing succeeds. edit() runs the dialog modally and
 * returns the layout on accept, and reject() asks about unsaved changes when boxes were given.
 */
#include "ui/ledgerdb/report_designer.h"

#include "ui/ledgerdb/unsaved_changes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <functional>

#include "core/ledgerdb/report_compose.h"
#include "ui/ledgerdb/report_painter.h"

namespace chenglan::ui {
namespace {

// Page 1 needs no more than a page of rows; the rest would only slow typing.
constexpr std::size_t kPreviewRows = 100;

// Indexes the columns of the column table; kColumnFields is their count and sizes the table.
enum ColumnField { kField, kCaption, kWidth, kAlign, kFormat, kSum, kColumnFields };

// fromStdString reads the bytes as UTF-8, matching how core strings are stored.
QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// In the order of TextAlign, so that an index is the value.
QStringList alignNames() {
    // Left, centre, right.
    return {QStringLiteral("左"), QStringLiteral("居中"), QStringLiteral("右")};
}

// A combo box as the editor of a table cell; an editable one also takes
// words that are not in the list.
class ChoiceDelegate : public QStyledItemDelegate {
  public:
    // choices fills each editor's list; editable decides whether free text is accepted.
    ChoiceDelegate(QStringList choices, bool editable, QObject* parent)
        : QStyledItemDelegate(parent), choices_(std::move(choices)), editable_(editable) {}

    // A fresh combo box for every edit, owned by the view's editor parent.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* box = new QComboBox(parent);
        box->addItems(choices_);
        box->setEditable(editable_);
        return box;
    }
    // Selects the matching entry; in the editable field and format columns, text outside the list
    // is shown as typed.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<QComboBox*>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        // Stores the text, not the index; for the align column, columnEdited maps the text back to
        // the enum.
        model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
    }

  private:
    QStringList choices_;
    bool editable_;
};

// The value is set before connecting, so building the widget does not call changed() while
// preview_ and ok_ are still unset. The box is the connection's context, so the connection ends
// with it.
QComboBox* makeCombo(const QStringList& items, int index, const std::function<void()>& onChange) {
    auto* box = new QComboBox;
    box->addItems(items);
    box->setCurrentIndex(index);
    QObject::connect(box, &QComboBox::currentIndexChanged, box, onChange);
    return box;
}

// Relies on alignNames matching TextAlign's order, so the enum value is the list index.
QComboBox* makeAlign(TextAlign align, const std::function<void()>& onChange) {
    return makeCombo(alignNames(), static_cast<int>(align), onChange);
}

// Range is set before the value, so a stored value outside min..max is clamped by the spin box
// rather than rejected. One decimal place is shown.
QDoubleSpinBox* makeNumber(double value, double min, double max, const QString& suffix,
                           const std::function<void()>& onChange) {
    auto* box = new QDoubleSpinBox;
    box->setRange(min, max);
    box->setDecimals(1);
    box->setSuffix(suffix);
    box->setValue(value);
    QObject::connect(box, &QDoubleSpinBox::valueChanged, box, onChange);
    return box;
}

QLineEdit* makeLine(const std::string& text, const std::function<void()>& onChange) {
    auto* edit = new QLineEdit(qs(text));
    QObject::connect(edit, &QLineEdit::textChanged, edit, onChange);
    return edit;
}

QCheckBox* makeCheck(const QString& text, bool on, const std::function<void()>& onChange) {
    auto* box = new QCheckBox(text);
    box->setChecked(on);
    QObject::connect(box, &QCheckBox::toggled, box, onChange);
    return box;
}

// An empty combo reports -1; the clamp turns that into 0, which is left alignment.
TextAlign alignOf(const QComboBox* box) {
    return static_cast<TextAlign>(std::clamp(box->currentIndex(), 0, 2));
}

// The lines as edited; trailing empty ones are dropped so that clearing the
// last line removes it from the page.
std::vector<LayoutText> lines(std::vector<LayoutText> kept, QLineEdit* const* texts,
                              QComboBox* const* aligns, std::size_t count) {
    // Starting from the existing lines keeps any fields the editors do not show; resize adds
    // default lines or drops extra ones. Example: texts "", "B", "" give two lines, "" and "B",
    // because only empty lines at the end are removed.
    kept.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        kept[i].text = texts[i]->text().toStdString();
        kept[i].align = alignOf(aligns[i]);
    }
    while (!kept.empty() && kept.back().text.empty()) kept.pop_back();
    return kept;
}

}  // namespace

PagePreview::PagePreview(QWidget* parent) : QWidget(parent) {
    setMinimumSize(320, 420);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// A new page clears any error shown before it.
void PagePreview::showPage(RenderedPage page) {
    page_ = std::move(page);
    error_.clear();
    update();
}

void PagePreview::showError(const QString& message) {
    page_.reset();
    error_ = message;
    update();
}

// The background is the palette's mid colour. With no page, or a page without positive size, the
// error text is drawn instead, which is empty when no error was set.
void PagePreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Mid));
    const QRectF area = QRectF(rect()).adjusted(8, 8, -8, -8);
    if (!page_ || !(page_->width > 0 && page_->height > 0)) {
        painter.setPen(palette().color(QPalette::BrightText));
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, error_);
        return;
    }
    // Fits the whole page into the area. Example: area 304×404 and page 210×297 give scale
    // min(1.448, 1.360) = 1.360. The page is drawn 285.6×404, centred horizontally and aligned to
    // the top.
    const double scale = std::min(area.width() / page_->width, area.height() / page_->height);
    const QSizeF size(page_->width * scale, page_->height * scale);
    const QRectF target(QPointF(area.center().x() - size.width() / 2, area.top()), size);
    painter.fillRect(target, Qt::white);
    paintPage(painter, *page_, target);
}

// opened_ keeps the starting layout for reject()'s comparison. boxes_ may be null, in which case
// closing never asks.
ReportDesigner::ReportDesigner(ReportLayout layout, PrintRequest request, const QString& title,
                               QWidget* parent, MessageBoxes* boxes)
    : QDialog(parent),
      layout_(std::move(layout)),
      opened_(layout_),
      boxes_(boxes),
      request_(std::move(request)) {
    setWindowTitle(title);
    // Only this window's copy is cut, since request was taken by value; it keeps the composing
    // done on every keystroke quick.
    if (request_.data.rows.size() > kPreviewRows) request_.data.rows.resize(kPreviewRows);

    // The groups are built before preview_ and ok_ exist. This works because their widgets connect
    // onChange only after setting their initial values, and cellChanged is connected after
    // loadColumns.
    auto* tabs = new QTabWidget;
    tabs->addTab(pageGroup(), QStringLiteral("页面"));
    tabs->addTab(textGroup(), QStringLiteral("标题、页眉、页脚"));
    tabs->addTab(columnGroup(), QStringLiteral("栏目"));
    preview_ = new PagePreview;

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // Kept so changed() can enable or disable OK.
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Cancel goes straight to QDialog::reject and discards edits without asking. Esc and the title
    // bar's close still call the overridden reject below.
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { QDialog::reject(); });

    auto* body = new QHBoxLayout;
    body->addWidget(tabs, 3);
    body->addWidget(preview_, 2);
    auto* layoutBox = new QVBoxLayout(this);
    layoutBox->addLayout(body, 1);
    layoutBox->addWidget(buttons);
    resize(1040, 680);
    // Sets the first preview and the initial state of OK.
    changed();
}

// The comparison uses layout(), so edits held only in widgets count as changes.
void ReportDesigner::reject() {
    const bool changed = boxes_ && !(layout() == opened_);
    bool keep = false;
    // A layout the page cannot hold is not taken: the designer stays open.
    const auto take = [&] { return keep = ok_->isEnabled(); };
    // When mayClose returns false the designer stays open. Afterwards keep is true only if take
    // ran and found OK enabled, and only then is the edit accepted.
    if (changed && !mayClose(*boxes_, this, true, take)) return;
    if (keep)
        accept();
    else
        QDialog::reject();
}

// The dialog lives on the stack, and layout() is read while it still exists; any result other than
// Accepted gives nullopt.
std::optional<ReportLayout> ReportDesigner::edit(const ReportLayout& layout,
                                                 const PrintRequest& request, const QString& title,
                                                 QWidget* parent, MessageBoxes* boxes) {
    ReportDesigner designer(layout, request, title, parent, boxes);
    if (designer.exec() != QDialog::Accepted) return std::nullopt;
    return designer.layout();
}

QWidget* ReportDesigner::pageGroup() {
    const auto onChange = [this] { changed(); };
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    // The casts assume PaperSize and Orientation are ordered like these lists, so an enum value is
    // a combo index.
    paper_ = makeCombo({"A4", "A5", "B5", "Letter"}, static_cast<int>(layout_.paper), onChange);
    form->addRow(QStringLiteral("纸张"), paper_);
    orientation_ = makeCombo({QStringLiteral("纵向"), QStringLiteral("横向")},
                             static_cast<int>(layout_.orientation), onChange);
    form->addRow(QStringLiteral("方向"), orientation_);

    auto* margins = new QGridLayout;
    // Stored top, bottom, left, right, the same order layout() uses to read margins_ back.
    const double values[4] = {layout_.margins.top, layout_.margins.bottom, layout_.margins.left,
                              layout_.margins.right};
    const char* names[4] = {"上", "下", "左", "右"};
    // Two per grid row, label then box: 上 and 下 share row 0, 左 and 右 share row 1.
    for (int i = 0; i < 4; ++i) {
        margins_[i] = makeNumber(values[i], 0, 200, QStringLiteral(" mm"), onChange);
        margins->addWidget(new QLabel(QString::fromUtf8(names[i])), i / 2, (i % 2) * 2);
        margins->addWidget(margins_[i], i / 2, (i % 2) * 2 + 1);
    }
    form->addRow(QStringLiteral("页边距"), margins);
    bodySize_ = makeNumber(layout_.bodyFont.pointSize, 1, 72, QStringLiteral(" 磅"), onChange);
    form->addRow(QStringLiteral("正文字号"), bodySize_);
    grid_ = makeCheck(QStringLiteral("表格线"), layout_.gridLines, onChange);
    form->addRow(grid_);
    return page;
}

QWidget* ReportDesigner::textGroup() {
    const auto onChange = [this] { changed(); };
    auto* page = new QWidget;
    auto* box = new QVBoxLayout(page);

    auto* title = new QGroupBox(QStringLiteral("标题"));
    auto* titleForm = new QFormLayout(title);
    titleText_ = makeLine(layout_.title.text, onChange);
    titleForm->addRow(QStringLiteral("文字"), titleText_);
    titleAlign_ = makeAlign(layout_.title.align, onChange);
    titleForm->addRow(QStringLiteral("对齐"), titleAlign_);
    titleSize_ = makeNumber(layout_.title.font.pointSize, 1, 72, QStringLiteral(" 磅"), onChange);
    titleForm->addRow(QStringLiteral("字号"), titleSize_);
    titleBold_ = makeCheck(QStringLiteral("粗体"), layout_.title.font.bold, onChange);
    titleForm->addRow(titleBold_);
    titleEveryPage_ = makeCheck(QStringLiteral("每页打印标题"), layout_.titleOnEveryPage, onChange);
    titleForm->addRow(titleEveryPage_);
    box->addWidget(title);

    // Always makes count editor rows; lines the layout lacks start as empty default lines. The
    // editors go into the member arrays that layout() reads.
    const auto textLines = [&](const QString& caption, const std::vector<LayoutText>& current,
                               QLineEdit** texts, QComboBox** aligns, std::size_t count) {
        auto* group = new QGroupBox(caption);
        auto* grid = new QGridLayout(group);
        for (std::size_t i = 0; i < count; ++i) {
            const LayoutText line = i < current.size() ? current[i] : LayoutText{};
            texts[i] = makeLine(line.text, onChange);
            aligns[i] = makeAlign(line.align, onChange);
            grid->addWidget(new QLabel(QString::number(i + 1)), int(i), 0);
            grid->addWidget(texts[i], int(i), 1);
            grid->addWidget(aligns[i], int(i), 2);
        }
        grid->setColumnStretch(1, 1);
        box->addWidget(group);
    };
    textLines(QStringLiteral("页眉"), layout_.headers, headerText_, headerAlign_, kMaxHeaderLines);
    textLines(QStringLiteral("页脚"), layout_.footers, footerText_, footerAlign_, kMaxFooterLines);

    // The names a line may use, so that nobody has to guess them.
    QStringList names{qs(std::string(kAccountSetNameVariable)),
                      qs(std::string(kPageNumberVariable)), qs(std::string(kPageCountVariable)),
                      qs(std::string(kPrintDateVariable))};
    // The request's own parameter names follow the built-in variables.
    for (const auto& [name, value] : request_.parameters) names << qs(name);
    // Example: 帐套名称 becomes {帐套名称}, the form a line writes it in.
    for (QString& name : names) name = QLatin1Char('{') + name + QLatin1Char('}');
    auto* hint = new QLabel(QStringLiteral("可用变量：") + names.join(QLatin1Char(' ')));
    hint->setWordWrap(true);
    box->addWidget(hint);
    box->addStretch();
    return page;
}

QWidget* ReportDesigner::columnGroup() {
    const auto onChange = [this] { changed(); };
    auto* page = new QWidget;
    auto* box = new QVBoxLayout(page);

    // Created without a parent; adding it to the page layout gives it one.
    columns_ = new QTableWidget(0, kColumnFields);
    columns_->setHorizontalHeaderLabels({QStringLiteral("字段"), QStringLiteral("标题"),
                                         QStringLiteral("宽度(mm)"), QStringLiteral("对齐"),
                                         QStringLiteral("格式"), QStringLiteral("合计")});
    columns_->setSelectionBehavior(QAbstractItemView::SelectRows);
    columns_->setSelectionMode(QAbstractItemView::SingleSelection);
    columns_->horizontalHeader()->setSectionResizeMode(kCaption, QHeaderView::Stretch);
    QStringList fields;
    for (const auto& c : request_.data.columns) fields << qs(c.name);
    // Offers the request's column names but stays editable, so a field missing from the rows can
    // still be typed.
    columns_->setItemDelegateForColumn(kField, new ChoiceDelegate(fields, true, columns_));
    columns_->setItemDelegateForColumn(kAlign, new ChoiceDelegate(alignNames(), false, columns_));
    columns_->setItemDelegateForColumn(
        kFormat, new ChoiceDelegate({"", "#,##0.00", "0.00", "0.##", "0"}, true, columns_));
    // Filled before cellChanged is connected, so loading does not count as an edit.
    loadColumns();
    connect(columns_, &QTableWidget::cellChanged, this, &ReportDesigner::columnEdited);
    box->addWidget(columns_, 1);

    auto* buttons = new QHBoxLayout;
    const auto button = [&](const QString& text, const std::function<void()>& action) {
        auto* b = new QPushButton(text);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, action);
        buttons->addWidget(b);
    };
    button(QStringLiteral("增加"), [this] { addColumn(); });
    button(QStringLiteral("删除"), [this] { removeColumn(); });
    button(QStringLiteral("上移"), [this] { moveColumn(-1); });
    button(QStringLiteral("下移"), [this] { moveColumn(1); });
    buttons->addStretch();
    box->addLayout(buttons);

    repeatHeaders_ =
        makeCheck(QStringLiteral("每页重复栏目标题"), layout_.repeatColumnHeaders, onChange);
    box->addWidget(repeatHeaders_);
    auto* total = new QHBoxLayout;
    totalRow_ = makeCheck(QStringLiteral("合计行"), layout_.totalRow, onChange);
    totalCaption_ = makeLine(layout_.totalCaption, onChange);
    total->addWidget(totalRow_);
    total->addWidget(new QLabel(QStringLiteral("合计行标题")));
    total->addWidget(totalCaption_, 1);
    box->addLayout(total);
    return page;
}

void ReportDesigner::loadColumns() {
    // Blocking signals keeps columnEdited from writing half-built rows back into layout_ while
    // items are replaced one by one.
    const QSignalBlocker quiet(columns_);
    columns_->setRowCount(static_cast<int>(layout_.columns.size()));
    for (int row = 0; row < columns_->rowCount(); ++row) {
        const LayoutColumn& c = layout_.columns[std::size_t(row)];
        auto* width = new QTableWidgetItem;
        // Storing a double makes the default editor a numeric spin box instead of free text.
        width->setData(Qt::EditRole, c.width);
        auto* sum = new QTableWidgetItem;
        // The sum cell is only a checkbox; its text is not editable.
        sum->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        sum->setCheckState(c.sum ? Qt::Checked : Qt::Unchecked);
        columns_->setItem(row, kField, new QTableWidgetItem(qs(c.field)));
        columns_->setItem(row, kCaption, new QTableWidgetItem(qs(c.caption)));
        columns_->setItem(row, kWidth, width);
        columns_->setItem(row, kAlign,
                          new QTableWidgetItem(alignNames().value(static_cast<int>(c.align))));
        columns_->setItem(row, kFormat, new QTableWidgetItem(qs(c.format)));
        columns_->setItem(row, kSum, sum);
    }
}

void ReportDesigner::columnEdited(int row, int column) {
    // Also ignores rows that loadColumns has not matched to layout_.
    if (row < 0 || row >= static_cast<int>(layout_.columns.size())) return;
    LayoutColumn& c = layout_.columns[std::size_t(row)];
    const QTableWidgetItem* item = columns_->item(row, column);
    if (!item) return;
    switch (column) {
        case kField: {
            const std::string field = item->text().trimmed().toStdString();
            // A column that still shows the old field's name follows the new field.
            const int before = request_.data.columnIndex(c.field);
            const int after = request_.data.columnIndex(field);
            const std::string oldCaption =
                before >= 0 ? request_.data.columns[std::size_t(before)].caption : c.field;
            if (after >= 0 && (c.caption.empty() || c.caption == oldCaption)) {
                c.caption = request_.data.columns[std::size_t(after)].caption;
                // Blocked so writing the caption cell does not re-enter this method for the
                // caption column.
                const QSignalBlocker quiet(columns_);
                columns_->item(row, kCaption)->setText(qs(c.caption));
            }
            c.field = field;
            break;
        }
        case kCaption:
            c.caption = item->text().toStdString();
            break;
        case kWidth:
            c.width = item->data(Qt::EditRole).toDouble();
            break;
        case kAlign:
            c.align =
                static_cast<TextAlign>(std::max<qsizetype>(0, alignNames().indexOf(item->text())));
            break;
        case kFormat:
            c.format = item->text().toStdString();
            break;
        case kSum:
            c.sum = item->checkState() == Qt::Checked;
            break;
        default:
            return;
    }
    // Every accepted cell edit recomposes the preview.
    changed();
}

// If every field of the rows is already used, the new column keeps default values and an empty
// field.
void ReportDesigner::addColumn() {
    LayoutColumn column;
    // The first field of the rows that the layout does not print yet.
    for (const auto& d : request_.data.columns) {
        const bool used = std::any_of(layout_.columns.begin(), layout_.columns.end(),
                                      [&](const LayoutColumn& c) { return c.field == d.name; });
        if (used) continue;
        column.field = d.name;
        column.caption = d.caption.empty() ? d.name : d.caption;
        break;
    }
    const int current = columns_->currentRow();
    // Inserts below the selected row, or appends when nothing is selected. Example: 3 columns with
    // row 1 selected inserts at index 2.
    const std::size_t at = current >= 0 ? std::size_t(current) + 1 : layout_.columns.size();
    layout_.columns.insert(layout_.columns.begin() + static_cast<std::ptrdiff_t>(at), column);
    // The whole table is reloaded so its rows match layout_.columns again.
    loadColumns();
    columns_->selectRow(static_cast<int>(at));
    changed();
}

void ReportDesigner::removeColumn() {
    const int row = columns_->currentRow();
    if (row < 0 || row >= static_cast<int>(layout_.columns.size())) return;
    layout_.columns.erase(layout_.columns.begin() + row);
    loadColumns();
    // Keeps the same index selected, clamped to the new last row; nothing is selected once the
    // list is empty.
    if (columns_->rowCount() > 0) columns_->selectRow(std::min(row, columns_->rowCount() - 1));
    changed();
}

void ReportDesigner::moveColumn(int by) {
    const int row = columns_->currentRow();
    const int to = row + by;
    // by is -1 for up and 1 for down; moves past either end do nothing.
    if (row < 0 || to < 0 || to >= static_cast<int>(layout_.columns.size())) return;
    std::swap(layout_.columns[std::size_t(row)], layout_.columns[std::size_t(to)]);
    loadColumns();
    columns_->selectRow(to);
    changed();
}

ReportLayout ReportDesigner::layout() const {
    // Starts from layout_ so the columns and any settings without an editor carry over; everything
    // shown in a widget is then read from it. max(0, …) turns an empty combo's -1 into the first
    // value.
    ReportLayout out = layout_;
    out.paper = static_cast<PaperSize>(std::max(0, paper_->currentIndex()));
    out.orientation = static_cast<Orientation>(std::max(0, orientation_->currentIndex()));
    out.margins = {margins_[0]->value(), margins_[1]->value(), margins_[2]->value(),
                   margins_[3]->value()};
    out.title.text = titleText_->text().toStdString();
    out.title.align = alignOf(titleAlign_);
    out.title.font.pointSize = titleSize_->value();
    out.title.font.bold = titleBold_->isChecked();
    out.titleOnEveryPage = titleEveryPage_->isChecked();
    out.headers = lines(layout_.headers, headerText_, headerAlign_, kMaxHeaderLines);
    out.footers = lines(layout_.footers, footerText_, footerAlign_, kMaxFooterLines);
    out.bodyFont.pointSize = bodySize_->value();
    out.repeatColumnHeaders = repeatHeaders_->isChecked();
    out.totalRow = totalRow_->isChecked();
    out.totalCaption = totalCaption_->text().toStdString();
    out.gridLines = grid_->isChecked();
    return out;
}

// Runs on every edit, composing with the same variables and print date the print window uses, so
// the preview shows what printing would.
void ReportDesigner::changed() {
    // Only a layout that composes can be taken: what the preview cannot lay
    // out, the printer could not either.
    try {
        RenderedReport report =
            composeReport(layout(), request_.data, reportVariables(request_), request_.printDate);
        preview_->showPage(std::move(report.pages.front()));
        ok_->setEnabled(true);
    } catch (const std::exception& e) {
        preview_->showError(QString::fromUtf8(e.what()));
        ok_->setEnabled(false);
    }
}

}  // namespace chenglan::ui
