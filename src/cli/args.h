#pragma once
// Command-line arguments: positional words, --name value options and --flags.

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace chenglan::cli {

class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Args {
  public:
    // Options named in `valueOptions` take a value ("--name V" or "--name=V");
    // any other "--word" is a flag. Throws UsageError naming the option or the
    // argument's position when a word is not valid UTF-8.
    Args(const std::vector<std::string>& argv, const std::set<std::string>& valueOptions);

    const std::vector<std::string>& positional() const { return positional_; }
    std::optional<std::string> option(const std::string& name) const;
    // Every value of an option given more than once, in order (the last wins for option()).
    std::vector<std::string> options(const std::string& name) const;
    std::string require(const std::string& name) const;  // throws UsageError
    bool flag(const std::string& name) const { return flags_.count(name) > 0; }
    // Integer option; throws UsageError when it is not a whole number.
    std::optional<int> intOption(const std::string& name) const;
    // yes/no option; throws UsageError for anything else.
    std::optional<bool> yesNoOption(const std::string& name) const;
    // Options and flags given that are not in `known`.
    std::vector<std::string> unknown(const std::set<std::string>& known) const;

  private:
    std::vector<std::string> positional_;
    std::map<std::string, std::string> options_;
    std::vector<std::pair<std::string, std::string>> allOptions_;
    std::set<std::string> flags_;
};

}  // namespace chenglan::cli
