#pragma once
// The four auxiliary dimensions a voucher line can carry besides its account:
// department, project, business partner and statistics code. One descriptor
// each, so that the dictionaries, openings and ledgers are written once.

#include <array>
#include <optional>
#include <string_view>

#include "core/ledgerdb/lookups.h"

namespace chenglan {

enum class Dimension { Department, Project, Partner, Statistics };
inline constexpr std::array<Dimension, 4> kDimensions{Dimension::Department, Dimension::Project,
                                                      Dimension::Partner, Dimension::Statistics};

struct DimensionInfo {
    Dimension dimension;
    std::string_view key;           // command-line name: dept, project, partner, stat
    std::string_view caption;       // 部门, 项目, 往来单位, 统计
    std::string_view table;         // the dictionary; also its code column and the
                                    // code column of the voucher lines
    std::string_view nameColumn;    // bmmc, xmmc, khmc, tjmc
    std::string_view chartFlag;     // iteminfo: bmhs, xmhs, khhs, tjhs
    std::string_view openingTable;  // bmqc, xmqc, khqc, tjqc
    CodeTable lookupTable;          // f_bmxx, f_xmxx, f_khxx, the statistics lookup
    bool tree;                      // 2-character segments, 3 levels; projects are flat
    bool prefixMatch;               // a parent code sums its sub-codes (not projects)
    std::size_t maxCodeChars;       // what the dictionary window accepts
    std::size_t maxNameChars;
};

const DimensionInfo& dimensionInfo(Dimension dimension);
// By command-line name; nullopt when unknown.
std::optional<Dimension> dimensionByKey(std::string_view key);

// Whether a line's code belongs to `code`: itself or below it in the tree for
// the tree dimensions, equal for projects.
bool dimensionCodeMatches(const DimensionInfo& info, std::string_view lineCode,
                          std::string_view code);

}  // namespace chenglan
