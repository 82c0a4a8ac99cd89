#pragma once
// Reading and checking a chart file before anything is replaced: the whole
// file must make a sound chart for this account set, or the import is
// refused with the line and the reason.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/ledgerdb/code_structure.h"

namespace chenglan {

// A column of iteminfo after the row key, as the chart file carries it.
struct ChartColumn {
    std::string name;
    bool integer = false;
};

// One account of the file: a value per column, integers already read.
using ChartValue = std::variant<std::int64_t, std::string>;
using ChartRow = std::vector<ChartValue>;

struct ChartFileRefusal {
    int line = 0;  // 0 when the refusal concerns the whole file
    std::string reason;
    // "第3行: reason", or the reason alone.
    std::string text() const;
};

// The file's bytes: UTF-8 (with or without a byte-order mark) or GBK.
// Checks the header against `columns`, then every line: codes of digits that
// fit `codes`, each parent in the file with the id that `parent` names,
// class 1..5 as the parent's, direction 1 or 0, level by the code, flags 0 or
// 1, integers in integer columns, names, units, mnemonics and currencies
// within their lengths and free of control characters, no code, id or
// mnemonic twice, and at least one account.
std::variant<ChartFileRefusal, std::vector<ChartRow>> readChartFile(
    std::string_view bytes, const std::vector<ChartColumn>& columns, const CodeStructure& codes);

// The same checks on rows already split into a text per column of `columns`
// (an empty text for a column the source lacks); row n counts as line n.
std::variant<ChartFileRefusal, std::vector<ChartRow>> checkChartRows(
    const std::vector<std::vector<std::string>>& cells, const std::vector<ChartColumn>& columns,
    const CodeStructure& codes);

}  // namespace chenglan
