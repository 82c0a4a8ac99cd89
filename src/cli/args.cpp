/*
 * Splits a list of argument words into positional words, valued options and flags, and refuses any
 * kept text that is not valid UTF-8. A word is an option only when it starts with "--" and has at
 * least one more character, so "--" alone and "-x" stay positional. Valued options are stored
 * twice: the last value per name, which option, require, intOption and yesNoOption read, and every
 * value in order, which options reads.
 */
#include "cli/args.h"

#include <charconv>

#include "core/ledgerdb/text_rules.h"

namespace chenglan::cli {
namespace {

// Text enters the program as UTF-8 or not at all; the refused bytes are not echoed.
void requireUtf8(const std::string& text, const std::string& what) {
    if (!isValidUtf8(text)) throw UsageError(what + " is not valid UTF-8 text");
}

}  // namespace

Args::Args(const std::vector<std::string>& argv, const std::set<std::string>& valueOptions) {
    for (std::size_t i = 0; i < argv.size(); ++i) {
        const std::string& a = argv[i];
        if (a.size() < 3 || a.compare(0, 2, "--") != 0) {
            requireUtf8(a, "argument " + std::to_string(i + 1));
            positional_.push_back(a);
            continue;
        }
        std::string name = a.substr(2);
        const auto eq = name.find('=');
        // Only the name part is checked here; the value after '=' gets its own check so the error
        // names the option rather than the position.
        requireUtf8(name.substr(0, eq), "argument " + std::to_string(i + 1));
        if (eq != std::string::npos) {
            requireUtf8(name.substr(eq + 1), "the value of --" + name.substr(0, eq));
            options_[name.substr(0, eq)] = name.substr(eq + 1);
            allOptions_.emplace_back(name.substr(0, eq), name.substr(eq + 1));
        } else if (valueOptions.count(name)) {
            if (i + 1 >= argv.size()) throw UsageError("option --" + name + " needs a value");
            requireUtf8(argv[i + 1], "the value of --" + name);
            options_[name] = argv[++i];
            allOptions_.emplace_back(name, argv[i]);
        } else {
            // Any other name becomes a flag, and a repeated flag is kept once.
            flags_.insert(name);
        }
    }
}

std::optional<std::string> Args::option(const std::string& name) const {
    auto it = options_.find(name);
    if (it == options_.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> Args::options(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& [k, v] : allOptions_)
        if (k == name) out.push_back(v);
    return out;
}

std::string Args::require(const std::string& name) const {
    auto v = option(name);
    if (!v) throw UsageError("missing option --" + name);
    return *v;
}

std::optional<int> Args::intOption(const std::string& name) const {
    auto v = option(name);
    if (!v) return std::nullopt;
    int value = 0;
    // from_chars must consume the whole text, so "12x", " 12" and "+12" are refused, as is a
    // number outside int.
    auto [ptr, ec] = std::from_chars(v->data(), v->data() + v->size(), value);
    if (ec != std::errc() || ptr != v->data() + v->size())
        throw UsageError("--" + name + " needs a whole number, not " + quotedExcerpt(*v));
    return value;
}

std::optional<bool> Args::yesNoOption(const std::string& name) const {
    auto v = option(name);
    if (!v) return std::nullopt;
    if (*v == "yes") return true;
    if (*v == "no") return false;
    throw UsageError("--" + name + " takes yes or no, not " + quotedExcerpt(*v));
}

// Names come back in map and set order: sorted unknown options first, then sorted unknown flags.
std::vector<std::string> Args::unknown(const std::set<std::string>& known) const {
    std::vector<std::string> out;
    for (const auto& [k, v] : options_)
        if (!known.count(k)) out.push_back("--" + k);
    for (const auto& f : flags_)
        if (!known.count(f)) out.push_back("--" + f);
    return out;
}

}  // namespace chenglan::cli
