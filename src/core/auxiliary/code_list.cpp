/*
 * Reads a dimension's dictionary and the chart accounts flagged for it, both in code order. It
 * derives from that order which entries are leaves.
 */
#include "core/auxiliary/code_list.h"

#include <string>

#include "core/ledgerdb/database.h"

namespace chenglan {

std::vector<AuxCode> loadAuxCodes(Database& db, Dimension dimension) {
    const DimensionInfo& info = dimensionInfo(dimension);
    std::string sql = "SELECT " + std::string(info.table) + ", " + std::string(info.nameColumn);
    // Non-tree dictionaries select the constants 0 and -1 so the same four-column read serves both
    // kinds.
    sql += info.tree ? ", id, parent" : ", 0, -1";
    sql += " FROM " + std::string(info.table) + " ORDER BY " + std::string(info.table);
    std::vector<AuxCode> codes;
    Statement st = db.prepare(sql);
    while (st.step()) {
        AuxCode c;
        c.code = st.text(0);
        c.name = st.text(1);
        c.id = st.isNull(2) ? 0 : st.integer(2);
        c.parent = st.isNull(3) ? -1 : st.integer(3);
        codes.push_back(std::move(c));
    }
    // In code order a code's descendants follow it directly.
    if (info.tree)
        for (std::size_t i = 0; i + 1 < codes.size(); ++i)
            codes[i].leaf = !(codes[i + 1].code.starts_with(codes[i].code) &&
                              codes[i + 1].code != codes[i].code);
    return codes;
}

std::vector<FlaggedAccount> accountsFlagged(Database& db, Dimension dimension) {
    const DimensionInfo& info = dimensionInfo(dimension);
    std::string sql =
        "SELECT a.itembm, a.itemmc, a.jhd, NOT EXISTS (SELECT 1 FROM iteminfo b "
        "WHERE b.itembm > a.itembm AND substr(b.itembm, 1, length(a.itembm)) = "
        "a.itembm) FROM iteminfo a WHERE a." +
        std::string(info.chartFlag) + " = 1 ORDER BY a.itembm";
    std::vector<FlaggedAccount> accounts;
    Statement st = db.prepare(sql);
    while (st.step())
        accounts.push_back(
            {st.text(0), st.text(1), !st.isNull(2) && st.integer(2) == 1, st.integer(3) != 0});
    return accounts;
}

}  // namespace chenglan
