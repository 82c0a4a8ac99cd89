#pragma once
// The layouts of one print source as the print window holds them: loaded from
// the `report` table, changed in memory (add, replace, remove, reorder, import)
// and written back in one transaction when the window closes.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chenglan {

class Database;

enum class ReportEntryState { Stored, New, Changed };

struct ReportEntry {
    std::string name;    // reportname
    std::string layout;  // the report blob as UTF-8 text; empty = no content
    ReportEntryState state = ReportEntryState::New;
    std::optional<std::int64_t> rowId;  // the row it was read from or last written to
    std::int64_t storedId = 0;          // its id in the database
};

class ReportList {
  public:
    ReportList() = default;
    explicit ReportList(std::string source) : source_(std::move(source)) {}

    // The layouts of the source (`form`), ordered by id.
    static ReportList load(Database& db, std::string_view source);

    const std::string& source() const { return source_; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const ReportEntry& at(std::size_t i) const { return entries_.at(i); }
    const std::vector<ReportEntry>& entries() const { return entries_; }
    bool hasContent(std::size_t i) const { return !entries_.at(i).layout.empty(); }
    // Something to write: a new, changed, removed or moved layout.
    bool modified() const;

    // Appends a layout; returns its index.
    std::size_t add(std::string name, std::string layoutText);
    void replaceContent(std::size_t i, std::string layoutText);
    void remove(std::size_t i);
    // Moves entry `from` so that it stands at index `to`.
    void move(std::size_t from, std::size_t to);

    // Numbers the entries 1..n into id in their current order and writes every
    // change (insert new, update changed or renumbered, delete removed) in one
    // transaction. On failure the database and this list stay as they were.
    void save(Database& db);

    // Adds the layout file as a new entry named after the file name up to its
    // first '.' ("a.b.rep" -> "a"); returns its index. The text is kept as the
    // file holds it. Throws std::invalid_argument when it is no layout this
    // program reads, std::runtime_error when the file cannot be read.
    std::size_t importLayoutFile(const std::filesystem::path& file);
    // Writes the layout text to the file, replacing it. Throws
    // std::invalid_argument for an entry without content, std::runtime_error
    // when the file cannot be written.
    void exportLayoutFile(std::size_t i, const std::filesystem::path& file) const;

  private:
    std::string source_;
    std::vector<ReportEntry> entries_;
    std::vector<std::int64_t> removedRowIds_;
};

// The layout name a file gives on import.
std::string layoutNameFromFile(const std::filesystem::path& file);

}  // namespace chenglan
