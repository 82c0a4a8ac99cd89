/*
 * Edits one row of a tree dictionary in a modal dialog showing the fixed prefix, the editable
 * segment and the name. load fills the fields from a TreeEdit and records the texts it showed, so
 * typed can tell whether the user changed anything. save writes through saveTreeEdit, then reloads
 * the saved row in modify mode and moves anchor_ to its code. confirm, saveAndAddSibling, move and
 * reject all go through save. anchor_ is the shared cursor: next and previous count from it, and
 * lastCode hands it back to the calling window.
 */
#include "ui/auxiliary/aux_tree_editor.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "core/ledgerdb/database.h"
#include "ui/ledgerdb/unsaved_changes.h"
#include "ui/ledgerdb/widget_helpers.h"

namespace chenglan::ui {

namespace {

// Uses the view's explicit length, so a view that is not null-terminated is still read correctly.
QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A button without caption: an icon, a tooltip naming it and its key.
QPushButton* iconButton(QWidget* parent, QBoxLayout* row, QStyle::StandardPixmap icon,
                        const QString& tip, const QKeySequence& key) {
    auto* b = new QPushButton(parent);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setShortcut(key);
    // The tooltip appends the shortcut in the platform's own notation; the accessible name gets
    // the plain tip because the button has no caption.
    b->setToolTip(tip + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) +
                  QStringLiteral(")"));
    b->setAccessibleName(tip);
    // Without auto-default a focused icon button would take Enter, so Enter keeps reaching the
    // "确认" button made default below.
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}

}  // namespace

AuxTreeEditor::AuxTreeEditor(UiContext& ui, Database& db, Dimension dimension, TreeEdit edit,
                             std::string anchor, QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db), dimension_(dimension), anchor_(std::move(anchor)) {
    const DictionaryTexts& texts = dictionaryTexts(dimension);
    // The object name gets "1" appended, and report prefixes every error message with it.
    setObjectName(qs(texts.windowClass) + QStringLiteral("1"));
    setWindowTitle(qs(texts.editorTitle));

    prefix_ = new QLabel(this);
    segment_ = new QLineEdit(this);
    // The segment is limited to kSegmentChars; the name limit comes from the dimension's own info.
    segment_->setMaxLength(static_cast<int>(kSegmentChars));
    name_ = new QLineEdit(this);
    name_->setMaxLength(static_cast<int>(dimensionInfo(dimension).maxNameChars));
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(prefix_);
    codeRow->addWidget(segment_, 1);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("编码:"), codeRow);
    form->addRow(QStringLiteral("名称:"), name_);

    auto* buttons = new QHBoxLayout;
    saveAndAdd_ = iconButton(this, buttons, QStyle::SP_FileDialogNewFolder,
                             QStringLiteral("保存并增加同级"), QKeySequence(Qt::CTRL | Qt::Key_N));
    previous_ = iconButton(this, buttons, QStyle::SP_ArrowUp, QStringLiteral("上一条"),
                           QKeySequence(Qt::Key_PageUp));
    next_ = iconButton(this, buttons, QStyle::SP_ArrowDown, QStringLiteral("下一条"),
                       QKeySequence(Qt::Key_PageDown));
    buttons->addStretch();
    auto* ok = addButton(this, buttons, "确认");
    ok->setDefault(true);
    auto* cancel = addButton(this, buttons, "取消");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &AuxTreeEditor::confirm);
    // Nothing is written before a save: "取消" discards the edit.
    connect(cancel, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    connect(saveAndAdd_, &QPushButton::clicked, this, &AuxTreeEditor::saveAndAddSibling);
    connect(next_, &QPushButton::clicked, this, [this] { move(1); });
    connect(previous_, &QPushButton::clicked, this, [this] { move(-1); });
    // load runs last because it sets text, read-only state and focus on widgets that must already
    // exist.
    load(std::move(edit));
}

void AuxTreeEditor::report(const char* handler, const std::exception& e) {
    // With no reportError callback the error is dropped; otherwise the message reads
    // "<objectName>.<handler>--<what>".
    if (ui_.reportError)
        ui_.reportError(this, objectName() + QStringLiteral(".") + QString::fromUtf8(handler) +
                                  QStringLiteral("--") + QString::fromUtf8(e.what()));
}

void AuxTreeEditor::load(TreeEdit edit) {
    edit_ = std::move(edit);
    prefix_->setText(qs(edit_.prefix));
    prefix_->setVisible(!edit_.prefix.empty());
    segment_->setText(qs(edit_.segment));
    segment_->setReadOnly(!edit_.segmentEditable);
    name_->setText(qs(edit_.name));
    // The baseline is read back from the widgets after setText, so typed compares like with like;
    // every later load resets it.
    shownSegment_ = segment_->text();
    shownName_ = name_->text();
    (edit_.segmentEditable ? segment_ : name_)->setFocus();
    if (edit_.segmentEditable) segment_->selectAll();
}

bool AuxTreeEditor::typed() const {
    return segment_->text() != shownSegment_ || name_->text() != shownName_;
}

bool AuxTreeEditor::save() {
    // Only this copy carries the typed text, so edit_ keeps the loaded values if the save is
    // refused.
    TreeEdit typedEdit = edit_;
    typedEdit.segment = segment_->text().toStdString();
    typedEdit.name = name_->text().toStdString();
    try {
        const DictionarySave r = saveTreeEdit(db_, dimension_, typedEdit);
        // On a refusal the message is shown and focus moves to the field named by r.focus; edit_
        // and anchor_ stay unchanged.
        if (!r.outcome.ok) {
            ui_.boxes.information(this, qs(r.outcome.message),
                                  QString::fromUtf8(kCaptionDictionaryHint));
            if (r.focus == EditField::Code) segment_->setFocus();
            if (r.focus == EditField::Name) name_->setFocus();
            return false;
        }
        // Once any save has written, wroteAny_ stays true even if later saves write nothing.
        wroteAny_ = wroteAny_ || r.written;
        anchor_ = r.code;
        // The saved row is now the one shown, in modify mode.
        const TreeEditStart again = startTreeEdit(db_, dimension_, TreeEditMode::Modify, r.code);
        if (again.edit) load(*again.edit);
        return true;
    } catch (const std::exception& e) {
        // An exception is reported and counts as a failed save; the handler name only labels the
        // message.
        report("BitBtn1Click", e);
        return false;
    }
}

void AuxTreeEditor::confirm() {
    if (save()) accept();
}

void AuxTreeEditor::saveAndAddSibling() {
    // A refused save stops here, leaving the typed values in place for correction.
    if (!save()) return;
    try {
        // The sibling is started from anchor_, which the save just set to the saved code.
        const TreeEditStart start =
            startTreeEdit(db_, dimension_, TreeEditMode::AddSibling, anchor_);
        if (start.edit) load(*start.edit);
    } catch (const std::exception& e) {
        report("BitBtn3Click", e);
    }
}

void AuxTreeEditor::move(int step) {
    // A new row or changed fields prompt first. Cancel skips the save and the move still happens,
    // dropping the typing. OK with a refused save stays on the row.
    if (edit_.isNew() || typed()) {
        if (ui_.boxes.okCancel(this, QString::fromUtf8(kMsgSaveChanges),
                               QString::fromUtf8(kCaptionDictionaryHint))) {
            if (!save()) return;
        }
    }
    try {
        // Neighbours are found by locating anchor_ in the full list in the order loadAuxCodes
        // returns it; if anchor_ is absent, nothing happens.
        const std::vector<AuxCode> codes = loadAuxCodes(db_, dimension_);
        const auto at = std::find_if(codes.begin(), codes.end(),
                                     [this](const AuxCode& c) { return c.code == anchor_; });
        if (at == codes.end()) return;
        // For example, anchor_ at index 0 with step -1 gives -1, which is out of range, so the
        // current row is reloaded instead.
        const auto index = (at - codes.begin()) + step;
        if (index < 0 || index >= static_cast<std::ptrdiff_t>(codes.size())) {
            // No row further: the current one is shown again as it is stored.
            const TreeEditStart here =
                startTreeEdit(db_, dimension_, TreeEditMode::Modify, anchor_);
            if (here.edit) load(*here.edit);
            return;
        }
        anchor_ = codes[static_cast<std::size_t>(index)].code;
        const TreeEditStart start = startTreeEdit(db_, dimension_, TreeEditMode::Modify, anchor_);
        if (start.edit) load(*start.edit);
    } catch (const std::exception& e) {
        // The sign of step picks which button's name labels the error.
        report(step > 0 ? "BitBtn4Click" : "BitBtn5Click", e);
    }
}

void AuxTreeEditor::reject() {
    // Esc and the title bar come here and ask before discarding, offering save as the way to keep
    // the changes. The "取消" button calls QDialog::reject directly and bypasses this.
    closeDialogAsking(*this, ui_.boxes, typed(), [this] { return save(); });
}

}  // namespace chenglan::ui
