/*
 * Collects the account summary conditions in a modal dialog seeded from a starting request: a date
 * range, a voucher-number range and the review and posting filters. request reads the widgets back
 * into an AccountSummaryRequest. "确定" passes that request to onAccept and closes only when
 * onAccept is unset or returns true.
 */
#include "ui/books/account_summary_dialog.h"
#include "ui/ledgerdb/date_field.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/ledgerdb/widget_helpers.h"

namespace chenglan::ui {

namespace {

QComboBox* markBox(QWidget* parent, MarkFilter f) {
    auto* box = new QComboBox(parent);
    box->addItems({QStringLiteral("全部"), QStringLiteral("是"), QStringLiteral("否")});
    // The combo index is the MarkFilter value, in the order 全部, 是, 否, and request casts it back
    // the same way, so the enum and the item order must stay aligned.
    box->setCurrentIndex(static_cast<int>(f));
    return box;
}

DateField* dateBox(QWidget* parent, const std::string& iso) {
    // An unparseable string gives an invalid QDate, which is passed to DateField as is.
    return new DateField(QDate::fromString(QString::fromStdString(iso), Qt::ISODate), parent);
}

QSpinBox* numberBox(QWidget* parent, int value) {
    auto* s = new QSpinBox(parent);
    // Values outside 0 to 32767 are clamped by the spin box.
    s->setRange(0, 32767);
    s->setValue(value);
    return s;
}

}  // namespace

AccountSummaryDialog::AccountSummaryDialog(UiContext&, const AccountSummaryRequest& start,
                                           QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("Tkmhz1"));
    setWindowTitle(QStringLiteral("科目汇总条件"));
    from_ = dateBox(this, start.fromDate);
    to_ = dateBox(this, start.toDate);
    fromNumber_ = numberBox(this, start.fromNumber);
    toNumber_ = numberBox(this, start.toNumber);
    reviewed_ = markBox(this, start.reviewed);
    posted_ = markBox(this, start.posted);
    // The dates stay in order: moving one end moves the other along.
    connect(from_, &DateField::dateChanged, this, [this](QDate d) {
        if (to_->date() < d) to_->setDate(d);
    });
    connect(to_, &DateField::dateChanged, this, [this](QDate d) {
        if (from_->date() > d) from_->setDate(d);
    });
    const auto pair = [this](QWidget* a, QWidget* b) {
        auto* row = new QHBoxLayout;
        row->addWidget(a);
        row->addWidget(new QLabel(QStringLiteral("至"), this));
        row->addWidget(b);
        return row;
    };
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("日  期："), pair(from_, to_));
    form->addRow(QStringLiteral("凭证号："), pair(fromNumber_, toNumber_));
    form->addRow(QStringLiteral("复  核："), reviewed_);
    form->addRow(QStringLiteral("登  帐："), posted_);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(okCancelRow(ok, cancel));
    connect(ok, &QPushButton::clicked, this, [this] {
        // With no onAccept set, the dialog closes straight away.
        if (!onAccept || onAccept(request())) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

AccountSummaryRequest AccountSummaryDialog::request() const {
    // The dates go back in ISO form, matching how dateBox parsed them.
    return {from_->date().toString(Qt::ISODate).toStdString(),
            to_->date().toString(Qt::ISODate).toStdString(),
            fromNumber_->value(),
            toNumber_->value(),
            static_cast<MarkFilter>(reviewed_->currentIndex()),
            static_cast<MarkFilter>(posted_->currentIndex())};
}

}  // namespace chenglan::ui
