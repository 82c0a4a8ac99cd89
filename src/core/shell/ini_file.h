#pragma once
// An INI document kept line by line, so that saving it changes only what was
// set or removed: comments, blank lines, unknown lines, order and the spelling
// of existing names survive a load/save round trip.
//
// Section and key names match without regard to ASCII case; other bytes (such
// as Chinese names) compare exactly. A key's value is the text after the first
// '=', verbatim. With repeated sections or keys, the first occurrence wins.
// Lines above the first section header are kept but not addressable.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace chenglan {

class IniFile {
  public:
    // A missing file gives an empty document. Reads UTF-8 (a BOM is dropped);
    // a file without any UTF-8 text beyond ASCII is read as GBK. A line that
    // decodes as neither is kept byte for byte but gives no value: see
    // unreadable(). Throws std::runtime_error when the file cannot be read.
    static IniFile load(const std::filesystem::path& path);

    // Writes UTF-8 without BOM, "\n" line ends, through a temporary file of its
    // own (path + ".tmp" + process and save number) renamed over the target, so
    // a crash leaves either the old or the new file. Creates the parent folder.
    // Throws std::system_error on failure. A file other programs change too is
    // changed through updateIniFile().
    void save(const std::filesystem::path& path) const;

    // An unreadable value gives the default, like a missing one.
    std::string get(std::string_view section, std::string_view key,
                    std::string_view def = "") const;
    // A missing or non-numeric value gives the default; blanks around the number
    // are allowed.
    int getInt(std::string_view section, std::string_view key, int def) const;
    // Integers (non-zero is true) or "true"/"false" in any case; else the default.
    bool getBool(std::string_view section, std::string_view key, bool def) const;
    bool hasKey(std::string_view section, std::string_view key) const;
    // False for a key whose line could not be decoded; true for a missing key.
    bool isReadable(std::string_view section, std::string_view key) const;

    // New keys go after the last entry of their section, new sections at the end.
    // Throws std::invalid_argument for names or values that could not be read
    // back as written (line breaks, '=' in a key, ']' in a section name, ...).
    void set(std::string_view section, std::string_view key, std::string_view value);
    void setInt(std::string_view section, std::string_view key, int value);
    void setBool(std::string_view section, std::string_view key, bool value);
    // Removes every occurrence of the key in the section.
    void removeKey(std::string_view section, std::string_view key);

    // Names in file order, each once, in the spelling of the first occurrence.
    std::vector<std::string> sections() const;
    std::vector<std::string> keys(std::string_view section) const;

    // A line whose bytes are no valid text: its section and key (empty for a
    // line that is no entry), invalid bytes shown as U+FFFD. Setting the key
    // replaces the value and makes it readable again.
    struct UnreadableLine {
        std::string section, key;
    };
    std::vector<UnreadableLine> unreadable() const;

  private:
    struct Line {
        bool isEntry = false;
        bool unreadable = false;  // kept verbatim; get() ignores it
        std::string text;         // whole line, or for an entry the text before '='
        std::string value;
    };
    struct Section {
        bool hasHeader = false;
        bool unreadableHeader = false;
        std::string name;  // trimmed, as spelled in the file
        std::string header;
        std::vector<Line> lines;
    };

    // `unreadableLines` marks, by line index, the lines that could not be decoded.
    void parse(std::string_view text, const std::vector<bool>& unreadableLines = {});
    const Line* find(std::string_view section, std::string_view key) const;
    Line* find(std::string_view section, std::string_view key) {
        return const_cast<Line*>(std::as_const(*this).find(section, key));
    }

    std::vector<Section> sections_;
};

// Loads the file, applies `change` and saves it, all under an exclusive lock
// on path + ".lock": two programs changing the file at once both keep their
// change. Returns the document as saved. Throws FileBusy when another program
// holds the lock past busyWait(); else fails as load() and save() do.
IniFile updateIniFile(const std::filesystem::path& path,
                      const std::function<void(IniFile&)>& change);

}  // namespace chenglan
