#pragma once
// "异常提示窗口": shows a caught error, asks the user how it happened and
// saves both with the error log as a report for the maker.

#include <QDialog>

#include "ui/shell/ui_context.h"

class QPlainTextEdit;
class QPushButton;

namespace chenglan::ui {

class ErrorWindow : public QDialog {
    Q_OBJECT
  public:
    ErrorWindow(UiContext& ui, const QString& errorText, QWidget* parent = nullptr);

    QPlainTextEdit* descriptionEdit() const { return description_; }
    QPushButton* sendButton() const { return send_; }

    static QString apology();

  private:
    void send();

    UiContext& ui_;
    QString errorText_;
    QPlainTextEdit* description_;
    QPushButton* send_;
};

}  // namespace chenglan::ui
