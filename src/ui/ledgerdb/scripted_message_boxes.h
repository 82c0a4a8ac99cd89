#pragma once
// Message boxes for tests: answers come from a queue, every box shown is
// recorded with its caption and text.

#include <QStringList>
#include <deque>

#include "ui/ledgerdb/message_boxes.h"

namespace chenglan::ui {

class ScriptedMessageBoxes : public MessageBoxes {
  public:
    struct Shown {
        QString caption, text;
        bool defaultYes = false;
    };
    std::deque<bool> answers;    // consumed by question/okCancel; empty = the default
    std::deque<Answer> choices;  // consumed by yesNoCancel; empty = Cancel
    std::vector<Shown> shown;

    bool question(QWidget*, const QString& text, const QString& caption, bool defaultYes,
                  bool) override {
        shown.push_back({caption, text, defaultYes});
        return next(defaultYes);
    }
    bool okCancel(QWidget*, const QString& text, const QString& caption) override {
        shown.push_back({caption, text, true});
        return next(true);
    }
    Answer yesNoCancel(QWidget*, const QString& text, const QString& caption) override {
        shown.push_back({caption, text, true});
        // Staying is the answer that changes nothing when a test did not expect the box.
        if (choices.empty()) return Answer::Cancel;
        const Answer a = choices.front();
        choices.pop_front();
        return a;
    }
    void information(QWidget*, const QString& text, const QString& caption) override {
        shown.push_back({caption, text, true});
    }
    QString lastText() const { return shown.empty() ? QString() : shown.back().text; }
    QStringList texts() const {
        QStringList out;
        for (const auto& s : shown) out << s.text;
        return out;
    }

  private:
    bool next(bool fallback) {
        if (answers.empty()) return fallback;
        bool a = answers.front();
        answers.pop_front();
        return a;
    }
};

}  // namespace chenglan::ui
