/*
 * Wraps the SQLCipher build of the SQLite C interface in owning classes. Database opens the file,
 * applies the key and the connection settings, and hands out Statements, which prepare one SQL
 * text, bind parameters, step through rows and read columns. Transaction opens a write
 * transaction, or a numbered savepoint when one is already open, and rolls back in its destructor
 * unless commit succeeded. Engine failures become DbError, which shows a user text instead of the
 * engine's words when another program holds or has replaced the file.
 */
#include "core/ledgerdb/database.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "core/ledgerdb/busy_wait.h"

namespace chenglan {
namespace {

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char keeps bytes above 127, such as those of Chinese names, valid
    // arguments to std::tolower.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Another program holding or replacing the file is no fault of the statement:
// the user reads what to do, not the engine's words and the SQL.
const char* otherProgramText(int code) {
    // Extended result codes are on, so the low byte gives the primary code and
    // SQLITE_BUSY_SNAPSHOT still counts as busy; the moved-file case is matched by its full
    // extended code.
    const int primary = code & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return kMsgSetBusy;
    if (code == SQLITE_READONLY_DBMOVED) return kMsgSetReplaced;
    return nullptr;
}

std::string messageOf(int code, std::string_view sql, std::string_view engine) {
    if (const char* text = otherProgramText(code)) return text;
    std::string msg(engine);
    if (!sql.empty()) {
        msg += " [";
        msg += sql;
        msg += ']';
    }
    return msg;
}

}  // namespace

// Both what() and engineMessage_ carry the user text in the other-program cases, so neither shows
// the engine's words there; sql_ keeps the statement either way.
DbError::DbError(int code, std::string sql, std::string engineMessage)
    : std::runtime_error(messageOf(code, sql, engineMessage)),
      code_(code),
      sql_(std::move(sql)),
      engineMessage_(otherProgramText(code) ? std::string(otherProgramText(code))
                                            : std::move(engineMessage)) {}

bool DbError::byOtherProgram() const {
    return otherProgramText(code_) != nullptr;
}

// ---- Statement ----

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db), sql_(sql) {
    const char* tail = nullptr;
    // The tail is ignored, so only the first statement of a multi-statement text is prepared.
    int rc = sqlite3_prepare_v2(db_, sql_.c_str(), static_cast<int>(sql_.size()), &stmt_, &tail);
    if (rc != SQLITE_OK) fail(rc);
    // Text with no statement in it, such as only whitespace or a comment, prepares without error
    // but leaves stmt_ null.
    if (!stmt_) throw DbError(SQLITE_MISUSE, sql_, "empty statement");
}

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_),
      stmt_(std::exchange(other.stmt_, nullptr)),
      sql_(std::move(other.sql_)),
      columnsByName_(std::move(other.columnsByName_)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        // The statement held so far is finalized before the other one is taken over; the
        // moved-from object keeps a null statement, which finalize accepts.
        sqlite3_finalize(stmt_);
        db_ = other.db_;
        stmt_ = std::exchange(other.stmt_, nullptr);
        sql_ = std::move(other.sql_);
        columnsByName_ = std::move(other.columnsByName_);
    }
    return *this;
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

void Statement::fail(int rc) const {
    // Prefers the connection's latest message, which names the cause, over the generic text of the
    // code.
    const char* engine = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    throw DbError(rc, sql_, engine ? engine : sqlite3_errstr(rc));
}

Statement& Statement::bind(int index, std::int64_t value) {
    if (int rc = sqlite3_bind_int64(stmt_, index, value); rc != SQLITE_OK) fail(rc);
    return *this;
}

Statement& Statement::bind(int index, double value) {
    if (int rc = sqlite3_bind_double(stmt_, index, value); rc != SQLITE_OK) fail(rc);
    return *this;
}

Statement& Statement::bind(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes the engine copy the bytes, so the view may end right after binding;
    // the size is passed, so no terminating zero is needed.
    int rc = sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
    if (rc != SQLITE_OK) fail(rc);
    return *this;
}

Statement& Statement::bind(int index, Null) {
    if (int rc = sqlite3_bind_null(stmt_, index); rc != SQLITE_OK) fail(rc);
    return *this;
}

Statement& Statement::bind(int index, const std::vector<std::uint8_t>& blob) {
    int rc = sqlite3_bind_blob64(stmt_, index, blob.data(), blob.size(), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) fail(rc);
    return *this;
}

bool Statement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Reset before throwing so the statement can be stepped again from its start.
    sqlite3_reset(stmt_);
    fail(rc);
}

void Statement::run() {
    while (step()) {
    }
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    // Clearing the bindings makes any parameter left unbound on the next run read as NULL instead
    // of keeping its old value.
    sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const {
    return sqlite3_column_count(stmt_);
}

std::string Statement::columnName(int column) const {
    const char* name = sqlite3_column_name(stmt_, column);
    return name ? name : "";
}

int Statement::columnIndex(std::string_view name) const {
    // The name map is built on the first look-up and keyed in lower case, so look-ups ignore ASCII
    // case; when names repeat, emplace keeps the first column.
    if (columnsByName_.empty()) {
        for (int i = 0, n = columnCount(); i < n; ++i)
            columnsByName_.emplace(lowerAscii(columnName(i)), i);
    }
    auto it = columnsByName_.find(lowerAscii(name));
    if (it == columnsByName_.end())
        throw DbError(SQLITE_ERROR, sql_, "no such column in result: " + std::string(name));
    return it->second;
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::int64_t Statement::int64(int column) const {
    // Flags and numbers written as text by older code still read as numbers.
    return sqlite3_column_int64(stmt_, column);
}

double Statement::real(int column) const {
    return sqlite3_column_double(stmt_, column);
}

std::string Statement::text(int column) const {
    const unsigned char* p = sqlite3_column_text(stmt_, column);
    if (!p) return {};
    // The byte count is read after the text call, so it measures the UTF-8 form just produced and
    // keeps embedded zero bytes.
    return std::string(reinterpret_cast<const char*>(p),
                       static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::string_view Statement::textView(int column) const {
    const unsigned char* p = sqlite3_column_text(stmt_, column);
    if (!p) return {};
    // The view points into the engine's buffer and lasts only until the next step, reset or
    // finalize of this statement.
    return {reinterpret_cast<const char*>(p),
            static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))};
}

std::vector<std::uint8_t> Statement::blob(int column) const {
    const void* p = sqlite3_column_blob(stmt_, column);
    int n = sqlite3_column_bytes(stmt_, column);
    if (!p || n <= 0) return {};
    const auto* bytes = static_cast<const std::uint8_t*>(p);
    return std::vector<std::uint8_t>(bytes, bytes + n);
}

// ---- Database ----

Database Database::open(const std::filesystem::path& file, const DbKey& key, Mode mode) {
    if (mode == Mode::OpenExisting && !std::filesystem::exists(file))
        throw DbError(SQLITE_CANTOPEN, "", "database file not found: " + file.string());
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
    if (mode == Mode::CreateIfMissing) flags |= SQLITE_OPEN_CREATE;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.string().c_str(), &raw, flags, nullptr);
    // Wrapped before rc is checked, so a handle the engine returns from a failed open is closed by
    // the destructor when the throw unwinds.
    Database db(raw, file);
    if (rc != SQLITE_OK) {
        std::string msg = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        throw DbError(rc, "", msg + ": " + file.string());
    }
    sqlite3_extended_result_codes(raw, 1);
    // Before the first read: another program may be writing the file right now.
    sqlite3_busy_timeout(raw, static_cast<int>(busyWait().count()));
    // The key pragma must come first; the literal is built from our own bytes.
    db.exec("PRAGMA cipher_log_source = NONE");
    db.exec("PRAGMA key = \"" + key.pragmaLiteral() + "\"");
    // A wrong key shows only on the first read of the schema.
    db.exec("SELECT count(*) FROM sqlite_schema");
    db.exec("PRAGMA synchronous = FULL");
    db.exec("PRAGMA foreign_keys = OFF");
    return db;
}

Database::Database(Database&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      file_(std::move(other.file_)),
      savepointDepth_(other.savepointDepth_) {}

Database& Database::operator=(Database&& other) noexcept {
    if (this != &other) {
        close();
        db_ = std::exchange(other.db_, nullptr);
        file_ = std::move(other.file_);
        savepointDepth_ = other.savepointDepth_;
    }
    return *this;
}

Database::~Database() {
    close();
}

void Database::close() {
    if (db_) {
        // sqlite3_close_v2 defers the real close while statements are still unfinalized, so a
        // Statement that outlives its Database does not block this call.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

Statement Database::prepare(std::string_view sql) {
    if (!db_) throw DbError(SQLITE_MISUSE, std::string(sql), "database is closed");
    return Statement(db_, sql);
}

void Database::exec(std::string_view sql) {
    if (!db_) throw DbError(SQLITE_MISUSE, std::string(sql), "database is closed");
    std::string text(sql);
    char* err = nullptr;
    int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string msg = err ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
        throw DbError(rc, text, msg);
    }
}

std::int64_t Database::lastInsertRowId() const {
    return sqlite3_last_insert_rowid(db_);
}

int Database::changes() const {
    return sqlite3_changes(db_);
}

bool Database::inTransaction() const {
    return db_ && sqlite3_get_autocommit(db_) == 0;
}

bool Database::tableExists(std::string_view table) {
    Statement st =
        prepare("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND lower(name) = lower(?)");
    st.bind(1, table);
    return st.step();
}

bool Database::columnExists(std::string_view table, std::string_view column) {
    Statement st = prepare("SELECT 1 FROM pragma_table_info(?) WHERE lower(name) = lower(?)");
    st.bindAll(table, column);
    return st.step();
}

// ---- Transaction ----

Transaction::Transaction(Database& db) : db_(db) {
    if (db_.inTransaction()) {
        // A nested transaction becomes savepoint sp1, sp2 and so on, numbered by the connection's
        // depth counter.
        savepoint_ = "sp" + std::to_string(++db_.savepointDepth_);
        db_.exec("SAVEPOINT " + savepoint_);
    } else {
        // IMMEDIATE takes the write lock at the start, so a busy file meets the busy wait here
        // rather than failing midway through the writes.
        db_.exec("BEGIN IMMEDIATE");
    }
}

Transaction::~Transaction() {
    if (done_) return;
    try {
        if (savepoint_.empty()) {
            db_.exec("ROLLBACK");
        } else {
            // ROLLBACK TO undoes the work but leaves the savepoint open, so RELEASE follows to
            // drop it.
            db_.exec("ROLLBACK TO " + savepoint_);
            db_.exec("RELEASE " + savepoint_);
            --db_.savepointDepth_;
        }
    } catch (...) {
        // The engine rolls back by itself when the connection closes.
    }
}

void Transaction::commit() {
    if (done_) return;
    if (savepoint_.empty()) {
        db_.exec("COMMIT");
    } else {
        db_.exec("RELEASE " + savepoint_);
        --db_.savepointDepth_;
    }
    // Set only after the commit statement succeeds, so a failed commit is still rolled back by the
    // destructor.
    done_ = true;
}

std::string quotedIdentifier(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        // Embedded double quotes are doubled, so a"b becomes "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

}  // namespace chenglan
