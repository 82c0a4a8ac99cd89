// aux list | add | update | delete | export | import: the four code
// dictionaries (departments, projects, business partners, statistics codes).

#include "cli/cli_context.h"
#include "core/auxiliary/dictionary_store.h"
#include "core/auxiliary/dictionary_transfer.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/text_rules.h"

namespace chenglan::cli {
namespace {

// Help text passed to runSubcommand together with the subcommand table. Beyond option presence and
// non-empty code and file text, none of the rules it lists are checked in this file; they are left
// to the dictionary store calls.
std::string auxHelp() {
    return "Usage (inside an account set: --set CODE --user NAME [--password P]):\n"
           "  aux list --dim D                     the codes in code order (--format "
           "table|csv|json)\n"
           "  aux add --dim D --code C --name N    a new code; prints it\n"
           "  aux add --dim D --parent P --segment S --name N   a new code below P\n"
           "  aux update --dim D --code C [--new-code X] [--name N]\n"
           "  aux delete --dim D --code C [--yes]\n"
           "  aux export --dim D --file F          the dictionary file: tab-separated, GBK\n"
           "  aux import --dim D --file F [--yes]  replace the dictionary by the file\n"
           "D is dept (部门), project (项目), partner (往来单位) or stat (统计).\n"
           "Departments, partners and statistics codes are trees: a code is made of\n"
           "2-character segments, one per level, at most 3 levels (\"01\", \"0103\",\n"
           "\"010305\"); a new code's parent must exist. Projects are a flat list of codes\n"
           "of at most 4 characters. Codes are letters and digits only.\n"
           "A code that voucher lines, openings, employees, wage rows, wage allocations,\n"
           "asset cards or depreciation records use cannot be changed or deleted; its\n"
           "name can. A code with sub-codes cannot be deleted; a code on voucher lines\n"
           "gets no sub-codes.\n"
           "Import (trees only) is refused once any voucher exists; it checks the whole\n"
           "file first (segments, levels, unique codes and ids, every parent present, the\n"
           "codes in use kept) and replaces the table in one go, or changes nothing.\n"
           "Each needs the right of the dimension's window (部门编码维护, 项目编码维护,\n"
           "往来单位编码, 统计编码维护).\n"
           "The openings and the ledgers: aux opening --help / aux ledger --help\n";
}

// Reads --dim and maps it through dimensionByKey. A missing option and an unknown key each throw a
// UsageError, the latter quoting an excerpt of what was typed, so a misspelt key fails instead of
// falling back to some default.
Dimension dimensionOption(const Context& ctx) {
    const auto key = ctx.args.option("dim");
    if (!key) throw UsageError("aux needs --dim dept|project|partner|stat");
    const auto d = dimensionByKey(*key);
    if (!d)
        throw UsageError("--dim takes dept, project, partner or stat, not " + quotedExcerpt(*key));
    return *d;
}

// Only the first two positional words are allowed (the command and the subcommand that reached
// here), so "aux list extra" fails with the third word quoted.
void noArgument(const Context& ctx) {
    const auto& words = ctx.args.positional();
    if (words.size() > 2) throw UsageError("unexpected argument " + quotedExcerpt(words[2]));
}

// Checks the options and the dimension before anything is opened.
Dimension prepare(Context& ctx, std::set<std::string> known) {
    // The set is taken by value, so adding "dim" here gives every subcommand the shared option
    // without touching the caller's literal.
    known.insert("dim");
    rejectUnknownInSet(ctx.args, std::move(known));
    noArgument(ctx);
    return dimensionOption(ctx);
}

// The option must be present, and text that trims to nothing (e.g. --code "  ") is rejected. The
// untrimmed value is what gets returned and used.
std::string requireText(const Context& ctx, const std::string& option) {
    const std::string value = ctx.args.require(option);
    if (trimmedText(value).empty()) throw UsageError("--" + option + " is empty");
    return value;
}

// Forwards only the outcome. Callers print r.code after this returns, so the code is printed only
// when ctx.check lets the outcome pass.
void checkSaved(Context& ctx, const DictionarySave& r) {
    ctx.check(r.outcome);
}

// Builds the code and name columns with fields taken from the dimension's table and name column.
// Tree dimensions also get id, parent and leaf columns, and each row is filled in the same order
// as those columns.
int list(Context& ctx) {
    const Dimension d = prepare(ctx, {"out"});
    const DimensionInfo& info = dimensionInfo(d);
    const DictionaryTexts& texts = dictionaryTexts(d);
    LoggedIn li = openAndLogin(ctx);
    TextTable t{{{.name = "code", .field = std::string(info.table)},
                 {.name = "name", .field = std::string(info.nameColumn)}},
                {}};
    if (info.tree) {
        t.columns.push_back({.name = "id", .kind = CellKind::Integer});
        t.columns.push_back({.name = "parent", .kind = CellKind::Integer});
        t.columns.push_back({.name = "leaf"});
    }
    for (const AuxCode& c : loadAuxCodes(li.set.db, d)) {
        std::vector<std::string> row{c.code, c.name};
        if (info.tree) {
            row.push_back(std::to_string(c.id));
            row.push_back(std::to_string(c.parent));
            row.push_back(c.leaf ? "yes" : "no");
        }
        t.rows.push_back(std::move(row));
    }
    emitListing(ctx, t, {"", std::string(texts.windowTitle), {}}, &li.set.db, li.set.entry.name);
    return 0;
}

// Accepts either a full --code, whose parent prefix comes from parentCodeOf, or --parent plus
// --segment. For example, --parent 01 --segment 03 gives prefix "01" and AddChild mode, while
// --segment 05 alone gives an empty prefix and AddSibling at the top level.
int addTree(Context& ctx, Dimension d, Database& db) {
    const auto code = ctx.args.option("code");
    const auto parent = ctx.args.option("parent");
    const auto segment = ctx.args.option("segment");
    // --parent without --segment passes this check but fails the next one. --segment without
    // --parent is allowed and means a top-level code.
    if (code && (parent || segment)) throw UsageError("give --code, or --parent and --segment");
    if (!code && !segment) throw UsageError("aux add needs --code, or --parent and --segment");
    const std::string prefix = code ? parentCodeOf(*code) : parent.value_or("");
    // The prefix is looked up before startTreeEdit, so a missing parent is reported as
    // kMsgParentGone followed by the prefix rather than through the edit's outcome.
    if (!prefix.empty() && !findAuxCode(db, d, prefix))
        throw CommandFailed(std::string(kMsgParentGone) + " " + prefix);
    const TreeEditStart start = startTreeEdit(
        db, d, prefix.empty() ? TreeEditMode::AddSibling : TreeEditMode::AddChild, prefix);
    ctx.check(start.outcome);
    // Copies the prepared edit so segment and name can be filled in before saving.
    TreeEdit edit = *start.edit;
    // With --code, the segment is whatever follows the parent prefix, so the prefix length decides
    // where the code is split.
    edit.segment = code ? code->substr(prefix.size()) : *segment;
    edit.name = ctx.args.require("name");
    const DictionarySave r = saveTreeEdit(db, d, edit);
    checkSaved(ctx, r);
    ctx.out << r.code << '\n';
    return 0;
}

int add(Context& ctx) {
    const Dimension d = prepare(ctx, {"code", "parent", "segment", "name"});
    // Checked before the database is opened, so a missing --name fails without logging in.
    ctx.args.require("name");
    if (!dimensionInfo(d).tree && (ctx.args.option("parent") || ctx.args.option("segment")))
        throw UsageError("projects have no levels: give --code");
    LoggedIn li = openAndLogin(ctx);
    if (dimensionInfo(d).tree) return addTree(ctx, d, li.set.db);
    // Passing std::nullopt as the first field, where update passes the existing code, makes this a
    // new project.
    const DictionarySave r =
        saveProject(li.set.db, {std::nullopt, requireText(ctx, "code"), ctx.args.require("name")});
    checkSaved(ctx, r);
    ctx.out << r.code << '\n';
    return 0;
}

// At least one of --new-code and --name is needed. The existing row is loaded first, so a missing
// code fails with kMsgCodeGone and an unchanged project name can be carried over.
int update(Context& ctx) {
    const Dimension d = prepare(ctx, {"code", "new-code", "name"});
    const std::string code = requireText(ctx, "code");
    const auto newCode = ctx.args.option("new-code");
    const auto name = ctx.args.option("name");
    if (!newCode && !name) throw UsageError("aux update needs --new-code or --name");
    LoggedIn li = openAndLogin(ctx);
    Database& db = li.set.db;
    const auto row = findAuxCode(db, d, code);
    if (!row) throw CommandFailed(std::string(kMsgCodeGone) + " " + code);
    DictionarySave r;
    if (!dimensionInfo(d).tree) {
        // An option left out keeps its current value. For example, --code P1 --new-code P2 renames
        // the code and keeps row->name.
        r = saveProject(db, {code, newCode.value_or(code), name.value_or(row->name)});
    } else {
        const TreeEditStart start = startTreeEdit(db, d, TreeEditMode::Modify, code);
        ctx.check(start.outcome);
        TreeEdit edit = *start.edit;
        if (newCode) {
            // A new code stays below the same parent: only its last segment changes.
            if (!newCode->starts_with(edit.prefix) || newCode->size() <= edit.prefix.size())
                throw CommandFailed("新编码须与原编码同属上级编码" + edit.prefix);
            edit.segment = newCode->substr(edit.prefix.size());
        }
        // Without --name, the name already in the edit from startTreeEdit is kept.
        if (name) edit.name = *name;
        r = saveTreeEdit(db, d, edit);
    }
    checkSaved(ctx, r);
    ctx.out << r.code << '\n';
    return 0;
}

int remove(Context& ctx) {
    const Dimension d = prepare(ctx, {"code"});
    const std::string code = requireText(ctx, "code");
    LoggedIn li = openAndLogin(ctx);
    // Confirmation goes through ctx.asker(), and the answer-aware result is checked with
    // checkAnswered; nothing is printed on success.
    checkAnswered(ctx, deleteAuxCode(li.set.db, d, code, ctx.asker()));
    return 0;
}

int exportFile(Context& ctx) {
    const Dimension d = prepare(ctx, {"file"});
    const std::string file = requireText(ctx, "file");
    LoggedIn li = openAndLogin(ctx);
    // Problems are reported through the error sink tagged with the account set's name. After the
    // check, the outcome's message is printed through terminalText.
    const Outcome r = exportDictionary(li.set.db, d, file, ctx.errorSink(li.set.entry.name));
    ctx.check(r);
    ctx.out << terminalText(r.message) << '\n';
    return 0;
}

int importFile(Context& ctx) {
    const Dimension d = prepare(ctx, {"file"});
    const std::filesystem::path file = requireText(ctx, "file");
    LoggedIn li = openAndLogin(ctx);
    // The file chooser is a lambda that always returns the --file path, so the import asks for no
    // file. Confirmation still goes through ctx.asker().
    const Outcome r = importDictionary(
        li.set.db, d, ctx.asker(), [&] { return std::optional(file); },
        ctx.errorSink(li.set.entry.name));
    checkAnswered(ctx, r);
    ctx.out << terminalText(r.message) << '\n';
    return 0;
}

}  // namespace

// Maps each subcommand word to its handler; the word "delete" runs remove.
int auxDictionaryCommand(Context& ctx, const std::string& sub) {
    return runSubcommand(ctx, "aux", sub, auxHelp(),
                         {{"list", list},
                          {"add", add},
                          {"update", update},
                          {"delete", remove},
                          {"export", exportFile},
                          {"import", importFile}});
}

}  // namespace chenglan::cli
