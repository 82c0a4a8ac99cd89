/*
 * Describes each key the settings window edits, checks a typed value against its key's kind, and
 * reads and writes those keys in Config.ini. A value enters through findSettingKey and
 * checkSettingValue, which turn it into its stored form. saveSettingValues checks every pair
 * before it opens the file, so one refused value leaves Config.ini untouched. Reading goes the
 * other way: readSettings supplies the value with its default, readValue picks the field by key
 * name, and settingFieldValue and shownSettingValue turn it into what the control and the listing
 * show. settingKeys and readValue must name the same keys, or reading a key throws.
 */
#include "core/shell/settings_keys.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <stdexcept>

#include "core/shell/field_text.h"
#include "core/shell/file_lock.h"
#include "core/shell/settings.h"

namespace chenglan {
namespace {

// Page names. saveSettingValues compares a key's page with kEntryPage to pick its success message.
constexpr std::string_view kExitPage = "系统退出设置";
constexpr std::string_view kEntryPage = "科目摘要设置";
constexpr std::string_view kReminderPage = "自动提醒功能";
constexpr std::string_view kOtherPage = "其它设置";

// Lowers ASCII letters only; other bytes, such as those of the Chinese key names, pass through
// unchanged.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Strips spaces only, not tabs. A value made of nothing but spaces becomes empty.
std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// The whole text must be one number: "12a", "" and a value too large for int give nothing. A
// leading minus sign is accepted, so callers check the range themselves.
std::optional<int> wholeNumber(std::string_view text) {
    int n = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, n);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return n;
}

// An empty text passes, so a caller that needs a digit also requires a parsed number or a length.
bool digitsOnly(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Once the shape and digits are checked, each wholeNumber below is sure to have a value. d.ok()
// then refuses month 13 or a day past the month's end, such as day 31 of a 30-day month.
bool isDate(std::string_view t) {
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return false;
    if (!digitsOnly(t.substr(0, 4)) || !digitsOnly(t.substr(5, 2)) || !digitsOnly(t.substr(8, 2)))
        return false;
    using namespace std::chrono;
    const year_month_day d{year{*wholeNumber(t.substr(0, 4))},
                           month{static_cast<unsigned>(*wholeNumber(t.substr(5, 2)))},
                           day{static_cast<unsigned>(*wholeNumber(t.substr(8, 2)))}};
    return d.ok();
}

// Hours run 00 to 23, and minutes and seconds 00 to 59, so "24:00:00" and a seconds field of 60
// are refused.
bool isTime(std::string_view t) {
    if (t.size() != 8 || t[2] != ':' || t[5] != ':') return false;
    for (std::size_t at : {0u, 3u, 6u})
        if (!digitsOnly(t.substr(at, 2))) return false;
    return *wholeNumber(t.substr(0, 2)) < 24 && *wholeNumber(t.substr(3, 2)) < 60 &&
           *wholeNumber(t.substr(6, 2)) < 60;
}

// The value of a key as the program reads it, defaults included, in the
// stored form (a choice or flag as its number).
std::string readValue(const SettingKey& key, const Settings& s) {
    // Latin key names are matched without regard to case. The reminder keys below are compared as
    // written, since lower leaves them unchanged. A key added to settingKeys without a branch here
    // reaches the throw.
    const std::string name = lower(key.key);
    if (name == "bakset") return std::to_string(s.bakSet);
    if (name == "bakpath") return s.bakPath;
    if (name == "autobak") return s.autoBak ? "1" : "0";
    if (name == "autobakset") return std::to_string(s.autoBakSet);
    if (name == "autocleanlog") return s.autoCleanLog ? "1" : "0";
    if (name == "zjset") return std::to_string(s.zjSet);
    if (name == "szzjyzy") return s.szzjyZY;
    if (name == "zyime") return std::to_string(s.zyIme);
    if (name == "curpos") return std::to_string(s.curPos);
    if (name == "requireauxcodes") return s.requireAuxCodes ? "1" : "0";
    if (name == "countxsw") return s.countxsw;
    if (name == "logintime") return std::to_string(s.loginTime);
    if (name == "jzsy") return std::to_string(s.jzsy);
    if (name == "inputzy") return std::to_string(s.inputZy);
    if (name == "mxz") return std::to_string(s.mxz);
    if (key.key == "类型") return std::to_string(s.reminderType);
    if (key.key == "日期") return s.reminderDate;
    if (key.key == "时间") return s.reminderTime;
    if (key.key == "内容") return s.reminderText;
    throw std::logic_error("no reader for setting " + std::string(key.key));
}

}  // namespace

// Built once, on the first call. The order is the order of pages and controls in the window, and
// the 200 or 50 after a Text key is its maxChars.
const std::vector<SettingKey>& settingKeys() {
    using K = SettingKind;
    static const std::vector<SettingKey> keys = {
        {kExitPage,
         "系统退出时备份设置",
         "Set",
         "BakSet",
         K::Choice,
         {"退出时询问", "退出不询问,直接备份", "退出不询问,不做备份"}},
        {kExitPage, "备份到:", "Set", "BakPath", K::Text, {}, 200},
        {kExitPage, "打开自动备份", "Set", "AutoBak", K::Flag},
        {kExitPage, "循环天数", "Set", "AutoBakSet", K::SlotCount},
        {kExitPage, "自动清理上机日志", "Set", "AutoCleanLog", K::Flag},
        {kEntryPage,
         "科目、摘要录入助记码",
         "Set",
         "zjSet",
         K::Choice,
         {"模糊匹配", "完全匹配", "前置匹配"}},
        {kEntryPage, "收支转结余摘要", "Set", "szzjyZY", K::Text, {}, 50},
        {kEntryPage, "摘要输入时键盘设定", "Set", "ZyIme", K::Choice, {"大写", "汉字", "小写"}},
        {kEntryPage, "录入凭证时光标位置", "Set", "CurPos", K::Choice, {"摘要", "附件数"}},
        {kEntryPage, "凭证行必须录入辅助核算编码", "Set", "RequireAuxCodes", K::Flag},
        {kReminderPage,
         "定时提示",
         "提示设置",
         "类型",
         K::Choice,
         {"无", "每小时提醒", "每天提醒", "定时提醒"}},
        {kReminderPage, "日期", "提示设置", "日期", K::Date},
        {kReminderPage, "时间", "提示设置", "时间", K::Time},
        {kReminderPage, "提示内容", "提示设置", "内容", K::Text, {}, 200},
        {kOtherPage, "数量中单价保留小数位", "Set", "Countxsw", K::PriceDecimals},
        {kOtherPage,
         "登录时间设置",
         "Set",
         "LoginTime",
         K::Choice,
         {"按会计期间登录", "按系统时间登录"}},
        {kOtherPage, "结转损益设置", "Set", "JZSY", K::Choice, {"不保留红字,借贷转换", "保留红字"}},
        {kOtherPage, "凭证摘要为空时", "Set", "InputZy", K::Choice, {"开启提示", "关闭提示"}},
        {kOtherPage, "明细账查询", "Set", "Mxz", K::Choice, {"新版", "旧版"}},
    };
    return keys;
}

// A linear search without regard to case, so "bakset" finds BakSet. The pointer points into the
// static table and stays valid for the rest of the program.
const SettingKey* findSettingKey(std::string_view name) {
    for (const SettingKey& k : settingKeys())
        if (lower(k.key) == lower(name)) return &k;
    return nullptr;
}

// Counts the characters after "0.": "0.00" has 4 characters and gives 2, "0." gives 0, and a
// longer text is clamped to 4. A single character, or "0", gives 0.
int priceDecimalsOf(std::string_view countxsw) {
    if (countxsw == "0" || countxsw.size() < 2) return 0;
    return std::clamp(static_cast<int>(countxsw.size()) - 2, 0, 4);
}

CheckedSetting checkSettingValue(const SettingKey& key, std::string_view value) {
    const std::string caption(key.caption);
    auto refuse = [&](std::string why) { return CheckedSetting{std::nullopt, caption + why}; };
    switch (key.kind) {
        // A caption is tried before a number, so "完全匹配" and "1" both store "1" for zjSet. A
        // refusal lists every choice as number and caption, e.g. "0 模糊匹配, 1 完全匹配, 2 前置匹配".
        case SettingKind::Choice: {
            for (std::size_t i = 0; i < key.choices.size(); ++i)
                if (value == key.choices[i]) return {std::to_string(i), {}};
            const auto n = wholeNumber(value);
            if (n && *n >= 0 && *n < static_cast<int>(key.choices.size()))
                return {std::to_string(*n), {}};
            std::string list;
            for (std::size_t i = 0; i < key.choices.size(); ++i)
                list += (i ? ", " : "") + std::to_string(i) + " " + std::string(key.choices[i]);
            return refuse("应为: " + list);
        }
        // Taken exactly as given: " 1" and "true" are refused.
        case SettingKind::Flag:
            if (value == "0" || value == "1") return {std::string(value), {}};
            return refuse("应为0或1");
        case SettingKind::Text: {
            std::string text = trimmed(value);
            if (auto bad = checkFieldText(caption, text, key.maxChars)) return {std::nullopt, *bad};
            return {std::move(text), {}};
        }
        // Only one or two digits, from 1 up: "05" is stored as "5", while "0", "100" and an empty
        // value are refused.
        case SettingKind::SlotCount: {
            const std::string text = trimmed(value);
            const auto n = wholeNumber(text);
            if (text.size() > 2 || !digitsOnly(text) || !n || *n < 1) return refuse("应为1到99天");
            return {std::to_string(*n), {}};
        }
        // The user gives a count of decimals, and the stored form is the format text: "2" becomes
        // "0.00", while "" and "0" store "0". "5" and "2.5" are refused.
        case SettingKind::PriceDecimals: {
            const std::string text = trimmed(value);
            if (text.empty() || text == "0") return {"0", {}};
            if (text.size() != 1 || !digitsOnly(text) || text[0] > '4')
                return refuse(std::string(":") + kMsgPriceDecimalsHint);
            return {"0." + std::string(static_cast<std::size_t>(text[0] - '0'), '0'), {}};
        }
        // Dates and times are not trimmed. An empty value is kept here and later makes
        // saveSettingValues remove the key.
        case SettingKind::Date:
            if (value.empty() || isDate(value)) return {std::string(value), {}};
            return refuse("应为日期YYYY-MM-DD");
        case SettingKind::Time:
            if (value.empty() || isTime(value)) return {std::string(value), {}};
            return refuse("应为时间HH:MM:SS");
    }
    // Reached only for a kind value outside the cases above.
    return refuse("无效");
}

std::string settingFieldValue(const SettingKey& key, const IniFile& ini) {
    // Goes through readSettings, so an absent key yields its default. A stored price format
    // "0.000" reaches the control as "3".
    const std::string stored = readValue(key, readSettings(ini));
    if (key.kind == SettingKind::PriceDecimals) return std::to_string(priceDecimalsOf(stored));
    return stored;
}

std::string shownSettingValue(const SettingKey& key, const IniFile& ini) {
    const std::string value = settingFieldValue(key, ini);
    // A stored number that names no choice is shown as the number itself.
    if (key.kind == SettingKind::Choice) {
        const auto n = wholeNumber(value);
        if (n && *n >= 0 && *n < static_cast<int>(key.choices.size()))
            return std::string(key.choices[static_cast<std::size_t>(*n)]);
    }
    return value;
}

Outcome saveSettingValues(const ProgramHome& home,
                          const std::vector<std::pair<std::string, std::string>>& keyValues) {
    // First pass: every name and value is checked before Config.ini is opened, so a single refusal
    // returns with nothing written.
    std::vector<std::pair<const SettingKey*, std::string>> checked;
    for (const auto& [name, value] : keyValues) {
        const SettingKey* key = findSettingKey(name);
        if (!key) return Outcome::failure("没有这个设置: " + name);
        CheckedSetting c = checkSettingValue(*key, value);
        if (!c.stored) return Outcome::failure(c.refusal);
        checked.emplace_back(key, std::move(*c.stored));
    }
    try {
        // Second pass, inside updateIniFile. An empty Date or Time removes its key rather than
        // storing an empty value.
        updateIniFile(home.configFile(), [&](IniFile& ini) {
            for (const auto& [key, value] : checked) {
                if (value.empty() &&
                    (key->kind == SettingKind::Date || key->kind == SettingKind::Time))
                    ini.removeKey(key->section, key->key);
                else
                    ini.set(key->section, key->key, value);
            }
        });
    } catch (const FileBusy& e) {
        // FileBusy is caught first, so its message reaches the user unchanged. Any other failure
        // is prefixed with "设置未能保存: ".
        return Outcome::failure(e.what());
    } catch (const std::exception& e) {
        return Outcome::failure(std::string("设置未能保存: ") + e.what());
    }
    // The entry page's keys are read at once by the voucher window; its message says so.
    const bool entryPage =
        !checked.empty() && std::all_of(checked.begin(), checked.end(),
                                        [](const auto& c) { return c.first->page == kEntryPage; });
    // An empty list of pairs gets the plain message; without the empty() test, all_of would be
    // true for it.
    return Outcome::success(entryPage ? kMsgSettingsSavedActive : kMsgSettingsSaved);
}

}  // namespace chenglan
