/*
 * Explains an empty ledger by testing in turn: whether any account carries the dimension, whether
 * the dictionary has codes, and whether the chosen account and code are among them. When all of
 * these pass, it blames the period.
 */
#include <algorithm>

#include "core/auxiliary/aux_ledger.h"
#include "core/auxiliary/code_list.h"

namespace chenglan {

std::string auxLedgerEmptyReason(Database& db, const AuxLedgerQuery& query) {
    const std::string caption(dimensionInfo(query.dimension).caption);
    const std::vector<FlaggedAccount> accounts = accountsFlagged(db, query.dimension);
    if (accounts.empty()) return "没有设置" + caption + "核算的科目";
    const std::vector<AuxCode> codes = loadAuxCodes(db, query.dimension);
    if (codes.empty()) return "还没有" + caption + "编码";
    // The account is tested before the code, so a query naming both unknown values reports only
    // the account.
    if (query.account && std::none_of(accounts.begin(), accounts.end(),
                                      [&](const auto& a) { return a.code == *query.account; }))
        return "科目" + *query.account + "没有设置" + caption + "核算";
    if (query.code && std::none_of(codes.begin(), codes.end(),
                                   [&](const auto& c) { return c.code == *query.code; }))
        return caption + "编码" + *query.code + "不存在";
    return "所选期间没有" + caption + "核算的余额和发生额";
}

}  // namespace chenglan
