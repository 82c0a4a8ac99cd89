#pragma once
// The seventeen operator rights (czyxx.bz1..bz17) and the main-menu commands
// each of them enables.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace chenglan {

inline constexpr int kRightCount = 17;
inline constexpr int kRightFlagCount = 30;  // bz18..bz30 are reserved
using Rights = std::array<bool, kRightCount>;

struct RightDef {
    std::string_view flag;     // "bz1" .. "bz17"
    std::string_view caption;  // as the operators window shows it
    std::vector<std::string_view> commands;
};

const std::array<RightDef, kRightCount>& rightDefinitions();

// Commands that no right controls; every operator may use them.
const std::vector<std::string_view>& unrestrictedCommands();

// True when the command is unrestricted or one of the granted rights lists it.
bool commandAllowed(const Rights& rights, std::string_view command);

}  // namespace chenglan
