#pragma once
// Tests read PDFs through poppler's command-line tools.

#include <cstdio>
#include <filesystem>
#include <string>

namespace chenglan::testing {

// What a shell command prints on standard output.
inline std::string commandOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// A path as one shell word.
inline std::string quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

}  // namespace chenglan::testing
