/*
 * Keeps one constant descriptor per auxiliary dimension in an array indexed by the enum's value,
 * and answers lookups by enum and by command-line key, plus whether a line's code falls under a
 * given code.
 */
#include "core/auxiliary/dimension.h"

namespace chenglan {

namespace {

// The entries follow the enum's order, Department to Statistics, because dimensionInfo indexes the
// array by the enum's value; reordering either side breaks that lookup.
constexpr std::array<DimensionInfo, 4> kInfos{{
    {Dimension::Department, "dept", "部门", "bmbm", "bmmc", "bmhs", "bmqc", CodeTable::Department,
     true, true, 6, 40},
    {Dimension::Project, "project", "项目", "xmbm", "xmmc", "xmhs", "xmqc", CodeTable::Project,
     false, false, 4, 30},
    {Dimension::Partner, "partner", "往来单位", "khbm", "khmc", "khhs", "khqc", CodeTable::Partner,
     true, true, 6, 40},
    {Dimension::Statistics, "stat", "统计", "tjbm", "tjmc", "tjhs", "tjqc", CodeTable::Statistics,
     true, true, 6, 40},
}};

}  // namespace

const DimensionInfo& dimensionInfo(Dimension dimension) {
    return kInfos[static_cast<std::size_t>(dimension)];
}

// A linear search over the four entries; keys compare exactly, so "Dept" finds nothing.
std::optional<Dimension> dimensionByKey(std::string_view key) {
    for (const DimensionInfo& info : kInfos)
        if (info.key == key) return info.dimension;
    return std::nullopt;
}

bool dimensionCodeMatches(const DimensionInfo& info, std::string_view lineCode,
                          std::string_view code) {
    // With prefix matching, code "01" takes line codes "01", "0102" and "010203"; projects need
    // the same code.
    return info.prefixMatch ? lineCode.starts_with(code) : lineCode == code;
}

}  // namespace chenglan
