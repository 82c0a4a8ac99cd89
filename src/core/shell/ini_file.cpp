/*
 * Reads and writes INI files while keeping every line they had. load decodes the bytes, dropping a
 * UTF-8 byte order mark and falling back line by line to GBK; parse splits them into sections of
 * entries, comments and blanks; save writes the same lines back. Lookups match names
 * case-insensitively for ASCII and take the first match in file order. updateIniFile holds the
 * file's lock across load, change and save, and writeAtomically replaces the file through a
 * renamed temporary.
 */
#include "core/shell/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

#include "core/ledgerdb/busy_wait.h"
#include "core/shell/file_lock.h"
#include "core/shell/text_encoding.h"

namespace chenglan {

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Only spaces and tabs count as blanks; an all-blank string gives an empty view.
std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(kBlanks);
    return s.substr(first, last - first + 1);
}

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Folds only ASCII letters, so "error" matches "Error" while names with other bytes must match
// byte for byte.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    }
    return true;
}

bool hasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// A name must read back as itself: parse ends the name at the first ']', a line break would split
// the header, and parse trims surrounding blanks.
void checkSection(std::string_view section) {
    if (hasLineBreak(section) || section.find(']') != std::string_view::npos ||
        trim(section) != section) {
        throw std::invalid_argument("INI section name cannot be stored: " + std::string(section));
    }
}

// Same round-trip rule for keys: '=' would split the key, a leading '[' would read as a header, a
// leading ';' or '#' as a comment, and parse would not take an empty key as an entry.
void checkKey(std::string_view key) {
    if (key.empty() || trim(key) != key || hasLineBreak(key) ||
        key.find('=') != std::string_view::npos || key.front() == '[' || key.front() == ';' ||
        key.front() == '#') {
        throw std::invalid_argument("INI key cannot be stored: " + std::string(key));
    }
}

// A value may hold '=' because parse splits at the first one; values are kept untrimmed.
void checkValue(std::string_view value) {
    if (hasLineBreak(value)) throw std::invalid_argument("INI value contains a line break");
}

// Binary mode, so line endings and a byte order mark reach the decoder unchanged.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path.string());
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw std::runtime_error("cannot read " + path.string());
    return bytes;
}

// Decimal with optional sign; anything else, or a number out of range, fails.
bool parseInt(std::string_view text, int& value) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size() && !text.empty();
}

[[noreturn]] void throwErrno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// Repeats the write until every byte is out, since write may take only part, and retries an
// interrupted call.
void writeAll(int fd, std::string_view bytes, const std::string& name) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            throwErrno("cannot write " + name);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Makes the rename itself durable; a failure here loses nothing already written.
void syncFolder(const std::filesystem::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A name of this process and this save: two programs (or two saves) never
// write into one temporary file, so neither renames away the other's.
std::string temporaryNameOf(const std::filesystem::path& path) {
    static std::atomic<unsigned> saves{0};
    return fmt::format("{}.tmp{}-{}", path.native(), ::getpid(), ++saves);
}

// Write, flush, close, then rename: the temporary sits beside the target, so the rename replaces
// it in one step and no reader ever sees a half-written file.
void writeAtomically(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path folder = path.parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder);

    const std::string tmp = temporaryNameOf(path);
    // The file may hold the database key: a copy that replaces a file starts
    // private and takes that file's mode, so a file made private stays private.
    struct stat existing {};
    // A new file gets 0644, reduced by the umask; a replacement gets the old file's permission
    // bits through fchmod, which the umask does not touch.
    const bool replaces = ::stat(path.c_str(), &existing) == 0;
    const int fd =
        ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, replaces ? 0600 : 0644);
    if (fd < 0) throwErrno("cannot create " + tmp);
    try {
        if (replaces && ::fchmod(fd, existing.st_mode & 07777) != 0)
            throwErrno("cannot set the mode of " + tmp);
        writeAll(fd, bytes, tmp);
        if (::fsync(fd) != 0) throwErrno("cannot flush " + tmp);
    } catch (...) {
        ::close(fd);
        ::unlink(tmp.c_str());
        throw;
    }
    // errno is saved before unlink, which may overwrite it.
    const auto failAndClean = [&tmp](const std::string& what) {
        const int error = errno;
        ::unlink(tmp.c_str());
        throw std::system_error(error, std::generic_category(), what);
    };
    if (::close(fd) != 0) failAndClean("cannot close " + tmp);
    if (::rename(tmp.c_str(), path.c_str()) != 0) failAndClean("cannot replace " + path.string());
    syncFolder(folder);
}

// A final '\n' adds no empty line: "a\n\nb\n" gives "a", "" and "b"; a '\r' stays on its line for
// parse to drop.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

bool isAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

struct DecodedLines {
    std::string text;
    std::vector<bool> unreadable;
};

// A file that is not UTF-8 as a whole, decoded line by line: one bad value must
// not cost the others. A file with UTF-8 text beyond ASCII is a UTF-8 file whose
// invalid lines are unreadable; a file without is an older GBK file.
DecodedLines decodeLines(std::string_view bytes) {
    const auto lines = splitLines(bytes);
    bool utf8File = false;
    // One valid non-ASCII UTF-8 line makes the whole file UTF-8, so its invalid lines are marked
    // unreadable instead of being read as GBK.
    for (auto line : lines) utf8File = utf8File || (!isAscii(line) && isValidUtf8(line));
    DecodedLines out;
    for (auto line : lines) {
        bool bad = false;
        if (isValidUtf8(line)) {
            out.text.append(line);
        } else if (!utf8File) {
            try {
                out.text.append(gbkToUtf8(line));
            } catch (const std::runtime_error&) {
                bad = true;
            }
        } else {
            bad = true;
        }
        if (bad) out.text.append(line);
        out.unreadable.push_back(bad);
        out.text.push_back('\n');
    }
    return out;
}

}  // namespace

// A missing file gives a default IniFile that a later save creates; any other error while checking
// for it throws.
IniFile IniFile::load(const std::filesystem::path& path) {
    IniFile ini;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        if (ec && ec != std::errc::no_such_file_or_directory) {
            throw std::runtime_error("cannot read " + path.string() + ": " + ec.message());
        }
        return ini;
    }
    std::string bytes = readFile(path);
    if (std::string_view(bytes).substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        bytes.erase(0, kUtf8Bom.size());
    }
    // The byte order mark is dropped here, and save never writes one back.
    if (isValidUtf8(bytes)) {
        ini.parse(bytes);
        return ini;
    }
    const DecodedLines decoded = decodeLines(bytes);
    ini.parse(decoded.text, decoded.unreadable);
    return ini;
}

void IniFile::parse(std::string_view text, const std::vector<bool>& unreadableLines) {
    // The headerless first section holds the lines above any header and is saved without a header
    // line.
    sections_.assign(1, Section{});  // lines above the first header
    for (std::size_t index = 0; !text.empty(); ++index) {
        // An empty list, as for a file read whole as UTF-8, marks no line unreadable.
        const bool unreadable = index < unreadableLines.size() && unreadableLines[index];
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Trailing '\r' is dropped, so a CRLF file is saved with plain '\n'.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        const std::string_view trimmed = trim(line);
        const auto close = trimmed.find(']');
        // A line counts as a header when its trimmed text starts with '[' and holds a ']'. Text
        // after the ']' is kept only in the verbatim header: "[Error] ;x" is named "Error".
        if (!trimmed.empty() && trimmed.front() == '[' && close != std::string_view::npos) {
            Section section;
            section.hasHeader = true;
            section.name = std::string(trim(trimmed.substr(1, close - 1)));
            if (unreadable) {
                section.name = printableUtf8(section.name);
                section.unreadableHeader = true;
            }
            section.header = std::string(line);
            sections_.push_back(std::move(section));
            continue;
        }
        Line entry;
        entry.unreadable = unreadable;
        const auto eq = line.find('=');
        // Key and value are stored untrimmed: "a = b" gives key text "a " and value " b". A
        // comment, or a line like "=x" with an empty key, stays plain text.
        const bool comment = !trimmed.empty() && (trimmed.front() == ';' || trimmed.front() == '#');
        if (!comment && eq != std::string_view::npos && !trim(line.substr(0, eq)).empty()) {
            entry.isEntry = true;
            entry.text = std::string(line.substr(0, eq));
            entry.value = std::string(line.substr(eq + 1));
        } else {
            entry.text = std::string(line);
        }
        sections_.back().lines.push_back(std::move(entry));
    }
}

// Untouched lines come back byte for byte apart from a dropped '\r' and byte order mark.
void IniFile::save(const std::filesystem::path& path) const {
    std::string out;
    for (const Section& section : sections_) {
        if (section.hasHeader) out.append(section.header).push_back('\n');
        for (const Line& line : section.lines) {
            out.append(line.text);
            if (line.isEntry) out.append("=").append(line.value);
            out.push_back('\n');
        }
    }
    writeAtomically(path, out);
}

IniFile updateIniFile(const std::filesystem::path& path,
                      const std::function<void(IniFile&)>& change) {
    // The exclusive lock spans load, change and save, so two programs changing the file cannot
    // lose each other's change. It is released when lock leaves scope after the save. A throwing
    // change saves nothing.
    const auto lock = FileLock::acquire(lockFileOf(path), FileLock::Mode::Exclusive, busyWait());
    if (!lock) throw FileBusy(path.filename().string() + "正在被其他程序使用,请稍后再试。");
    IniFile ini = IniFile::load(path);
    change(ini);
    ini.save(path);
    return ini;
}

// Looks through every section of that name, duplicates included, comparing trimmed key text; the
// first match in file order wins.
const IniFile::Line* IniFile::find(std::string_view section, std::string_view key) const {
    for (const Section& s : sections_) {
        if (!s.hasHeader || !sameName(s.name, section)) continue;
        for (const Line& line : s.lines) {
            if (line.isEntry && sameName(trim(line.text), key)) return &line;
        }
    }
    return nullptr;
}

std::string IniFile::get(std::string_view section, std::string_view key,
                         std::string_view def) const {
    const Line* line = find(section, key);
    // Unreadable values give the default; readable values come back untrimmed.
    return std::string(line && !line->unreadable ? std::string_view(line->value) : def);
}

// E.g. "abc" or "99999999999" (out of int range) gives def.
int IniFile::getInt(std::string_view section, std::string_view key, int def) const {
    const Line* line = find(section, key);
    if (!line || line->unreadable) return def;
    int value = 0;
    return parseInt(line->value, value) ? value : def;
}

// "True" gives true, "0" false, "2" true, and "yes" the default.
bool IniFile::getBool(std::string_view section, std::string_view key, bool def) const {
    const Line* line = find(section, key);
    if (!line || line->unreadable) return def;
    const std::string_view text = trim(line->value);
    if (sameName(text, "true")) return true;
    if (sameName(text, "false")) return false;
    int number = 0;
    return parseInt(text, number) ? number != 0 : def;
}

// True even when the value is unreadable; isReadable tells those apart.
bool IniFile::hasKey(std::string_view section, std::string_view key) const {
    return find(section, key) != nullptr;
}

// A missing key counts as readable, so only a key that exists but could not be decoded gives
// false.
bool IniFile::isReadable(std::string_view section, std::string_view key) const {
    const Line* line = find(section, key);
    return !line || !line->unreadable;
}

// All three checks run before anything changes, so a refused argument leaves the file as it was.
void IniFile::set(std::string_view section, std::string_view key, std::string_view value) {
    checkSection(section);
    checkKey(key);
    checkValue(value);
    // Only the first match changes, keeping its key spelling and spacing; clearing unreadable lets
    // get return the new value.
    if (Line* found = find(section, key)) {
        found->value = std::string(value);
        found->unreadable = false;
        return;
    }
    Line entry{.isEntry = true, .text = std::string(key), .value = std::string(value)};
    for (Section& s : sections_) {
        if (!s.hasHeader || !sameName(s.name, section)) continue;
        // After the last non-blank line, so a blank line before the next header stays there.
        auto at = s.lines.end();
        while (at != s.lines.begin() && trim(std::prev(at)->text).empty() &&
               !std::prev(at)->isEntry) {
            --at;
        }
        s.lines.insert(at, std::move(entry));
        return;
    }
    // No section of that name yet: a new one is added at the end of the file.
    Section added;
    added.hasHeader = true;
    added.name = std::string(section);
    added.header = "[" + added.name + "]";
    added.lines.push_back(std::move(entry));
    sections_.push_back(std::move(added));
}

void IniFile::setInt(std::string_view section, std::string_view key, int value) {
    set(section, key, std::to_string(value));
}

// "1" and "0" read back through getBool's number rule.
void IniFile::setBool(std::string_view section, std::string_view key, bool value) {
    set(section, key, value ? "1" : "0");
}

void IniFile::removeKey(std::string_view section, std::string_view key) {
    for (Section& s : sections_) {
        if (!s.hasHeader || !sameName(s.name, section)) continue;
        // Removes the key from every section of that name and every duplicate, unlike set, which
        // changes only the first.
        std::erase_if(s.lines, [&](const Line& line) {
            return line.isEntry && sameName(trim(line.text), key);
        });
    }
}

// Unique names in file order, spelled as first seen; the headerless top part is left out.
std::vector<std::string> IniFile::sections() const {
    std::vector<std::string> names;
    for (const Section& s : sections_) {
        if (!s.hasHeader) continue;
        bool seen = false;
        for (const std::string& name : names) seen = seen || sameName(name, s.name);
        if (!seen) names.push_back(s.name);
    }
    return names;
}

// Gathers keys across all sections of that name, trimmed and unique by case-insensitive match.
std::vector<std::string> IniFile::keys(std::string_view section) const {
    std::vector<std::string> names;
    for (const Section& s : sections_) {
        if (!s.hasHeader || !sameName(s.name, section)) continue;
        for (const Line& line : s.lines) {
            if (!line.isEntry) continue;
            const std::string_view key = trim(line.text);
            bool seen = false;
            for (const std::string& name : names) seen = seen || sameName(name, key);
            if (!seen) names.emplace_back(key);
        }
    }
    return names;
}

std::vector<IniFile::UnreadableLine> IniFile::unreadable() const {
    std::vector<UnreadableLine> out;
    for (const Section& s : sections_) {
        // An unreadable header is reported with an empty key. Unreadable non-entry lines are
        // reported the same way, under the name of their section.
        if (s.unreadableHeader) out.push_back({s.name, {}});
        for (const Line& line : s.lines) {
            if (!line.unreadable) continue;
            out.push_back({s.name, line.isEntry ? printableUtf8(trim(line.text)) : std::string()});
        }
    }
    return out;
}

}  // namespace chenglan
