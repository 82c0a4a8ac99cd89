/*
 * Maintains one asset dictionary, the categories, the ways or the conditions, in a list window
 * with an editor dialog. The Look table supplies each dictionary's object name and captions; every
 * dictionary except categories also gets a kind column with two allowed values. The window lists
 * entries by name and kind, keeps them in rows_, and rereads them after add, modify or remove. The
 * editor saves a name and optional kind through saveDictionaryEntry and returns the entry's code
 * so the list can reselect it.
 */
#include "ui/assets/asset_dictionary_window.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/assets/maintenance_layout.h"
#include "ui/ledgerdb/unsaved_changes.h"
#include "ui/ledgerdb/widget_helpers.h"

namespace chenglan::ui {
namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Presentation for each dictionary; kinds are the two values offered in the editor's kind combo
// and go unused when kindLabel is null.
struct Look {
    const char* objectName;
    const char* caption;
    const char* editorCaption;
    const char* kindLabel;  // nullptr for categories
    const char* kinds[2];
};

const Look& lookOf(AssetDictionary d) {
    static const Look looks[] = {
        {"Tgdzc_zclb", "资产类别", "类别编辑", nullptr, {"", ""}},
        {"Tgdzc_zjfs", "增减方式", "增减方式编辑", "方式", {kWayIncrease, kWayDecrease}},
        {"Tgdzc_syzk",
         "使用状况",
         "使用状况编辑",
         "是否折旧",
         {kConditionDepreciates, kConditionNoDepreciation}},
    };
    // The array is indexed by the enum's integer value, so its entries must stay in the order of
    // AssetDictionary's enumerators.
    return looks[static_cast<int>(d)];
}

}  // namespace

AssetDictionaryWindow::AssetDictionaryWindow(UiContext& ui, Database& db,
                                             AssetDictionary dictionary, QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db), dictionary_(dictionary) {
    const Look& look = lookOf(dictionary);
    setObjectName(QString::fromUtf8(look.objectName));
    setWindowTitle(QString::fromUtf8(look.caption));
    QStringList headers{dictionary == AssetDictionary::Category ? QStringLiteral("类别名称")
                                                                : QStringLiteral("名称")};
    // Categories get only the name column; the others add a kind column, and refresh checks for it
    // through columnCount.
    if (look.kindLabel) headers << QString::fromUtf8(look.kindLabel);
    table_ = makeListTable(this, headers);
    layOutMaintenanceList(this, table_, &AssetDictionaryWindow::add, &AssetDictionaryWindow::modify,
                          &AssetDictionaryWindow::remove);
    // A double click edits the row, like the modify button.
    connect(table_, &QTableWidget::cellDoubleClicked, this, &AssetDictionaryWindow::modify);
    refresh();
}

// Keeps the current row unless an entry's code equals select, then clamps to the last row. On a
// load error the old rows stay and nothing is redrawn.
void AssetDictionaryWindow::refresh(const std::string& select) {
    int row = std::max(0, table_->currentRow());
    try {
        rows_ = listDictionary(db_, dictionary_);
    } catch (const std::exception& e) {
        // Error tags are built from the object name, so each dictionary reports under its own
        // form.
        if (ui_.reportError)
            ui_.reportError(
                this, objectName() + QStringLiteral(".FormShow--") + QString::fromUtf8(e.what()));
        return;
    }
    table_->setRowCount(static_cast<int>(rows_.size()));
    for (int i = 0; i < table_->rowCount(); ++i) {
        table_->setItem(i, 0, new QTableWidgetItem(qs(rows_[i].name)));
        if (table_->columnCount() > 1)
            table_->setItem(i, 1, new QTableWidgetItem(qs(rows_[i].kind)));
        if (rows_[i].code == select) row = i;
    }
    if (table_->rowCount() > 0) table_->selectRow(std::min(row, table_->rowCount() - 1));
}

std::optional<DictionaryEntry> AssetDictionaryWindow::current() const {
    const int row = table_->currentRow();
    if (row < 0 || row >= static_cast<int>(rows_.size())) return std::nullopt;
    return rows_[row];
}

void AssetDictionaryWindow::edit(const DictionaryEntry& entry) {
    AssetDictionaryEditor editor(ui_, db_, dictionary_, entry, this);
    if (editor.exec() == QDialog::Accepted) refresh(editor.savedCode());
}

void AssetDictionaryWindow::add() {
    // A new entry starts from a default-constructed DictionaryEntry; the code that comes back from
    // the editor selects it afterwards.
    edit({});
}

void AssetDictionaryWindow::modify() {
    if (auto row = current()) edit(*row);
}

void AssetDictionaryWindow::remove() {
    const auto row = current();
    if (!row) return;
    try {
        const Asker ask = [this](const Question& q) {
            // The core's questions are asked under a fixed caption, not the caption in q.
            return ui_.boxes.question(this, qs(q.text), QStringLiteral("操作确认"), false);
        };
        const Outcome r = deleteDictionaryEntry(db_, dictionary_, row->code, ask);
        if (!r.message.empty()) ui_.boxes.info(this, qs(r.message));
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, objectName() + QStringLiteral(".Button3Click--") +
                                      QString::fromUtf8(e.what()));
    }
    // The list is reread even after an exception.
    refresh();
}

AssetDictionaryEditor::AssetDictionaryEditor(UiContext& ui, Database& db,
                                             AssetDictionary dictionary, DictionaryEntry entry,
                                             QWidget* parent)
    : QDialog(parent), ui_(ui), db_(db), dictionary_(dictionary), entry_(std::move(entry)) {
    const Look& look = lookOf(dictionary);
    setWindowTitle(QString::fromUtf8(look.editorCaption));
    // The name is limited to 30 characters.
    name_ = new QLineEdit(qs(entry_.name), this);
    name_->setMaxLength(30);
    auto* form = new QFormLayout;
    form->addRow(dictionary == AssetDictionary::Category ? QStringLiteral("类别名称：")
                                                         : QStringLiteral("名称："),
                 name_);
    if (look.kindLabel) {
        kind_ = new QComboBox(this);
        // The kind combo offers a blank plus the dictionary's two kinds and stores the text
        // itself; a stored kind not among them shows as blank.
        kind_->addItems(
            {QString(), QString::fromUtf8(look.kinds[0]), QString::fromUtf8(look.kinds[1])});
        kind_->setCurrentIndex(std::max(0, kind_->findText(qs(entry_.kind))));
        form->addRow(QString::fromUtf8(look.kindLabel) + QStringLiteral("："), kind_);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = addButton(this, buttons, "确定&Y");
    ok->setDefault(true);
    auto* cancel = addButton(this, buttons, "取消&Esc");
    connect(ok, &QPushButton::clicked, this, [this] {
        if (save()) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &AssetDictionaryEditor::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    name_->setFocus();
}

bool AssetDictionaryEditor::changed() const {
    // Compares raw text, so added spaces count as a change; the kind is compared only when the
    // kind combo exists.
    return name_->text() != qs(entry_.name) || (kind_ && kind_->currentText() != qs(entry_.kind));
}

bool AssetDictionaryEditor::save() {
    DictionaryEntry typed = entry_;
    // The name is passed as typed and untrimmed; a blank kind selection is passed as an empty
    // string.
    typed.name = name_->text().toStdString();
    if (kind_) typed.kind = kind_->currentText().toStdString();
    try {
        const DictionarySaveResult r = saveDictionaryEntry(db_, dictionary_, typed);
        if (!r.outcome.ok) {
            ui_.boxes.info(this, qs(r.outcome.message));
            // Focus returns to the name field whatever the core objected to.
            name_->setFocus();
            return false;
        }
        savedCode_ = r.code;
        return true;
    } catch (const std::exception& e) {
        if (ui_.reportError)
            ui_.reportError(this, QStringLiteral("BitBtn1Click--") + QString::fromUtf8(e.what()));
        return false;
    }
}

void AssetDictionaryEditor::reject() {
    // Cancel and Esc land here, with the change test and a callback that tries save.
    closeDialogAsking(*this, ui_.boxes, changed(), [this] { return save(); });
}

}  // namespace chenglan::ui
