/*
 * Turns a cell into plain text by visiting its alternative: empty gives an empty text, and doubles
 * use fmt's shortest round-trip form, so 2.0 prints 2 and 0.1 prints 0.1.
 */
#include "core/ledgerdb/data_table.h"

#include <fmt/format.h>

namespace chenglan {

std::string cellText(const Cell& cell) {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(std::int64_t v) const { return std::to_string(v); }
        std::string operator()(Money m) const { return m.toString(); }
        std::string operator()(double d) const { return fmt::format("{}", d); }
    };
    return std::visit(Visitor{}, cell);
}

}  // namespace chenglan
