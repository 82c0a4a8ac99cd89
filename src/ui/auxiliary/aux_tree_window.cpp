/*
 * Shows one dictionary dimension as a two-column tree of code and name, and runs its add, modify,
 * delete, export and import actions. Each action works through the core dictionary functions and
 * then calls reload. reload rebuilds the whole tree from loadAuxCodes and reselects a code. The
 * selected item's code is the shared state: openEditor and remove start from it. reload tries the
 * requested code, then the previously selected one, then the first top-level item. Editing happens
 * in a modal AuxTreeEditor, whose lastCode decides the selection afterwards.
 */
#include "ui/auxiliary/aux_tree_window.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>
#include <map>

#include "core/auxiliary/dictionary_store.h"
#include "core/auxiliary/dictionary_transfer.h"
#include "core/ledgerdb/database.h"
#include "ui/auxiliary/aux_tree_editor.h"
#include "ui/ledgerdb/transfer_file.h"
#include "ui/ledgerdb/widget_helpers.h"

namespace chenglan::ui {

namespace {

QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

AuxTreeWindow::AuxTreeWindow(UiContext& ui, Database& db, Dimension dimension, QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db), dimension_(dimension) {
    const DictionaryTexts& texts = dictionaryTexts(dimension);
    setObjectName(qs(texts.windowClass));
    setWindowTitle(qs(texts.windowTitle));

    tree_ = new QTreeWidget(this);
    tree_->setColumnCount(2);
    tree_->setHeaderLabels({QStringLiteral("编码"), qs(texts.nameField)});
    tree_->setColumnWidth(0, 160);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setAlternatingRowColors(true);
    tree_->setUniformRowHeights(true);
    // The filter catches Return and Enter on the tree and turns them into modify, before the
    // dialog's default-button handling sees them.
    tree_->installEventFilter(this);

    auto* buttons = new QVBoxLayout;
    connect(addButton(this, buttons, "增加同级&A", false), &QPushButton::clicked, this,
            &AuxTreeWindow::addSibling);
    connect(addButton(this, buttons, "增加下级&X", false), &QPushButton::clicked, this,
            &AuxTreeWindow::addChild);
    connect(addButton(this, buttons, "修 改&U", false), &QPushButton::clicked, this,
            &AuxTreeWindow::modify);
    connect(addButton(this, buttons, "删 除&D", false), &QPushButton::clicked, this,
            &AuxTreeWindow::remove);
    connect(addButton(this, buttons, "导 出&O", false), &QPushButton::clicked, this,
            &AuxTreeWindow::exportFile);
    connect(addButton(this, buttons, "导 入&I", false), &QPushButton::clicked, this,
            &AuxTreeWindow::importFile);
    buttons->addStretch();
    // Esc closes a dialog anyway; the caption names the key.
    connect(addButton(this, buttons, "返回&Esc", false), &QPushButton::clicked, this,
            &QDialog::reject);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(tree_, 1);
    layout->addLayout(buttons);
    resize(560, 480);

    // Both choosers filter for *.xls files; an empty string returned means the user cancelled.
    chooseExportFile = [](QWidget* p) {
        return chooseTransferFile(p, QFileDialog::AcceptSave, QStringLiteral("导出"),
                                  QStringLiteral("编码文件 (*.xls)"));
    };
    chooseImportFile = [](QWidget* p) {
        return chooseTransferFile(p, QFileDialog::AcceptOpen, QStringLiteral("导入"),
                                  QStringLiteral("编码文件 (*.xls)"));
    };
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, &AuxTreeWindow::modify);
    // The first reload has no code and no current item, so it selects the first top-level item, if
    // there is one.
    reload();
    tree_->setFocus();
}

void AuxTreeWindow::report(const char* handler, const std::exception& e) {
    if (ui_.reportError)
        ui_.reportError(this, objectName() + QStringLiteral(".") + QString::fromUtf8(handler) +
                                  QStringLiteral("--") + QString::fromUtf8(e.what()));
}

void AuxTreeWindow::showOutcome(const Outcome& outcome) {
    if (outcome.message.empty()) return;  // a question answered No says nothing more
    // Messages appear in an information box under the dictionary hint caption.
    ui_.boxes.information(this, qs(outcome.message), QString::fromUtf8(kCaptionDictionaryHint));
}

bool AuxTreeWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses on the tree are caught; returning true consumes the key so the dialog does
    // not also act on it.
    if (watched == tree_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            modify();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString AuxTreeWindow::currentCode() const {
    const QTreeWidgetItem* item = tree_->currentItem();
    // Column 0 holds the code. With no current item the result is empty, and openEditor passes
    // that on unchanged.
    return item ? item->text(0) : QString();
}

bool AuxTreeWindow::selectCode(const QString& code) {
    if (code.isEmpty()) return false;
    // The match is exact and recursive over column 0, so nested codes are found; if several items
    // share a code, the first is taken.
    const auto found = tree_->findItems(code, Qt::MatchExactly | Qt::MatchRecursive, 0);
    if (found.isEmpty()) return false;
    tree_->setCurrentItem(found.front());
    tree_->scrollToItem(found.front());
    return true;
}

void AuxTreeWindow::reload(const QString& code) {
    // The current code is read before clear deletes the items.
    const QString kept = currentCode();
    std::vector<AuxCode> codes;
    try {
        codes = loadAuxCodes(db_, dimension_);
    } catch (const std::exception& e) {
        // On a read failure the tree is left as it was.
        report("FormShow", e);
        return;
    }
    tree_->clear();
    // In code order a parent comes before its children; a node whose parent
    // is not placed (a broken link) stands at the top rather than vanishing.
    std::map<int, QTreeWidgetItem*> placed;
    for (const AuxCode& c : codes) {
        auto* item = new QTreeWidgetItem({qs(c.code), qs(c.name)});
        const auto parent = placed.find(c.parent);
        // For example, rows (id 1, parent -1) and (id 2, parent 1) make the first top-level and
        // the second its child. If id 2 came first in the list, it would be top-level because id 1
        // is not yet placed.
        if (c.parent != -1 && parent != placed.end())
            parent->second->addChild(item);
        else
            tree_->addTopLevelItem(item);
        // emplace ignores a repeated id, so the first item keeps it.
        placed.emplace(c.id, item);
    }
    tree_->expandAll();
    if (!selectCode(code) && !selectCode(kept) && tree_->topLevelItemCount())
        tree_->setCurrentItem(tree_->topLevelItem(0));
}

void AuxTreeWindow::openEditor(TreeEditMode mode, const char* handler) {
    // The focused code serves both as the start for startTreeEdit and as the editor's anchor for
    // next and previous.
    const std::string focused = currentCode().toStdString();
    try {
        const TreeEditStart start = startTreeEdit(db_, dimension_, mode, focused);
        // No edit means the start was refused; its outcome is shown, and an empty message shows
        // nothing.
        if (!start.edit) {
            showOutcome(start.outcome);
            return;
        }
        AuxTreeEditor editor(ui_, db_, dimension_, *start.edit, focused, this);
        editor.exec();
        // A save before a later "取消" still counts.
        reload(qs(editor.lastCode()));
    } catch (const std::exception& e) {
        report(handler, e);
    }
}

void AuxTreeWindow::addSibling() {
    // The handler strings only label error reports.
    openEditor(TreeEditMode::AddSibling, "Button1Click");
}

void AuxTreeWindow::addChild() {
    openEditor(TreeEditMode::AddChild, "Button2Click");
}

void AuxTreeWindow::modify() {
    openEditor(TreeEditMode::Modify, "Button3Click");
}

void AuxTreeWindow::remove() {
    QTreeWidgetItem* item = tree_->currentItem();
    if (!item) return;
    // The item above is recorded first so selection lands there after the delete. For the first
    // item it is empty, and reload falls back to the first top-level item.
    const QTreeWidgetItem* above = tree_->itemAbove(item);
    const QString then = above ? above->text(0) : QString();
    try {
        // The delete question has OK and Cancel.
        const Asker ask = [this](const Question& q) {
            return ui_.boxes.okCancel(this, qs(q.text), qs(q.caption));
        };
        // deleteAuxCode puts its question through ask, which shows an OK/Cancel box.
        const Outcome r = deleteAuxCode(db_, dimension_, item->text(0).toStdString(), ask);
        showOutcome(r);
        // The tree is rebuilt only when the delete succeeded.
        if (r.ok) reload(then);
    } catch (const std::exception& e) {
        report("Button4Click", e);
    }
}

void AuxTreeWindow::exportFile() {
    // An empty file name ends the export silently. There is no try block here; exportDictionary is
    // given the error sink from ui_ instead.
    const QString file = chooseExportFile ? chooseExportFile(this) : QString();
    if (file.isEmpty()) return;
    showOutcome(exportDictionary(db_, dimension_, localPath(file), ui_.errorSink(this)));
}

void AuxTreeWindow::importFile() {
    try {
        // importDictionary calls this when it needs the file; nullopt signals that the choice was
        // cancelled.
        const ImportFileChooser pick = [this]() -> std::optional<std::filesystem::path> {
            const QString chosen = chooseImportFile ? chooseImportFile(this) : QString();
            if (chosen.isEmpty()) return std::nullopt;
            return localPath(chosen);
        };
        const Outcome r =
            importDictionary(db_, dimension_, ui_.boxes.asker(this), pick, ui_.errorSink(this));
        showOutcome(r);
        // reload with no code keeps the previous selection if that code still exists.
        if (r.ok) reload();
    } catch (const std::exception& e) {
        report("ImportClick", e);
    }
}

}  // namespace chenglan::ui
