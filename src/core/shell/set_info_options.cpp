/*
 * Builds the shown lines of the account-set information window and saves its three options.
 * saveSetOptions first reads the stored options to tell which ones changed, and checks for the
 * administrator only when bz1 or bz2 changes. It then writes ztxx and copies the same values into
 * the session, so later checks see them without reading the database again.
 */
#include "core/shell/set_info_options.h"

#include <fmt/format.h>

#include "core/ledgerdb/database.h"
#include "core/shell/operators.h"

namespace chenglan {

std::vector<std::pair<std::string, std::string>> setInfoLines(const std::string& code,
                                                              const std::string& name,
                                                              const AccountSetInfo& stored) {
    std::string lengths;
    // Segment lengths are joined with dashes: {4,2,2} gives "4-2-2", and no segments give an empty
    // value.
    for (int s : stored.segments) lengths += (lengths.empty() ? "" : "-") + std::to_string(s);
    return {{"1.代号以及名称：", code + "-" + name},
            {"2.各级科目长度：", lengths},
            {"3.开帐会计期间：", fmt::format("{}年{}月", stored.startYear, stored.startMonth)},
            {"4.当前会计期间：", fmt::format("{}年{}月", stored.currentYear, stored.currentMonth)}};
}

SetOptions optionsOf(const AccountSetInfo& info) {
    return {info.sameReviewerAllowed, info.editOthersAllowed, info.postUnreviewedAllowed};
}

bool isAdministrator(Database& db, const Session& session) {
    // When administratorId finds no id, the comparison is false, so no operator counts as
    // administrator.
    return administratorId(db) == session.operatorId;
}

Outcome saveSetOptions(Database& db, Session& session, const SetOptions& wanted) {
    const SetOptions stored = optionsOf(readAccountSetInfo(db));
    const bool adminOnlyChanged = wanted.sameReviewerAllowed != stored.sameReviewerAllowed ||
                                  wanted.editOthersAllowed != stored.editOthersAllowed;
    // Changing only bz5 needs no check. Values equal to the stored ones pass for any operator.
    if (adminOnlyChanged && !isAdministrator(db, session))
        return Outcome::failure(kMsgOptionsAdminOnly);
    // The update has no WHERE clause, so it writes every ztxx row.
    db.execute("UPDATE ztxx SET bz1 = ?, bz2 = ?, bz5 = ?", wanted.sameReviewerAllowed ? 1 : 0,
               wanted.editOthersAllowed ? 1 : 0, wanted.postUnreviewedAllowed ? 1 : 0);
    // The session changes only after the write; if execute throws, the session keeps its old
    // values.
    session.info.sameReviewerAllowed = wanted.sameReviewerAllowed;
    session.info.editOthersAllowed = wanted.editOthersAllowed;
    session.info.postUnreviewedAllowed = wanted.postUnreviewedAllowed;
    return Outcome::success();
}

}  // namespace chenglan
