#include "cli/args.h"

#include <charconv>

namespace chenglan::cli {

Args::Args(const std::vector<std::string>& argv, const std::set<std::string>& valueOptions) {
    for (std::size_t i = 0; i < argv.size(); ++i) {
        const std::string& a = argv[i];
        if (a.size() < 3 || a.compare(0, 2, "--") != 0) {
            positional_.push_back(a);
            continue;
        }
        std::string name = a.substr(2);
        if (auto eq = name.find('='); eq != std::string::npos) {
            options_[name.substr(0, eq)] = name.substr(eq + 1);
            allOptions_.emplace_back(name.substr(0, eq), name.substr(eq + 1));
        } else if (valueOptions.count(name)) {
            if (i + 1 >= argv.size()) throw UsageError("option --" + name + " needs a value");
            options_[name] = argv[++i];
            allOptions_.emplace_back(name, argv[i]);
        } else {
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
    auto [ptr, ec] = std::from_chars(v->data(), v->data() + v->size(), value);
    if (ec != std::errc() || ptr != v->data() + v->size())
        throw UsageError("--" + name + " needs a whole number, not '" + *v + "'");
    return value;
}

std::optional<bool> Args::yesNoOption(const std::string& name) const {
    auto v = option(name);
    if (!v) return std::nullopt;
    if (*v == "yes") return true;
    if (*v == "no") return false;
    throw UsageError("--" + name + " takes yes or no, not '" + *v + "'");
}

std::vector<std::string> Args::unknown(const std::set<std::string>& known) const {
    std::vector<std::string> out;
    for (const auto& [k, v] : options_)
        if (!known.count(k)) out.push_back("--" + k);
    for (const auto& f : flags_)
        if (!known.count(f)) out.push_back("--" + f);
    return out;
}

}  // namespace chenglan::cli
