/*
 * Shows a caught error's text below a fixed apology and lets the user describe what they were
 * doing. send passes the program home, the account set name, the error text and that description
 * to writeErrorReport, then shows the report's message. The window closes with accept only when
 * the outcome is ok; otherwise it stays open, so the user can send again or quit.
 */
#include "ui/shell/error_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/shell/error_report.h"

namespace chenglan::ui {

namespace {

QPlainTextEdit* readOnlyBox(const QString& text, QWidget* parent) {
    auto* box = new QPlainTextEdit(text, parent);
    box->setReadOnly(true);
    return box;
}

}  // namespace

QString ErrorWindow::apology() {
    return QStringLiteral(
        "    软件运行中出现异常的错误,建议您最好重新登录软件。\n"
        "    给您带来的不便,我们深表歉意。\n"
        "    如果问题反复出现,请在下面写上您是如何操作软件的,再点击\"发送错误\"。\n"
        "    我们会尽快查明原因并加以改正,感谢您的支持!");
}

ErrorWindow::ErrorWindow(UiContext& ui, const QString& errorText, QWidget* parent)
    : QDialog(parent), ui_(ui), errorText_(errorText) {
    setWindowTitle(QStringLiteral("异常提示窗口"));
    auto* apologyBox = readOnlyBox(apology(), this);
    // The apology box takes no focus, so keyboard focus and tabbing go to the error text and the
    // description.
    apologyBox->setFocusPolicy(Qt::NoFocus);
    auto* error = readOnlyBox(errorText, this);
    description_ = new QPlainTextEdit(this);
    description_->setPlaceholderText(QStringLiteral("在此处加上说明:您是如何操作软件的,非常感谢!"));
    send_ = new QPushButton(QStringLiteral("发送错误"), this);
    auto* quit = new QPushButton(QStringLiteral("退出Esc"), this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(send_);
    buttons->addWidget(quit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(apologyBox);
    layout->addWidget(new QLabel(QStringLiteral("错误信息"), this));
    layout->addWidget(error);
    layout->addWidget(new QLabel(QStringLiteral("错误说明"), this));
    layout->addWidget(description_);
    layout->addLayout(buttons);
    resize(520, 440);

    connect(send_, &QPushButton::clicked, this, &ErrorWindow::send);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    // Focus starts in the description, the one field meant for typing.
    description_->setFocus();
}

void ErrorWindow::send() {
    const ErrorReport r =
        writeErrorReport(ui_.home, ui_.accountSetName.toStdString(), errorText_.toStdString(),
                         description_->toPlainText().toStdString());
    ui_.boxes.info(this, QString::fromStdString(r.outcome.message));
    if (r.outcome.ok) accept();
}

}  // namespace chenglan::ui
