/*
 * Loads the chart of accounts once into a map keyed by code, for the books to look up. load reads
 * the code structure and every account in code order. During that pass it marks parents as not
 * leaves, and in a second pass it builds each long name by walking parentOf up the code structure.
 * find returns a pointer into the map, which stays valid as long as the index exists.
 */
#include "core/books/chart_index.h"

#include "core/ledgerdb/database.h"

namespace chenglan {

ChartIndex ChartIndex::load(Database& db) {
    ChartIndex index;
    index.codes_ = CodeStructure::read(db);
    Statement st =
        db.prepare("SELECT itembm, itemmc, jhd, COALESCE(kmjc, 0) FROM iteminfo ORDER BY itembm");
    std::string previous;
    while (st.step()) {
        std::string code = st.text(0);
        // Sorted by code, an account with children is followed by its first child.
        if (!previous.empty() && code.size() > previous.size() && code.starts_with(previous))
            index.accounts_[previous].leaf = false;
        IndexedAccount a;
        a.name = st.text(1);
        a.direction = directionOf(st.integer(2));
        a.level = st.integer(3);
        index.accounts_.emplace(code, std::move(a));
        previous = std::move(code);
    }
    for (auto& [code, account] : index.accounts_) {
        std::string path = account.name;
        // Parents that are missing from the chart are skipped. "100201" named "Branch", under
        // "1002" named "Deposits", gets "100201  Deposits/Branch".
        for (std::string parent = index.codes_.parentOf(code); !parent.empty();
             parent = index.codes_.parentOf(parent)) {
            auto it = index.accounts_.find(parent);
            if (it != index.accounts_.end()) path = it->second.name + "/" + path;
        }
        account.longName = code + "  " + path;
    }
    return index;
}

// The std::less<> comparator lets a string_view be looked up without building a std::string.
const IndexedAccount* ChartIndex::find(std::string_view code) const {
    auto it = accounts_.find(code);
    return it == accounts_.end() ? nullptr : &it->second;
}

}  // namespace chenglan
