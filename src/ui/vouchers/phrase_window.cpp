/*
 * Shows the tree of summary phrases and edits its entries. refresh rebuilds the tree from
 * listPhrases, storing each id on its item so current() can rebuild a Phrase from the selected row
 * without another query. The add and modify buttons open a PhraseEditor, and the id it last wrote
 * becomes the tree's new cursor. Esc, the title bar and "返回" go through pickAndClose, so the
 * current text is taken in both modes, while Enter and double-click pick only in Pick mode.
 * PhraseEditor writes through savePhrase only on "确认", "增加", or an Esc where the user chooses to
 * save.
 */
#include "ui/vouchers/phrase_window.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <map>

#include "core/setup/mnemonic.h"
#include "ui/ledgerdb/unsaved_changes.h"
#include "ui/ledgerdb/widget_helpers.h"

namespace chenglan::ui {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// The item data role on column 0 that carries the phrase id.
constexpr int kIdRole = Qt::UserRole;
constexpr const char* kCaptionHint = "提示";

// Enter on an entry of the tree picks it in picker mode.
class PhraseTree : public QTreeWidget {
  public:
    using QTreeWidget::QTreeWidget;
    // Returns true when it handled the key; false, or no handler, leaves Enter to the tree's own
    // handling.
    std::function<bool()> onEnter;

  protected:
    void keyPressEvent(QKeyEvent* e) override {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && onEnter && onEnter())
            return;
        QTreeWidget::keyPressEvent(e);
    }
};

}  // namespace

PhraseWindow::PhraseWindow(UiContext& ui, Database& db, Mode mode, QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db), mode_(mode) {
    setObjectName(QStringLiteral("Tzw_zy"));
    setWindowTitle(QStringLiteral("凭证摘要"));
    auto* tree = new PhraseTree(this);
    // In Maintain mode this returns false, so Enter keeps the tree's default behaviour.
    tree->onEnter = [this] {
        if (mode_ != Mode::Pick) return false;
        pickAndClose();
        return true;
    };
    tree_ = tree;
    tree_->setColumnCount(2);
    tree_->setHeaderLabels({QStringLiteral("摘要"), QStringLiteral("助记代码")});
    tree_->header()->setSectionResizeMode(0, QHeaderView::Stretch);

    auto* buttons = new QVBoxLayout;
    // Adds a button that is not the default and connects it to a member slot.
    const auto button = [&](const char* caption, void (PhraseWindow::*slot)()) {
        connect(addButton(this, buttons, caption, false), &QPushButton::clicked, this, slot);
    };
    button("增加同级&I", &PhraseWindow::addSibling);
    button("增加下级&X", &PhraseWindow::addChild);
    button("修改&U", &PhraseWindow::modify);
    button("删除&D", &PhraseWindow::remove);
    connect(addButton(this, buttons, "展开&Z", false), &QPushButton::clicked, tree_,
            &QTreeWidget::expandAll);
    connect(addButton(this, buttons, "收敛&L", false), &QPushButton::clicked, tree_,
            &QTreeWidget::collapseAll);
    buttons->addStretch();
    connect(addButton(this, buttons, "返回&Esc", false), &QPushButton::clicked, this,
            &PhraseWindow::reject);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(tree_, 1);
    layout->addLayout(buttons);

    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (mode_ == Mode::Pick)
            pickAndClose();
        else
            modify();
    });
    resize(520, 420);
    refresh();
    tree_->setFocus();
}

void PhraseWindow::report(const char* tag, const std::exception& e) {
    if (ui_.reportError)
        ui_.reportError(this, QString::fromUtf8(tag) + QString::fromUtf8(e.what()));
}

void PhraseWindow::refresh(std::optional<std::int64_t> id) {
    // Without an id the cursor row is kept; it has to be read here, before clear() destroys the
    // items.
    if (!id)
        if (auto c = current()) id = c->id;
    std::vector<Phrase> phrases;
    try {
        phrases = listPhrases(db_);
    } catch (const std::exception& e) {
        report("Tzw_zy.FormShow--", e);
        return;
    }
    tree_->clear();
    // Only root phrases are recorded in tops, so the tree has at most two levels. A child is
    // nested only when its root parent came earlier in the list; any other phrase lands at top
    // level.
    std::map<std::int64_t, QTreeWidgetItem*> tops;
    QTreeWidgetItem* select = nullptr;
    for (const Phrase& p : phrases) {
        auto top = tops.find(p.parent);
        auto* item =
            top == tops.end() ? new QTreeWidgetItem(tree_) : new QTreeWidgetItem(top->second);
        item->setText(0, qs(p.text));
        item->setText(1, qs(p.code));
        item->setData(0, kIdRole, QVariant::fromValue<qint64>(p.id));
        if (p.parent == kPhraseRoot) tops.emplace(p.id, item);
        if (id && p.id == *id) select = item;
    }
    tree_->expandAll();
    // Falls back to the first top-level entry when the id is not listed or no id was given.
    if (!select && tree_->topLevelItemCount() > 0) select = tree_->topLevelItem(0);
    if (select) tree_->setCurrentItem(select);
}

std::optional<Phrase> PhraseWindow::current() const {
    const QTreeWidgetItem* item = tree_->currentItem();
    if (!item) return std::nullopt;
    Phrase p;
    p.id = item->data(0, kIdRole).toLongLong();
    // A top-level item reports kPhraseRoot as its parent.
    p.parent = item->parent() ? item->parent()->data(0, kIdRole).toLongLong() : kPhraseRoot;
    p.text = item->text(0).toStdString();
    p.code = item->text(1).toStdString();
    return p;
}

std::optional<std::int64_t> PhraseWindow::edit(std::optional<Phrase> current, std::int64_t parent) {
    PhraseEditor editor(ui_, db_, std::move(current), parent, this);
    // The dialog's result is ignored: lastWritten also covers entries saved with "增加" before the
    // editor was cancelled.
    editor.exec();
    return editor.lastWritten();
}

void PhraseWindow::addSibling() {
    const auto c = current();
    // With an empty tree the new entry goes under the root.
    if (auto written = edit(std::nullopt, c ? c->parent : kPhraseRoot)) refresh(written);
}

void PhraseWindow::addChild() {
    const auto c = current();
    if (!c) return;
    try {
        // A non-empty refusal is shown as a hint and no editor opens; a database error is reported
        // and likewise opens nothing.
        if (auto refusal = childRefusal(db_, c->id)) {
            ui_.boxes.information(this, qs(*refusal), QString::fromUtf8(kCaptionHint));
            return;
        }
    } catch (const std::exception& e) {
        report("Tzw_zy.Button2Click--", e);
        return;
    }
    if (auto written = edit(std::nullopt, c->id)) refresh(written);
}

void PhraseWindow::modify() {
    const auto c = current();
    if (!c) return;
    if (auto written = edit(c, c->parent)) refresh(written);
}

void PhraseWindow::remove() {
    const auto c = current();
    if (!c) return;
    try {
        // Each question the core asks becomes an OK/Cancel box; its answer goes back to
        // deletePhrase.
        const Asker ask = [this](const Question& q) {
            return ui_.boxes.okCancel(this, qs(q.text), qs(q.caption));
        };
        const Outcome r = deletePhrase(db_, c->id, ask);
        if (!r.message.empty())
            ui_.boxes.information(this, qs(r.message), QString::fromUtf8(kCaptionHint));
    } catch (const std::exception& e) {
        report("Tzw_zy.Button4Click--", e);
    }
    // Runs after success, refusal or error alike. After a delete, the remembered id is the removed
    // one, so the cursor falls back to the first top-level entry.
    refresh();
}

void PhraseWindow::pickAndClose() {
    // With nothing selected, picked_ keeps its earlier value, which starts empty.
    if (auto c = current()) picked_ = c->text;
    // The base reject is called because this class's reject override leads back here.
    QDialog::reject();
}

void PhraseWindow::reject() {
    pickAndClose();
}

// ---- PhraseEditor ----

PhraseEditor::PhraseEditor(UiContext& ui, Database& db, std::optional<Phrase> current,
                           std::int64_t parent, QWidget* parentWidget)
    : QDialog(parentWidget), ui_(ui), db_(db), parent_(parent) {
    setObjectName(QStringLiteral("Tzw_zy1"));
    setWindowTitle(QStringLiteral("摘要修改"));
    text_ = new QLineEdit(this);
    // Input is capped at the core's column widths for text and code.
    text_->setMaxLength(static_cast<int>(kPhraseTextChars));
    code_ = new QLineEdit(this);
    code_->setMaxLength(static_cast<int>(kPhraseCodeChars));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("摘要:"), text_);
    form->addRow(QStringLiteral("助记代码:"), code_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = addButton(this, buttons, "确认&Y");
    ok->setDefault(true);
    auto* cancel = addButton(this, buttons, "取消&Esc");
    auto* more = addButton(this, buttons, "增加&A");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(text_, &QLineEdit::textEdited, this, &PhraseEditor::textEdited);
    connect(text_, &QLineEdit::editingFinished, this, &PhraseEditor::textLeft);
    // Once the code is typed by hand, the automatic code stops for this entry until startEntry
    // resets the flag.
    connect(code_, &QLineEdit::textEdited, this, [this] { codeTyped_ = true; });
    connect(ok, &QPushButton::clicked, this, &PhraseEditor::confirm);
    connect(more, &QPushButton::clicked, this, &PhraseEditor::addAnother);
    // Nothing is written before "确认&Y" or "增加&A": cancelling drops the entry.
    connect(cancel, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    startEntry(std::move(current));
}

// Clearing codeTyped_ lets each new entry get its derived code again.
void PhraseEditor::startEntry(std::optional<Phrase> current) {
    current_ = std::move(current);
    codeTyped_ = false;
    text_->setText(current_ ? qs(current_->text) : QString());
    code_->setText(current_ ? qs(current_->code) : QString());
    text_->setFocus();
    text_->selectAll();
}

bool PhraseEditor::isEdited() const {
    // A new entry counts as edited only once its text is non-blank; a code alone does not count.
    if (!current_) return !text_->text().trimmed().isEmpty();
    // An existing entry is compared exactly, untrimmed, against what it was opened or last saved
    // with.
    return text_->text().toStdString() != current_->text ||
           code_->text().toStdString() != current_->code;
}

// A new entry's code follows its text until the code is typed.
void PhraseEditor::textEdited() {
    // Existing entries never have their code rewritten automatically.
    if (current_ || codeTyped_) return;
    // Derived locally on each keystroke; textLeft then replaces it with the code phraseCodeFor
    // gives when the field is left.
    code_->setText(qs(deriveMnemonic(text_->text().toStdString())));
}

void PhraseEditor::textLeft() {
    if (current_ || codeTyped_) return;
    try {
        code_->setText(qs(phraseCodeFor(db_, text_->text().toStdString())));
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, QStringLiteral("Tzw_zy1.Edit1Exit--") + e.what());
    }
}

bool PhraseEditor::write() {
    PhraseEdit edit;
    if (current_) edit.id = current_->id;
    // A new entry goes under parent_; an existing one keeps its own parent.
    edit.parent = current_ ? current_->parent : parent_;
    edit.text = text_->text().toStdString();
    edit.code = code_->text().trimmed().toStdString();
    try {
        const PhraseSaved r = savePhrase(db_, edit);
        if (r.outcome.ok) {
            lastWritten_ = r.id;
            // current_ becomes the saved phrase, with trimmed text and the code savePhrase
            // returned. A later isEdited then compares against what was written, and a second
            // write carries its id.
            current_ = Phrase{r.id, edit.parent, text_->text().trimmed().toStdString(), r.code};
            return true;
        }
        // On refusal the editor stays open with the focus on the text.
        ui_.boxes.information(this, qs(r.outcome.message), QStringLiteral("提示"));
        text_->setFocus();
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, QStringLiteral("Tzw_zy1.BitBtn1Click--") + e.what());
    }
    return false;
}

void PhraseEditor::confirm() {
    if (write()) accept();
}

// Writes the entry on screen when it was typed or changed, then starts a
// further one under the same parent.
void PhraseEditor::addAnother() {
    // An untouched blank entry is skipped; a failed write keeps the entry on screen.
    if (isEdited() && !write()) return;
    // After a write, or when an existing entry was open, its parent is used, so further entries
    // become its siblings.
    parent_ = current_ ? current_->parent : parent_;
    startEntry(std::nullopt);
}

void PhraseEditor::reject() {
    // isEdited decides whether there is anything to ask about, and write is the saving step
    // offered.
    closeDialogAsking(*this, ui_.boxes, isEdited(), [this] { return write(); });
}

}  // namespace chenglan::ui
