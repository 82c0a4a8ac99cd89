/*
 * Manages the czyxx operator rows behind the operators window and the own-password change. The
 * lowest id is treated as the administrator: editing, deleting and clearing its password are
 * refused, and ensureAdministrator recreates it with every right when the table is empty. Drafts
 * from newOperatorDraft or editOperatorDraft come back through saveOperator. It validates the
 * draft, asks on a duplicate name and writes inside a transaction, rechecking the count or the
 * row's existence there. Passwords are stored as hashPassword results, or as empty text for none.
 */
#include "core/shell/operators.h"

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/text_rules.h"
#include "core/shell/operation_log.h"
#include "core/shell/password.h"

namespace chenglan {
namespace {

// "bz1, bz2, ..., bz30" and as many placeholders, fixed text of the program.
std::string flagColumns(const char* separator, const char* suffix) {
    std::string out;
    // For example, separator ", " and suffix " = ?" give "bz1 = ?, bz2 = ?" and so on up to
    // kRightFlagCount.
    for (int i = 1; i <= kRightFlagCount; ++i) {
        if (i > 1) out += separator;
        out += "bz" + std::to_string(i) + suffix;
    }
    return out;
}

// Blanks and control characters at both ends go, as the window's trim does.
std::string trimmed(std::string_view text) {
    // Every byte up to space counts as blank, so tabs and newlines go too; bytes of UTF-8
    // multibyte characters are all above 0x7F and are never cut.
    std::size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
    return std::string(text.substr(b, e - b));
}

// nullopt means no such operator, distinct from an empty stored value, which means no password.
std::optional<std::string> storedPassword(Database& db, int id) {
    Statement st = db.prepare("SELECT mm FROM czyxx WHERE id = ?");
    st.bind(1, id);
    if (!st.step()) return std::nullopt;
    return st.text(0);
}

bool operatorExists(Database& db, int id) {
    return db.queryInt("SELECT count(*) FROM czyxx WHERE id = ?", id).value_or(0) > 0;
}

// A password to store: not blanks alone, at most six characters, valid text.
std::optional<std::string> checkNewPassword(std::string_view password) {
    // Blanks are judged on the trimmed text but length on the raw one, so " abc " passes with five
    // characters.
    if (trimmed(password).empty()) return std::string(kMsgPasswordBlank);
    if (characterCount(password) > kMaxPasswordChars) return std::string(kMsgPasswordTooLong);
    return checkText("密码", password);
}

}  // namespace

std::vector<OperatorRecord> listOperatorRecords(Database& db) {
    std::vector<OperatorRecord> out;
    Statement st =
        db.prepare("SELECT id, name, mm, " + flagColumns(", ", "") + " FROM czyxx ORDER BY id");
    while (st.step()) {
        // Flags start at column 3, after id, name and mm.
        OperatorRecord r{st.integer(0), st.text(1), !st.text(2).empty(), {}};
        for (int i = 0; i < kRightFlagCount; ++i) r.flags[i] = st.integer(3 + i) == 1;
        out.push_back(std::move(r));
    }
    return out;
}

std::optional<int> administratorId(Database& db) {
    // This takes the lowest id, not id 1: if row 1 is gone, the next operator is treated as
    // administrator.
    auto id = db.queryInt("SELECT id FROM czyxx ORDER BY id LIMIT 1");
    if (!id) return std::nullopt;
    return static_cast<int>(*id);
}

bool ensureAdministrator(Database& db) {
    Transaction tx(db);
    // On this path the transaction ends without commit, having written nothing.
    if (db.queryInt("SELECT count(*) FROM czyxx").value_or(0) > 0) return false;
    // Every right, as in a new account set: an administrator without the right
    // to grant rights could never repair the list again.
    std::string values;
    for (int i = 0; i < kRightFlagCount; ++i) values += ", 1";
    // The flag values are literal 1s, so the single placeholder binds only the name.
    db.execute("INSERT INTO czyxx(id, name, mm, " + flagColumns(", ", "") + ") VALUES (1, ?, ''" +
                   values + ")",
               kAdministratorName);
    tx.commit();
    return true;
}

std::optional<std::string> checkOperatorCount(std::int64_t rows) {
    // rows is the existing count; 10000000 existing rows still pass, and refusal starts at
    // 10000001.
    if (rows >= kOperatorRowLimit) return std::string(kMsgTooManyOperators);
    return std::nullopt;
}

DraftResult newOperatorDraft(Database& db) {
    if (auto refusal = checkOperatorCount(db.queryInt("SELECT count(*) FROM czyxx").value_or(0)))
        return {Outcome::failure(*refusal), std::nullopt};
    OperatorDraft d;
    // This id is only proposed: saveOperator computes max(id)+1 again for a new row and ignores
    // draft.id.
    d.id = static_cast<int>(db.queryInt("SELECT max(id) FROM czyxx").value_or(0) + 1);
    return {Outcome::success(), d};
}

DraftResult editOperatorDraft(Database& db, int id) {
    // An empty table gives nullopt, which equals no id, so nothing is refused here.
    if (administratorId(db) == id) return {Outcome::failure(kMsgAdminNoChange), std::nullopt};
    for (auto& r : listOperatorRecords(db)) {
        if (r.id != id) continue;
        // password stays nullopt so that saving without touching the field keeps the stored hash.
        OperatorDraft d{r.id, false, r.name, std::nullopt, r.flags, r.hasPassword};
        return {Outcome::success(), std::move(d)};
    }
    return {Outcome::failure(kMsgOperatorGone), std::nullopt};
}

Outcome saveOperator(Database& db, const OperatorDraft& draft, const Asker& ask,
                     std::string_view currentOperator) {
    // The name is checked and stored trimmed.
    const std::string name = trimmed(draft.name);
    if (name.empty()) return Outcome::failure(kMsgOperatorNameMissing);
    if (characterCount(name) > kMaxOperatorNameChars)
        return Outcome::failure(kMsgOperatorNameTooLong);
    if (auto bad = checkText("姓名", name)) return Outcome::failure(*bad);
    // Checked again here, so a draft for the administrator's id is refused whatever made it.
    if (!draft.isNew && administratorId(db) == draft.id) return Outcome::failure(kMsgAdminNoChange);
    std::optional<std::string> mm;  // nullopt = keep the stored value
    if (draft.password) {
        // An empty field means no password; blanks alone are refused
        // rather than silently stored as none.
        if (draft.password->empty()) {
            mm = std::string();
        } else {
            if (auto refusal = checkNewPassword(*draft.password)) return Outcome::failure(*refusal);
            // Hashing happens before the transaction, so a failure of the random source throws
            // before anything is written.
            mm = hashPassword(*draft.password);
        }
    }

    // An exact, bound comparison: a name holding % or _ must not match others.
    if (db.queryInt("SELECT count(*) FROM czyxx WHERE name = ?", name).value_or(0) > 0 &&
        !(ask && ask(Question{kMsgAskUpdateOperator, "操作确认", true})))
        return Outcome::failure({});

    // Reached only when the name is unused or the asker agreed; an absent asker counts as No.
    Transaction tx(db);
    if (draft.isNew) {
        // Returning here leaves the transaction uncommitted.
        if (auto refusal =
                checkOperatorCount(db.queryInt("SELECT count(*) FROM czyxx").value_or(0)))
            return Outcome::failure(*refusal);
        // Taken again inside the transaction: the list may have grown meanwhile.
        const std::int64_t id = db.queryInt("SELECT max(id) FROM czyxx").value_or(0) + 1;
        std::string placeholders;
        for (int i = 0; i < kRightFlagCount; ++i) placeholders += ", ?";
        Statement ins = db.prepare("INSERT INTO czyxx(id, name, mm, " + flagColumns(", ", "") +
                                   ") VALUES (?, ?, ?" + placeholders + ")");
        // For a new row, a password field left as nullopt stores empty mm, meaning no password.
        ins.bindAll(id, name, mm.value_or(std::string()));
        // Flag i binds placeholder 4+i, after id, name and mm.
        for (int i = 0; i < kRightFlagCount; ++i) ins.bind(4 + i, draft.flags[i] ? 1 : 0);
        ins.run();
    } else {
        // The row may have been deleted since the draft was made.
        if (!operatorExists(db, draft.id)) return Outcome::failure(kMsgOperatorGone);
        // coalesce(?, mm) keeps the stored password when the bound value is NULL, which is how a
        // nullopt mm leaves it alone.
        Statement up = db.prepare("UPDATE czyxx SET name = ?, mm = coalesce(?, mm), " +
                                  flagColumns(", ", " = ?") + " WHERE id = ?");
        up.bindAll(name, mm);
        for (int i = 0; i < kRightFlagCount; ++i) up.bind(3 + i, draft.flags[i] ? 1 : 0);
        // The flags fill placeholders 3 through 2+kRightFlagCount, so the id comes last.
        up.bind(3 + kRightFlagCount, draft.id);
        up.run();
    }
    tx.commit();
    // Logged only after the commit, under the trimmed name.
    appendOperationLog(db, currentOperator, kLogRightsChanged + name);
    return Outcome::success();
}

Outcome deleteOperator(Database& db, int id, const Asker& ask) {
    if (administratorId(db) == id) return Outcome::failure(kMsgAdminNoDelete);
    if (!operatorExists(db, id)) return Outcome::failure(kMsgOperatorGone);
    // No asker counts as No, which gives a failure without message.
    if (!(ask && ask(Question{kMsgAskDeleteOperator, kCaptionOperatorConfirm, false})))
        return Outcome::failure({});
    db.execute("DELETE FROM czyxx WHERE id = ?", id);
    return Outcome::success();
}

Outcome clearOperatorPassword(Database& db, int id, const Asker& ask) {
    if (administratorId(db) == id) return Outcome::failure(kMsgAdminKeepsPassword);
    if (!operatorExists(db, id)) return Outcome::failure(kMsgOperatorGone);
    if (!(ask && ask(Question{kMsgAskClearPassword, kCaptionOperatorConfirm, false})))
        return Outcome::failure({});
    db.execute("UPDATE czyxx SET mm = '' WHERE id = ?", id);
    return Outcome::success();
}

Outcome changeOwnPassword(Database& db, int operatorId, std::string_view operatorName,
                          const PasswordChange& change) {
    const auto stored = storedPassword(db, operatorId);
    // An unknown operator is reported as a wrong old password.
    if (!stored || !verifyPassword(change.oldPassword, *stored))
        return Outcome::failure(kMsgWrongOldPassword);
    if (change.newPassword != change.confirmation) return Outcome::failure(kMsgRepeatNewPassword);
    // Reached only after the confirmation matched, so old, new and confirmation are all empty
    // here.
    if (change.oldPassword.empty() && change.newPassword.empty()) return Outcome::success();
    // An empty new password skips the checks and clears the password, since hashPassword returns
    // empty text for it.
    if (!change.newPassword.empty())
        if (auto refusal = checkNewPassword(change.newPassword)) return Outcome::failure(*refusal);
    db.execute("UPDATE czyxx SET mm = ? WHERE id = ?", hashPassword(change.newPassword),
               operatorId);
    appendOperationLog(db, operatorName, kLogPasswordChanged);
    return Outcome::success(kMsgPasswordChanged);
}

}  // namespace chenglan
