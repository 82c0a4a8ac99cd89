/*
 * Reads, checks and writes the batch print settings as keys of one ini section. kColumnKeys gives
 * each column its shown key, width key and caption, indexed by the BatchColumn value. Reading
 * starts from the struct's defaults and replaces a numeric value only when its key holds a finite
 * number within that setting's range. batchPrintSettingsProblem applies the same ranges to edited
 * settings, and writeBatchPrintSettings stores every key in a form the reader parses back.
 */
#include "core/vouchers/batch_print_settings.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <system_error>

#include "core/shell/ini_file.h"

namespace chenglan {
namespace {

struct ColumnKeys {
    const char* shown;
    const char* width;  // as the settings dialog writes it
    const char* caption;
};
// Indexed by static_cast of BatchColumn, so the rows must stay in enum order.
constexpr ColumnKeys kColumnKeys[kBatchColumnCount] = {
    {"hh", "hhwidth", "行号"},         {"rq", "rqwidth", "日期"},
    {"zy", "zywidth", "摘要"},         {"kmbm", "kmbmwidth", "科目编码"},
    {"kmmc", "kmmcwidth", "科目名称"}, {"jfje", "jfjewidth", "借方金额"},
    {"dfje", "dfjewidth", "贷方金额"},
};

// Strips spaces and tabs only, e.g. " 12\t" gives "12"; an all-blank value gives an empty string.
std::string trimmed(std::string text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<double> number(const IniFile& ini, const char* key) {
    const std::string text = trimmed(ini.get(kBatchPrintSection, key));
    double v = 0;
    const char* end = text.data() + text.size();
    // The whole text must parse: "12px" fails because p stops short of the end, and a leading "+"
    // is not accepted by from_chars.
    auto [p, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || p != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The value when it is a number within [low, high] (whole when `whole`).
template <typename T>
void readInto(const IniFile& ini, const char* key, double low, double high, bool whole, T& out) {
    const auto v = number(ini, key);
    // The cast happens only after the range check. For example, Lines "4.5" fails the whole-number
    // test and Groups "7" exceeds 6, so each keeps its default.
    if (!v || *v < low || *v > high || (whole && *v != std::floor(*v))) return;
    out = static_cast<T>(*v);
}

std::string numberText(double v) {
    // Shortest form that reads back the same value, e.g. 14.0 is written as "14" and 12.5 as
    // "12.5".
    return fmt::format("{}", v);
}

}  // namespace

const char* batchColumnCaption(BatchColumn c) {
    return kColumnKeys[static_cast<std::size_t>(c)].caption;
}

bool isAmountColumn(BatchColumn c) {
    return c == BatchColumn::Debit || c == BatchColumn::Credit;
}

BatchPrintSettings readBatchPrintSettings(const IniFile& ini) {
    BatchPrintSettings s;
    for (std::size_t i = 0; i < kBatchColumnCount; ++i) {
        // A missing key shows the column.
        s.columns[i].shown = ini.getBool(kBatchPrintSection, kColumnKeys[i].shown, true);
        readInto(ini, kColumnKeys[i].width, 1, kMaxColumnPixels, false, s.columns[i].width);
    }
    readInto(ini, "Groups", kMinGroups, kMaxGroups, true, s.groups);
    readInto(ini, "Lines", kMinLines, kMaxLines, true, s.lines);
    // Speed is read and stored here but used by nothing in these files.
    readInto(ini, "Speed", 0, kMaxSpeed, true, s.speed);
    readInto(ini, "FontSize", kMinPrintFont, kMaxPrintFont, false, s.fontSize);
    readInto(ini, "pzBlank", 0, kMaxRowPoints, false, s.voucherGap);
    readInto(ini, "RowBlank", 1, kMaxRowPoints, false, s.rowHeight);
    // Names are taken as stored, without trimming.
    s.company = ini.get(kBatchPrintSection, "Company");
    s.supervisor = ini.get(kBatchPrintSection, "cwzg");
    return s;
}

// Returns only the first problem, in this order: widths column by column, then the any-shown
// check, then the other settings.
std::optional<std::string> batchPrintSettingsProblem(const BatchPrintSettings& s) {
    bool anyShown = false;
    for (std::size_t i = 0; i < kBatchColumnCount; ++i) {
        const auto& c = s.columns[i];
        anyShown = anyShown || c.shown;
        // The negated test also rejects NaN, which would pass a plain low/high comparison.
        if (!(c.width >= 1 && c.width <= kMaxColumnPixels))
            return fmt::format("{}宽度必须在1到{}之间", kColumnKeys[i].caption, kMaxColumnPixels);
    }
    if (!anyShown) return std::string("至少要显示一列");
    if (s.groups < kMinGroups || s.groups > kMaxGroups)
        return fmt::format("每页几组必须在{}到{}之间", kMinGroups, kMaxGroups);
    if (s.lines < kMinLines || s.lines > kMaxLines)
        return fmt::format("每组几行必须在{}到{}之间", kMinLines, kMaxLines);
    if (s.speed < 0 || s.speed > kMaxSpeed)
        return fmt::format("导出速度设置必须在0到{}之间", kMaxSpeed);
    if (!(s.fontSize >= kMinPrintFont && s.fontSize <= kMaxPrintFont))
        return fmt::format("字体大小必须在{}到{}之间", kMinPrintFont, kMaxPrintFont);
    if (!(s.voucherGap >= 0 && s.voucherGap <= kMaxRowPoints))
        return fmt::format("凭证间距必须在0到{}之间", kMaxRowPoints);
    if (!(s.rowHeight >= 1 && s.rowHeight <= kMaxRowPoints))
        return fmt::format("行间距必须在1到{}之间", kMaxRowPoints);
    return std::nullopt;
}

void writeBatchPrintSettings(IniFile& ini, const BatchPrintSettings& s) {
    for (std::size_t i = 0; i < kBatchColumnCount; ++i) {
        // Booleans are stored as "true"/"false"; doubles go through numberText so the reader's
        // from_chars parses them unchanged.
        ini.set(kBatchPrintSection, kColumnKeys[i].shown, s.columns[i].shown ? "true" : "false");
        ini.set(kBatchPrintSection, kColumnKeys[i].width, numberText(s.columns[i].width));
    }
    ini.setInt(kBatchPrintSection, "Groups", s.groups);
    ini.setInt(kBatchPrintSection, "Lines", s.lines);
    ini.setInt(kBatchPrintSection, "Speed", s.speed);
    ini.set(kBatchPrintSection, "FontSize", numberText(s.fontSize));
    ini.set(kBatchPrintSection, "pzBlank", numberText(s.voucherGap));
    ini.set(kBatchPrintSection, "RowBlank", numberText(s.rowHeight));
    ini.set(kBatchPrintSection, "Company", s.company);
    ini.set(kBatchPrintSection, "cwzg", s.supervisor);
}

}  // namespace chenglan
