#pragma once
// The program's message boxes behind one small interface, so that tests can
// script the answers and read what was shown.

#include <QString>

#include "core/ledgerdb/error_sink.h"

class QWidget;

namespace chenglan::ui {

// The caption of plain messages.
inline constexpr const char* kProgramTitle = "澄岚会计财务管理软件";

// The answer to a Yes/No/Cancel question.
enum class Answer { Yes, No, Cancel };

class MessageBoxes {
  public:
    virtual ~MessageBoxes() = default;
    // Yes/No question with the given caption; warning icon instead of question.
    virtual bool question(QWidget* parent, const QString& text, const QString& caption,
                          bool defaultYes, bool warning = false) = 0;
    // OK/Cancel question (true on OK).
    virtual bool okCancel(QWidget* parent, const QString& text, const QString& caption) = 0;
    // Yes/No/Cancel question, default Yes; closing the box answers Cancel.
    virtual Answer yesNoCancel(QWidget* parent, const QString& text, const QString& caption) = 0;
    // Information box with the given caption.
    virtual void information(QWidget* parent, const QString& text, const QString& caption) = 0;

    // MsgAskDefNo: "操作确认", Yes/No, default No.
    bool askDefNo(QWidget* parent, const QString& text) {
        return question(parent, text, QStringLiteral("操作确认"), false);
    }
    // MsgAsk: "操作确认", Yes/No, default Yes.
    bool ask(QWidget* parent, const QString& text) {
        return question(parent, text, QStringLiteral("操作确认"), true);
    }
    // MsgInfo: "提示信息".
    void info(QWidget* parent, const QString& text) {
        information(parent, text, QStringLiteral("提示信息"));
    }
    // A plain message: the application title and an OK button.
    void plain(QWidget* parent, const QString& text);

    // A core operation's question, put through these boxes.
    Asker asker(QWidget* parent);
};

// The real boxes (QMessageBox).
class QtMessageBoxes : public MessageBoxes {
  public:
    bool question(QWidget* parent, const QString& text, const QString& caption, bool defaultYes,
                  bool warning) override;
    bool okCancel(QWidget* parent, const QString& text, const QString& caption) override;
    Answer yesNoCancel(QWidget* parent, const QString& text, const QString& caption) override;
    void information(QWidget* parent, const QString& text, const QString& caption) override;
};

// The box texts a Qt message box shows: "\r" line breaks become "\n".
QString boxText(const QString& text);

}  // namespace chenglan::ui
