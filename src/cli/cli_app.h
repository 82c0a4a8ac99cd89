#pragma once
// The command-line program: parses the words, runs one command, returns the
// exit code. Streams are passed in so tests can run it in-process.

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace chenglan::cli {

// Answers from the terminal, when there is one.
struct Terminal {
    std::function<std::optional<std::string>(const std::string& prompt)> readSecret;
    std::function<std::optional<bool>(const std::string& question, bool defaultYes)> askYesNo;
};
Terminal systemTerminal();  // nothing is asked when standard input is no terminal

int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const Terminal& terminal = {});

}  // namespace chenglan::cli
