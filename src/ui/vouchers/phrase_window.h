#pragma once
// "凭证摘要" (Tzw_zy): the tree of summary phrases, kept from the menu and
// picked from in the voucher grid, and its editor "摘要修改" (Tzw_zy1). The
// rules live in core/vouchers/phrases.h; these windows only show and ask.

#include <QDialog>
#include <cstdint>
#include <optional>
#include <string>

#include "core/vouchers/phrases.h"
#include "ui/shell/ui_context.h"

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace chenglan::ui {

class PhraseWindow : public QDialog {
    Q_OBJECT
  public:
    enum class Mode { Maintain = 1, Pick = 2 };
    PhraseWindow(UiContext& ui, Database& db, Mode mode, QWidget* parent = nullptr);

    QTreeWidget* tree() const { return tree_; }
    // The text of the entry the window was left on; empty when nothing was.
    const std::string& picked() const { return picked_; }
    // Re-reads the tree and puts the cursor on `id` when it is listed.
    void refresh(std::optional<std::int64_t> id = std::nullopt);

    // "返回&Esc", Esc and the title bar take the current entry's text.
    void reject() override;

  private:
    void addSibling();
    void addChild();
    void modify();
    void remove();
    // Opens the editor; the id of the last entry written, if any.
    std::optional<std::int64_t> edit(std::optional<Phrase> current, std::int64_t parent);
    std::optional<Phrase> current() const;
    void pickAndClose();
    void report(const char* tag, const std::exception& e);

    UiContext& ui_;
    Database& db_;
    Mode mode_;
    std::string picked_;
    QTreeWidget* tree_;
};

class PhraseEditor : public QDialog {
    Q_OBJECT
  public:
    // `current` is the entry to change; nullopt adds one under `parent`.
    PhraseEditor(UiContext& ui, Database& db, std::optional<Phrase> current, std::int64_t parent,
                 QWidget* parent_widget = nullptr);

    QLineEdit* textEdit() const { return text_; }
    QLineEdit* codeEdit() const { return code_; }
    // The last entry written, for the tree's cursor.
    std::optional<std::int64_t> lastWritten() const { return lastWritten_; }

    // Esc and the title bar ask before dropping a typed entry; "取消" drops it.
    void reject() override;

  private:
    bool isEdited() const;
    bool write();
    void confirm();
    void addAnother();
    void startEntry(std::optional<Phrase> current);
    void textEdited();
    void textLeft();

    UiContext& ui_;
    Database& db_;
    std::optional<Phrase> current_;
    std::int64_t parent_;
    bool codeTyped_ = false;
    std::optional<std::int64_t> lastWritten_;
    QLineEdit* text_;
    QLineEdit* code_;
};

}  // namespace chenglan::ui
