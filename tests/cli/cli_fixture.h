#pragma once
// A fresh program folder per test and the command line run in-process on it,
// shared by the command-line tests.

#include <gtest/gtest.h>

#include <cstdint>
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
// The fields of a CSV line without quoting (the books' listings).
inline std::vector<std::string> csvFields(const std::string& line) {
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == ',')
            out.emplace_back();
        else
            out.back().push_back(c);
    }
    return out;
}
// Cents of a plain decimal as the listings print it ("-1234.5"; "" is 0).
inline std::int64_t centsOf(const std::string& text) {
    if (text.empty()) return 0;
    const bool negative = text[0] == '-';
    const std::string digits = negative ? text.substr(1) : text;
    const auto dot = digits.find('.');
    std::int64_t c = std::stoll(digits.substr(0, dot)) * 100;
    if (dot != std::string::npos) c += std::stoll((digits.substr(dot + 1) + "00").substr(0, 2));
    return negative ? -c : c;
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
