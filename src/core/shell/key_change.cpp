#include "core/shell/key_change.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "core/ledgerdb/busy_wait.h"
#include "core/ledgerdb/database.h"
#include "core/shell/backup_io.h"
#include "core/shell/file_lock.h"
#include "core/shell/ini_file.h"
#include "core/shell/settings.h"
#include "core/shell/text_encoding.h"

namespace chenglan {
namespace fs = std::filesystem;
namespace {

constexpr const char* kSection = "Database";
constexpr const char* kKey = "Key";
constexpr const char* kPreviousKey = "PreviousKey";
constexpr const char* kMsgSameKey = "新密钥与当前密钥相同。";

fs::path rekeyFileOf(const fs::path& file) {
    fs::path copy = file;
    copy += ".rekey";
    return copy;
}

// Account sets and the template must come along; a change that left one
// behind would lock it out.
bool mustBeChanged(const fs::path& file) {
    return file.extension() == ".db";
}

// The engine's own text: the SQL of a failed statement may carry the key.
std::string describe(const std::exception& e) {
    if (auto other = otherProgramMessage(e)) return *other;
    if (const auto* db = dynamic_cast<const DbError*>(&e)) return db->engineMessage();
    return e.what();
}

void removeQuietly(const fs::path& file) {
    try {
        removeDatabaseFiles(file);
    } catch (const std::exception&) {
        // A leftover copy is removed on the next start.
    }
}

// Writes `target` anew with the content of `source` under `targetKey`, flushed.
void exportWithKey(const fs::path& source, const DbKey& sourceKey, const fs::path& target,
                   const DbKey& targetKey) {
    removeDatabaseFiles(target);
    {
        Database out = Database::open(target, targetKey, Database::Mode::CreateIfMissing);
        out.execute("ATTACH ? AS src KEY ?", source.string(), sourceKey.pragmaLiteral());
        out.exec("SELECT sqlcipher_export('main', 'src')");
        out.exec("DETACH src");
    }
    syncToDisk(target);
}

void verifyCopy(const fs::path& copy, const DbKey& key, const TableRowCounts& expected) {
    if (isPlainDatabaseFile(copy)) throw std::runtime_error("the copy is not encrypted");
    Database db = Database::open(copy, key);
    if (auto problem = integrityProblem(db))
        throw std::runtime_error("the copy is damaged: " + *problem);
    if (tableRowCounts(db) != expected)
        throw std::runtime_error("the copy does not hold the same rows");
}

bool opensWith(const fs::path& file, const DbKey& key) {
    try {
        Database::open(file, key);
        return true;
    } catch (const DbError&) {
        return false;
    }
}

// Config.ini changed under its lock, so that what other programs write into it
// meanwhile stays. It now holds a secret of the user's: readable by the owner only.
IniFile updateConfig(const ProgramHome& home, const std::function<void(IniFile&)>& change) {
    IniFile saved = updateIniFile(home.configFile(), change);
    std::error_code ec;
    fs::permissions(home.configFile(), fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace, ec);
    return saved;
}

// The set a file is, as the user knows it: its code and name.
std::string setLabel(const fs::path& file, const IniFile& ini, const ProgramHome& home) {
    if (file == home.templateFile()) return "帐套模板 " + file.filename().string();
    const std::string code = file.stem().string();
    for (const auto& entry : listAccountSetEntries(ini))
        if (entry.code == code) return code + " " + entry.name;
    return code;
}

// Every account set and the template held against other programs (see
// file_lock.h) for the whole change: a program that works in a set keeps its
// file open, and the file it works in must not be replaced under it. Waits
// for them together up to busyWait(); the sets still in use are named.
struct HeldSets {
    std::vector<FileLock> locks;
    std::vector<std::string> inUse;
};
HeldSets holdSets(const std::vector<fs::path>& files, const IniFile& ini, const ProgramHome& home) {
    HeldSets held;
    const auto deadline = std::chrono::steady_clock::now() + busyWait();
    for (const auto& file : files) {
        if (!mustBeChanged(file)) continue;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        auto lock = FileLock::acquire(lockFileOf(file), FileLock::Mode::Exclusive,
                                      std::max(left, std::chrono::milliseconds(0)));
        if (lock)
            held.locks.push_back(std::move(*lock));
        else
            held.inUse.push_back(setLabel(file, ini, home));
    }
    return held;
}

std::vector<std::string> finishUnderLock(const ProgramHome& home);
std::optional<std::string> storeKeysStretched(const ProgramHome& home);

// A file being changed: held against writers from its export to its swap, so
// that no change made meanwhile is lost with the replaced file.
struct HeldFile {
    fs::path file;
    Database lock;
};

}  // namespace

std::vector<fs::path> keyedFiles(const ProgramHome& home) {
    std::vector<fs::path> files;
    auto collect = [&](const fs::path& folder, std::initializer_list<std::string_view> extensions) {
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code fileEc;
            if (!it->is_regular_file(fileEc)) continue;
            const fs::path& file = it->path();
            const std::string ext = file.extension().string();
            // data/temp.db is a compaction's scratch copy, not an account set.
            if (file.filename() == "temp.db") continue;
            if (std::find(extensions.begin(), extensions.end(), ext) != extensions.end())
                files.push_back(file);
        }
    };
    collect(home.dataFolder(), {".db", ".old"});
    collect(home.dataFolder() / "Bak", {".bak"});
    std::sort(files.begin(), files.end());
    return files;
}

std::string checkNewPassphrase(const std::string& passphrase, const std::string& current) {
    if (!isValidUtf8(passphrase)) return "新密钥不是有效的 UTF-8 文字。";
    if (std::any_of(passphrase.begin(), passphrase.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
        return "新密钥不能含控制字符(换行、制表符等)。";
    std::size_t characters = 0;
    for (char c : passphrase)
        if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ++characters;
    if (characters < 8) return "新密钥至少要有 8 个字符。";
    if (passphrase.front() == ' ' || passphrase.back() == ' ')
        return "新密钥的开头和结尾不能是空格。";
    if (!current.empty() && passphrase == current) return kMsgSameKey;
    return {};
}

KeyChangeResult changeDatabaseKey(const ProgramHome& home, const std::string& newPassphrase,
                                  ErrorSink errorLog, const KeyChangeProbe& probe) {
    KeyChangeResult result;
    auto failure = [&](std::string message) {
        result.outcome = Outcome::failure(std::move(message));
        return result;
    };
    // One change at a time, and no set made meanwhile under the old key.
    std::optional<FileLock> setList;
    try {
        setList = FileLock::acquire(home.setsLockFile(), FileLock::Mode::Exclusive, busyWait());
    } catch (const std::exception& e) {
        return failure("密钥更改失败，所有文件仍使用原密钥。\r" + describe(e));
    }
    if (!setList) return failure(kMsgSetsBusy);
    // Every file must start on the key Config.ini holds.
    if (auto problems = finishUnderLock(home); !problems.empty()) {
        std::string text = "密钥更改失败：上次中断的密钥更改未能完成。";
        for (const auto& p : problems) text += "\r" + p;
        return failure(text);
    }

    IniFile ini = IniFile::load(home.configFile());
    if (auto why = checkNewPassphrase(newPassphrase, {}); !why.empty()) return failure(why);
    const DbKey oldKey = databaseKey(ini);
    const DbKey newKey = DbKey::fromPassphrase(newPassphrase);
    if (newKey == oldKey) return failure(kMsgSameKey);
    const std::vector<fs::path> files = keyedFiles(home);
    HeldSets sets;
    try {
        sets = holdSets(files, ini, home);
    } catch (const std::exception& e) {
        return failure("密钥更改失败，所有文件仍使用原密钥。\r" + describe(e));
    }
    if (!sets.inUse.empty()) {
        std::string text = "密钥未更改：以下帐套正在被其他程序使用，请先关闭这些程序再更改密钥。";
        for (const auto& label : sets.inUse) text += "\r" + label;
        return failure(text);
    }

    // Step 1: every copy is written and verified before anything changes.
    std::vector<HeldFile> held;
    fs::path working;
    try {
        for (const auto& file : files) {
            working = file;
            std::optional<Database> lock;
            try {
                lock.emplace(Database::open(file, oldKey));
                lock->exec("BEGIN IMMEDIATE");
            } catch (const DbError&) {
                if (mustBeChanged(file)) throw;
                result.skipped.push_back(file.string());
                continue;
            }
            const TableRowCounts counts = tableRowCounts(*lock);
            exportWithKey(file, oldKey, rekeyFileOf(file), newKey);
            verifyCopy(rekeyFileOf(file), newKey, counts);
            held.push_back({file, std::move(*lock)});
            if (probe) probe(KeyChangeStep::CopyVerified, file);
        }
        // Step 2: the change is committed with both keys in Config.ini.
        working = home.configFile();
        updateConfig(home, [&](IniFile& f) {
            f.set(kSection, kKey, newKey.stored());
            f.set(kSection, kPreviousKey, oldKey.stored());
        });
        // The key is read back as every later start will read it.
        const IniFile reread = IniFile::load(home.configFile());
        if (databaseKey(reread) != newKey ||
            keyOfConfigValue(reread.get(kSection, kPreviousKey)) != oldKey) {
            updateConfig(home, [&](IniFile& f) {
                if (ini.hasKey(kSection, kKey))
                    f.set(kSection, kKey, ini.get(kSection, kKey));
                else
                    f.removeKey(kSection, kKey);
                f.removeKey(kSection, kPreviousKey);
            });
            throw std::runtime_error("the key does not read back from Config.ini as written");
        }
    } catch (const std::exception& e) {
        for (const auto& file : files) removeQuietly(rekeyFileOf(file));
        report(errorLog, "更改密钥--" + working.string() + "--" + describe(e));
        return failure("密钥更改失败，所有文件仍使用原密钥。\r" + working.string() + ": " +
                       describe(e));
    }

    // Steps 3 and 4. From here on a failure leaves the rest to
    // finishInterruptedKeyChange: each file opens with one of the two keys.
    try {
        if (probe) probe(KeyChangeStep::ConfigSaved, home.configFile());
        for (auto& h : held) {
            moveIntoPlace(rekeyFileOf(h.file), h.file, /*replace=*/true);
            result.changed.push_back(h.file);
            if (probe) probe(KeyChangeStep::FileSwapped, h.file);
        }
        held.clear();
        updateConfig(home, [](IniFile& f) { f.removeKey(kSection, kPreviousKey); });
    } catch (const std::exception& e) {
        report(errorLog, "更改密钥--" + describe(e));
        return failure("密钥更改尚未完成，程序下次启动时会自动完成。\r" + describe(e));
    }

    std::string message = fmt::format("密钥已更改，{} 个文件改用新密钥。\r{}",
                                      result.changed.size(), kMsgOldBackupsKeepTheirKey);
    if (!result.skipped.empty()) {
        message += "\r以下文件无法用原密钥读取，未更改：";
        for (const auto& s : result.skipped) message += "\r" + s;
    }
    result.outcome = Outcome::success(message);
    return result;
}

std::vector<std::string> finishInterruptedKeyChange(const ProgramHome& home) {
    IniFile ini;
    try {
        ini = IniFile::load(home.configFile());
    } catch (const std::exception&) {
        return {};  // reported by whatever reads Config.ini next
    }
    const bool committed = ini.hasKey(kSection, kPreviousKey);
    if (!committed && !holdsPassphraseKey(ini)) {
        const auto files = keyedFiles(home);
        if (std::none_of(files.begin(), files.end(),
                         [](const fs::path& f) { return fs::exists(rekeyFileOf(f)); }))
            return {};
    }
    // The copies may be those of a change another program is making right now:
    // only the holder of the lock touches them. Leftovers of a change stopped
    // before its commit can wait for another start; a committed change must be
    // finished before any set opens.
    std::optional<FileLock> setList;
    try {
        setList = FileLock::acquire(home.setsLockFile(), FileLock::Mode::Exclusive,
                                    committed ? busyWait() : std::chrono::milliseconds(0));
    } catch (const std::exception& e) {
        return {home.setsLockFile().string() + ": " + describe(e)};
    }
    if (!setList)
        return committed ? std::vector<std::string>{kMsgSetsBusy} : std::vector<std::string>{};
    std::vector<std::string> problems = finishUnderLock(home);
    if (auto problem = storeKeysStretched(home)) problems.push_back(*problem);
    return problems;
}

namespace {

std::vector<std::string> finishUnderLock(const ProgramHome& home) {
    std::vector<std::string> problems;
    IniFile ini;
    try {
        ini = IniFile::load(home.configFile());
    } catch (const std::exception&) {
        return problems;  // reported by whatever reads Config.ini next
    }
    try {
        const std::vector<fs::path> files = keyedFiles(home);
        if (!ini.hasKey(kSection, kPreviousKey)) {
            // Copies of a change stopped before it was committed: their key
            // was never stored, so they are of no use.
            for (const auto& file : files)
                if (fs::exists(rekeyFileOf(file))) removeQuietly(rekeyFileOf(file));
            return problems;
        }
        const DbKey newKey = databaseKey(ini);
        const DbKey previousKey = keyOfConfigValue(ini.get(kSection, kPreviousKey));
        for (const auto& file : files) {
            const fs::path copy = rekeyFileOf(file);
            try {
                // Each copy was verified before the commit; one that no longer
                // opens is made again from the file.
                if (fs::exists(copy)) {
                    if (opensWith(copy, newKey)) {
                        moveIntoPlace(copy, file, /*replace=*/true);
                        continue;
                    }
                    removeDatabaseFiles(copy);
                }
                if (opensWith(file, newKey)) continue;
                if (opensWith(file, previousKey)) {
                    TableRowCounts counts;
                    {
                        Database source = Database::open(file, previousKey);
                        counts = tableRowCounts(source);
                    }
                    exportWithKey(file, previousKey, copy, newKey);
                    verifyCopy(copy, newKey, counts);
                    moveIntoPlace(copy, file, /*replace=*/true);
                    continue;
                }
                // Slots and .old files the change skipped were never on either key.
                if (mustBeChanged(file))
                    problems.push_back(file.string() + ": 无法用新密钥或原密钥读取");
            } catch (const std::exception& e) {
                removeQuietly(copy);
                problems.push_back(file.string() + ": " + describe(e));
            }
        }
        if (problems.empty())
            updateConfig(home, [](IniFile& f) { f.removeKey(kSection, kPreviousKey); });
    } catch (const std::exception& e) {
        problems.push_back(home.configFile().string() + ": " + describe(e));
    }
    return problems;
}

// A pass phrase that an older version kept in Config.ini is replaced by its
// stretch, once, so that later starts skip the stretch. Both forms name the
// same key, so a stop at any moment leaves Config.ini valid.
std::optional<std::string> storeKeysStretched(const ProgramHome& home) {
    try {
        if (!holdsPassphraseKey(IniFile::load(home.configFile()))) return std::nullopt;
        updateConfig(home, [](IniFile& f) {
            for (const char* name : {kKey, kPreviousKey}) {
                const std::string value = f.get(kSection, name);
                if (!value.empty() && !DbKey::fromStored(value))
                    f.set(kSection, name, keyOfConfigValue(value).stored());
            }
        });
    } catch (const std::exception& e) {
        return home.configFile().string() + ": " + describe(e);
    }
    return std::nullopt;
}

}  // namespace
}  // namespace chenglan
