/*
 * Computes a sheet's own formulas by rewriting each into plain arithmetic for evaluateFormula.
 * formulaValue upper-cases the formula, expandSums turns SUM calls into bracketed sums and refuses
 * other spreadsheet syntax, and a resolver maps each cell reference back to SheetEvaluator::value.
 * value caches every answer in done_ and tracks the cells under computation in busy_, so shared
 * references are computed once and a cycle ends in nullopt.
 */
#include "core/periodend/sheet_formula.h"

#include <set>

#include "core/periodend/formula_evaluator.h"

namespace chenglan {
namespace {

using Position = std::pair<int, int>;

bool isLetter(char c) {
    return c >= 'A' && c <= 'Z';
}

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// "SUM(B5:B9,C2)" -> "(B5+B6+B7+B8+B9+C2)"; nullopt for any other function,
// a range outside SUM, or a range of more than a sheet's worth of cells.
std::optional<std::string> expandSums(const std::string& formula) {
    std::string out;
    std::size_t i = 0;
    while (i < formula.size()) {
        // SUM is matched only in upper-cased text and not as the tail of a longer word, so "XSUM("
        // is copied as is; the arguments end at the first ")".
        if (formula.compare(i, 4, "SUM(") == 0 && (i == 0 || !isLetter(formula[i - 1]))) {
            const std::size_t close = formula.find(')', i);
            if (close == std::string::npos) return std::nullopt;
            std::string args = formula.substr(i + 4, close - i - 4), terms;
            std::size_t start = 0;
            for (;;) {
                const std::size_t comma = args.find(',', start);
                std::string arg = args.substr(start, comma - start);
                std::erase(arg, ' ');
                const std::size_t colon = arg.find(':');
                if (colon == std::string::npos) {
                    if (arg.empty()) return std::nullopt;
                    terms += (terms.empty() ? "" : "+") + arg;
                } else {
                    const Position a = parseCellRef(arg.substr(0, colon));
                    const Position b = parseCellRef(arg.substr(colon + 1));
                    if (a.first == 0 || b.first == 0) return std::nullopt;
                    const long long count =
                        (std::abs(b.first - a.first) + 1LL) * (std::abs(b.second - a.second) + 1LL);
                    // B5:B9 counts 5 rows by 1 column, 5 cells; more than 100000 cells are refused
                    // before any text is built.
                    if (count > 100000) return std::nullopt;
                    for (int r = std::min(a.first, b.first); r <= std::max(a.first, b.first); ++r)
                        for (int c = std::min(a.second, b.second);
                             c <= std::max(a.second, b.second); ++c)
                            terms += (terms.empty() ? "" : "+") + cellRef(r, c);
                }
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
            // The sum is bracketed so that SUM(A1:A2)*2 keeps its meaning as (A1+A2)*2.
            out += "(" + (terms.empty() ? std::string("0") : terms) + ")";
            i = close + 1;
            continue;
        }
        const char c = formula[i];
        // Outside SUM these characters belong to ranges, other functions' arguments,
        // sheet-qualified references or text, none of which the evaluator reads, so the formula is
        // left uncomputed.
        if (c == ':' || c == ',' || c == '!' || c == '"') return std::nullopt;
        // "$" is dropped, so $B$5 reads as B5.
        if (c != '$') out += c;
        ++i;
    }
    return out;
}

class SheetEvaluator {
  public:
    explicit SheetEvaluator(const std::vector<XlsxCell>& cells) {
        for (const XlsxCell& c : cells) cells_[{c.row, c.column}] = &c;
    }

    std::optional<Decimal> value(Position p) {
        // Results, nullopt included, are cached once computed, so a later reference to a failed
        // cell fails at once.
        if (auto it = done_.find(p); it != done_.end()) return it->second;
        const auto it = cells_.find(p);
        std::optional<Decimal> v;
        if (it == cells_.end()) {
            v = Decimal{};  // an empty cell counts as 0
        } else if (!it->second->formula.empty()) {
            // A circular reference, or a chain too long to follow.
            if (busy_.size() > 500 || !busy_.insert(p).second) return std::nullopt;
            // The cell sits in busy_ only while its own formula runs, so a reference back to it
            // fails the insert above and returns nullopt uncached.
            v = formulaValue(it->second->formula);
            busy_.erase(p);
        } else if (it->second->type == XlsxCell::Type::Number) {
            // A text cell, or a number Decimal cannot read, stays nullopt, so a formula referring
            // to it fails.
            v = Decimal::parse(it->second->value);
        }
        done_[p] = v;
        return v;
    }

    std::optional<Decimal> formulaValue(const std::string& formula) {
        const auto expanded = expandSums(upper(formula));
        if (!expanded) return std::nullopt;
        const NameResolver refs = [this](std::string_view name) -> std::optional<Decimal> {
            const Position p = parseCellRef(name);
            if (p.first == 0) return std::nullopt;
            return value(p);
        };
        // Only the value is kept: any evaluator message, such as an unknown name that is no cell
        // reference, just yields nullopt.
        return evaluateFormula(*expanded, refs).value;
    }

  private:
    std::map<Position, const XlsxCell*> cells_;
    std::map<Position, std::optional<Decimal>> done_;
    std::set<Position> busy_;
};

}  // namespace

std::vector<SheetValue> sheetValues(const std::vector<XlsxCell>& cells) {
    SheetEvaluator evaluator(cells);
    std::vector<SheetValue> out;
    for (const XlsxCell& c : cells) {
        SheetValue v{c.row, c.column, c.value, false};
        if (!c.formula.empty()) {
            if (auto d = evaluator.value({c.row, c.column})) {
                v.text = d->toString();
                v.isNumber = true;
            } else {
                // A formula that cannot be computed shows as its own text with the leading "=".
                v.text = "=" + c.formula;
            }
        } else if (c.type == XlsxCell::Type::Number) {
            // A number cell whose text Decimal cannot read keeps its stored text and is not marked
            // as a number.
            if (auto d = Decimal::parse(c.value)) {
                v.text = d->toString();
                v.isNumber = true;
            }
        }
        out.push_back(std::move(v));
    }
    return out;
}

}  // namespace chenglan
