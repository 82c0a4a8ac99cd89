/*
 * Creates a fresh encrypted database for each test inside its own temporary folder, and removes
 * the folder again when the test ends. addAccount writes one row into iteminfo and takes a missing
 * level from the code structure. Every database is opened with the passphrase "test-key", so a
 * test that reopens the file has to use that key as well.
 */
#include "account_set_fixture.h"

#include <cstdlib>
#include <stdexcept>

namespace chenglan::testing {
namespace {

std::filesystem::path makeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "chenglan-ledgerdb-XXXXXX");
    // mkdtemp replaces the trailing XXXXXX in place and creates the directory, so afterwards
    // pattern holds the path of the new folder.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

}  // namespace

Database createAccountSetDatabase(const std::filesystem::path& file, int layoutVersion) {
    Database db =
        Database::open(file, DbKey::fromPassphrase("test-key"), Database::Mode::CreateIfMissing);
    createSchema(db, layoutVersion);
    return db;
}

// folder_ is declared before db_, so the folder already exists when the database file is created
// inside it.
AccountSetTest::AccountSetTest()
    : folder_(makeFolder()), db_(createAccountSetDatabase(folder_ / "set.db")) {}

AccountSetTest::~AccountSetTest() {
    // The database is closed before its folder is removed. Errors from the removal go into an
    // error_code, so the destructor never throws.
    db_.close();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void AccountSetTest::addAccount(const ChartAccount& a) {
    // A level of 0 is taken from the code's length through codes_. For example, "1002001" is level
    // 2 under the 4,3,2,2,2,2 structure.
    const int level = a.level != 0 ? a.level : codes_.levelOf(a.code);
    db_.execute(
        "INSERT INTO iteminfo(itembm, itemmc, zl, jhd, kmjc, bmhs, xmhs, khhs, tjhs, wbhs, wbmc) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        a.code, a.name, a.accountClass, a.direction, level, a.department, a.project, a.partner,
        a.statistics, a.foreignCurrency, a.currency);
}

void AccountSetTest::addAccount(std::string_view code, std::string_view name) {
    addAccount(ChartAccount{.code = std::string(code), .name = std::string(name)});
}

Database AccountSetTest::createDatabase(const std::string& fileName, int layoutVersion) {
    return createAccountSetDatabase(folder_ / fileName, layoutVersion);
}

}  // namespace chenglan::testing
