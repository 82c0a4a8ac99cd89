/*
 * Reads the first ztxx row into an AccountSetInfo. When there is no row, or a DbError is thrown,
 * every field not yet read keeps its default.
 */
#include "core/shell/account_set_info.h"

#include "core/ledgerdb/database.h"

namespace chenglan {

AccountSetInfo readAccountSetInfo(Database& db) {
    AccountSetInfo info;
    try {
        Statement st = db.prepare("SELECT * FROM ztxx");
        // With no row the years stay 0, which callers refuse as unusable (1990 or earlier).
        if (!st.step()) return info;
        info.startYear = st.integer("qykjnf");
        info.startMonth = st.integer("qykjyf");
        info.currentYear = st.integer("kjnf");
        info.currentMonth = st.integer("kjyf");
        // Level i is read from column kmcd(i+1), so index 0 takes kmcd1.
        for (int i = 0; i < CodeStructure::kLevels; ++i)
            info.segments[i] = st.integer("kmcd" + std::to_string(i + 1));
        info.sameReviewerAllowed = st.integer("bz1") == 1;
        info.editOthersAllowed = st.integer("bz2") == 1;
        info.postUnreviewedAllowed = st.integer("bz5") == 1;
        std::string type = st.text("yl2");
        while (!type.empty() && type.back() == ' ') type.pop_back();
        while (!type.empty() && type.front() == ' ') type.erase(type.begin());
        info.standardType = type.empty() ? "0" : type;
    } catch (const DbError&) {
    }
    return info;
}

}  // namespace chenglan
