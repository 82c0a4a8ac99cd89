// layout list | export | import | delete: the print window's list of layouts
// of one source, changed and written back the way the window does on closing.

#include <optional>

#include "cli/cli_context.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/report_store.h"
#include "core/ledgerdb/text_rules.h"
#include "core/shell/operators.h"

namespace chenglan::cli {
namespace {

// Implements the layout subcommands over one source's ReportList. openLayouts logs in and loads
// the list; the handlers find a layout by name, then change or export it, and save writes the
// whole list back to the database. Layouts bundles the login, the list and an error sink, so a
// failed import, export or save is reported to the sink under a tag and also raised as
// CommandFailed with the same text. Options are checked before login. list and export never save;
// import and delete save after their change.
constexpr const char* kMsgConfirmDelete = "确定要删除所选择的报表吗?    ";
constexpr const char* kMsgExported = "导出完毕!";
// Counted in characters by characterCount, not in bytes: a 50-character Chinese name passes even
// though it takes more than 50 bytes.
constexpr std::size_t kMaxSourceChars = 50;  // the width of report.form

std::string layoutHelp() {
    return "Usage (inside an account set: --set CODE --user NAME [--password P]):\n"
           "  layout list --source NAME                     the layouts, in print order\n"
           "  layout export --source NAME --name LAYOUT --out FILE.rep\n"
           "  layout import --source NAME FILE.rep          named after FILE up to its first .\n"
           "  layout delete --source NAME --name LAYOUT [--yes]\n"
           "The source is the window whose layouts they are, e.g. sjlog (上机日志) or kmzddy\n"
           "(科目字典), and the operator needs that window's right; any name of up to 50\n"
           "characters is taken, so a misspelt one simply shows no layouts. --name picks the\n"
           "first layout of that name. Only a layout with content can be exported. The ids\n"
           "are renumbered 1..n after every change. A layout is refused on import when a font\n"
           "size, margin or width is out of range, a text is no valid UTF-8 or the page leaves\n"
           "no room for a row. A pdf of a listing prints through the first layout of its source.\n";
}

std::string sourceOption(const Context& ctx) {
    const std::string source = ctx.args.require("source");
    // An empty --source is refused rather than loading a nameless source.
    if (source.empty()) throw UsageError("--source needs a name");
    if (characterCount(source) > kMaxSourceChars)
        throw UsageError("--source takes at most 50 characters");
    return source;
}

void noArgument(const Context& ctx) {
    const auto& words = ctx.args.positional();
    if (words.size() > 2) throw UsageError("unexpected argument " + quotedExcerpt(words[2]));
}

// The layouts of the source in the logged-in account set.
struct Layouts {
    // Holds the login, so the open database lives as long as the list that is loaded from it and
    // saved back into it.
    LoggedIn li;
    ReportList list;
    ErrorSink errors;

    // A linear search where the first match wins; a later layout with the same name cannot be
    // reached by name. No match throws CommandFailed.
    std::size_t find(const std::string& name) const {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list.at(i).name == name) return i;
        throw CommandFailed("报表不存在: " + name);
    }
    // The print window logs a failed step under its tag and stays open; here
    // the command fails with the same text.
    [[noreturn]] void fail(const std::string& tag, const std::exception& e) const {
        // The sink receives the tag prefixed to the message; the exception carries the message
        // alone.
        report(errors, tag + e.what());
        throw CommandFailed(e.what());
    }
    void save() {
        try {
            // The whole list is written back; any std::exception from the save becomes
            // CommandFailed through fail.
            list.save(li.set.db);
        } catch (const std::exception& e) {
            fail("Tprintform.FormClose--", e);
        }
    }
};

Layouts openLayouts(Context& ctx, const std::string& source) {
    LoggedIn li = openAndLogin(ctx);
    ErrorSink errors = ctx.errorSink(li.session.setName);
    ReportList list = ReportList::load(li.set.db, source);
    // The members are moved into the aggregate in declaration order: login, list, sink.
    return {std::move(li), std::move(list), std::move(errors)};
}

int list(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"source", "out"});
    noArgument(ctx);
    const std::string source = sourceOption(ctx);
    Layouts layouts = openLayouts(ctx, source);
    TextTable t{{{"id", true, CellKind::Integer}, {"name"}, {"has_content"}}, {}};
    // Each row shows the storedId, not the position i, and says whether the layout at i has
    // content.
    for (std::size_t i = 0; i < layouts.list.size(); ++i)
        t.rows.push_back({std::to_string(layouts.list.at(i).storedId), layouts.list.at(i).name,
                          layouts.list.hasContent(i) ? "yes" : "no"});
    emitListing(ctx, t, {"", "报表名称", {source}}, &layouts.li.set.db, layouts.li.set.entry.name);
    return 0;
}

int exportLayout(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"source", "name", "out"});
    noArgument(ctx);
    const std::string source = sourceOption(ctx);
    const std::string name = ctx.args.require("name");
    const std::string file = ctx.args.require("out");
    Layouts layouts = openLayouts(ctx, source);
    const std::size_t i = layouts.find(name);
    // Checked before any file is written, so a layout without content never creates the output
    // file.
    if (!layouts.list.hasContent(i)) throw CommandFailed("报表没有内容,不能导出: " + name);
    try {
        // Export leaves the list unchanged, so there is no save.
        layouts.list.exportLayoutFile(i, file);
    } catch (const std::exception& e) {
        layouts.fail("Tprintform.Button4Click--", e);
    }
    ctx.out << kMsgExported << '\n';
    return 0;
}

int importLayout(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"source"});
    const auto& words = ctx.args.positional();
    if (words.size() < 3) throw UsageError("layout import needs a layout file");
    if (words.size() > 3) throw UsageError("unexpected argument " + quotedExcerpt(words[3]));
    const std::string source = sourceOption(ctx);
    Layouts layouts = openLayouts(ctx, source);
    // i is always assigned before it is used, because fail is [[noreturn]].
    std::size_t i = 0;
    try {
        i = layouts.list.importLayoutFile(words[2]);
    } catch (const std::exception& e) {
        layouts.fail("Tprintform.Button3Click--", e);
    }
    // storedId is read only after the save, and the saved id is the one printed.
    layouts.save();
    ctx.out << layouts.list.at(i).storedId << '\n';
    return 0;
}

int deleteLayout(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"source", "name"});
    noArgument(ctx);
    const std::string source = sourceOption(ctx);
    const std::string name = ctx.args.require("name");
    Layouts layouts = openLayouts(ctx, source);
    const std::size_t i = layouts.find(name);
    // Asked only after find succeeds, so an unknown name fails without a question; a declined
    // answer throws before remove, and nothing is saved.
    if (!ctx.asker()({kMsgConfirmDelete, "", false})) throw CommandFailed(kMsgCancelled);
    layouts.list.remove(i);
    layouts.save();
    return 0;
}

}  // namespace

int layoutCommand(Context& ctx, const std::string& sub) {
    return runSubcommand(ctx, "layout", sub, layoutHelp(),
                         {{"list", list},
                          {"export", exportLayout},
                          {"import", importLayout},
                          {"delete", deleteLayout}});
}

}  // namespace chenglan::cli
