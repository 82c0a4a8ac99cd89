#pragma once
// A program folder of its own for each test, removed afterwards.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/shell/account_sets.h"

namespace chenglan::testing {

class TempHome : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() /
                  ("chenglan-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" +
                   info->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    ProgramHome home() const { return ProgramHome(folder_); }

    // Creates an account set and returns its code.
    std::string createSet(const std::string& name, int year = 2026, int month = 1) {
        AccountSets sets(home());
        CreateRequest req;
        req.name = name;
        req.year = year;
        req.month = month;
        CreateResult r = sets.create(req);
        EXPECT_TRUE(r.outcome.ok) << r.outcome.message;
        return r.code;
    }

    OpenedAccountSet openSet(const std::string& code) {
        OpenResult r = AccountSets(home()).open(code);
        EXPECT_TRUE(r.outcome.ok) << r.outcome.message;
        return std::move(*r.set);
    }

    std::filesystem::path folder_;
};

// The folder with one account set, 甲公司, open for the test.
class TempHomeWithSet : public TempHome {
  protected:
    void SetUp() override {
        TempHome::SetUp();
        code_ = createSet("甲公司");
        set_.emplace(openSet(code_));
    }
    void TearDown() override {
        set_.reset();  // closed before its folder goes
        TempHome::TearDown();
    }

    Database& db() { return set_->db; }

    std::string code_;
    std::optional<OpenedAccountSet> set_;
};

}  // namespace chenglan::testing
