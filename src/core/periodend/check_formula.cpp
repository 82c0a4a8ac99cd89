/*
 * Accepts or refuses a cell text as arithmetic: whole-text checks come first, then one pass
 * applies rules on each character and its neighbours while tracking parenthesis depth.
 */
#include "core/periodend/check_formula.h"

#include <string_view>

namespace chenglan {
namespace {

bool in(char c, std::string_view set) {
    return set.find(c) != std::string_view::npos;
}

std::string_view trimmedBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

bool checkFormula(std::string_view text) {
    if (trimmedBlanks(text).empty()) return false;  // rule 1
    for (char c : text)
        if (!(c >= '0' && c <= '9') && !in(c, " ()*+-./")) return false;    // rule 2
    // A leading + or - is allowed as a sign; no operator or dot may end the text.
    if (in(text.front(), "*./") || in(text.back(), "*+-./")) return false;  // rule 3
    if (text.find("()") != std::string_view::npos) return false;            // rule 5
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char prev = i > 0 ? text[i - 1] : '\0';
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        // Two of * . / in a row are refused, as in "2**3" or "1..2", while "2*-3" passes because -
        // is not in that set.
        if (in(c, "*./") && i > 0 && in(prev, "*./")) return false;  // rule 4
        if (c == '(') {                                              // rule 6
            // "2(3)" is refused: an opening parenthesis needs the start, another opening
            // parenthesis or an operator before it, so a dot before it is refused too.
            if (i > 0 && !in(prev, "(*+-/")) return false;
            if (next != '\0' && in(next, ")*/")) return false;
            ++depth;
        }
        if (c == ')') {  // rule 7
            if (i > 0 && in(prev, "*+-/")) return false;
            // After a closing parenthesis only the end, another closing parenthesis or an operator
            // may follow, so "(1)2" is refused.
            if (next != '\0' && !in(next, ")*+-/")) return false;
            if (--depth < 0) return false;  // rule 8
        }
    }
    return depth == 0;  // rule 8
}

}  // namespace chenglan
