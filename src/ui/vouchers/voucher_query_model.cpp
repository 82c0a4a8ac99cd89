/*
 * Table model over a VoucherQueryResult. setResult swaps the whole result inside a model reset,
 * and data reads one row's fields per column and role. Text for date, code, name and summary comes
 * from the result's accessors. Zero amounts and quantities show blank, reviewed and posted appear
 * only as check states, and shaded rows get a pale background.
 */
#include "ui/vouchers/voucher_query_model.h"

#include <fmt/format.h>
#include <QBrush>
#include <QColor>

namespace chenglan::ui {
namespace {

QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QString amount(Money m) {
    // Zero shows blank; other amounts use the #,##0.00 pattern, so 1234.5 shows as 1,234.50.
    return m.isZero() ? QString() : qs(m.format("#,##0.00"));
}

QString quantity(double q) {
    // Zero shows blank; fmt's {} gives the shortest form, so 2.5 shows as 2.5, not 2.500000.
    return q == 0 ? QString() : qs(fmt::format("{}", q));
}

// Lines of alternate vouchers: a pale shade, light enough for black text.
const QColor kShade(0xE6, 0xEE, 0xF8);

}  // namespace

void VoucherQueryModel::setResult(VoucherQueryResult result) {
    // The reset makes attached views drop every cached row and index before the new rows become
    // visible.
    beginResetModel();
    result_ = std::move(result);
    endResetModel();
}

int VoucherQueryModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows, so any valid parent reports none.
    return parent.isValid() ? 0 : static_cast<int>(result_.rows.size());
}

int VoucherQueryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant VoucherQueryModel::data(const QModelIndex& index, int role) const {
    // Invalid or out-of-range indexes give no data for any role.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const VoucherQueryRow& r = result_.rows[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    switch (role) {
        case Qt::BackgroundRole:
            return r.shaded() ? QBrush(kShade) : QVariant();
        case Qt::CheckStateRole:
            if (column == Reviewed) return r.reviewed ? Qt::Checked : Qt::Unchecked;
            if (column == Posted) return r.posted ? Qt::Checked : Qt::Unchecked;
            return {};
        case Qt::TextAlignmentRole:
            // Year, month, number and every column from Debit onward are right-aligned. By the
            // header's caption order, that is the two amounts and the two quantities.
            if (column == Year || column == Month || column == Number || column >= Debit)
                return QVariant::fromValue(Qt::AlignVCenter | Qt::AlignRight);
            return QVariant::fromValue(Qt::AlignVCenter | Qt::AlignLeft);
        case Qt::DisplayRole:
            // Display falls through to the column switch. Any other role gets no data, and the
            // reviewed and posted columns reach the default case, so they show no text.
            break;
        default:
            return {};
    }
    switch (column) {
        case Year:
            return r.key.year;
        case Month:
            return r.key.month;
        case Date:
            return qs(result_.date(r));
        case Number:
            return r.key.number;
        case Code:
            return qs(result_.code(r));
        case Name:
            return qs(result_.nameOf(r));
        case Summary:
            return qs(result_.summary(r));
        case Debit:
            return amount(r.debit);
        case Credit:
            return amount(r.credit);
        case DebitQuantity:
            return quantity(r.debitQuantity);
        case CreditQuantity:
            return quantity(r.creditQuantity);
        default:
            return {};
    }
}

QVariant VoucherQueryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Rows are numbered from 1.
    if (orientation == Qt::Vertical) return section + 1;
    static const char* const kCaptions[ColumnCount] = {
        "年",       "月",   "日期",     "凭证号",   "审核",     "登帐",    "科目编码",
        "科目名称", "摘要", "借方金额", "贷方金额", "借方数量", "贷方数量"};
    // Sections outside the caption table give no header.
    if (section < 0 || section >= ColumnCount) return {};
    return QString::fromUtf8(kCaptions[section]);
}

}  // namespace chenglan::ui
