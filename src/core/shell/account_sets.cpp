#include "core/shell/account_sets.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <stdio.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "core/ledgerdb/busy_wait.h"
#include "core/ledgerdb/period_status.h"
#include "core/ledgerdb/print_sources.h"
#include "core/ledgerdb/text_rules.h"
#include "core/shell/login.h"
#include "core/shell/password.h"
#include "core/shell/shipped_statements.h"
#include "core/shell/starter_dictionaries.h"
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

// Moves `from` to `to` only when `to` does not exist: a set file is never replaced.
void renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
    if (errno != EINVAL && errno != ENOSYS)
        throw std::system_error(errno, std::generic_category(), "cannot rename " + from.string());
    // A file system without that mode: a hard link refuses an existing target too.
    if (::link(from.c_str(), to.c_str()) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot rename " + from.string());
    std::filesystem::remove(from);
}

void removeQuietly(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
}

std::filesystem::path creatingFile(const std::filesystem::path& file) {
    std::filesystem::path temp = file;
    temp += ".creating";
    return temp;
}

// What makes a file unfit to be listed as an account set, or nothing.
std::optional<std::string> accountSetFileProblem(const std::filesystem::path& file,
                                                 const DbKey& key) {
    try {
        Database db = Database::open(file, key);
        Statement check = db.prepare("PRAGMA quick_check");
        if (!check.step() || check.text(0) != "ok") return "帐套文件已损坏,数据库检查未通过!";
        if (!db.tableExists("ztxx")) return "该文件不是帐套文件(没有帐套信息ztxx)!";
        const auto rows = db.queryInt("SELECT count(*) FROM ztxx").value_or(0);
        if (rows != 1) return fmt::format("帐套信息ztxx应为一行,该文件中有{}行!", rows);
        const AccountSetInfo info = readAccountSetInfo(db);
        if (info.currentYear <= 1990 || info.startYear <= 1990) return kMsgInitFailed;
    } catch (const std::exception&) {
        return "该文件不能以帐套密钥打开,不是本程序的帐套文件或已损坏!";
    }
    return std::nullopt;
}

// Held while a set is made or listed: two programs creating at once would
// take the same number and the same temporary file, and a key change meanwhile
// would leave the new file under the old key.
std::optional<FileLock> lockSetList(const ProgramHome& home) {
    return FileLock::acquire(home.setsLockFile(), FileLock::Mode::Exclusive, busyWait());
}

// The set list's lock in `lock`, or the refusal when it cannot be had (a
// failing lock file is logged under `errorTag`).
std::optional<Outcome> takeSetList(const ProgramHome& home, std::optional<FileLock>& lock,
                                   const ErrorSink& errorLog, const char* errorTag) {
    try {
        lock = lockSetList(home);
    } catch (const std::exception& e) {
        report(errorLog, std::string(errorTag) + e.what());
        return Outcome::failure(kMsgCopyFailed);
    }
    if (!lock) return Outcome::failure(kMsgSetsBusy);
    return std::nullopt;
}

}  // namespace

AccountSets::AccountSets(ProgramHome home, ErrorSink errorLog)
    : home_(std::move(home)), errorLog_(std::move(errorLog)) {}

IniFile AccountSets::loadConfig() const {
    return IniFile::load(home_.configFile());
}

void AccountSets::updateConfig(const std::function<void(IniFile&)>& change) const {
    updateIniFile(home_.configFile(), change);
}

DbKey AccountSets::key() const {
    return databaseKey(loadConfig());
}

std::vector<AccountSetEntry> AccountSets::list() const {
    return listAccountSetEntries(loadConfig());
}

std::vector<std::string> AccountSets::configProblems() const {
    const IniFile ini = loadConfig();
    const std::string file = home_.configFile().string();
    std::vector<std::string> out;
    for (const auto& u : ini.unreadable()) {
        out.push_back(
            u.key.empty()
                ? fmt::format("配置文件{}中[{}]有一行不是有效的文字,已略过", file, u.section)
                : fmt::format("配置文件{}中[{}]的{}不是有效的文字,已略过", file, u.section, u.key));
    }
    for (const auto& p : readAccountSetList(ini).problems)
        out.push_back(fmt::format("配置文件{}中[{}]的{}{}", file, p.section, p.key, p.what));
    // A file of garbage would otherwise give a message per line.
    constexpr std::size_t kShown = 20;
    if (out.size() > kShown) {
        const std::size_t more = out.size() - kShown;
        out.resize(kShown);
        out.push_back(fmt::format("配置文件{}中另有{}处不能读取", file, more));
    }
    return out;
}

std::vector<std::filesystem::path> AccountSets::strayFiles() const {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    if (!std::filesystem::is_directory(home_.dataFolder(), ec)) return out;
    const auto listed = list();
    for (const auto& item : std::filesystem::directory_iterator(home_.dataFolder(), ec)) {
        const auto& path = item.path();
        if (path.extension() != ".db" || !item.is_regular_file(ec)) continue;
        const std::string stem = path.stem().string();
        if (path == home_.templateFile() || stem == "temp") continue;
        const bool owned = std::any_of(listed.begin(), listed.end(),
                                       [&](const AccountSetEntry& e) { return e.code == stem; });
        if (!owned) out.push_back(path);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string AccountSets::currentCode() const {
    std::string code = loadConfig().get("zt", "Current");
    return isValidAccountSetCode(code) ? code : std::string();
}

std::optional<AccountSets::NewEntry> AccountSets::nextEntry(const AccountSetList& listed) const {
    for (int n = listed.highestNumber + 1; n <= kMaxEntryNumber; ++n) {
        std::string code = fmt::format("X{:03d}", n);
        // A file without an entry may be a set whose entry was lost: never taken over.
        std::error_code ec;
        if (std::filesystem::exists(home_.accountSetFile(code), ec) || ec) continue;
        if (std::find(listed.codesInUse.begin(), listed.codesInUse.end(), code) !=
            listed.codesInUse.end())
            continue;
        return NewEntry{n, std::move(code)};
    }
    return std::nullopt;
}

std::string AccountSets::proposedCode() const {
    auto next = nextEntry(readAccountSetList(loadConfig()));
    return next ? next->code : std::string();
}

std::optional<AccountSetEntry> AccountSets::findEntry(const std::string& code) const {
    for (auto& e : list())
        if (e.code == code) return e;
    return std::nullopt;
}

std::optional<std::string> AccountSets::nameRefusal(const std::string& name,
                                                    const AccountSetList& listed) const {
    if (name.empty()) return kMsgNameMissing;
    if (auto bad = checkText(kSetNameField, name)) return bad;
    for (const auto& e : listed.entries)
        if (sameName(e.name, name)) return kMsgNameInUse;
    return std::nullopt;
}

Outcome AccountSets::registerEntry(int number, const std::string& code, const std::string& name,
                                   const std::filesystem::path& discardOnFailure) {
    try {
        updateConfig([&](IniFile& ini) {
            // Count follows the highest number, which also repairs a damaged Count.
            ini.setInt("zt", "Count", std::max(number, readAccountSetList(ini).highestNumber));
            ini.set(entrySection(number), "Code", code);
            ini.set(entrySection(number), "name", name);
        });
    } catch (const std::exception& e) {
        report(errorLog_, std::string("帐套登记失败:") + e.what());
        if (!discardOnFailure.empty()) removeQuietly(discardOnFailure);
        return Outcome::failure(otherProgramMessage(e).value_or(kMsgCopyFailed));
    }
    return Outcome::success();
}

std::optional<std::string> checkAccountSetCode(const std::string& code) {
    if (!code.empty() && code[0] >= '0' && code[0] <= '9') return kMsgCodeStartsWithDigit;
    return std::nullopt;
}

CreateResult AccountSets::create(const CreateRequest& request) {
    const std::string name = trimmed(request.name);
    std::optional<FileLock> setList;
    if (auto refusal = takeSetList(home_, setList, errorLog_, "帐套建立失败:"))
        return {*refusal, {}};
    const AccountSetList listed = readAccountSetList(loadConfig());
    if (auto refusal = nameRefusal(name, listed))
        return {Outcome::failure(*refusal), {}, true, true};
    // A year up to 1990 would make the account set impossible to open.
    if (request.year <= 1990 || request.year > 9999)
        return {Outcome::failure(kMsgYearTooEarly), {}, true};
    if (request.month < 1 || request.month > 12)
        return {Outcome::failure("会计月份必须在1到12之间!"), {}, true};
    const auto& seg = request.segments;
    if (seg[0] != 4 || seg[1] != 3 || seg[2] != 2 ||
        std::any_of(seg.begin() + 3, seg.end(), [](int s) { return s < 1 || s > 3; }))
        return {Outcome::failure("科目级长:一至三级为4、3、2,四至六级为1到3位!"), {}, true};

    const auto next = nextEntry(listed);
    if (!next) return {Outcome::failure(kMsgTooManySets), {}};
    const std::string& code = next->code;
    const DbKey dbKey = key();
    const auto file = home_.accountSetFile(code);
    // The set is made under a temporary name and appears only when complete.
    const auto temp = creatingFile(file);
    try {
        // A missing or damaged template is rebuilt from the shipped definition.
        if (auto why = ensureTemplate(home_.templateFile(), dbKey); why && *why != "missing")
            report(errorLog_, "帐套模板不能使用,已重新建立:" + *why);
        removeQuietly(temp);  // left by a creation that was cut short
        std::filesystem::copy_file(home_.templateFile(), temp);
    } catch (const std::exception& e) {
        report(errorLog_, std::string("帐套建立失败:") + e.what());
        removeQuietly(temp);
        return {Outcome::failure(kMsgCopyFailed), {}};
    }

    std::optional<Database> db;
    try {
        db.emplace(Database::open(temp, dbKey));
    } catch (const DbError&) {
        removeQuietly(temp);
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
        installShippedStatementRows(*db);  // also when the template predates them
        installStarterDictionaries(*db);   // likewise
        std::string failure;
        setYJstatus(*db, std::to_string(request.year), std::to_string(request.month),
                    MonthMode::Open, [&](const std::string& t) { failure = t; });
        if (!failure.empty()) throw std::runtime_error(failure);
        tx.commit();
        db->close();
    } catch (const std::exception& e) {
        // Nothing half-made stays behind: the file goes and no entry is written.
        report(errorLog_, std::string("帐套建立失败:") + e.what());
        db.reset();
        removeQuietly(temp);
        return {Outcome::failure(kMsgCreateFailed, MessageKind::Plain), {}};
    }
    db.reset();

    // Into place (never over an existing file), then into the list: a creation
    // cut short between the two leaves a complete file that `set attach` lists.
    try {
        renameNoReplace(temp, file);
    } catch (const std::exception& e) {
        report(errorLog_, std::string("帐套建立失败:") + e.what());
        removeQuietly(temp);
        return {Outcome::failure(kMsgCopyFailed), {}};
    }
    if (Outcome r = registerEntry(next->number, code, name, file); !r.ok) return {r, {}};
    ensureShippedWorkbooks(home_.tableFolder(), errorLog_);
    return {Outcome::success(kMsgCreated), code};
}

AttachResult AccountSets::attach(const std::filesystem::path& file, const std::string& nameText) {
    const std::string name = trimmed(nameText);
    std::optional<FileLock> setList;
    if (auto refusal = takeSetList(home_, setList, errorLog_, "登记帐套失败:"))
        return {*refusal, {}};
    const AccountSetList listed = readAccountSetList(loadConfig());
    if (auto refusal = nameRefusal(name, listed)) return {Outcome::failure(*refusal), {}};
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return {Outcome::failure("找不到帐套文件:" + printableUtf8(file.string())), {}};
    if (std::filesystem::equivalent(file, home_.templateFile(), ec))
        return {Outcome::failure("帐套模板不能列为帐套,请用新建帐套!"), {}};
    const DbKey dbKey = key();
    if (auto problem = accountSetFileProblem(file, dbKey)) return {Outcome::failure(*problem), {}};

    // A file in data/ named after a code that no listed set owns keeps its code.
    const std::string stem = file.stem().string();
    const bool inData =
        std::filesystem::equivalent(file.parent_path().empty() ? "." : file.parent_path(),
                                    home_.dataFolder(), ec) &&
        file.extension() == ".db" && isValidAccountSetCode(stem);
    if (inData) {
        for (const auto& e : listed.entries)
            if (e.code == stem)
                return {Outcome::failure("该帐套文件已在帐套列表中:" + e.code + " " + e.name), {}};
        // The number of the entry that named this code before, when it was deleted or lost.
        int number = 0;
        const IniFile ini = loadConfig();
        for (int n = 1; n <= listed.highestNumber && number == 0; ++n)
            if (ini.get(entrySection(n), "Code") == stem &&
                ini.get(entrySection(n), "name").empty())
                number = n;
        if (number == 0) number = listed.highestNumber + 1;
        if (number > kMaxEntryNumber) return {Outcome::failure(kMsgTooManySets), {}};
        // The user's file stays whatever happens to the entry.
        if (Outcome r = registerEntry(number, stem, name, {}); !r.ok) return {r, {}};
        return {Outcome::success("帐套已列入帐套列表:" + stem), stem};
    }

    // Any other file is copied in under a new code; the original stays untouched.
    const auto next = nextEntry(listed);
    if (!next) return {Outcome::failure(kMsgTooManySets), {}};
    const auto target = home_.accountSetFile(next->code);
    const auto temp = creatingFile(target);
    try {
        std::filesystem::create_directories(home_.dataFolder());
        removeQuietly(temp);
        std::filesystem::copy_file(file, temp);
        if (auto problem = accountSetFileProblem(temp, dbKey)) throw std::runtime_error(*problem);
        renameNoReplace(temp, target);
    } catch (const std::exception& e) {
        report(errorLog_, std::string("登记帐套失败:") + e.what());
        removeQuietly(temp);
        return {Outcome::failure(kMsgCopyFailed), {}};
    }
    if (Outcome r = registerEntry(next->number, next->code, name, target); !r.ok) return {r, {}};
    return {Outcome::success("帐套已复制到" + target.string() + "并列入帐套列表:" + next->code),
            next->code};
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
    const auto file = home_.accountSetFile(code);
    std::optional<FileLock> inUse;
    std::optional<Database> db;
    try {
        // Taken before the key is read: a key change holds it until the file
        // and Config.ini agree again.
        inUse = FileLock::acquire(lockFileOf(file), FileLock::Mode::Shared, busyWait());
        if (!inUse) {
            result.outcome = Outcome::failure(kMsgSetBusy);
            return result;
        }
        db.emplace(Database::open(file, key()));
        upgradeDatabase(*db);
        hashClearTextPasswords(*db);
        installDefaultLayouts(*db);
        updateConfig([&](IniFile& ini) { ini.set("zt", "Current", code); });
    } catch (const std::exception& e) {
        report(errorLog_, std::string("打开帐套--") + e.what());
        result.outcome = Outcome::failure(otherProgramMessage(e).value_or(kMsgConnectFailed));
        return result;
    }
    AccountSetInfo info = readAccountSetInfo(*db);
    if (info.currentYear <= 1990 || info.startYear <= 1990) {
        result.outcome = Outcome::failure(kMsgInitFailed);
        result.fatal = true;
        return result;
    }
    result.set.emplace(OpenedAccountSet{*entry, std::move(*db), info, std::move(*inUse)});
    return result;
}

Outcome AccountSets::remove(const std::string& code, const std::string& adminPassword,
                            const Asker& ask, std::string_view openCode) {
    // Deleting the set in use would leave the program working on a deleted file.
    if (!code.empty() && code == openCode) return Outcome::failure(kMsgSetInUse);
    auto entry = findEntry(code);
    if (!entry) return Outcome::failure(kMsgConnectFailed);
    if (!ask(Question{kMsgConfirmDelete, "操作确认", false})) return Outcome::failure({});
    const auto file = home_.accountSetFile(code);
    std::optional<FileLock> alone;
    try {
        // Held until the file is gone: no other program opens it meanwhile.
        alone = FileLock::acquire(lockFileOf(file), FileLock::Mode::Exclusive, busyWait());
        if (!alone) return Outcome::failure(kMsgSetInUseElsewhere);
        Database db = Database::open(file, key());
        if (!checkOperatorPassword(db, 1, adminPassword))
            return Outcome::failure(kMsgWrongPassword);
    } catch (const std::exception& e) {
        return Outcome::failure(otherProgramMessage(e).value_or(kMsgConnectFailed));
    }
    // The entry keeps its number with an empty name, so numbers are never reused.
    try {
        updateConfig([&](IniFile& ini) { ini.set(entrySection(entry->number), "name", ""); });
    } catch (const std::exception& e) {
        return Outcome::failure(otherProgramMessage(e).value_or(e.what()));
    }
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return Outcome::success();
}

}  // namespace chenglan
