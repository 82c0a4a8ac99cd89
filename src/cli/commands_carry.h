#pragma once

#include <string>

namespace chenglan::cli {

struct Context;

// carry-forward [--mode pairs|auto] [--pair ID ...] [--save] | carry-forward pairs list|add|delete
int carryForwardCommand(Context& ctx, const std::string& sub);

}  // namespace chenglan::cli
