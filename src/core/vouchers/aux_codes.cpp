/*
 * Loads once which accounts carry each of four auxiliary dimensions, and the set of codes in each
 * dimension's dictionary. clearUncarried and then refusal check voucher lines against these. Index
 * d means the same dimension in kColumns, lineAuxCodes, CarriedDimensions and codes_, so these
 * orders must stay aligned.
 */
#include "core/vouchers/aux_codes.h"

#include <fmt/format.h>

#include "core/ledgerdb/database.h"

namespace chenglan {
namespace {

struct DimensionColumns {
    // One name serves as the dictionary table, its code column and the line's column, as the query
    // in load() shows.
    const char* table;  // the dictionary, its code column and the line's column
    const char* flag;   // iteminfo
    const char* caption;
};
// The order of CarriedDimensions and lineAuxCodes.
constexpr std::array<DimensionColumns, 4> kColumns{{{"bmbm", "bmhs", "部门"},
                                                    {"xmbm", "xmhs", "项目"},
                                                    {"khbm", "khhs", "往来单位"},
                                                    {"tjbm", "tjhs", "统计"}}};

}  // namespace

// The pointers refer into the line and are valid only while it lives.
std::array<std::string*, 4> lineAuxCodes(VoucherLine& line) {
    return {&line.department, &line.project, &line.partner, &line.statistics};
}

std::array<const std::string*, 4> lineAuxCodes(const VoucherLine& line) {
    return {&line.department, &line.project, &line.partner, &line.statistics};
}

AuxCodeRules AuxCodeRules::load(Database& db, bool requireCodes) {
    AuxCodeRules rules;
    rules.requireCodes_ = requireCodes;
    // Only accounts with at least one flag equal to 1 are read. COALESCE turns a NULL flag into
    // not carried.
    Statement accounts = db.prepare(
        "SELECT itembm, COALESCE(bmhs, 0) = 1, COALESCE(xmhs, 0) = 1, COALESCE(khhs, 0) = 1, "
        "COALESCE(tjhs, 0) = 1 FROM iteminfo WHERE bmhs = 1 OR xmhs = 1 OR khhs = 1 OR tjhs = 1");
    while (accounts.step()) {
        CarriedDimensions c;
        for (int d = 0; d < 4; ++d) c.carried[d] = accounts.integer(d + 1) != 0;
        // Account codes are trimmed here and in carriedBy, so codes stored with surrounding blanks
        // still match.
        rules.accounts_.emplace(trimBlanks(accounts.text(0)), c);
    }
    for (std::size_t d = 0; d < kColumns.size(); ++d) {
        Statement codes =
            db.prepare(fmt::format("SELECT {0} FROM {0} WHERE {0} IS NOT NULL", kColumns[d].table));
        while (codes.step()) rules.codes_[d].insert(trimBlanks(codes.text(0)));
    }
    return rules;
}

CarriedDimensions AuxCodeRules::carriedBy(std::string_view account) const {
    const auto it = accounts_.find(trimBlanks(account));
    // An account that is not stored carries nothing, so clearUncarried blanks all four of its
    // codes.
    return it == accounts_.end() ? CarriedDimensions{} : it->second;
}

void AuxCodeRules::clearUncarried(VoucherLine& line) const {
    const CarriedDimensions c = carriedBy(line.code);
    const auto codes = lineAuxCodes(line);
    for (std::size_t d = 0; d < codes.size(); ++d)
        *codes[d] = c.carried[d] ? trimBlanks(*codes[d]) : std::string();
}

std::optional<std::string> AuxCodeRules::refusal(const VoucherLine& line, int n) const {
    const CarriedDimensions c = carriedBy(line.code);
    const auto codes = lineAuxCodes(line);
    for (std::size_t d = 0; d < codes.size(); ++d) {
        const std::string& code = *codes[d];
        // Dimensions are checked in order, and the first failure is returned. Within one
        // dimension, an unknown code is tested before a missing one.
        if (!code.empty() && !codes_[d].contains(code))
            return fmt::format("第{}行 {}编码{}不存在", n, kColumns[d].caption, code);
        if (code.empty() && requireCodes_ && c.carried[d])
            return fmt::format("第{}行 科目{}核算{},请输入{}编码", n, trimBlanks(line.code),
                               kColumns[d].caption, kColumns[d].caption);
    }
    return std::nullopt;
}

}  // namespace chenglan
