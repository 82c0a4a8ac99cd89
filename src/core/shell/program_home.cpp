#include "core/shell/program_home.h"

#include <cstdlib>

namespace chenglan {

ProgramHome ProgramHome::resolve(const std::optional<std::string>& homeArgument) {
    if (homeArgument && !homeArgument->empty()) return ProgramHome(*homeArgument);
    if (const char* env = std::getenv("CHENGLAN_HOME"); env && *env) return ProgramHome(env);
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return ProgramHome(std::filesystem::path(xdg) / "chenglan");
    const char* home = std::getenv("HOME");
    return ProgramHome(std::filesystem::path(home && *home ? home : ".") / ".local/share/chenglan");
}

std::filesystem::path ProgramHome::accountSetFile(std::string_view code) const {
    return dataFolder() / (std::string(code) + ".db");
}

}  // namespace chenglan
