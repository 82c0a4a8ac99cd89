/*
 * Checks and compiles wage-item formulas in which item names stand as whole tokens. Both paths
 * build a NameIndex over the names and run substituteNames, which replaces each name token and
 * copies every other character. The check puts " 1" for each name, applies characterRules, then
 * makes a trial run of evaluateFormula with every name worth 1. compile puts " _<position> "
 * instead, and evaluate maps each such word back to the value at that position. formulaUsesName
 * reuses the same scan to see whether one name occurs as a token.
 */
#include "core/payroll/wage_formula.h"

#include <algorithm>
#include <charconv>

#include "core/periodend/formula_evaluator.h"

namespace chenglan {
namespace {

// The names longest first, each with its position in the list.
struct NameIndex {
    // Sorted by byte length, descending; names of equal length keep their list order because the
    // sort is stable. Each view points into the caller's names, so the index must not outlive that
    // vector.
    std::vector<std::pair<std::string_view, std::size_t>> byLength;

    explicit NameIndex(const std::vector<std::string>& names) {
        // Empty names are left out, since an empty name would match at every position and the scan
        // could never advance.
        for (std::size_t i = 0; i < names.size(); ++i)
            if (!names[i].empty()) byLength.emplace_back(names[i], i);
        std::stable_sort(byLength.begin(), byLength.end(), [](const auto& a, const auto& b) {
            return a.first.size() > b.first.size();
        });
    }
    // The name that starts at `at`, longest first.
    const std::pair<std::string_view, std::size_t>* match(std::string_view text,
                                                          std::size_t at) const {
        // Returns the first match, and so the longest: with "补贴1" and "补贴10" both listed, the text
        // "补贴10" matches "补贴10". substr clamps at the end of the text, so a name running past it
        // simply compares unequal.
        for (const auto& entry : byLength)
            if (text.substr(at, entry.first.size()) == entry.first) return &entry;
        return nullptr;
    }
};

// Every name token replaced by `replace(position)`; other text kept.
template <typename Replace>
std::string substituteNames(std::string_view text, const NameIndex& index, Replace replace) {
    std::string out;
    // A position with no name copies one byte and moves on; a match skips the whole name, so
    // matched names never overlap.
    for (std::size_t i = 0; i < text.size();) {
        if (const auto* m = index.match(text, i)) {
            out += replace(m->second);
            i += m->first.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::string placeholder(std::size_t position) {
    // Blanks on both sides keep the placeholder a separate word from neighbouring digits or
    // operators: position 2 gives " _2 ".
    return " _" + std::to_string(position) + " ";
}

// Only "_" followed by digits up to the end is accepted: "_12" gives 12, while "_", "x12" and
// "_1a" give nullopt.
std::optional<std::size_t> placeholderPosition(std::string_view word) {
    if (word.size() < 2 || word[0] != '_') return std::nullopt;
    std::size_t p = 0;
    auto [ptr, ec] = std::from_chars(word.data() + 1, word.data() + word.size(), p);
    if (ec != std::errc() || ptr != word.data() + word.size()) return std::nullopt;
    return p;
}

bool isOperator(char c) {
    // The point counts as an operator for the end and adjacency rules, but not as arithmetic
    // around parentheses.
    return c == '*' || c == '+' || c == '-' || c == '.' || c == '/';
}
bool isArithmetic(char c) {
    return c == '*' || c == '+' || c == '-' || c == '/';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The character rules over the rewritten text, position by position.
std::optional<std::string> characterRules(std::string_view t) {
    // Open parentheses seen minus closed ones; a ')' that takes it below zero, or a nonzero count
    // at the end, is a mismatch.
    int depth = 0;
    const std::size_t n = t.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = t[i];
        const bool first = i == 0, last = i + 1 == n;
        // An operator may neither begin nor end the text, e.g. "1+" or ".5".
        if (isOperator(c) && (first || last)) return kMsgFormulaInvalid;
        if (isOperator(c) && !first && isOperator(t[i - 1])) return kMsgFormulaAdjacentOperators;
        if (c == '0') {
            // Walks back over blanks, so "1/ 0" is caught as well as "1/0".
            std::size_t j = i;
            while (j > 0 && t[j - 1] == ' ') --j;
            if (j > 0 && t[j - 1] == '/') return kMsgFormulaDivideByZero;
        }
        if (c == ')' && !first && t[i - 1] == '(') return kMsgFormulaEmptyParentheses;
        if (!isDigit(c) && c != ' ' && c != '(' && c != ')' && !isOperator(c))
            return kMsgFormulaIllegalCharacter;
        if (c == '(') {
            // A '(' must begin the text or follow another '(' or an arithmetic sign, so "2(3)" is
            // refused; it may not be followed by ')' or an arithmetic sign.
            if (!first && t[i - 1] != '(' && !isArithmetic(t[i - 1])) return kMsgFormulaParentheses;
            if (!last && (t[i + 1] == ')' || isArithmetic(t[i + 1]))) return kMsgFormulaInvalid;
            ++depth;
        }
        if (c == ')') {
            // Mirrors the '(' rule: a ')' may not follow an arithmetic sign, and must be followed
            // by ')', an arithmetic sign or the end.
            if (!first && isArithmetic(t[i - 1])) return kMsgFormulaParentheses;
            if (!last && t[i + 1] != ')' && !isArithmetic(t[i + 1])) return kMsgFormulaInvalid;
            if (--depth < 0) return kMsgFormulaParentheses;
        }
    }
    if (depth != 0) return kMsgFormulaParentheses;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> checkWageFormula(std::string_view formula,
                                            const std::vector<std::string>& names) {
    // Blank text passes unchecked, matching the stored form that trimmedFormula produces.
    formula = trimmed(formula);
    if (formula.empty()) return std::nullopt;
    const NameIndex index(names);
    // Every name reads as " 1": a name is a value, and (unlike a position,
    // which is 0 for the first item) never looks like a literal zero divisor.
    const std::string t = substituteNames(formula, index, [](std::size_t) { return " 1"; });
    // The first broken rule in text order decides the message.
    if (auto broken = characterRules(t)) return broken;
    // The rules pass some text that is still no arithmetic ("1.2.3", a number
    // next to a name); a trial run with every name 1 finds it. A zero divisor
    // there may be an accident of the trial values: the calculation decides.
    const FormulaValue trial = evaluateFormula(
        substituteNames(formula, index, placeholder),
        [](std::string_view) -> std::optional<Decimal> { return Decimal::fromInt(1); });
    // Any other failure of the trial run, e.g. "1.2.3", gets the general invalid-formula message.
    if (!trial.ok() && trial.error != kFormulaDivisionByZero) return kMsgFormulaInvalid;
    return std::nullopt;
}

std::string trimmedFormula(std::string_view formula) {
    return std::string(trimmed(formula));
}

WageFormula WageFormula::compile(std::string_view formula, const std::vector<std::string>& names) {
    WageFormula f;
    f.text_ = std::string(trimmed(formula));
    const NameIndex index(names);
    // Records each used position once, in order of first appearance: "甲+乙+甲" over names {"乙","甲"}
    // gives uses {1, 0} and rewritten " _1 + _0 + _1 ".
    f.rewritten_ = substituteNames(f.text_, index, [&f](std::size_t p) {
        if (std::find(f.uses_.begin(), f.uses_.end(), p) == f.uses_.end()) f.uses_.push_back(p);
        return placeholder(p);
    });
    return f;
}

WageFormula::Result WageFormula::evaluate(const std::vector<Decimal>& values) const {
    const FormulaValue v =
        evaluateFormula(rewritten_, [&values](std::string_view word) -> std::optional<Decimal> {
            const auto p = placeholderPosition(word);
            if (!p || *p >= values.size()) return std::nullopt;
            return values[*p];
        });
    // The evaluator's value and error text are passed on unchanged.
    return {v.value, v.error};
}

bool formulaUsesName(std::string_view formula, std::string_view name,
                     const std::vector<std::string>& names) {
    const auto target = std::find(names.begin(), names.end(), name);
    // A name outside the list cannot be a token here, so a plain substring search is used instead.
    if (target == names.end()) return formula.find(name) != std::string_view::npos;
    const auto position = static_cast<std::size_t>(target - names.begin());
    bool used = false;
    // The replacement text is discarded; only the positions matched matter. A shorter name inside
    // a longer one, such as "补贴1" within "补贴10", therefore does not count.
    substituteNames(formula, NameIndex(names), [&](std::size_t p) {
        used = used || p == position;
        return std::string();
    });
    return used;
}

}  // namespace chenglan
