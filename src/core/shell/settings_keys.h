#pragma once
// The keys of Config.ini that the settings window "系统工具" edits, with the
// rule each value must meet. The window and `settings set` both store values
// through checkSettingValue and saveSettingValues, so every key is checked
// the same way wherever it is changed.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/shell/ini_file.h"
#include "core/shell/outcome.h"
#include "core/shell/program_home.h"

namespace chenglan {

inline constexpr const char* kMsgSettingsSaved = "保存完毕!";
inline constexpr const char* kMsgSettingsSavedActive = "保存完毕,设置已生效!";
inline constexpr const char* kMsgPriceDecimalsHint = "最大4,最小0";

enum class SettingKind {
    Choice,         // an index into `choices`, also given as the choice's caption
    Flag,           // 0 or 1
    Text,           // at most maxChars characters, trimmed
    SlotCount,      // at most two digits, 1..99
    PriceDecimals,  // 0..4 decimals, stored as "0" or "0." + zeros
    Date,           // YYYY-MM-DD or empty
    Time,           // HH:MM:SS or empty
};

struct SettingKey {
    std::string_view page;     // the window's page
    std::string_view caption;  // the control's caption
    std::string_view section, key;
    SettingKind kind = SettingKind::Text;
    std::vector<std::string_view> choices = {};
    std::size_t maxChars = 0;
};

// Every key of the window, page by page.
const std::vector<SettingKey>& settingKeys();
// The key by its Config.ini name (without regard to case), or nullptr.
const SettingKey* findSettingKey(std::string_view name);

// "0" for "0", otherwise the number of zeros after the point (0..4); what
// the field "数量中单价保留小数位" shows.
int priceDecimalsOf(std::string_view countxsw);

// The value as Config.ini stores it, or the refusal naming the control. A
// choice is given by its number or its caption; the price decimals by their
// number ("" reads as 0).
struct CheckedSetting {
    std::optional<std::string> stored;
    std::string refusal;
};
CheckedSetting checkSettingValue(const SettingKey& key, std::string_view value);

// The value as the window and `settings show` present it: the choice's
// caption, the number of decimals, the text.
std::string shownSettingValue(const SettingKey& key, const IniFile& ini);
// The stored value read back for the control (a choice as its number).
std::string settingFieldValue(const SettingKey& key, const IniFile& ini);

// Checks every value first and writes them all, or none when one is
// refused; an empty date or time removes its key. The success message is
// "保存完毕,设置已生效!" for the keys of the page "科目摘要设置", else
// "保存完毕!".
Outcome saveSettingValues(const ProgramHome& home,
                          const std::vector<std::pair<std::string, std::string>>& keyValues);

}  // namespace chenglan
