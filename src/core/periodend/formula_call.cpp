/*
 * Answers the ASC calls in a statement cell and then evaluates the cell. evaluateStatementCell
 * upper-cases the text, finds each call with findCall, cuts it at its first ")", parses it with
 * parseFormulaCall, and splices in the text formulaCallValue builds from the CallSources. The
 * spliced text goes to checkFormula and, when accepted, to evaluateFormula. A parsed FormulaCall
 * holds only kind, code, keyword and the previous-year flag; all figures come from the sources'
 * callbacks.
 */
#include "core/periodend/formula_call.h"

#include "core/periodend/account_figures.h"
#include "core/periodend/check_formula.h"
#include "core/periodend/formula_evaluator.h"

namespace chenglan {
namespace {

// Heading calls are recognised by these words anywhere in the call text, before any ZW/XJ parsing;
// the set name is tested first.
constexpr std::string_view kSetName = "帐套名称";
constexpr std::string_view kPeriod = "期间";

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Latin letters only: the bytes of CJK text are left alone.
std::string upperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// A code after upper-casing may hold only A-Z and 0-9, so "1001" passes while "10 01" and an empty
// code fail.
bool validCode(std::string_view code) {
    if (code.empty()) return false;
    for (char c : code)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

// What follows a keyword: the closing quote (and the ")"), or ",1" before it
// for the previous year. Anything else makes the call invalid.
std::optional<bool> previousYearFlag(std::string_view rest) {
    // Accepted tails, blanks aside: `")`, `')` or `)` give false and `,1")` gives true; anything
    // else, such as `,2")` or `,10")`, gives nullopt.
    rest = trimmed(rest);
    bool flag = false;
    if (!rest.empty() && rest.front() == ',') {
        rest.remove_prefix(1);
        rest = trimmed(rest);
        if (rest.empty() || rest.front() != '1') return std::nullopt;
        rest.remove_prefix(1);
        flag = true;
    }
    rest = trimmed(rest);
    if (!rest.empty() && (rest.front() == '"' || rest.front() == '\'')) rest.remove_prefix(1);
    rest = trimmed(rest);
    if (rest != ")") return std::nullopt;
    return flag;
}

// The call's arguments for the heading calls: "帐套名称" or "期间", with a
// trailing ",1" at most.
std::optional<bool> headingFlag(std::string_view call, std::string_view word) {
    // Only called after the word was found, so `at` is a real position; the text after the word
    // must be a valid tail, e.g. `期间",1)` gives true.
    const std::size_t at = call.find(word);
    return previousYearFlag(call.substr(at + word.size()));
}

Money cashFlowFigure(const FormulaCall& call, const CallSources& s, int year) {
    const std::string_view k = call.keyword;
    const int first = s.period.firstMonth, last = s.period.lastMonth;
    // Without a cash-flow source, and for any keyword not matched below, the call answers with a
    // default-constructed Money.
    if (!s.cashFlow) return {};
    if (k == "流入" || k == "本期流入") return s.cashFlow(call.code, year, first, "流入", last);
    if (k == "流出" || k == "本期流出") return s.cashFlow(call.code, year, first, "流出", last);
    // Year to date: up to the statement's last month, never past it.
    if (k == "本年累计流入") return s.cashFlow(call.code, year, 1, "流入", last);
    if (k == "本年累计流出") return s.cashFlow(call.code, year, 1, "流出", last);
    return {};
}

// The position of the next call at or after `from` in upper-cased text:
// "ASC", optional blanks, "(".
std::size_t findCall(std::string_view text, std::size_t from) {
    // Each "ASC" hit is tried in turn; one not followed by "(" after blanks is skipped and the
    // search resumes one byte later.
    for (std::size_t at = text.find("ASC", from); at != std::string_view::npos;
         at = text.find("ASC", at + 1)) {
        std::size_t i = at + 3;
        while (i < text.size() && isBlank(text[i])) ++i;
        if (i < text.size() && text[i] == '(') return at;
    }
    return std::string_view::npos;
}

}  // namespace

std::optional<FormulaCall> parseFormulaCall(std::string_view call) {
    FormulaCall c;
    if (call.find(kSetName) != std::string_view::npos) {
        c.kind = FormulaCall::Kind::SetName;
        const auto flag = headingFlag(call, kSetName);
        if (!flag) return std::nullopt;
        c.previousYear = *flag;
        return c;
    }
    if (call.find(kPeriod) != std::string_view::npos) {
        c.kind = FormulaCall::Kind::Period;
        const auto flag = headingFlag(call, kPeriod);
        if (!flag) return std::nullopt;
        c.previousYear = *flag;
        return c;
    }
    const std::size_t comma = call.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    // The kind comes from the text up to the first comma: for `ASC("ZW,1001,期末余额")` that is
    // `ASC("ZW,`, giving Account; ZW is tested before XJ.
    const std::string_view head = call.substr(0, comma + 1);
    if (head.find("ZW") != std::string_view::npos)
        c.kind = FormulaCall::Kind::Account;
    else if (head.find("XJ") != std::string_view::npos)
        c.kind = FormulaCall::Kind::CashFlow;
    else
        return std::nullopt;

    const std::size_t codeEnd = call.find(',', comma + 1);
    if (codeEnd == std::string_view::npos) return std::nullopt;
    c.code = std::string(trimmed(call.substr(comma + 1, codeEnd - comma - 1)));
    if (!validCode(c.code)) return std::nullopt;

    const std::size_t start = codeEnd + 1;
    std::size_t end = call.find(',', start);
    // The keyword ends at a further comma (the previous-year tail), else at a quote, else at ")";
    // in the example it ends at the double quote, giving 期末余额.
    if (end == std::string_view::npos) end = call.find('"', start);
    if (end == std::string_view::npos) end = call.find('\'', start);
    if (end == std::string_view::npos) end = call.find(')', start);
    if (end == std::string_view::npos) return std::nullopt;
    c.keyword = std::string(trimmed(call.substr(start, end - start)));
    if (c.keyword.empty()) return std::nullopt;
    if (c.kind == FormulaCall::Kind::Account && !isAccountKeyword(c.keyword)) return std::nullopt;

    const auto flag = previousYearFlag(call.substr(end));
    if (!flag) return std::nullopt;
    c.previousYear = *flag;
    return c;
}

std::string formulaCallValue(const FormulaCall& call, const CallSources& s) {
    const int year = s.period.year - (call.previousYear ? 1 : 0);
    switch (call.kind) {
        case FormulaCall::Kind::SetName:
            return s.setName;
        case FormulaCall::Kind::Period:
            return std::to_string(year) + "年" + s.period.text;
        case FormulaCall::Kind::Account: {
            const Money m = s.account ? s.account(call.code, year, s.period.firstMonth,
                                                  call.keyword, s.period.lastMonth)
                                      : Money{};
            // Amounts go in as their shortest decimal text: 123450 cents becomes "1234.5", and a
            // negative amount keeps its sign, which the evaluator reads as a unary minus after an
            // operator.
            return Decimal::fromMoney(m).toString();
        }
        case FormulaCall::Kind::CashFlow:
            return Decimal::fromMoney(cashFlowFigure(call, s, year)).toString();
    }
    return {};
}

bool containsFormulaCall(std::string_view text) {
    return findCall(upperAscii(text), 0) != std::string_view::npos;
}

CellValue evaluateStatementCell(std::string_view text, const CallSources& sources) {
    // Calls are found and parsed in the upper-cased copy, and the text between calls is copied
    // from it too, so the resulting text is upper-case throughout.
    const std::string upper = upperAscii(text);
    std::size_t at = findCall(upper, 0);
    if (at == std::string::npos) return {};
    std::string replaced;
    std::size_t done = 0;
    for (; at != std::string::npos; at = findCall(upper, done)) {
        const std::size_t close = upper.find(')', at);
        if (close == std::string::npos)
            return {CellValue::Kind::Error, std::nullopt, "公式调用缺少右括号"};
        const auto call = parseFormulaCall(std::string_view(upper).substr(at, close - at + 1));
        if (!call) return {CellValue::Kind::Error, std::nullopt, "公式调用无效"};
        replaced += upper.substr(done, at - done);
        replaced += formulaCallValue(*call, sources);
        done = close + 1;
    }
    replaced += upper.substr(done);
    // Text that checkFormula does not accept becomes the cell's new text with every call already
    // answered, such as a heading line built from ASC("期间").
    if (!checkFormula(replaced)) return {CellValue::Kind::Text, std::nullopt, replaced};
    FormulaValue v = evaluateFormula(replaced);
    if (!v.ok()) return {CellValue::Kind::Error, std::nullopt, v.error};
    return {CellValue::Kind::Number, v.value, {}};
}

}  // namespace chenglan
