#pragma once
// A small RAII layer over SQLCipher (SQLite API). Every value reaches SQL as a
// bound parameter; SQL text is only ever fixed text of the program.
//
// Failure: every engine error raises DbError carrying the SQL text and the
// engine's message. A file busy in another program (after the bounded wait of
// busyWait()) or replaced by one carries the system's own text instead, for
// the user to read. Reads of NULL as a number give 0 and as text give "".

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/ledgerdb/db_key.h"
#include "core/ledgerdb/money.h"

struct sqlite3;
struct sqlite3_stmt;

namespace chenglan {

class DbError : public std::runtime_error {
  public:
    DbError(int code, std::string sql, std::string engineMessage);
    int code() const { return code_; }
    const std::string& sql() const { return sql_; }
    const std::string& engineMessage() const { return engineMessage_; }
    // The file was busy in another program or replaced by one.
    bool byOtherProgram() const;

  private:
    int code_;
    std::string sql_;
    std::string engineMessage_;
};

// SQL NULL as a bindable value.
struct Null {};

class Statement {
  public:
    Statement(sqlite3* db, std::string_view sql);
    Statement(Statement&&) noexcept;
    Statement& operator=(Statement&&) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    // Parameters are numbered from 1, as in SQL text "?".
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
    Statement& bind(int index, bool value) { return bind(index, static_cast<std::int64_t>(value)); }
    Statement& bind(int index, double value);
    Statement& bind(int index, std::string_view value);
    Statement& bind(int index, const std::string& value) {
        return bind(index, std::string_view(value));
    }
    Statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
    Statement& bind(int index, Money value) { return bind(index, value.cents()); }
    Statement& bind(int index, Null);
    Statement& bind(int index, const std::vector<std::uint8_t>& blob);
    template <typename T>
    Statement& bind(int index, const std::optional<T>& value) {
        return value ? bind(index, *value) : bind(index, Null{});
    }

    template <typename... Args>
    Statement& bindAll(const Args&... args) {
        int index = 0;
        (bind(++index, args), ...);
        return *this;
    }

    // Advances to the next row; false when the statement is done.
    bool step();
    // Runs a statement that returns no rows (or ignores them).
    void run();
    void reset();

    int columnCount() const;
    std::string columnName(int column) const;
    int columnIndex(std::string_view name) const;  // case-insensitive; throws DbError
    bool isNull(int column) const;
    std::int64_t int64(int column) const;
    int integer(int column) const { return static_cast<int>(int64(column)); }
    double real(int column) const;
    std::string text(int column) const;
    // The text without a copy; valid until the next step() or reset().
    std::string_view textView(int column) const;
    Money money(int column) const { return Money::fromCents(int64(column)); }
    std::vector<std::uint8_t> blob(int column) const;

    bool isNull(std::string_view name) const { return isNull(columnIndex(name)); }
    std::int64_t int64(std::string_view name) const { return int64(columnIndex(name)); }
    int integer(std::string_view name) const { return integer(columnIndex(name)); }
    double real(std::string_view name) const { return real(columnIndex(name)); }
    std::string text(std::string_view name) const { return text(columnIndex(name)); }
    Money money(std::string_view name) const { return money(columnIndex(name)); }

    const std::string& sql() const { return sql_; }

  private:
    [[noreturn]] void fail(int rc) const;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    std::string sql_;
    mutable std::unordered_map<std::string, int> columnsByName_;
};

class Database {
  public:
    enum class Mode { OpenExisting, CreateIfMissing };

    // Opens (or creates) an encrypted database file. A wrong key, a missing
    // file (OpenExisting) or a file that is no database raises DbError.
    static Database open(const std::filesystem::path& file, const DbKey& key,
                         Mode mode = Mode::OpenExisting);

    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    Statement prepare(std::string_view sql);
    // Fixed SQL without parameters, possibly several statements.
    void exec(std::string_view sql);
    // One statement with bound values, run to completion.
    template <typename... Args>
    void execute(std::string_view sql, const Args&... args) {
        prepare(sql).bindAll(args...).run();
    }
    // First column of the first row, or nullopt when there is no row or it is NULL.
    template <typename... Args>
    std::optional<std::int64_t> queryInt(std::string_view sql, const Args&... args) {
        Statement st = prepare(sql);
        st.bindAll(args...);
        if (!st.step() || st.isNull(0)) return std::nullopt;
        return st.int64(0);
    }

    std::int64_t lastInsertRowId() const;
    int changes() const;
    bool inTransaction() const;
    bool tableExists(std::string_view table);
    bool columnExists(std::string_view table, std::string_view column);
    const std::filesystem::path& file() const { return file_; }
    sqlite3* handle() const { return db_; }
    void close();

  private:
    Database(sqlite3* db, std::filesystem::path file) : db_(db), file_(std::move(file)) {}
    sqlite3* db_ = nullptr;
    std::filesystem::path file_;
    int savepointDepth_ = 0;
    friend class Transaction;
};

// Opens a transaction (or a savepoint inside one) and rolls it back when the
// scope is left without commit(), whether by return or by exception.
class Transaction {
  public:
    explicit Transaction(Database& db);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();
    void commit();

  private:
    Database& db_;
    std::string savepoint_;  // empty for the outermost transaction
    bool done_ = false;
};

// A name read from the database's own schema (a table or an index) as an SQL
// identifier, quotes doubled: such names can only be spliced, not bound.
std::string quotedIdentifier(std::string_view name);

}  // namespace chenglan
