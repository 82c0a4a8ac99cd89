/*
 * Reads chart-of-accounts rows from iteminfo and answers the small questions chart operations ask.
 * readAccount and listAccounts share one column list, which accountOf maps into an AccountRecord
 * by column position. The rest covers the usage and sub-account checks, the tab captions per
 * accounting standard, and the error text shown to the user.
 */
#include "core/setup/chart.h"

#include "core/ledgerdb/database.h"
#include "core/shell/account_set_info.h"

namespace chenglan {
namespace {

// The column order must match the indexes in accountOf. The trailing space lets a WHERE clause be
// appended directly.
constexpr const char* kSelectAccount =
    "SELECT itembm, itemmc, id, parent, zl, jhd, kmjc, bmhs, xmhs, khhs, tjhs, wbhs, wbmc, xjyh, "
    "xjll, gdzc, ljzj, grwl, dwwl, shortmc, yl1, yl4 FROM iteminfo ";

AccountRecord accountOf(const Statement& st) {
    AccountRecord a;
    a.code = st.text(0);
    a.name = st.text(1);
    a.id = st.integer(2);
    // A NULL parent becomes -1, the same value AccountRecord uses for a top-level account.
    a.parent = st.isNull(3) ? -1 : st.integer(3);
    a.accountClass = st.integer(4);
    a.direction = st.integer(5);
    a.level = st.integer(6);
    // A flag is true only when stored as exactly 1; any other value reads as false.
    a.department = st.integer(7) == 1;
    a.project = st.integer(8) == 1;
    a.partner = st.integer(9) == 1;
    a.statistics = st.integer(10) == 1;
    a.foreignCurrency = st.integer(11) == 1;
    a.currency = st.text(12);
    a.cashOrBank = st.integer(13) == 1;
    a.cashFlow = st.integer(14) == 1;
    a.fixedAsset = st.integer(15) == 1;
    a.depreciation = st.integer(16) == 1;
    a.oldPersonal = st.integer(17) == 1;
    a.oldUnit = st.integer(18) == 1;
    a.mnemonic = st.text(19);
    a.unit = st.text(20);
    a.quantity = st.integer(21) == 1;
    return a;
}

}  // namespace

ChartScope ChartScope::of(Database& db, const Session& session, ErrorSink errorLog) {
    return {db, session.info.codes(), session.info.currentYear, session.operatorName,
            std::move(errorLog)};
}

std::optional<AccountRecord> readAccount(Database& db, std::string_view code) {
    Statement st = db.prepare(std::string(kSelectAccount) + "WHERE itembm = ?1");
    st.bind(1, code);
    // No row for the code gives nullopt rather than a default record.
    if (!st.step()) return std::nullopt;
    return accountOf(st);
}

std::vector<AccountRecord> listAccounts(Database& db, int accountClass) {
    Statement st = db.prepare(std::string(kSelectAccount) + "WHERE zl = ?1 ORDER BY itembm");
    st.bind(1, accountClass);
    std::vector<AccountRecord> out;
    while (st.step()) out.push_back(accountOf(st));
    return out;
}

bool isAccountUsed(Database& db, std::string_view code) {
    // Any row in account, of any year or month, counts as use.
    return db.queryInt("SELECT 1 FROM account WHERE itembm = ?1 LIMIT 1", code).has_value();
}

bool hasSubAccounts(Database& db, std::string_view code) {
    // The substr test matches codes that begin with the given one, and itembm > ?1 excludes the
    // code itself. For "1001", "100101" matches but "1001" and "1002" do not.
    return db
        .queryInt(
            "SELECT 1 FROM iteminfo WHERE substr(itembm, 1, length(?1)) = ?1 AND itembm > ?1 "
            "LIMIT 1",
            code)
        .has_value();
}

// Any type other than "2", "3" or "4", including an empty one, falls through to the last list.
std::array<std::string, 5> classTabCaptions(std::string_view standardType) {
    if (standardType == "2") return {"资产", "负债", "成本", "损益", "所有者权益"};
    if (standardType == "3") return {"资产", "负债", "净资产", "收入", "支出"};
    if (standardType == "4") return {"资产", "净资产", "所有者权益", "收入", "支出"};
    return {"资产", "负债", "权益", "成本", "损益"};  // types 0 and 1
}

std::string accountClassName(int accountClass) {
    static const char* const kNames[] = {"资产", "负债", "权益", "成本", "损益"};
    // Example: class 3 gives 权益, while 0 or 6 gives an empty text.
    return accountClass >= 1 && accountClass <= 5 ? kNames[accountClass - 1] : "";
}

std::string chartErrorText(const std::exception& e) {
    // A DbError shows the engine's own message; any other exception shows what().
    if (const auto* db = dynamic_cast<const DbError*>(&e)) return db->engineMessage();
    return e.what();
}

}  // namespace chenglan
