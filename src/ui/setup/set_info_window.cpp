/*
 * Shows four lines of account set information, three option checkboxes and a hidden panel that
 * changes the digit count of one code level. In the panel, levelChosen and lengthTyped react as
 * the user picks a level and types a new length. The fill row appears when the length grows and
 * the cut row when it shrinks. apply() builds a RelengthRequest from the visible checked method
 * and runs changeCodeLength with a progress callback. No button saves the options; done() saves
 * them by comparing the boxes with what is stored.
 */
#include "ui/setup/set_info_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/ledgerdb/database.h"
#include "core/shell/set_info_options.h"

namespace chenglan::ui {
namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

SetInfoWindow::SetInfoWindow(UiContext& ui, Database& db, const Session& session,
                             StatementScan statements, QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db), session_(session), statements_(std::move(statements)) {
    setWindowTitle(QStringLiteral("帐套基本信息"));
    auto* layout = new QVBoxLayout(this);
    auto* info = new QFormLayout;
    const auto lines = setInfoLines(session_.setCode, session_.setName, session_.info);
    // The first four label/value pairs give the row labels. reload() later overwrites the values
    // from what the database holds.
    for (int i = 0; i < 4; ++i) {
        values_[i] = new QLabel(this);
        info->addRow(qs(lines[static_cast<std::size_t>(i)].first), values_[i]);
    }
    layout->addLayout(info);

    const char* captions[] = {"凭证复核和制单可以是同一个人（管理员修改）",
                              "可以修改别人制的凭证（管理员修改）", "允许不复核登帐"};
    const SetOptions stored = optionsOf(readAccountSetInfo(db_));
    const bool admin = isAdministrator(db_, session_);
    const bool values[] = {stored.sameReviewerAllowed, stored.editOthersAllowed,
                           stored.postUnreviewedAllowed};
    for (int i = 0; i < 3; ++i) {
        options_[i] = new QCheckBox(QString::fromUtf8(captions[i]), this);
        options_[i]->setChecked(values[i]);
        // Only the third option, posting without review, is open to every user; the first two can
        // be changed only by an administrator.
        options_[i]->setEnabled(i == 2 || admin);
        layout->addWidget(options_[i]);
    }

    change_ = new QPushButton(QStringLiteral("修改"), this);
    change_->setAutoDefault(false);
    layout->addWidget(change_, 0, Qt::AlignLeft);
    connect(change_, &QPushButton::clicked, this, &SetInfoWindow::togglePanel);

    panel_ = new QGroupBox(this);
    auto* form = new QFormLayout(panel_);
    level_ = new QComboBox(panel_);
    // Item index k-1 stands for level k, so currentIndex()+1 is the level given to segment() and
    // to the request.
    for (int k = 1; k <= CodeStructure::kLevels; ++k) level_->addItem(QString::number(k));
    form->addRow(QStringLiteral("科目级次:"), level_);
    oldLength_ = new QLabel(panel_);
    form->addRow(QStringLiteral("原长度:"), oldLength_);
    length_ = new QLineEdit(panel_);
    // One character of digits or spaces, so a new length runs 0–9. Spaces are removed before
    // reading, and 0 is raised to 1.
    length_->setMaxLength(1);
    length_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]*")), length_));
    form->addRow(QStringLiteral("新长度:"), length_);

    // Builds a row of two exclusive radio buttons stored at methods_[first] and methods_[first+1].
    // The two calls below fill slots 0–3 with front fill, back fill, front cut and back cut.
    // method() indexes this array by the RelengthMethod value, so the enum must follow that order.
    auto addMethods = [&](QWidget*& row, int first, const char* a, const char* b) {
        row = new QWidget(panel_);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto* group = new QButtonGroup(row);
        for (int i = 0; i < 2; ++i) {
            methods_[first + i] = new QRadioButton(QString::fromUtf8(i ? b : a), row);
            group->addButton(methods_[first + i]);
            h->addWidget(methods_[first + i]);
        }
        form->addRow(row);
    };
    addMethods(fillRow_, 0, "前补字符", "后补字符");
    fill_ = new QLineEdit(fillRow_);
    fill_->setMaxLength(9);
    fillRow_->layout()->addWidget(fill_);
    addMethods(cutRow_, 2, "删除前边多余位数", "删除后边多余位数");
    ok_ = new QPushButton(QStringLiteral("确定"), panel_);
    ok_->setAutoDefault(false);
    form->addRow(ok_);
    warning_ = new QLabel(panel_);
    form->addRow(warning_);
    progress_ = new QProgressBar(panel_);
    progress_->setVisible(false);
    form->addRow(progress_);
    layout->addWidget(panel_);
    panel_->setVisible(false);
    setMinimumWidth(460);

    connect(level_, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &SetInfoWindow::levelChosen);
    connect(length_, &QLineEdit::textEdited, this, &SetInfoWindow::lengthTyped);
    // The fill is checked only while its row is visible, that is when the length grows, and only
    // when it is non-empty. Leaving an empty or hidden fill field therefore shows no message.
    connect(fill_, &QLineEdit::editingFinished, this, [this] {
        if (fill_->isVisible() && !fill_->text().isEmpty()) checkFill();
    });
    connect(ok_, &QPushButton::clicked, this, &SetInfoWindow::apply);
    reload();
}

QRadioButton* SetInfoWindow::method(RelengthMethod m) const {
    return methods_[static_cast<int>(m)];
}

int SetInfoWindow::currentLength() const {
    // segment() is given the 1-based level. The lengths come from the session, not from a fresh
    // read of the database.
    return session_.info.codes().segment(level_->currentIndex() + 1);
}

void SetInfoWindow::reload() {
    const AccountSetInfo stored = readAccountSetInfo(db_);
    const auto lines = setInfoLines(session_.setCode, session_.setName, stored);
    for (int i = 0; i < 4; ++i) values_[i]->setText(qs(lines[static_cast<std::size_t>(i)].second));
    warning_->setText(QString::fromUtf8(kMsgRelengthWarning) + QStringLiteral("\n") +
                      QString::fromUtf8(kMsgRelengthBackup));
    levelChosen();
}

void SetInfoWindow::togglePanel() {
    const bool show = !panel_->isVisible();
    panel_->setVisible(show);
    change_->setText(show ? QStringLiteral("修改完毕") : QStringLiteral("修改"));
    if (show) {
        levelChosen();
        length_->setFocus();
    }
    adjustSize();
}

void SetInfoWindow::levelChosen() {
    oldLength_->setText(QString::number(currentLength()));
    // Resets the new length to the old one and clears the fill, so both method rows hide until a
    // different length is typed.
    length_->setText(QString::number(currentLength()));
    fill_->clear();
    lengthTyped();
}

void SetInfoWindow::lengthTyped() {
    const int old = currentLength();
    QString typed = length_->text();
    typed.remove(QLatin1Char(' '));
    // Empty input means unchanged, and a typed 0 is replaced by 1 both in n and in the field.
    // Example: with old length 3, typing 5 shows the fill row with front fill checked and
    // proposedFill(3, 5) as the fill text, while typing 2 shows the cut row with front cut
    // checked.
    int n = typed.isEmpty() ? old : typed.toInt();
    if (!typed.isEmpty() && n <= 0) {
        n = 1;
        length_->setText(QStringLiteral("1"));
    }
    fillRow_->setVisible(n > old);
    cutRow_->setVisible(n < old);
    if (n > old) {
        method(RelengthMethod::FillFront)->setChecked(true);
        fill_->setText(QString::fromStdString(proposedFill(old, n)));
    }
    if (n < old) method(RelengthMethod::CutFront)->setChecked(true);
}

bool SetInfoWindow::checkFill() {
    const int old = currentLength();
    const int n = length_->text().trimmed().toInt();
    // Only a growing length needs fill characters, so equal or shorter lengths pass.
    if (n <= old) return true;
    if (auto bad = fillLengthRefusal(fill_->text().toStdString(), old, n)) {
        ui_.boxes.plain(this, qs(*bad));
        fill_->setFocus();
        return false;
    }
    return true;
}

void SetInfoWindow::apply() {
    const int old = currentLength();
    QString typed = length_->text();
    typed.remove(QLatin1Char(' '));
    // Reads the length as lengthTyped does, but 0 becomes 1 without touching the field. An
    // unchanged length does nothing.
    const int n = typed.isEmpty() ? old : std::max(1, typed.toInt());
    if (n == old) return;
    if (!checkFill()) return;
    RelengthRequest request{level_->currentIndex() + 1, n, RelengthMethod::CutFront,
                            fill_->text().toStdString()};
    // Only a visible method counts, so a button still checked in the hidden row is ignored. If no
    // visible button is checked, CutFront stays.
    for (RelengthMethod m : {RelengthMethod::FillFront, RelengthMethod::FillBack,
                             RelengthMethod::CutFront, RelengthMethod::CutBack})
        if (method(m)->isVisible() && method(m)->isChecked()) request.method = m;

    // Both buttons are disabled for the run, and processEvents below skips user input. The
    // progress can repaint, but the relength cannot be started again from the panel while it runs.
    change_->setEnabled(false);
    ok_->setEnabled(false);
    warning_->setText(QString::fromUtf8(kMsgRelengthRunning));
    progress_->setVisible(true);
    RelengthScope scope{db_, session_, ui_.errorSink(this), statements_};
    scope.progress = [this](int step, int steps, const std::string&) {
        progress_->setMaximum(steps);
        progress_->setValue(step);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    const Outcome o = changeCodeLength(scope, request, ui_.boxes.asker(this));
    progress_->setVisible(false);
    if (!o.message.empty()) ui_.boxes.info(this, qs(o.message));
    // Whatever the outcome, the stored information is reread and the panel is closed;
    // changeCodeLength's message, if any, is shown first.
    reload();
    panel_->setVisible(false);
    change_->setText(QStringLiteral("修改"));
    change_->setEnabled(true);
    ok_->setEnabled(true);
}

void SetInfoWindow::done(int result) {
    // Closing saves the options, as the window keeps no other button for them.
    const SetOptions wanted{options_[0]->isChecked(), options_[1]->isChecked(),
                            options_[2]->isChecked()};
    try {
        // Saves only when the boxes differ from the stored options. A failed save is reported and
        // the dialog still closes. An exception is reported under the Tztxx.FormClose-- prefix,
        // and the close goes ahead.
        if (wanted != optionsOf(readAccountSetInfo(db_))) {
            const Outcome o = saveSetOptions(db_, session_, wanted);
            if (!o.ok) ui_.boxes.info(this, qs(o.message));
        }
    } catch (const std::exception& e) {
        ui_.reportError(this, QStringLiteral("Tztxx.FormClose--") + QString::fromUtf8(e.what()));
    }
    QDialog::done(result);
}

}  // namespace chenglan::ui
