// settings show|set|slots|import-chart|import-phrases: the settings window
// "系统工具"; set info|options|relength: the window "帐套基本信息".

#include "cli/cli_context.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/text_rules.h"
#include "core/periodend/code_relength_statements.h"
#include "core/setup/code_relength.h"
#include "core/setup/set_import.h"
#include "core/shell/ini_file.h"
#include "core/shell/set_info_options.h"
#include "core/shell/settings_keys.h"
#include "core/shell/settings_slots.h"

namespace chenglan::cli {
namespace {

// Implements the settings subcommands and the set info, options and relength subcommands, all run
// inside a logged-in account set. settingsCommand and setInfoCommand map subcommand names to
// handlers through runSubcommand. Each handler first rejects unknown options and extra words, then
// calls openAndLogin and passes the returned set database, entry and session to the core
// functions. Listings go out through emitListing or render, and outcomes through ctx.check or
// checkAnswered.
std::string settingsHelp() {
    return "Usage (inside an account set: --set CODE --user NAME [--password P]):\n"
           "  settings show                    every key of the settings window with its value\n"
           "  settings set KEY VALUE           one key, checked as the window checks it: a\n"
           "                                   choice by its number or caption, Countxsw as\n"
           "                                   0 to 4 decimals, AutoBakSet 1 to 99 days\n"
           "  settings slots                   the automatic-backup slots of the set\n"
           "  settings import-chart --from CODE [--yes]    the chart of another set\n"
           "  settings import-phrases --from CODE [--yes]  the summary phrases of another set\n"
           "Each import first copies the set to data/Bak/CODE-6.bak (chart) or -7.bak\n"
           "(phrases). The chart import needs the right of 科目字典维护 and a set without\n"
           "vouchers whose code lengths equal the source's; the phrase import needs the\n"
           "right of 凭证摘要. The chart import keeps the openings of the detail accounts\n"
           "that stay detail accounts on the same side; its question names the others.\n";
}

std::string setInfoHelp() {
    return "Usage (inside an account set: --set CODE --user NAME [--password P]):\n"
           "  set info                         the account-set information and options\n"
           "  set options [--same-reviewer yes|no] [--edit-others yes|no]\n"
           "              [--post-unreviewed yes|no]   the first two: administrator only\n"
           "  set relength --level K --length N (--fill T --side front|back | --cut front|back)\n"
           "              [--yes]              the number of digits of code level K\n"
           "A longer level takes the digits T in front of or behind its segment; a shorter\n"
           "one loses digits in front or behind. Every stored account code follows in one\n"
           "transaction; the change is refused when two codes would become one. Statement\n"
           "workbooks are not rewritten: the statements that use changed codes are listed.\n"
           "set relength needs the right of 科目字典维护.\n";
}

// expected counts the command and subcommand words too, so 2 means nothing may follow "settings
// show". The first extra word is named in the error.
void noMoreWords(const Context& ctx, std::size_t expected) {
    const auto& words = ctx.args.positional();
    if (words.size() > expected)
        throw UsageError("unexpected argument " + quotedExcerpt(words[expected]));
}

int show(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"out"});
    noMoreWords(ctx, 2);
    LoggedIn li = openAndLogin(ctx);
    // Values are read from the home's configuration file. The set's database and name are passed
    // to emitListing only.
    const IniFile ini = IniFile::load(ctx.home.configFile());
    TextTable t{{{"page"}, {"key"}, {"caption"}, {"value"}}, {}};
    for (const SettingKey& k : settingKeys())
        t.rows.push_back({std::string(k.page), std::string(k.key), std::string(k.caption),
                          shownSettingValue(k, ini)});
    emitListing(ctx, t, {"", "系统设置", {}}, &li.set.db, li.set.entry.name);
    return 0;
}

int set(Context& ctx) {
    rejectUnknownInSet(ctx.args, {});
    const auto& words = ctx.args.positional();
    // The command must be exactly settings set KEY VALUE. The key is checked against the known
    // setting keys before the set is opened, so an unknown key fails early.
    if (words.size() != 4) throw UsageError("settings set needs KEY and VALUE");
    if (!findSettingKey(words[2])) throw UsageError("unknown setting " + quotedExcerpt(words[2]));
    // The login result is not kept; the login must succeed before saving. The value itself is
    // judged by saveSettingValues, whose outcome goes through ctx.check.
    openAndLogin(ctx);
    const Outcome o = saveSettingValues(ctx.home, {{words[2], words[3]}});
    ctx.check(o);
    ctx.err << terminalText(o.message) << '\n';
    return 0;
}

int slots(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"out"});
    noMoreWords(ctx, 2);
    LoggedIn li = openAndLogin(ctx);
    TextTable t{{{.name = "file", .field = "备份文件名"}, {.name = "time", .field = "备份时间"}},
                {}};
    // The slots are listed for the open set's code, one row of file name and time per slot.
    for (const BackupSlot& s : listBackupSlots(li.set.db, li.set.entry.code))
        t.rows.push_back({s.fileName, s.time});
    emitListing(ctx, t, {"", "自动备份信息", {}}, &li.set.db, li.set.entry.name);
    return 0;
}

int importFrom(Context& ctx, bool chart) {
    rejectUnknownInSet(ctx.args, {"from"});
    noMoreWords(ctx, 2);
    const std::string from = ctx.args.require("from");
    LoggedIn li = openAndLogin(ctx);
    std::optional<AccountSetEntry> source;
    // The source must appear among importSources for the current set's code. If two entries share
    // the code, the later one replaces the earlier.
    for (const AccountSetEntry& e : importSources(ctx.home, li.set.entry.code))
        if (e.code == from) source = e;
    // The refusal has one message when --from names the current set. Any other code not found gets
    // the not-in-list message with the code appended.
    if (!source)
        throw CommandFailed(from == li.set.entry.code ? "不能从当前帐套导入"
                                                      : "帐套列表中没有来源帐套" + from);
    // The key comes from a fresh AccountSets over the same home, built without an error sink.
    SetImportScope scope{li.set.db, ctx.home, AccountSets(ctx.home).key(), li.session,
                         ctx.errorSink(li.set.entry.name)};
    // chart chooses the chart import, otherwise the summary-phrase import. Both ask for
    // confirmation through ctx.asker().
    const Outcome o = chart ? importChartFromSet(scope, *source, ctx.asker())
                            : importPhrasesFromSet(scope, *source, ctx.asker());
    checkAnswered(ctx, o);
    ctx.out << terminalText(o.message) << '\n';
    return 0;
}

int info(Context& ctx) {
    rejectUnknownInSet(ctx.args, {});
    noMoreWords(ctx, 2);
    LoggedIn li = openAndLogin(ctx);
    const AccountSetInfo stored = readAccountSetInfo(li.set.db);
    TextTable t{{{"field"}, {"value"}}, {}};
    // The stored information lines come first, followed by the three options as yes/no rows. The
    // table is rendered straight in ctx.format rather than through emitListing.
    for (const auto& [caption, value] : setInfoLines(li.set.entry.code, li.set.entry.name, stored))
        t.rows.push_back({caption, value});
    auto yesNo = [](bool b) { return std::string(b ? "yes" : "no"); };
    t.rows.push_back({"same-reviewer", yesNo(stored.sameReviewerAllowed)});
    t.rows.push_back({"edit-others", yesNo(stored.editOthersAllowed)});
    t.rows.push_back({"post-unreviewed", yesNo(stored.postUnreviewedAllowed)});
    render(ctx.out, t, ctx.format);
    return 0;
}

int options(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"same-reviewer", "edit-others", "post-unreviewed"});
    noMoreWords(ctx, 2);
    const auto same = ctx.args.yesNoOption("same-reviewer");
    const auto others = ctx.args.yesNoOption("edit-others");
    const auto unreviewed = ctx.args.yesNoOption("post-unreviewed");
    // At least one option must be given, and this is checked before login.
    if (!same && !others && !unreviewed)
        throw UsageError("set options needs --same-reviewer, --edit-others or --post-unreviewed");
    LoggedIn li = openAndLogin(ctx);
    // Starts from the stored options so any option not given keeps its stored value. For example,
    // only --edit-others no changes editOthersAllowed and saves the other two unchanged.
    SetOptions wanted = optionsOf(readAccountSetInfo(li.set.db));
    if (same) wanted.sameReviewerAllowed = *same;
    if (others) wanted.editOthersAllowed = *others;
    if (unreviewed) wanted.postUnreviewedAllowed = *unreviewed;
    ctx.check(saveSetOptions(li.set.db, li.session, wanted));
    return 0;
}

// Checks --level 1..6 and --length 1..9, then picks the method from --cut, --fill and --side.
// Whether that method suits a longer or shorter level is checked later, against the current
// length.
RelengthRequest relengthRequest(const Context& ctx) {
    RelengthRequest r;
    const auto level = ctx.args.intOption("level");
    const auto length = ctx.args.intOption("length");
    if (!level || *level < 1 || *level > 6) throw UsageError("--level takes 1 to 6");
    if (!length || *length < 1 || *length > 9) throw UsageError("--length takes 1 to 9");
    r.level = *level;
    r.newLength = *length;
    const auto fill = ctx.args.option("fill");
    const auto side = ctx.args.option("side");
    const auto cut = ctx.args.option("cut");
    auto frontBack = [](const std::optional<std::string>& v, const char* option) {
        // An empty optional is unequal to both words, so a missing value is refused like any other
        // word.
        if (v != "front" && v != "back")
            throw UsageError(std::string("--") + option + " takes front or back");
        return *v == "front";
    };
    if (cut) {
        if (fill || side) throw UsageError("--cut goes without --fill and --side");
        r.method = frontBack(cut, "cut") ? RelengthMethod::CutFront : RelengthMethod::CutBack;
    } else if (fill || side) {
        if (!fill) throw UsageError("--side goes with --fill");
        r.fill = *fill;
        r.method = frontBack(side.value_or("front"), "side") ? RelengthMethod::FillFront
                                                             : RelengthMethod::FillBack;
    } else {
        r.method = RelengthMethod::CutFront;  // the current length: nothing to choose
    }
    return r;
}

int relength(Context& ctx) {
    rejectUnknownInSet(ctx.args, {"level", "length", "fill", "side", "cut"});
    noMoreWords(ctx, 2);
    const RelengthRequest request = relengthRequest(ctx);
    LoggedIn li = openAndLogin(ctx);
    // current is the level's present digit count. If it is 3, --length 4 needs a fill method and
    // --length 2 needs a cut method. --length 3 passes with any method, including the default
    // CutFront.
    const int current = li.session.info.codes().segment(request.level);
    if (request.newLength > current && request.method != RelengthMethod::FillFront &&
        request.method != RelengthMethod::FillBack)
        throw UsageError("a longer level needs --fill T [--side front|back]");
    if (request.newLength < current && request.method != RelengthMethod::CutFront &&
        request.method != RelengthMethod::CutBack)
        throw UsageError("a shorter level needs --cut front|back");
    RelengthScope scope{li.set.db, li.session, ctx.errorSink(li.set.entry.name),
                        statementScan(li.set.db, ctx.home.folder())};
    // Progress lines such as "[2/5] text" go to ctx.err, which keeps ctx.out for the final
    // message. The lambda holds ctx by reference and is used while changeCodeLength runs.
    scope.progress = [&ctx](int step, int steps, const std::string& what) {
        ctx.err << '[' << step << '/' << steps << "] " << what << '\n';
    };
    const Outcome o = changeCodeLength(scope, request, ctx.asker());
    checkAnswered(ctx, o);
    // An empty message prints nothing.
    if (!o.message.empty()) ctx.out << terminalText(o.message) << '\n';
    return 0;
}

}  // namespace

int settingsCommand(Context& ctx, const std::string& sub) {
    // import-chart and import-phrases share importFrom and are told apart by its bool argument.
    return runSubcommand(ctx, "settings", sub, settingsHelp(),
                         {{"show", show},
                          {"set", set},
                          {"slots", slots},
                          {"import-chart", [](Context& c) { return importFrom(c, true); }},
                          {"import-phrases", [](Context& c) { return importFrom(c, false); }}});
}

int setInfoCommand(Context& ctx, const std::string& sub) {
    return runSubcommand(ctx, "set", sub, setInfoHelp(),
                         {{"info", info}, {"options", options}, {"relength", relength}});
}

}  // namespace chenglan::cli
