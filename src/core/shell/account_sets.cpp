#include "core/shell/account_sets.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/ledgerdb/period_status.h"
#include "core/shell/login.h"
#include "core/shell/password.h"
#include "core/shell/template_db.h"
#include "core/shell/upgrade.h"

namespace chenglan {
namespace {

std::string trimmed(const std::string& s) {
    auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Letters compared without case.
bool sameName(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

AccountSets::AccountSets(ProgramHome home, ErrorSink errorLog)
    : home_(std::move(home)), errorLog_(std::move(errorLog)) {}

IniFile AccountSets::loadConfig() const {
    return IniFile::load(home_.configFile());
}

void AccountSets::saveConfig(const IniFile& ini) const {
    ini.save(home_.configFile());
}

DbKey AccountSets::key() const {
    return DbKey::fromPassphrase(databaseKey(loadConfig()));
}

std::vector<AccountSetEntry> AccountSets::list() const {
    return listAccountSetEntries(loadConfig());
}

std::string AccountSets::currentCode() const {
    return loadConfig().get("zt", "Current");
}

std::string AccountSets::proposedCode() const {
    return fmt::format("X{:03d}", loadConfig().getInt("zt", "Count", 0) + 1);
}

std::optional<AccountSetEntry> AccountSets::findEntry(const std::string& code) const {
    for (auto& e : list())
        if (e.code == code) return e;
    return std::nullopt;
}

std::optional<std::string> checkAccountSetCode(const std::string& code) {
    if (!code.empty() && code[0] >= '0' && code[0] <= '9') return kMsgCodeStartsWithDigit;
    return std::nullopt;
}

CreateResult AccountSets::create(const CreateRequest& request) {
    const std::string name = trimmed(request.name);
    if (name.empty()) return {Outcome::failure(kMsgNameMissing), {}, true, true};
    for (const auto& e : list())
        if (sameName(e.name, name)) return {Outcome::failure(kMsgNameInUse), {}, true, true};
    // A year up to 1990 would make the account set impossible to open.
    if (request.year <= 1990 || request.year > 9999)
        return {Outcome::failure(kMsgYearTooEarly), {}, true};
    if (request.month < 1 || request.month > 12)
        return {Outcome::failure("会计月份必须在1到12之间!"), {}, true};
    const auto& seg = request.segments;
    if (seg[0] != 4 || seg[1] != 3 || seg[2] != 2 ||
        std::any_of(seg.begin() + 3, seg.end(), [](int s) { return s < 1 || s > 3; }))
        return {Outcome::failure("科目级长:一至三级为4、3、2,四至六级为1到3位!"), {}, true};

    const std::string code = proposedCode();
    const DbKey dbKey = key();
    const auto file = home_.accountSetFile(code);
    try {
        // A missing template is rebuilt from the shipped definition.
        ensureTemplate(home_.templateFile(), dbKey);
        // Never overwrite an existing file: it may be a set whose entry was lost.
        if (std::filesystem::exists(file)) return {Outcome::failure(kMsgCopyFailed), {}};
        std::filesystem::copy_file(home_.templateFile(), file);
    } catch (const std::exception& e) {
        report(errorLog_, std::string("帐套建立失败:") + e.what());
        return {Outcome::failure(kMsgCopyFailed), {}};
    }

    auto discardFile = [&] {
        std::error_code ec;
        std::filesystem::remove(file, ec);
    };
    std::optional<Database> db;
    try {
        db.emplace(Database::open(file, dbKey));
    } catch (const DbError&) {
        discardFile();
        return {Outcome::failure(kMsgCreateConnectFailed), {}};
    }

    try {
        Transaction tx(*db);
        db->execute(
            "UPDATE ztxx SET qykjnf=?1, qykjyf=?2, kjnf=?1, kjyf=?2, kmcd1=?3, kmcd2=?4, "
            "kmcd3=?5, kmcd4=?6, kmcd5=?7, kmcd6=?8, bz1=?9, bz2=?10, bz5=?11, yl2='1'",
            request.year, request.month, seg[0], seg[1], seg[2], seg[3], seg[4], seg[5],
            request.sameReviewerAllowed, request.editOthersAllowed, request.postUnreviewedAllowed);
        db->exec("DELETE FROM accountcount");
        db->exec("DELETE FROM ylTable WHERE yl7=1");
        db->execute("INSERT INTO accountcount(kjnf, itembm) SELECT ?, itembm FROM iteminfo",
                    request.year);
        std::string failure;
        setYJstatus(*db, std::to_string(request.year), std::to_string(request.month),
                    MonthMode::Open, [&](const std::string& t) { failure = t; });
        if (!failure.empty()) throw std::runtime_error(failure);
        tx.commit();
    } catch (const std::exception& e) {
        // Nothing half-made stays behind: the file goes and no entry is written.
        report(errorLog_, std::string("帐套建立失败:") + e.what());
        db.reset();
        discardFile();
        return {Outcome::failure(kMsgCreateFailed, MessageKind::Plain), {}};
    }
    db.reset();

    IniFile ini = loadConfig();
    const int number = ini.getInt("zt", "Count", 0) + 1;
    ini.setInt("zt", "Count", number);
    ini.set(entrySection(number), "Code", code);
    ini.set(entrySection(number), "name", name);
    saveConfig(ini);
    return {Outcome::success(kMsgCreated), code};
}

void hashClearTextPasswords(Database& db) {
    Statement st = db.prepare("SELECT id, mm FROM czyxx WHERE mm IS NOT NULL AND mm <> ''");
    std::vector<std::pair<std::int64_t, std::string>> clear;
    while (st.step())
        if (!isPasswordHash(st.text(1))) clear.emplace_back(st.int64(0), st.text(1));
    if (clear.empty()) return;
    Transaction tx(db);
    for (const auto& [id, pw] : clear)
        db.execute("UPDATE czyxx SET mm = ? WHERE id = ?", hashPassword(pw), id);
    tx.commit();
}

OpenResult AccountSets::open(const std::string& code) {
    OpenResult result;
    auto entry = findEntry(code);
    if (!entry) {
        result.outcome = Outcome::failure(kMsgConnectFailed);
        return result;
    }
    std::optional<Database> db;
    try {
        db.emplace(Database::open(home_.accountSetFile(code), key()));
        upgradeDatabase(*db);
        hashClearTextPasswords(*db);
        IniFile ini = loadConfig();
        ini.set("zt", "Current", code);
        saveConfig(ini);
    } catch (const std::exception& e) {
        report(errorLog_, std::string("打开帐套--") + e.what());
        result.outcome = Outcome::failure(kMsgConnectFailed);
        return result;
    }
    AccountSetInfo info = readAccountSetInfo(*db);
    if (info.currentYear <= 1990 || info.startYear <= 1990) {
        result.outcome = Outcome::failure(kMsgInitFailed);
        result.fatal = true;
        return result;
    }
    result.set.emplace(OpenedAccountSet{*entry, std::move(*db), info});
    return result;
}

Outcome AccountSets::remove(const std::string& code, const std::string& adminPassword,
                            const Asker& ask) {
    auto entry = findEntry(code);
    if (!entry) return Outcome::failure(kMsgConnectFailed);
    if (!ask(Question{kMsgConfirmDelete, "操作确认", false})) return Outcome::failure({});
    {
        std::optional<Database> db;
        try {
            db.emplace(Database::open(home_.accountSetFile(code), key()));
        } catch (const DbError&) {
            return Outcome::failure(kMsgConnectFailed);
        }
        if (!checkOperatorPassword(*db, 1, adminPassword))
            return Outcome::failure(kMsgWrongPassword);
    }
    // The entry keeps its number with an empty name, so numbers are never reused.
    IniFile ini = loadConfig();
    ini.set(entrySection(entry->number), "name", "");
    saveConfig(ini);
    std::error_code ec;
    std::filesystem::remove(home_.accountSetFile(code), ec);
    return Outcome::success();
}

}  // namespace chenglan
