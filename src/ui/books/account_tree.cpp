/*
 * Fills a Qt tree from a flat account list and reads an account's code back off an item. The code
 * is stored under a user data role, apart from the shown text, so changing the text or separator
 * does not change what accountCodeOf returns.
 */
#include "ui/books/account_tree.h"

#include <QTreeWidget>
#include <map>

namespace chenglan::ui {

namespace {
constexpr int kCodeRole = Qt::UserRole;
}  // namespace

void fillAccountTree(QTreeWidget* tree, const std::vector<RangeAccount>& accounts,
                     const std::string& separator) {
    tree->clear();
    std::map<std::int64_t, QTreeWidgetItem*> byId;
    for (const RangeAccount& a : accounts) {
        auto parent = byId.find(a.parent);
        // A parent of -1, or a parent not yet placed, makes the item top-level, so parents must
        // come before their children in `accounts`.
        auto* item = a.parent != -1 && parent != byId.end() ? new QTreeWidgetItem(parent->second)
                                                            : new QTreeWidgetItem(tree);
        item->setText(0, QString::fromStdString(a.code + separator + a.name));
        item->setData(0, kCodeRole, QString::fromStdString(a.code));
        byId[a.id] = item;
    }
    if (tree->topLevelItemCount() > 0) tree->setCurrentItem(tree->topLevelItem(0));
}

std::string accountCodeOf(const QTreeWidgetItem* item) {
    return item->data(0, kCodeRole).toString().toStdString();
}

}  // namespace chenglan::ui
