/*
 * Keeps the layouts of one print source in memory, in display order, and writes them back to the
 * `report` table. load reads the rows of one form with their rowids. add, replaceContent, remove
 * and move change only the vector, and each entry records its state, rowid and stored id, while
 * removed rowids are collected separately. save renumbers the ids 1..n and issues the inserts,
 * updates and deletes in one transaction, then brings the entries up to date. importLayoutFile
 * checks a file with parseLayout before adding its text, and exportLayoutFile hands the text to
 * writeOutputFile.
 */
#include "core/ledgerdb/report_store.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/report_layout.h"
#include "core/ledgerdb/safe_output.h"

namespace chenglan {
namespace {

// A layout without content is stored as NULL.
std::optional<std::vector<std::uint8_t>> blobOf(const std::string& text) {
    // Passing std::nullopt is how the empty-text case reaches the database as NULL rather than as
    // a zero-length blob.
    if (text.empty()) return std::nullopt;
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

}  // namespace

ReportList ReportList::load(Database& db, std::string_view source) {
    ReportList list{std::string(source)};
    // rowid tells rows apart even where an old list carries duplicate ids.
    Statement st = db.prepare(
        "SELECT rowid, id, reportname, report FROM report WHERE form = ? ORDER BY id, rowid");
    st.bind(1, source);
    while (st.step()) {
        const auto bytes = st.blob(3);
        // Each row becomes a Stored entry that keeps its rowid and the id it was read with. The id
        // is kept so that modified() and save can tell when the position no longer matches.
        list.entries_.push_back({st.text(2), std::string(bytes.begin(), bytes.end()),
                                 ReportEntryState::Stored, st.int64(0), st.int64(1)});
    }
    return list;
}

bool ReportList::modified() const {
    if (!removedRowIds_.empty()) return true;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const auto& e = entries_[i];
        // An entry counts as unchanged only while it is Stored and its stored id equals its
        // 1-based position. Moving entry 2 to index 0 leaves storedId 2 at position 1, so the list
        // reports a change. A freshly loaded list with ids 1 and 3 is modified too, because save
        // would renumber it.
        if (e.state != ReportEntryState::Stored || e.storedId != static_cast<std::int64_t>(i + 1))
            return true;
    }
    return false;
}

std::size_t ReportList::add(std::string name, std::string layoutText) {
    // Without a rowId, save treats the entry as new and inserts it; storedId 0 matches no
    // position.
    entries_.push_back({std::move(name), std::move(layoutText), ReportEntryState::New, {}, 0});
    return entries_.size() - 1;
}

void ReportList::replaceContent(std::size_t i, std::string layoutText) {
    auto& e = entries_.at(i);
    e.layout = std::move(layoutText);
    // A New entry stays New because save inserts it with its current text anyway; Changed marks
    // only rows that need a full UPDATE.
    if (e.state == ReportEntryState::Stored) e.state = ReportEntryState::Changed;
}

void ReportList::remove(std::size_t i) {
    const auto& e = entries_.at(i);
    // Only an entry read from or written to the database leaves a rowid to delete; a new one
    // simply disappears.
    if (e.rowId) removedRowIds_.push_back(*e.rowId);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
}

void ReportList::move(std::size_t from, std::size_t to) {
    if (from >= entries_.size() || to >= entries_.size())
        throw std::out_of_range("ReportList::move: index out of range");
    const auto f = entries_.begin() + static_cast<std::ptrdiff_t>(from);
    const auto t = entries_.begin() + static_cast<std::ptrdiff_t>(to);
    // When moving from 1 to 3, [1,4) is rotated left by one: the entry goes to index 3 and entries
    // 2 and 3 shift down. Moving backwards rotates [to, from+1) so that `from` becomes first.
    if (from < to)
        std::rotate(f, f + 1, t + 1);
    else
        std::rotate(t, f, f + 1);
}

void ReportList::save(Database& db) {
    // The list itself changes only after the commit, so a failed save can be
    // retried with everything still pending.
    std::vector<std::int64_t> rowIds(entries_.size());
    Transaction tx(db);
    // Deletes run before the rows are renumbered and written.
    for (std::int64_t rowId : removedRowIds_)
        db.execute("DELETE FROM report WHERE rowid = ?", rowId);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const auto& e = entries_[i];
        const auto id = static_cast<std::int64_t>(i + 1);
        if (!e.rowId) {
            db.execute("INSERT INTO report(form, id, reportname, report) VALUES (?, ?, ?, ?)",
                       source_, id, e.name, blobOf(e.layout));
            rowIds[i] = db.lastInsertRowId();
            continue;
        }
        rowIds[i] = *e.rowId;
        // A changed entry rewrites its name and blob together with its id. An unchanged one is
        // written only when its position no longer matches its stored id.
        if (e.state == ReportEntryState::Changed)
            db.execute("UPDATE report SET id = ?, reportname = ?, report = ? WHERE rowid = ?", id,
                       e.name, blobOf(e.layout), *e.rowId);
        else if (e.storedId != id)
            db.execute("UPDATE report SET id = ? WHERE rowid = ?", id, *e.rowId);
    }
    tx.commit();

    removedRowIds_.clear();
    // Every entry now matches its row: new ones hold the rowid from lastInsertRowId and all ids
    // equal their positions. modified() returns false until the next edit.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        auto& e = entries_[i];
        e.rowId = rowIds[i];
        e.storedId = static_cast<std::int64_t>(i + 1);
        e.state = ReportEntryState::Stored;
    }
}

std::string layoutNameFromFile(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    // A name without any '.' gives npos, and substr then keeps the whole name.
    const std::string head = name.substr(0, name.find('.'));
    return head.empty() ? name : head;  // ".rep" keeps its whole name
}

std::size_t ReportList::importLayoutFile(const std::filesystem::path& file) {
    // A layout is a few kilobytes; anything far larger is no layout.
    constexpr std::uintmax_t kMaxLayoutBytes = 1 << 20;
    std::error_code error;
    // The error_code overload reports a missing file or a folder as false instead of throwing.
    if (!std::filesystem::is_regular_file(file, error))
        throw std::runtime_error(fmt::format("cannot read the layout file {}", file.string()));
    if (std::filesystem::file_size(file, error) > kMaxLayoutBytes)
        throw std::invalid_argument(
            fmt::format("{} is not a report layout this program reads: larger than {} bytes",
                        file.string(), kMaxLayoutBytes));
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(fmt::format("cannot read the layout file {}", file.string()));
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Reading to the end sets eof and fail as a matter of course, so only bad() signals a read
    // error.
    if (in.bad())
        throw std::runtime_error(fmt::format("cannot read the layout file {}", file.string()));
    try {
        // The parsed result is dropped; the call only proves that the text loads, and the stored
        // text stays byte for byte as read.
        parseLayout(text);
    } catch (const std::invalid_argument& e) {
        throw std::invalid_argument(fmt::format("{} is not a report layout this program reads: {}",
                                                file.string(), e.what()));
    }
    return add(layoutNameFromFile(file), std::move(text));
}

void ReportList::exportLayoutFile(std::size_t i, const std::filesystem::path& file) const {
    const auto& e = entries_.at(i);
    if (e.layout.empty())
        throw std::invalid_argument(fmt::format("the layout \"{}\" has no content", e.name));
    writeOutputFile(file, e.layout);
}

}  // namespace chenglan
