#pragma once
// The seventeen operator rights (czyxx.bz1..bz17) and the main-menu commands
// each of them enables.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/ledgerdb/error_sink.h"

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

// The one spelling commands are compared in: the menu writes some ledgers
// with 账 where the rights table writes 帐, and both mean the same command.
std::string canonicalCommand(std::string_view command);

// True when a right controls the command or it is one every operator may use.
bool isKnownCommand(std::string_view command);

// True when the command is unrestricted or one of the granted rights lists
// it. A command nobody knows is refused and reported to `errorLog`, so a
// misspelt name can never open a window that a right should guard.
bool commandAllowed(const Rights& rights, std::string_view command, const ErrorSink& errorLog = {});

}  // namespace chenglan
