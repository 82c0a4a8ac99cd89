#pragma once
// A fresh program folder per test and the command line run in-process on it,
// shared by the command-line tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_app.h"

namespace chenglan::cli::testing {

struct CliResult {
    int code;
    std::string out, err;
};

inline bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class CliTest : public ::testing::Test {
  protected:
    // No CHENGLAN_PASSWORD: a command without --password then logs in with none.
    void SetUp() override;
    void TearDown() override;

    CliResult run(std::vector<std::string> args, const Terminal& terminal = {});
    // `set create`; the first set of the folder is X001.
    CliResult createSet(const std::string& name, int year, int month);
    // A command inside X001 as `user`, with format_ and date_ in front.
    CliResult inSet(std::vector<std::string> args, const std::string& user = "管理员",
                    const std::string& password = "");
    CliResult admin(std::vector<std::string> args) { return inSet(std::move(args)); }

    std::filesystem::path home_;
    // What inSet() puts in front of every command; empty leaves the option out
    // (no --date logs in on today).
    std::string format_ = "csv";
    std::string date_ = "2026-03-02";
};

}  // namespace chenglan::cli::testing
