/*
 * Asks for the operator 1 password of each account set that a key change would re-encrypt, and
 * checks it against that set's own database. It stops at the first set whose password is missing
 * or wrong.
 */
#include "core/shell/key_change_admin.h"

#include <map>

#include "core/ledgerdb/database.h"
#include "core/shell/ini_file.h"
#include "core/shell/key_change.h"
#include "core/shell/login.h"
#include "core/shell/settings.h"

namespace chenglan {

namespace fs = std::filesystem;

Outcome checkKeyChangeAdministrators(const ProgramHome& home,
                                     const AdministratorPassword& passwordFor) {
    const IniFile ini = IniFile::load(home.configFile());
    // Maps each listed set's file to its label "code name", so the prompt names the set the way
    // the user knows it. A file Config.ini does not list falls back to its file name.
    std::map<fs::path, std::string> listed;
    for (const AccountSetEntry& e : listAccountSetEntries(ini))
        listed[home.accountSetFile(e.code)] = e.code + " " + e.name;
    const DbKey key = databaseKey(ini);
    for (const fs::path& file : keyedFiles(home)) {
        // Skips .old and .bak files and the template, so only account sets are asked about.
        if (file.extension() != ".db" || file == home.templateFile()) continue;
        const auto it = listed.find(file);
        const std::string set = it != listed.end() ? it->second : file.filename().string();
        bool accepted = false;
        try {
            Database db = Database::open(file, key);
            // A database without the czyxx operator table is not treated as an account set, and no
            // password is asked for it.
            if (!db.tableExists("czyxx")) continue;  // no account set
            const auto password = passwordFor(set);
            accepted = password && checkOperatorPassword(db, 1, *password);
        } catch (const DbError&) {
            continue;
        }
        if (!accepted) return Outcome::failure("系统管理员密码不对,不能更改密钥: 帐套 " + set);
    }
    return Outcome::success();
}

}  // namespace chenglan
