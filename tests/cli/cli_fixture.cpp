/*
 * Runs the command line in-process, one private folder per test. SetUp builds the folder path
 * under the temp directory from the process id, suite name and test name, then clears it. run()
 * puts --home in front so every command works on that folder, and returns the exit code with
 * everything written to stdout and stderr. inSet() adds the set, user, password, format and date
 * options and then hands off to run().
 */
#include "cli/cli_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace chenglan::cli::testing {

void CliTest::SetUp() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    home_ = std::filesystem::temp_directory_path() /
            ("chenglan-cli-" + std::to_string(::getpid()) + "-" + test->test_suite_name() + "-" +
             test->name());
    // Clears anything left from an earlier run with the same process id and test name, so each
    // test starts with an empty folder.
    std::filesystem::remove_all(home_);
    ::unsetenv("CHENGLAN_PASSWORD");
}

void CliTest::TearDown() {
    std::filesystem::remove_all(home_);
}

CliResult CliTest::run(std::vector<std::string> args, const Terminal& terminal) {
    args.insert(args.begin(), {"--home", home_.string()});
    std::ostringstream out, err;
    const int code = runCli(args, out, err, terminal);
    return {code, out.str(), err.str()};
}

CliResult CliTest::createSet(const std::string& name, int year, int month) {
    return run({"set", "create", "--name", name, "--year", std::to_string(year), "--month",
                std::to_string(month)});
}

CliResult CliTest::inSet(std::vector<std::string> args, const std::string& user,
                         const std::string& password) {
    std::vector<std::string> front{"--set", "X001", "--user", user, "--password", password};
    // --format goes at the very front and --date after the password, so a --format inside the
    // test's own args comes later and wins.
    if (!format_.empty()) front.insert(front.begin(), {"--format", format_});
    if (!date_.empty()) front.insert(front.end(), {"--date", date_});
    args.insert(args.begin(), front.begin(), front.end());
    return run(std::move(args));
}

}  // namespace chenglan::cli::testing
