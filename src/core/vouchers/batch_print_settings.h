#pragma once
// The settings of batch voucher printing, section "pzPrint" of Config.ini:
// which columns the voucher forms show and how wide, how many voucher groups
// go on a page and lines in a group, fonts, heights and the names printed.

#include <array>
#include <optional>
#include <string>

namespace chenglan {

class IniFile;

inline constexpr const char* kBatchPrintSection = "pzPrint";
inline constexpr int kMinGroups = 1, kMaxGroups = 6;
inline constexpr int kMinLines = 2, kMaxLines = 16;
inline constexpr double kMaxColumnPixels = 1000;
inline constexpr double kMinPrintFont = 1, kMaxPrintFont = 72;
inline constexpr double kMaxRowPoints = 409;  // the tallest row a spreadsheet keeps
inline constexpr int kMaxSpeed = 1000;

// The columns of a voucher form, in print order.
enum class BatchColumn { LineNo, Date, Summary, Code, Name, Debit, Credit };
inline constexpr std::size_t kBatchColumnCount = 7;

struct BatchColumnSetting {
    bool shown = true;
    double width = 0;  // pixels
};

struct BatchPrintSettings {
    std::array<BatchColumnSetting, kBatchColumnCount> columns{
        {{true, 30}, {true, 70}, {true, 100}, {true, 90}, {true, 132}, {true, 100}, {true, 100}}};
    int groups = 3;          // voucher groups per printed page
    int lines = 5;           // lines per group
    int speed = 10;          // kept for older settings files; writing the file never waits
    double fontSize = 10;    // the line rows
    double voucherGap = 20;  // height of the spacer row between groups, points
    double rowHeight = 14;   // height of the line rows, points
    std::string company;
    std::string supervisor;

    const BatchColumnSetting& column(BatchColumn c) const {
        return columns[static_cast<std::size_t>(c)];
    }
    BatchColumnSetting& column(BatchColumn c) { return columns[static_cast<std::size_t>(c)]; }
};

// "行号", "日期", "摘要", "科目编码", "科目名称", "借方金额", "贷方金额".
const char* batchColumnCaption(BatchColumn c);
bool isAmountColumn(BatchColumn c);

// Reads the section; key names match in any case. A missing value, or one that
// is no number or outside its range (Groups 1..6, Lines 2..16, widths above 0,
// font 1..72, heights 0..409), gives the default.
BatchPrintSettings readBatchPrintSettings(const IniFile& ini);

// What is wrong with settings about to be stored, as the settings dialog says
// it ("每组几行必须在2到16之间"); nullopt when they are in order.
std::optional<std::string> batchPrintSettingsProblem(const BatchPrintSettings& s);

// Writes every key, the width keys spelt "hhwidth", "rqwidth" ...
void writeBatchPrintSettings(IniFile& ini, const BatchPrintSettings& s);

}  // namespace chenglan
