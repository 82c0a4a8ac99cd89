/*
 * Builds each account's full name by loading the whole chart into a map. For each code it walks
 * the parents that CodeStructure::parentOf gives until the parent is empty, then joins the
 * collected names from the top level down with "/". longName is then a plain map lookup.
 */
#include "core/vouchers/account_names.h"

#include <vector>

#include "core/ledgerdb/code_structure.h"
#include "core/ledgerdb/database.h"

namespace chenglan {

AccountNameCache AccountNameCache::load(Database& db, const CodeStructure& codes) {
    std::map<std::string, std::string, std::less<>> plain;
    Statement st = db.prepare("SELECT itembm, itemmc FROM iteminfo");
    while (st.step()) plain.emplace(st.text(0), st.text(1));
    AccountNameCache cache;
    for (const auto& [code, name] : plain) {
        // Collects the account's own name first and its ancestors after it. The reverse loop below
        // therefore gives grandparent/parent/own.
        std::vector<const std::string*> path{&name};
        for (std::string parent = codes.parentOf(code); !parent.empty();
             parent = codes.parentOf(parent))
            if (auto it = plain.find(parent); it != plain.end()) path.push_back(&it->second);
        std::string full;
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            if (!full.empty()) full += '/';
            full += **it;
        }
        cache.names_.emplace(code, std::move(full));
    }
    return cache;
}

const std::string* AccountNameCache::longName(std::string_view code) const {
    auto it = names_.find(code);
    // The pointer refers into the cache and stays valid only while the cache lives.
    return it == names_.end() ? nullptr : &it->second;
}

}  // namespace chenglan
