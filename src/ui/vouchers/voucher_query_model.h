#pragma once
// The voucher query's lines as a table model: the view asks only for the
// rows it paints, so a month of lines shows as soon as it is read.

#include <QAbstractTableModel>

#include "core/vouchers/voucher_query.h"

namespace chenglan::ui {

class VoucherQueryModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column {
        Year,
        Month,
        Date,
        Number,
        Reviewed,
        Posted,
        Code,
        Name,
        Summary,
        Debit,
        Credit,
        DebitQuantity,
        CreditQuantity,
        ColumnCount
    };

    explicit VoucherQueryModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setResult(VoucherQueryResult result);
    const VoucherQueryResult& result() const { return result_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    VoucherQueryResult result_;
};

}  // namespace chenglan::ui
