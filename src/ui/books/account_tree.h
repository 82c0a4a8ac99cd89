#pragma once
// The account tree beside a book: one item per account of the range under its
// parent, the code kept with each item for showing that account's book.

#include <QString>
#include <string>
#include <vector>

#include "core/books/book_conditions.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace chenglan::ui {

// Replaces the tree's items; each shows code, `separator` and name. The first
// top-level item becomes current.
void fillAccountTree(QTreeWidget* tree, const std::vector<RangeAccount>& accounts,
                     const std::string& separator);
// The account code of an item of such a tree.
std::string accountCodeOf(const QTreeWidgetItem* item);

}  // namespace chenglan::ui
