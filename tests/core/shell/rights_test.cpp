// Rights fail closed: every command of the menu and the navigator is known
// to the rights table in one spelling, and a command nobody knows is refused.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/shell/command_catalog.h"
#include "core/shell/rights.h"

namespace chenglan {
namespace {

// Every command of the menu, except the "-" entries, and every navigator item has to be known to
// the rights table.
TEST(Rights, EveryMenuAndNavigatorCommandIsKnown) {
    for (const auto& menu : mainMenu())
        for (std::string_view command : menu.commands) {
            if (command == "-") continue;
            EXPECT_TRUE(isKnownCommand(command)) << menu.title << ": " << command;
        }
    for (const auto& page : navigatorPages())
        for (const auto& item : page.items)
            EXPECT_TRUE(isKnownCommand(item.command)) << page.button << ": " << item.command;
}

// With no right granted, a menu command is allowed exactly when it is in unrestrictedCommands().
TEST(Rights, NoRightsOpenOnlyTheUnrestrictedCommands) {
    const Rights none{};
    for (const auto& menu : mainMenu())
        for (std::string_view command : menu.commands) {
            if (command == "-") continue;
            const auto& open = unrestrictedCommands();
            const bool unrestricted = std::find(open.begin(), open.end(), command) != open.end();
            EXPECT_EQ(commandAllowed(none, command), unrestricted) << command;
        }
}

// bz6 (index 5) grants each spelling of these commands and bz1 (index 0) grants none, so every
// spelling maps to the same right.
TEST(Rights, BothSpellingsNameTheSameCommand) {
    Rights auxiliaryOnly{};
    auxiliaryOnly[5] = true;  // bz6
    Rights voucherOnly{};
    voucherOnly[0] = true;  // bz1
    for (std::string_view command : {"往来单位总账", "往来单位总帐", "往来单位科目总账", "统计总账",
                                     "统计科目总帐", "部门总账"}) {
        EXPECT_TRUE(commandAllowed(auxiliaryOnly, command)) << command;
        EXPECT_FALSE(commandAllowed(voucherOnly, command)) << command;
    }
    EXPECT_EQ(canonicalCommand("丁字账"), canonicalCommand("丁字帐"));
    EXPECT_EQ(canonicalCommand("会计凭证录入"), "会计凭证录入");
}

// Even with every right set, an unknown command is refused. The empty string and a trailing space
// count as unknown, so each of the four is refused and reported once through the sink.
TEST(Rights, AnUnknownCommandIsRefusedAndReported) {
    Rights all;
    all.fill(true);
    std::vector<std::string> reported;
    const ErrorSink sink = [&](const std::string& text) { reported.push_back(text); };
    for (std::string_view command : {"往来单位总账本", "", "外币种类设置", "明细帐查询 "})
        EXPECT_FALSE(commandAllowed(all, command, sink)) << '"' << command << '"';
    ASSERT_EQ(reported.size(), 4u);
    EXPECT_EQ(reported[0], "rights--unknown command: 往来单位总账本");
    // A known command is not reported, granted or not.
    reported.clear();
    // Without rights, 凭证登帐 is refused and 修改密码 allowed; being known, neither is reported.
    EXPECT_FALSE(commandAllowed(Rights{}, "凭证登帐", sink));
    EXPECT_TRUE(commandAllowed(Rights{}, "修改密码", sink));
    EXPECT_TRUE(reported.empty());
}

}  // namespace
}  // namespace chenglan
