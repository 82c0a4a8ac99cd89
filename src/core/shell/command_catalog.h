#pragma once
// The main menu and the navigator pages as data: every command by its menu
// text, the menu it sits in, and the navigator items with their F-keys.

#include <string_view>
#include <vector>

namespace chenglan {

struct MenuDef {
    std::string_view title;
    std::vector<std::string_view> commands;  // "-" marks a separator
};

// The menu bar, left to right.
const std::vector<MenuDef>& mainMenu();

struct NavigatorItem {
    std::string_view label;    // as shown under the picture, e.g. "凭证录入F1"
    std::string_view command;  // the main-menu command it runs
    int functionKey = 0;       // 1..9, 0 = reached by clicking only
};

struct NavigatorPage {
    std::string_view button;  // e.g. "日常帐务&R"
    std::vector<NavigatorItem> items;
};

const std::vector<NavigatorPage>& navigatorPages();

// The item of a page that an F-key runs, or nullptr.
const NavigatorItem* itemForKey(const NavigatorPage& page, int functionKey);

}  // namespace chenglan
