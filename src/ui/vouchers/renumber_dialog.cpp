/*
 * Confirms and runs renumbering of the vouchers in the session's current month. The dialog only
 * explains, passes the core an asker and an error sink tied to itself, and shows any message the
 * core returns.
 */
#include "ui/vouchers/renumber_dialog.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/vouchers/renumber.h"
#include "ui/ledgerdb/widget_helpers.h"

namespace chenglan::ui {

RenumberDialog::RenumberDialog(UiContext& ui, Database& db, const Session& session, QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db), session_(session) {
    setWindowTitle(QStringLiteral("重排凭证号"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8(kRenumberExplain1), this));
    layout->addWidget(new QLabel(QString::fromUtf8(kRenumberExplain2), this));
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    layout->addLayout(okCancelRow(ok, cancel));
    connect(ok, &QPushButton::clicked, this, &RenumberDialog::renumber);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void RenumberDialog::renumber() {
    const Outcome o =
        renumberVouchers(db_, session_.info.currentYear, session_.info.currentMonth,
                         session_.operatorName, ui_.boxes.asker(this), ui_.errorSink(this));
    if (!o.message.empty()) ui_.boxes.info(this, QString::fromStdString(o.message));
    // The dialog closes as accepted only when the core reports success; otherwise it closes as
    // rejected, after any message.
    if (o.ok)
        accept();
    else
        reject();
}

}  // namespace chenglan::ui
