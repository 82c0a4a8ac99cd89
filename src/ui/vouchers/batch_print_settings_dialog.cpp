/*
 * The batch voucher print settings dialog holds a show flag and a width for each column, page,
 * font and spacing numbers, and two names, all loaded from the config file on construction. A
 * snapshot of every field's text, taken after loading, lets modified tell whether anything
 * changed. Both the OK button and the ask-on-close path go through save. save parses every field,
 * asks batchPrintSettingsProblem for the rules that span fields, writes the file and takes the
 * snapshot again.
 */
#include "ui/vouchers/batch_print_settings_dialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <optional>

#include "core/shell/ini_file.h"
#include "ui/ledgerdb/unsaved_changes.h"
#include "ui/ledgerdb/widget_helpers.h"

namespace chenglan::ui {
namespace {

// Up to 15 significant digits, so a stored width such as 12.5 shows as "12.5", without trailing
// zeros.
QString number(double v) {
    return QString::number(v, 'g', 15);
}

// Digits and the point only; Backspace and the editing keys stay usable.
QLineEdit* numberEdit(QWidget* parent) {
    // The pattern also admits an empty text or several points, so readNumber still checks each
    // value.
    auto* edit = new QLineEdit(parent);
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), edit));
    return edit;
}

std::optional<double> readNumber(const QLineEdit* edit) {
    bool ok = false;
    const double v = edit->text().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

}  // namespace

BatchPrintSettingsDialog::BatchPrintSettingsDialog(UiContext& ui, QWidget* parent)
    : QDialog(parent), ui_(ui) {
    setObjectName(QStringLiteral("TpzPrintSet"));
    setWindowTitle(QStringLiteral("设置"));

    auto* columns = new QGroupBox(QStringLiteral("显示列及宽度"), this);
    auto* grid = new QGridLayout(columns);
    for (std::size_t i = 0; i < kBatchColumnCount; ++i) {
        const auto c = static_cast<BatchColumn>(i);
        shown_[i] = new QCheckBox(QString::fromUtf8(batchColumnCaption(c)), columns);
        widths_[i] = numberEdit(columns);
        const int row = static_cast<int>(i);
        grid->addWidget(shown_[i], row, 0);
        grid->addWidget(widths_[i], row, 1);
    }

    auto* form = new QFormLayout;
    groups_ = numberEdit(this);
    lines_ = numberEdit(this);
    speed_ = numberEdit(this);
    fontSize_ = numberEdit(this);
    gap_ = numberEdit(this);
    rowHeight_ = numberEdit(this);
    company_ = new QLineEdit(this);
    supervisor_ = new QLineEdit(this);
    form->addRow(QStringLiteral("每页几组"), groups_);
    form->addRow(QStringLiteral("每组几行"), lines_);
    form->addRow(QStringLiteral("导出速度设置"), speed_);
    form->addRow(QStringLiteral("字体大小"), fontSize_);
    form->addRow(QStringLiteral("凭证间距"), gap_);
    form->addRow(QStringLiteral("行间距"), rowHeight_);
    form->addRow(QStringLiteral("单位名称"), company_);
    form->addRow(QStringLiteral("财务主管"), supervisor_);

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (save()) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(columns);
    top->addLayout(form);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(new QLabel(QStringLiteral("提示:更改后请重新执行查询"), this));
    layout->addLayout(okCancelRow(ok, cancel));

    // If reading fails, the defaults of BatchPrintSettings are shown; the error is reported and
    // the dialog still opens.
    BatchPrintSettings settings;
    try {
        settings = readBatchPrintSettings(IniFile::load(ui_.home.configFile()));
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, QStringLiteral("TpzPrintSet.FormShow--") + e.what());
    }
    fill(settings);
    // The snapshot is taken after fill, so the loaded values count as unchanged.
    shownState_ = state();
}

void BatchPrintSettingsDialog::fill(const BatchPrintSettings& s) {
    for (std::size_t i = 0; i < kBatchColumnCount; ++i) {
        shown_[i]->setChecked(s.columns[i].shown);
        widths_[i]->setText(number(s.columns[i].width));
    }
    groups_->setText(QString::number(s.groups));
    lines_->setText(QString::number(s.lines));
    speed_->setText(QString::number(s.speed));
    fontSize_->setText(number(s.fontSize));
    gap_->setText(number(s.voucherGap));
    rowHeight_->setText(number(s.rowHeight));
    company_->setText(QString::fromStdString(s.company));
    supervisor_->setText(QString::fromStdString(s.supervisor));
}

QString BatchPrintSettingsDialog::state() const {
    QStringList parts;
    for (std::size_t i = 0; i < kBatchColumnCount; ++i)
        parts << (shown_[i]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"))
              << widths_[i]->text();
    for (const QLineEdit* e :
         {groups_, lines_, speed_, fontSize_, gap_, rowHeight_, company_, supervisor_})
        parts << e->text();
    // Fields are joined with the control character 0x1F, so that, for example, texts "1" and "23"
    // give a different state from "12" and "3".
    return parts.join(QChar(0x1F));
}

bool BatchPrintSettingsDialog::modified() const {
    return state() != shownState_;
}

bool BatchPrintSettingsDialog::save() {
    BatchPrintSettings s;
    // Shows the reason, moves focus to the offending field when there is one, and yields false for
    // save to return.
    const auto fail = [this](const QString& text, QLineEdit* field) {
        ui_.boxes.info(this, text);
        if (field) field->setFocus();
        return false;
    };
    // Fields are checked in screen order, first the columns, then the whole numbers, then the
    // reals, so the first bad field is the one reported.
    for (std::size_t i = 0; i < kBatchColumnCount; ++i) {
        s.columns[i].shown = shown_[i]->isChecked();
        const auto w = readNumber(widths_[i]);
        if (!w)
            return fail(QString::fromUtf8(batchColumnCaption(static_cast<BatchColumn>(i))) +
                            QStringLiteral("宽度必须是数字"),
                        widths_[i]);
        s.columns[i].width = *w;
    }
    struct Whole {
        QLineEdit* edit;
        const char* name;
        int* into;
    };
    // The edit accepts points, so toInt can still fail, for example on "2.5" or on empty text, and
    // the message then names the field.
    for (const Whole& f :
         {Whole{groups_, "每页几组", &s.groups}, Whole{lines_, "每组几行", &s.lines},
          Whole{speed_, "导出速度设置", &s.speed}}) {
        bool ok = false;
        *f.into = f.edit->text().toInt(&ok);
        if (!ok) return fail(QString::fromUtf8(f.name) + QStringLiteral("必须是整数"), f.edit);
    }
    struct Real {
        QLineEdit* edit;
        const char* name;
        double* into;
    };
    for (const Real& f :
         {Real{fontSize_, "字体大小", &s.fontSize}, Real{gap_, "凭证间距", &s.voucherGap},
          Real{rowHeight_, "行间距", &s.rowHeight}}) {
        const auto v = readNumber(f.edit);
        if (!v) return fail(QString::fromUtf8(f.name) + QStringLiteral("必须是数字"), f.edit);
        *f.into = *v;
    }
    s.company = company_->text().toStdString();
    s.supervisor = supervisor_->text().toStdString();
    // Rules between fields come from batchPrintSettingsProblem; no single field takes focus for
    // them.
    if (const auto problem = batchPrintSettingsProblem(s))
        return fail(QString::fromStdString(*problem), nullptr);
    try {
        updateIniFile(ui_.home.configFile(),
                      [&s](IniFile& ini) { writeBatchPrintSettings(ini, s); });
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, QStringLiteral("TpzPrintSet.Button1Click--") + e.what());
        return false;
    }
    // Taking the snapshot again after the write means a later close no longer asks.
    shownState_ = state();
    return true;
}

void BatchPrintSettingsDialog::reject() {
    // closeDialogAsking is told whether anything changed and is given save as the way to keep the
    // changes.
    closeDialogAsking(*this, ui_.boxes, modified(), [this] { return save(); });
}

}  // namespace chenglan::ui
