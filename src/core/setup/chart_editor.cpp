/*
 * Proposes, checks and saves chart accounts for the account editor. proposeSibling, proposeChild
 * and proposeLevel1 derive prefix, level, segment length, class and direction from the selected
 * account and the code structure. newAccountEdit and changeAccountEdit turn a proposal or stored
 * row into editor state, and saveAccount takes that state back. saveAccount normalises the texts
 * and validates everything before opening a transaction. Inside it, it writes iteminfo and the
 * current year's accountcount row. The operation log is appended only after the commit.
 */
#include "core/setup/chart_editor.h"

#include <algorithm>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/lookups.h"
#include "core/setup/chart_maintenance.h"
#include "core/setup/mnemonic.h"
#include "core/shell/field_text.h"
#include "core/shell/operation_log.h"

namespace chenglan {
namespace {

// Only space, tab, CR and LF count as blanks; an all-blank text gives an empty string.
std::string trimmed(std::string_view text) {
    constexpr std::string_view kBlank = " \t\r\n";
    const auto first = text.find_first_not_of(kBlank);
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(kBlank) - first + 1));
}

// A refusal carries the field to focus and no saved code, and it is marked as not saved.
SaveResult refuse(std::string message, EditorField field) {
    return {Outcome::failure(std::move(message)), field, {}, false};
}

// Under a cash or bank account a new account proposes the same marks.
void proposeCashMarks(AccountProposal& p, const std::optional<AccountRecord>& parent) {
    // With no parent, or a parent that is not cash or bank, the proposal is left unchanged.
    if (!parent || !parent->cashOrBank) return;
    p.cashOrBank = true;
    p.cashFlow = parent->cashFlow;
}

// The lengths and characters of the texts, as the editor's fields limit
// them. A text kept as stored passes: the standard chart itself carries
// mnemonics longer than the field allows.
std::optional<SaveResult> checkTexts(const AccountRecord& row,
                                     const std::optional<AccountRecord>& stored) {
    // The pointer-to-member lets one loop check each text field of the record.
    struct Text {
        std::string AccountRecord::*member;
        const char* caption;
        std::size_t maxChars;
        EditorField field;
    };
    const Text texts[] = {
        {&AccountRecord::name, "科目名称", kMaxAccountNameChars, EditorField::Name},
        {&AccountRecord::unit, "数量单位", kMaxUnitChars, EditorField::Unit},
        {&AccountRecord::mnemonic, "助记代码", kMnemonicLength, EditorField::Mnemonic},
        {&AccountRecord::currency, "外币币种", kMaxAccountCurrencyChars, EditorField::None},
    };
    for (const Text& t : texts) {
        // When adding there is no stored row, so every text is checked.
        if (stored && row.*t.member == *stored.*t.member) continue;
        if (auto bad = checkFieldText(t.caption, row.*t.member, t.maxChars))
            return refuse(*bad, t.field);
    }
    return std::nullopt;
}

// Only ASCII digits pass. An empty text would pass, but the length check runs first.
bool isDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Level of a stored account: by its code, else as recorded.
int levelOf(const ChartScope& scope, const AccountRecord& a) {
    // A code that fits the code structure gives a positive level; otherwise the recorded kmjc is
    // used.
    const int level = scope.codes.levelOf(a.code);
    return level > 0 ? level : a.level;
}

std::string prefixOf(const ChartScope& scope, const AccountRecord& a) {
    // A top-level account, marked by parent -1 or level 1, has an empty prefix; otherwise the
    // prefix is its parent code by the code structure.
    return a.parent == -1 || levelOf(scope, a) <= 1 ? std::string() : scope.codes.parentOf(a.code);
}

// Every field but name and mnemonic, which stay editable on a used account.
bool sameFlags(AccountRecord a, AccountRecord b) {
    // The parameters are copies, so overwriting name and mnemonic only makes the comparison ignore
    // them.
    a.name = b.name;
    a.mnemonic = b.mnemonic;
    return a == b;
}

// The value order must match the column list position for position.
void insertAccount(Database& db, const AccountRecord& a) {
    db.execute(
        "INSERT INTO iteminfo(itembm, itemmc, id, parent, zl, jhd, kmjc, bmhs, xmhs, khhs, tjhs, "
        "wbhs, wbmc, xjyh, xjll, gdzc, ljzj, grwl, dwwl, shortmc, yl1, yl4) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        a.code, a.name, a.id, a.parent, a.accountClass, a.direction, a.level, a.department,
        a.project, a.partner, a.statistics, a.foreignCurrency, a.currency, a.cashOrBank, a.cashFlow,
        a.fixedAsset, a.depreciation, a.oldPersonal, a.oldUnit, a.mnemonic, a.unit, a.quantity);
}

// Code, id, parent, class, level and the four carried flags are not written, so they stay as
// stored.
void updateAccount(Database& db, const AccountRecord& a) {
    db.execute(
        "UPDATE iteminfo SET itemmc = ?, jhd = ?, bmhs = ?, xmhs = ?, khhs = ?, tjhs = ?, "
        "wbhs = ?, wbmc = ?, xjyh = ?, xjll = ?, shortmc = ?, yl1 = ?, yl4 = ? WHERE itembm = ?",
        a.name, a.direction, a.department, a.project, a.partner, a.statistics, a.foreignCurrency,
        a.currency, a.cashOrBank, a.cashFlow, a.mnemonic, a.unit, a.quantity, a.code);
}

// The current year's row carries the account's quantity mark; a missing row
// (an account of an older chart) is added.
void writeYearRow(Database& db, int year, const AccountRecord& a) {
    // changes() reports the rows touched by this UPDATE, so zero means the year has no row for the
    // code.
    db.execute("UPDATE accountcount SET yl4 = ?3 WHERE kjnf = ?1 AND itembm = ?2", year, a.code,
               a.quantity);
    if (db.changes() == 0)
        db.execute("INSERT INTO accountcount(kjnf, itembm, yl4) VALUES (?, ?, ?)", year, a.code,
                   a.quantity);
}

}  // namespace

// A sibling shares the selected account's prefix and level; an empty prefix forces level 1 and
// parent -1. The clamp keeps the segment lookup in range when the recorded level is out of range.
std::optional<AccountProposal> proposeSibling(ChartScope& scope, std::string_view selectedCode) {
    const auto selected = readAccount(scope.db, selectedCode);
    if (!selected) return std::nullopt;
    AccountProposal p;
    p.level = levelOf(scope, *selected);
    p.prefix = prefixOf(scope, *selected);
    if (p.prefix.empty()) p.level = 1;
    p.segmentLength = scope.codes.segment(std::clamp(p.level, 1, CodeStructure::kLevels));
    p.parentId = p.level == 1 ? -1 : selected->parent;
    p.accountClass = selected->accountClass;
    p.direction = selected->direction;
    p.suggestedSegment =
        proposeChildSegment(scope.db, p.prefix, p.level, p.segmentLength, scope.errorLog);
    if (!p.prefix.empty()) proposeCashMarks(p, readAccount(scope.db, p.prefix));
    return p;
}

// A missing account or one already at the deepest level is refused. A used account returns
// needsSplit with no proposal.
ChildProposal proposeChild(ChartScope& scope, std::string_view selectedCode) {
    ChildProposal r;
    const auto selected = readAccount(scope.db, selectedCode);
    if (!selected) {
        r.outcome = Outcome::failure(kMsgChartNoAccount);
        return r;
    }
    const int level = levelOf(scope, *selected);
    if (level >= CodeStructure::kLevels) {
        r.outcome = Outcome::failure(kMsgSixLevelsAtMost);
        return r;
    }
    if (isAccountUsed(scope.db, selected->code)) {
        r.needsSplit = true;
        return r;
    }
    AccountProposal p;
    p.prefix = selected->code;
    p.level = level + 1;
    p.segmentLength = scope.codes.segment(p.level);
    p.parentId = selected->id;
    p.accountClass = selected->accountClass;
    p.direction = selected->direction;
    p.suggestedSegment =
        proposeChildSegment(scope.db, p.prefix, p.level, p.segmentLength, scope.errorLog);
    proposeCashMarks(p, selected);
    r.proposal = std::move(p);
    return r;
}

// No database read: only the first segment's length, the class and the direction are filled in.
AccountProposal proposeLevel1(const ChartScope& scope, int accountClass, int direction) {
    AccountProposal p;
    p.segmentLength = scope.codes.segment(1);
    p.accountClass = accountClass;
    p.direction = direction;
    return p;
}

AccountEdit newAccountEdit(const AccountProposal& proposal) {
    AccountEdit e;
    e.mode = EditorMode::Add;
    e.prefix = proposal.prefix;
    e.segment = proposal.suggestedSegment;
    e.account.parent = proposal.parentId;
    e.account.accountClass = proposal.accountClass;
    e.account.direction = proposal.direction;
    e.account.level = proposal.level;
    e.account.cashOrBank = proposal.cashOrBank;
    e.account.cashFlow = proposal.cashFlow;
    return e;
}

AccountEdit changeAccountEdit(const ChartScope& scope, const AccountRecord& account) {
    AccountEdit e;
    e.mode = EditorMode::Change;
    e.prefix = prefixOf(scope, account);
    // Example: code "100101" with prefix "1001" gives segment "01". The min keeps substr in range
    // if the prefix is longer than the code.
    e.segment = account.code.substr(std::min(e.prefix.size(), account.code.size()));
    e.account = account;
    return e;
}

std::string openingMoveQuestion(std::string_view parentCode, std::string_view childCode) {
    return "科目" + std::string(parentCode) +
           "已有期初数据,增加下级科目后,其期初数据将转入下级科目" + std::string(childCode) +
           "。\r确定增加下级科目吗?";
}

// When changing, the edit's code, tree position and carried flags are replaced by the stored ones.
// Only the texts, direction and marks can differ from the stored row.
SaveResult saveAccount(ChartScope& scope, const AccountEdit& edit, const Asker& ask) {
    Database& db = scope.db;
    const bool adding = edit.mode == EditorMode::Add;
    AccountRecord row = edit.account;
    // Name and unit are trimmed but the mnemonic is not, and the currency is cleared whenever
    // foreign currency is off.
    row.name = trimmed(row.name);
    row.unit = trimmed(row.unit);
    if (!row.foreignCurrency) row.currency.clear();
    std::string prefix = edit.prefix;
    std::string segment = trimmed(edit.segment);
    try {
        std::optional<AccountRecord> stored;
        if (!adding) {
            stored = readAccount(db, edit.account.code);
            if (!stored) return refuse(kMsgChartNoAccount, EditorField::Code);
            // The code and the tree position of an account never change here.
            row.code = stored->code;
            row.id = stored->id;
            row.parent = stored->parent;
            row.accountClass = stored->accountClass;
            row.level = stored->level;
            row.fixedAsset = stored->fixedAsset;
            row.depreciation = stored->depreciation;
            row.oldPersonal = stored->oldPersonal;
            row.oldUnit = stored->oldUnit;
            prefix = prefixOf(scope, *stored);
            segment = stored->code.substr(std::min(prefix.size(), stored->code.size()));
            // An unchanged row succeeds with saved false, so nothing is written or logged.
            if (row == *stored) return {Outcome::success(), EditorField::None, row.code, false};
            // Flag changes are refused on a used account or one with sub-accounts, while name and
            // mnemonic stay editable.
            if (!sameFlags(row, *stored) &&
                (isAccountUsed(db, row.code) || hasSubAccounts(db, row.code)))
                return refuse(kMsgOnlyNameMayChange, EditorField::None);
        }
        const int level = adding ? row.level : levelOf(scope, *stored);
        // The segment length is counted in characters. For example, with a segment length of 2,
        // "01" passes and "1" fails.
        if (level < 1 || level > CodeStructure::kLevels ||
            characterCount(segment) != static_cast<std::size_t>(scope.codes.segment(level)))
            return refuse(kMsgSegmentLength, EditorField::Segment);
        if (!isDigits(segment)) return refuse(kMsgSegmentDigits, EditorField::Segment);
        if (row.name.empty()) return refuse(kMsgEnterAccountName, EditorField::Name);
        if (row.quantity && row.unit.empty()) return refuse(kMsgEnterUnit, EditorField::Unit);
        if (auto bad = checkTexts(row, stored)) return *bad;
        // A currency other than the stored one must be in the currency list.
        if (row.foreignCurrency && (adding || row.currency != stored->currency)) {
            if (row.currency.empty()) return refuse(kMsgCurrencyMissing, EditorField::None);
            if (!db.queryInt("SELECT 1 FROM moneyhl WHERE name = ?1 LIMIT 1", row.currency))
                return refuse(kMsgCurrencyUnknown, EditorField::None);
        }

        const std::string code = prefix + segment;
        const std::string self = adding ? std::string() : row.code;
        // When changing, self excludes the account's own row from the duplicate checks.
        if (!row.mnemonic.empty() &&
            db.queryInt("SELECT 1 FROM iteminfo WHERE shortmc = ?1 AND itembm <> ?2 LIMIT 1",
                        row.mnemonic, self))
            return refuse(kMsgMnemonicUsed, EditorField::Mnemonic);
        // The name may not repeat among other accounts whose code contains the prefix anywhere,
        // not only at its start.
        if (db.queryInt("SELECT 1 FROM iteminfo WHERE itemmc = ?1 AND instr(itembm, ?2) > 0 "
                        "AND itembm <> ?3 LIMIT 1",
                        row.name, prefix, self))
            return refuse(kMsgAccountNameUsed, EditorField::Name);
        // Only a new account's code is checked; a changed account keeps its code.
        if (adding && db.queryInt("SELECT 1 FROM iteminfo WHERE itembm = ?1", code))
            return refuse(kMsgAccountCodeUsed, EditorField::Segment);
        // The first child takes over its parent's figures, which would else
        // stay on an account whose openings are only summed from now on.
        const bool takeOverFigures =
            adding && !prefix.empty() && !hasSubAccounts(db, prefix) && hasYearFigures(db, prefix);
        if (takeOverFigures &&
            !(ask && ask({openingMoveQuestion(prefix, code), kChartCaption, false})))
            return refuse({}, EditorField::None);

        // Every check ran before this point, so the transaction only holds the writes and is
        // committed after all of them.
        Transaction tx(db);
        if (adding) {
            row.code = code;
            row.level = level;
            std::optional<std::int64_t> maxId;
            try {
                // A failure to read the highest id is logged and refused separately. An empty
                // chart gives id 1.
                maxId = db.queryInt("SELECT max(id) FROM iteminfo");
            } catch (const DbError& e) {
                report(scope.errorLog, std::string("zw_kmzd1pas.savedata:") + e.what());
                return refuse(kMsgMaxIdFailed, EditorField::None);
            }
            row.id = static_cast<int>(maxId.value_or(0)) + 1;
            insertAccount(db, row);
            if (takeOverFigures) {
                // The child receives the parent's year rows, then the child's own quantity mark is
                // set on every year it now has.
                copyYearRows(db, prefix, row.code);
                db.execute("UPDATE accountcount SET yl4 = ?2 WHERE itembm = ?1", row.code,
                           row.quantity);
            }
        } else {
            updateAccount(db, row);
        }
        // Runs for both adding and changing, so the current year always has a row carrying the
        // quantity mark.
        writeYearRow(db, scope.year, row);
        tx.commit();
    } catch (const std::exception& e) {
        report(scope.errorLog, std::string("zw_kmzd1pas.savedata:") + e.what());
        return {
            Outcome::failure(kChartCommitFailed + chartErrorText(e)), EditorField::None, {}, false};
    }
    // Logged only after a successful commit, under the saved code.
    appendOperationLog(db, scope.operatorName, kChartLogPrefix + row.code);
    return {Outcome::success(), EditorField::None, row.code, true};
}

}  // namespace chenglan
