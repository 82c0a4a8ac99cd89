#pragma once
// A fresh encrypted account-set database per test, in a folder of its own
// that is removed afterwards, with helpers to fill the chart of accounts.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "core/ledgerdb/code_structure.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/schema.h"

namespace chenglan::testing {

// One iteminfo row; the flags default to off.
struct ChartAccount {
    std::string code{};
    std::string name{};
    int level = 0;  // kmjc; 0 takes the level from the code's length
    int accountClass = 1;
    int direction = 1;
    bool department = false;
    bool project = false;
    bool partner = false;
    bool statistics = false;
    bool foreignCurrency = false;
    std::string currency{};
};

// Creates an encrypted database file with every table of the given layout.
Database createAccountSetDatabase(const std::filesystem::path& file,
                                  int layoutVersion = kCurrentLayoutVersion);

class AccountSetTest : public ::testing::Test {
  protected:
    AccountSetTest();
    ~AccountSetTest() override;

    void addAccount(const ChartAccount& account);
    void addAccount(std::string_view code, std::string_view name);
    // A second database in the test's folder.
    Database createDatabase(const std::string& fileName, int layoutVersion = kCurrentLayoutVersion);
    std::filesystem::path dbFile() const { return folder_ / "set.db"; }

    std::filesystem::path folder_;
    CodeStructure codes_;  // 4,3,2,2,2,2
    Database db_;
};

}  // namespace chenglan::testing
