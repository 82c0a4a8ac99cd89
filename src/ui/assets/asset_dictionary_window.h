/*
 * A dialog listing the entries of the one asset dictionary it is built with, and a second dialog
 * that edits a single DictionaryEntry of that dictionary. The list keeps its entries in rows_
 * beside the grid, and add, modify and remove are public as well as reachable from the window.
 */
#pragma once
// Tgdzc_zclb "资产类别", Tgdzc_zjfs "增减方式", Tgdzc_syzk "使用状况": a grid
// of the dictionary with its edit dialog.

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "core/assets/asset_dictionaries.h"
#include "ui/shell/ui_context.h"

class QComboBox;
class QLineEdit;
class QTableWidget;

namespace chenglan {
class Database;
}

namespace chenglan::ui {

class AssetDictionaryWindow : public QDialog {
    Q_OBJECT
  public:
    AssetDictionaryWindow(UiContext& ui, Database& db, AssetDictionary dictionary,
                          QWidget* parent = nullptr);
    QTableWidget* table() const { return table_; }
    void add();
    void modify();
    void remove();

  private:
    // Reloads rows_ and the grid; select names the entry to make current afterwards, and the
    // default empty string names none.
    void refresh(const std::string& select = {});
    std::optional<DictionaryEntry> current() const;
    void edit(const DictionaryEntry& entry);

    UiContext& ui_;
    Database& db_;
    AssetDictionary dictionary_;
    std::vector<DictionaryEntry> rows_;
    QTableWidget* table_;
};

// "类别编辑", "增减方式编辑", "使用状况编辑".
class AssetDictionaryEditor : public QDialog {
    Q_OBJECT
  public:
    AssetDictionaryEditor(UiContext& ui, Database& db, AssetDictionary dictionary,
                          DictionaryEntry entry, QWidget* parent = nullptr);
    QLineEdit* nameEdit() const { return name_; }
    QComboBox* kindBox() const { return kind_; }
    const std::string& savedCode() const { return savedCode_; }
    void reject() override;

  private:
    bool save();
    bool changed() const;

    UiContext& ui_;
    Database& db_;
    AssetDictionary dictionary_;
    DictionaryEntry entry_;
    std::string savedCode_;
    QLineEdit* name_;
    // Stays null unless the constructor creates it, so kindBox() may return null.
    QComboBox* kind_ = nullptr;
};

}  // namespace chenglan::ui
