/*
 * Builds the Terminal for a real console; when stdin is not a terminal it returns one with neither
 * readSecret nor askYesNo set, so callers can tell there is nobody to ask. Both prompts write to
 * stderr, which keeps stdout for listings.
 */
#include <termios.h>
#include <unistd.h>

#include <iostream>

#include "cli/cli_app.h"

namespace chenglan::cli {

Terminal systemTerminal() {
    Terminal t;
    if (!isatty(STDIN_FILENO)) return t;
    t.readSecret = [](const std::string& prompt) -> std::optional<std::string> {
        std::cerr << prompt << std::flush;
        termios old{};
        tcgetattr(STDIN_FILENO, &old);
        termios noEcho = old;
        // Only the echo flag is cleared, and only for this one read; the old settings are put back
        // right after getline, whether or not it succeeded.
        noEcho.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &noEcho);
        std::string line;
        bool ok = static_cast<bool>(std::getline(std::cin, line));
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        // The user's Enter was not echoed, so the newline is written here to move past the prompt.
        std::cerr << '\n';
        if (!ok) return std::nullopt;
        return line;
    };
    t.askYesNo = [](const std::string& question, bool defaultYes) -> std::optional<bool> {
        std::cerr << question << (defaultYes ? " [Y/n] " : " [y/N] ") << std::flush;
        std::string line;
        if (!std::getline(std::cin, line)) return std::nullopt;
        // An empty answer takes the default, and otherwise only the first character counts: "yes"
        // and "Y" mean Yes, while "n", "ja" or anything else means No.
        if (line.empty()) return defaultYes;
        return line[0] == 'y' || line[0] == 'Y';
    };
    return t;
}

}  // namespace chenglan::cli
