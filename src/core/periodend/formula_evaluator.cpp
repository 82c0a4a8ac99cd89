/*
 * A recursive-descent parser over Decimal: expression handles + and -, term handles * and /, unary
 * folds signs, and primary reads a parenthesised expression, a number or a name, so * and / bind
 * tighter and each level associates to the left. A failure anywhere throws Failure out of the
 * recursion, and evaluateFormula alone catches it and turns it into a FormulaValue error.
 */
#include "core/periodend/formula_evaluator.h"

namespace chenglan {
namespace {

// Deeper nesting than this is refused so that hostile text cannot exhaust the stack.
constexpr int kMaxDepth = 200;

// Thrown only inside Parser and caught only in evaluateFormula, carrying the message the caller
// gets.
struct Failure {
    std::string message;
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
// A byte that may start a name: latin letters, '_' and any non-ASCII byte
// (the UTF-8 of CJK item names).
bool startsName(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || u >= 0x80;
}
bool continuesName(char c) {
    return startsName(c) || isDigit(c);
}

class Parser {
  public:
    Parser(std::string_view text, const NameResolver& names) : text_(text), names_(names) {}

    // The whole text must be used: "1 2" stops at the 2 and fails as unrecognised content, and
    // "1)" fails as an extra right parenthesis.
    Decimal run() {
        const Decimal v = expression(0);
        skipBlanks();
        if (pos_ < text_.size()) fail(unexpected());
        return v;
    }

  private:
    [[noreturn]] static void fail(std::string message) { throw Failure{std::move(message)}; }

    // Callers reach this only with pos_ inside the text; the loop takes the UTF-8 continuation
    // bytes (10xxxxxx), so a CJK character is quoted whole instead of cut after its first byte.
    std::string unexpected() const {
        if (text_[pos_] == ')') return "多余的右括号";
        // Whole UTF-8 character, so that the message stays valid text.
        std::size_t end = pos_ + 1;
        while (end < text_.size() && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) ++end;
        return "无法识别的内容：" + std::string(text_.substr(pos_, end - pos_));
    }

    void skipBlanks() {
        while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
    }

    bool accept(char c) {
        skipBlanks();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    // Only DivisionByZero is told apart; any other failed operation reads as overflow.
    static Decimal checked(std::optional<Decimal> v, const Decimal::Error& e) {
        if (!v)
            fail(e == Decimal::Error::DivisionByZero ? kFormulaDivisionByZero : kFormulaOverflow);
        return *v;
    }

    // Depth rises only at each "(" in primary, so 201 nested parentheses fail while a long flat
    // sum does not.
    Decimal expression(int depth) {
        if (depth > kMaxDepth) fail(kFormulaTooDeep);
        Decimal v = term(depth);
        for (;;) {
            Decimal::Error e{};
            if (accept('+'))
                v = checked(Decimal::add(v, term(depth), &e), e);
            else if (accept('-'))
                v = checked(Decimal::subtract(v, term(depth), &e), e);
            else
                return v;
        }
    }

    Decimal term(int depth) {
        Decimal v = unary(depth);
        for (;;) {
            Decimal::Error e{};
            if (accept('*'))
                v = checked(Decimal::multiply(v, unary(depth), &e), e);
            else if (accept('/'))
                v = checked(Decimal::divide(v, unary(depth), &e), e);
            else
                return v;
        }
    }

    // A chain of signs is read in a loop: its length does not deepen the stack.
    Decimal unary(int depth) {
        // Each "-" flips the sign and each "+" is dropped: "--3" is 3, and "1500+-20" adds -20 to
        // give 1480.
        bool negative = false;
        for (;;) {
            if (accept('-'))
                negative = !negative;
            else if (!accept('+'))
                break;
        }
        const Decimal v = primary(depth);
        return negative ? v.negated() : v;
    }

    Decimal primary(int depth) {
        skipBlanks();
        if (pos_ >= text_.size()) fail(kFormulaIncomplete);
        const char c = text_[pos_];
        if (c == '(') {
            ++pos_;
            const Decimal v = expression(depth + 1);
            if (!accept(')')) fail(pos_ >= text_.size() ? "缺少右括号" : unexpected());
            return v;
        }
        if (isDigit(c) || c == '.') return number();
        if (names_ && startsName(c)) return name();
        fail(unexpected());
    }

    // Digits and points are taken greedily and left to Decimal::parse, so "1.2.3" or a thirteenth
    // decimal is reported as a bad number.
    Decimal number() {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && (isDigit(text_[pos_]) || text_[pos_] == '.')) ++pos_;
        const std::string_view digits = text_.substr(start, pos_ - start);
        if (auto v = Decimal::parse(digits)) return *v;
        fail("数字有误：" + std::string(digits));
    }

    // Reached only when a resolver exists; the whole word goes to it, and nullopt from it is an
    // unknown-name error.
    Decimal name() {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && continuesName(text_[pos_])) ++pos_;
        const std::string_view word = text_.substr(start, pos_ - start);
        if (auto v = names_(word)) return *v;
        fail("未知的名称：" + std::string(word));
    }

    std::string_view text_;
    const NameResolver& names_;
    std::size_t pos_ = 0;
};

}  // namespace

FormulaValue evaluateFormula(std::string_view text, const NameResolver& names) {
    try {
        return {Parser(text, names).run(), {}};
    } catch (const Failure& f) {
        return {std::nullopt, f.message};
    }
}

}  // namespace chenglan
