/*
 * A modal year picker for the opening balances. The spin box starts at the account set's current
 * year. OK runs checkOpeningYear on the chosen year and closes the dialog only when that check
 * passes; otherwise it shows the refusal and keeps focus on the year. choose() builds the dialog,
 * runs it with exec() and turns acceptance into the chosen year.
 */
#include "ui/setup/opening_year_dialog.h"

#include "ui/ledgerdb/widget_helpers.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/setup/openings.h"

namespace chenglan::ui {

OpeningYearDialog::OpeningYearDialog(UiContext& ui, const AccountSetInfo& info, QWidget* parent)
    : QDialog(parent), ui_(ui), info_(info) {
    setObjectName(QStringLiteral("Tkmqc1"));
    setWindowTitle(QStringLiteral("选择年份"));
    year_ = new QSpinBox(this);
    // Typed years are limited to 1900–2050. A current year outside that range is shown clamped to
    // the nearest bound, because setValue clamps.
    year_->setRange(1900, 2050);
    year_->setValue(info.currentYear);
    year_->setMinimumWidth(100);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("年   份："), year_);
    ok_ = new QPushButton(QStringLiteral("确定"), this);
    ok_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    auto* buttons = okCancelRow(ok_, cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(ok_, &QPushButton::clicked, this, &OpeningYearDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    year_->setFocus();
}

int OpeningYearDialog::year() const {
    return year_->value();
}

void OpeningYearDialog::confirm() {
    const Outcome ok = checkOpeningYear(info_, year());
    // On refusal the dialog stays open with the same year, so the user can correct it and press OK
    // again.
    if (!ok.ok) {
        ui_.boxes.info(this, QString::fromStdString(ok.message));
        year_->setFocus();
        return;
    }
    accept();
}

std::optional<int> OpeningYearDialog::choose(UiContext& ui, const AccountSetInfo& info,
                                             QWidget* parent) {
    OpeningYearDialog dialog(ui, info, parent);
    // Cancel, Esc and closing the window all give nullopt. The dialog lives on the stack, so its
    // year is read here before it goes away.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.year();
}

}  // namespace chenglan::ui
