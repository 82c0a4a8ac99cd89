#pragma once
// Brings an account-set database of an older layout up to the current one.

#include <string>
#include <vector>

namespace chenglan {

class Database;

struct UpgradeStep {
    int fromVersion;
    std::vector<std::string> statements;  // the last one raises the version
};

// The steps from layout -1 (no ylTable) to the current layout, in order.
const std::vector<UpgradeStep>& upgradeSteps();

// Reads the layout version and runs the steps from it to the current layout;
// returns the version found. A statement that fails is skipped and the next
// one runs, so a half-upgraded file is completed on the next opening. Each step
// runs in one transaction, so a step interrupted half-way is rolled back and
// runs again whole, instead of applying its renumbering twice.
int upgradeDatabase(Database& db);

}  // namespace chenglan
