/*
 * Collects the settings for a new account set and passes them to AccountSets::create. The
 * constructor builds the form, with a read-only code proposed by AccountSets and the current year
 * as the starting year. confirm reads every field into a CreateRequest and shows the outcome's
 * message. On success it stores the returned code and accepts; a refused request either leaves the
 * dialog open for correction or rejects it, as the result's correctable flag says.
 */
#include "ui/shell/create_set_dialog.h"

#include "ui/ledgerdb/widget_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace chenglan::ui {

CreateSetDialog::CreateSetDialog(UiContext& ui, QWidget* parent) : QDialog(parent), ui_(ui) {
    setWindowTitle(QStringLiteral("帐套基本信息"));
    AccountSets sets(ui_.home);

    // The code is only proposed, never typed: it is uppercased, read-only and capped at 5
    // characters.
    code_ = new QLineEdit(QString::fromStdString(sets.proposedCode()).toUpper(), this);
    code_->setReadOnly(true);
    code_->setMaxLength(5);
    name_ = new QLineEdit(this);
    name_->setMaxLength(60);
    year_ = new QSpinBox(this);
    year_->setRange(1991, 9999);
    year_->setValue(QDate::currentDate().year());
    month_ = new QComboBox(this);
    // Each month is right-aligned in a width of 3, so 1 becomes two spaces and "1"; confirm trims
    // it before converting.
    for (int m = 1; m <= 12; ++m) month_->addItem(QStringLiteral("%1").arg(m, 3));
    standard_ = new QComboBox(this);
    standard_->addItems({QStringLiteral("2012旧版会计准则"), QStringLiteral("2013新会计准则")});
    // The second standard is preselected and the box is disabled, so the user cannot change it;
    // confirm does not read it.
    standard_->setCurrentIndex(1);
    standard_->setEnabled(false);

    auto* segRow = new QHBoxLayout;
    const int defaults[] = {4, 3, 2, 2, 2, 2};
    for (int level = 1; level <= 6; ++level) {
        auto* spin = new QSpinBox(this);
        // Levels 1 to 3 get a range of a single value, their default (level 2: 3 to 3), so they
        // cannot change; levels 4 to 6 accept 1 to 3 and start at 2.
        spin->setRange(level <= 3 ? defaults[level - 1] : 1, level <= 3 ? defaults[level - 1] : 3);
        spin->setValue(defaults[level - 1]);
        spin->setEnabled(level > 3);  // levels 1 to 3 are fixed
        // segments_ holds the six boxes in level order, so index = level - 1, which confirm and
        // segmentSpin rely on.
        segments_.push_back(spin);
        segRow->addWidget(new QLabel(QStringLiteral("%1级").arg(level), this));
        segRow->addWidget(spin);
    }
    sameReviewer_ = new QCheckBox(QStringLiteral("凭证复核和制单可以是同一个人"), this);
    sameReviewer_->setChecked(true);
    editOthers_ = new QCheckBox(QStringLiteral("可以修改别人制的凭证"), this);
    editOthers_->setChecked(true);
    postUnreviewed_ = new QCheckBox(QStringLiteral("允许不复核登帐"), this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("1.填写帐套代号及名称（帐套代号不能用汉字）"), this));
    auto* form1 = new QFormLayout;
    form1->addRow(QStringLiteral("帐套代码："), code_);
    form1->addRow(QStringLiteral("帐套名称："), name_);
    layout->addLayout(form1);
    layout->addWidget(new QLabel(QStringLiteral("2.选择科目类型"), this));
    layout->addWidget(standard_);
    layout->addLayout(segRow);
    layout->addWidget(new QLabel(QStringLiteral("3.选择开帐会计期间"), this));
    auto* form2 = new QFormLayout;
    form2->addRow(QStringLiteral("会计年度："), year_);
    form2->addRow(QStringLiteral("会计月份："), month_);
    layout->addLayout(form2);
    layout->addWidget(sameReviewer_);
    layout->addWidget(editOthers_);
    layout->addWidget(postUnreviewed_);
    ok_ = new QPushButton(QStringLiteral("确定"), this);
    ok_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    auto* buttons = okCancelRow(ok_, cancel);
    layout->addLayout(buttons);

    connect(ok_, &QPushButton::clicked, this, &CreateSetDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    name_->setFocus();
}

void CreateSetDialog::confirm() {
    CreateRequest req;
    req.name = name_->text().toStdString();
    req.year = year_->value();
    // Trimming undoes the constructor's padding: "  7" gives 7.
    req.month = month_->currentText().trimmed().toInt();
    for (int i = 0; i < 6; ++i) req.segments[i] = segments_[i]->value();
    req.sameReviewerAllowed = sameReviewer_->isChecked();
    req.editOthersAllowed = editOthers_->isChecked();
    req.postUnreviewedAllowed = postUnreviewed_->isChecked();

    AccountSets sets(ui_.home, ui_.errorSink(this));
    CreateResult r = sets.create(req);
    const QString message = QString::fromStdString(r.outcome.message);
    if (r.outcome.ok) {
        // created_ is set only here, so createdCode stays empty after any refusal or cancel.
        created_ = QString::fromStdString(r.code);
        ui_.boxes.info(this, message);
        accept();
        return;
    }
    // A refusal's message goes to a plain or an information box according to its kind. The dialog
    // then stays open if the result is correctable, with focus back on the name when the name was
    // refused. Otherwise it closes as rejected.
    if (r.outcome.kind == MessageKind::Plain)
        ui_.boxes.plain(this, message);
    else
        ui_.boxes.info(this, message);
    if (r.nameRefused) name_->setFocus();
    if (!r.correctable) reject();
}

}  // namespace chenglan::ui
