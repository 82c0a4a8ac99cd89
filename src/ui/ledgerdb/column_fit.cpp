/*
 * Sets table column widths from the header caption and from the cell text of sampled rows.
 * fitColumns gives each visible column its contents' width once rows exist, and records that in
 * the caller's settled vector. After that it only widens a column to its minimum, so a width the
 * user chose survives. keepColumnsFitted instead routes model signals to a zero-interval
 * single-shot timer, so a burst of changes becomes one refit once the event loop runs. A column is
 * treated as numeric when its first row is right-aligned; its width then covers every sampled
 * value, while a text column stops at kFittedTextWidthCap.
 */
#include "ui/ledgerdb/column_fit.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <algorithm>

namespace chenglan::ui {

namespace {

// Enough for the rows a maximised window shows at once.
constexpr int kSampledRows = 100;

// The delegate's text margins on both sides, the grid line and a little air.
int cellPadding(const QTableView& view) {
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    // For example, a focus-frame margin of 2 gives margin 3, and with the grid shown the padding
    // is 2 * 3 + 1 + 4 = 11 pixels.
    return 2 * margin + (view.showGrid() ? 1 : 0) + 4;
}

int captionWidth(const QTableView& view, int column) {
    const QHeaderView* header = view.horizontalHeader();
    const QString caption =
        view.model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    // Takes the larger of the header's own size hint and the caption's width in the header font
    // plus padding.
    return std::max(header->sectionSizeHint(column),
                    header->fontMetrics().horizontalAdvance(caption) + cellPadding(view));
}

int valuesWidth(const QTableView& view, int column) {
    const QAbstractItemModel& model = *view.model();
    const int rows = model.rowCount();
    const QFontMetrics metrics = view.fontMetrics();
    int widest = 0;
    const auto measure = [&](int row) {
        const QString text = model.data(model.index(row, column), Qt::DisplayRole).toString();
        if (!text.isEmpty()) widest = std::max(widest, metrics.horizontalAdvance(text));
    };
    // Measures rows 0 to 99, plus the last row when there are more; with 250 rows that is rows 0
    // to 99 and 249. Empty cells are ignored, and if all are empty the result is 0, so the caption
    // alone decides.
    for (int row = 0; row < std::min(rows, kSampledRows); ++row) measure(row);
    if (rows > kSampledRows) measure(rows - 1);
    return widest == 0 ? 0 : widest + cellPadding(view);
}

}  // namespace

// Decides from row 0 alone. With no model, no rows or no alignment data, the column counts as
// text. The alignment may arrive as an int or as a Qt::Alignment variant.
bool holdsNumbers(const QTableView& view, int column) {
    const QAbstractItemModel* model = view.model();
    if (!model || model->rowCount() == 0) return false;
    const QVariant a = model->data(model->index(0, column), Qt::TextAlignmentRole);
    if (!a.isValid()) return false;
    const Qt::Alignment alignment =
        a.userType() == QMetaType::Int ? Qt::Alignment(a.toInt()) : a.value<Qt::Alignment>();
    return alignment.testFlag(Qt::AlignRight);
}

int minimumColumnWidth(const QTableView& view, int column) {
    const int caption = captionWidth(view, column);
    return holdsNumbers(view, column) ? std::max(caption, valuesWidth(view, column)) : caption;
}

int contentsColumnWidth(const QTableView& view, int column) {
    if (holdsNumbers(view, column)) return minimumColumnWidth(view, column);
    // For example, a caption of 80 and values of 400 give max(80, min(400, 260)) = 260.
    return std::max(captionWidth(view, column),
                    std::min(valuesWidth(view, column), kFittedTextWidthCap));
}

void fitColumns(QTableView& view, std::vector<bool>& settled) {
    if (!view.model()) return;
    const int columns = view.model()->columnCount();
    // New columns enter as unsettled. Hidden columns are skipped and stay unsettled. A column
    // fitted while the model has no rows only reaches its minimum and stays unsettled, so it gets
    // its contents' width once rows appear.
    settled.resize(static_cast<std::size_t>(columns), false);
    const bool hasRows = view.model()->rowCount() > 0;
    for (int c = 0; c < columns; ++c) {
        if (view.isColumnHidden(c)) continue;
        const auto i = static_cast<std::size_t>(c);
        if (!settled[i] && hasRows) {
            view.setColumnWidth(c, contentsColumnWidth(view, c));
            settled[i] = true;
        } else {
            view.setColumnWidth(c, std::max(view.columnWidth(c), minimumColumnWidth(view, c)));
        }
    }
}

void keepColumnsFitted(QTableView* view) {
    // The timer is a child of the view and is deleted with it.
    auto* timer = new QTimer(view);
    timer->setSingleShot(true);
    timer->setInterval(0);
    // Only Interactive columns are touched, and they are only ever widened, never narrowed.
    QObject::connect(timer, &QTimer::timeout, view, [view] {
        if (!view->model()) return;
        QHeaderView* header = view->horizontalHeader();
        for (int c = 0; c < view->model()->columnCount(); ++c)
            if (!view->isColumnHidden(c) &&
                header->sectionResizeMode(c) == QHeaderView::Interactive)
                view->setColumnWidth(c,
                                     std::max(view->columnWidth(c), contentsColumnWidth(*view, c)));
    });
    // start() restarts a timer that is already pending, so many signals in one pass give one
    // refit. The signals come from the model set at call time; a later setModel is not followed.
    const auto later = [timer] { timer->start(); };
    QAbstractItemModel* model = view->model();
    QObject::connect(model, &QAbstractItemModel::modelReset, timer, later);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, timer, later);
    QObject::connect(model, &QAbstractItemModel::columnsInserted, timer, later);
    QObject::connect(model, &QAbstractItemModel::dataChanged, timer, later);
    QObject::connect(model, &QAbstractItemModel::headerDataChanged, timer, later);
}

}  // namespace chenglan::ui
