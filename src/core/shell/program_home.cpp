/*
 * Finds the program folder from the command-line argument or the environment, and checks
 * account-set codes before they become file names in the data folder. resolve tries each source in
 * turn and skips empty values. accountSetFile runs isValidAccountSetCode and throws instead of
 * building a path, so a code that is not valid never names a file.
 */
#include "core/shell/program_home.h"

#include <cstdlib>
#include <stdexcept>

#include "core/ledgerdb/text_rules.h"

namespace chenglan {

ProgramHome ProgramHome::resolve(const std::optional<std::string>& homeArgument) {
    if (homeArgument && !homeArgument->empty()) return ProgramHome(*homeArgument);
    if (const char* env = std::getenv("CHENGLAN_HOME"); env && *env) return ProgramHome(env);
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return ProgramHome(std::filesystem::path(xdg) / "chenglan");
    const char* home = std::getenv("HOME");
    // Without HOME, the relative path "./.local/share/chenglan" is used.
    return ProgramHome(std::filesystem::path(home && *home ? home : ".") / ".local/share/chenglan");
}

namespace {

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only ASCII letters of `a` are folded to lower case by setting bit 0x20, so `b` must
        // already be lower case. "TEMP" matches "temp", but nothing would match "Temp".
        const char x = isAsciiLetter(a[i]) ? static_cast<char>(a[i] | 0x20) : a[i];
        if (x != b[i]) return false;
    }
    return true;
}

}  // namespace

bool isValidAccountSetCode(std::string_view code) {
    // "X1234" passes: it starts with a letter and has five characters. "1abc" or any
    // nine-character code fails here.
    if (code.empty() || code.size() > 8 || !isAsciiLetter(code.front())) return false;
    for (char c : code)
        if (!isAsciiLetter(c) && !isAsciiDigit(c)) return false;
    // data/test2.db is the template and data/temp.db the compaction's scratch file.
    return !sameLetters(code, "test2") && !sameLetters(code, "temp");
}

std::filesystem::path ProgramHome::accountSetFile(std::string_view code) const {
    if (!isValidAccountSetCode(code))
        throw std::invalid_argument("invalid account-set code: " + printableUtf8(code));
    return dataFolder() / (std::string(code) + ".db");
}

}  // namespace chenglan
