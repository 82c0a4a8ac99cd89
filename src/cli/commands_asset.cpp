// asset: the fixed-asset module from the command line.

#include "cli/commands_asset.h"

#include <fmt/format.h>

#include <charconv>

#include "cli/output.h"
#include "core/assets/asset_card.h"
#include "core/assets/asset_decrease.h"
#include "core/assets/asset_dictionaries.h"
#include "core/assets/asset_queries.h"
#include "core/assets/asset_tables.h"
#include "core/assets/depreciation_method.h"
#include "core/assets/depreciation_run.h"
#include "core/assets/depreciation_voucher.h"
#include "core/books/chart_index.h"
#include "core/ledgerdb/database.h"
#include "core/ledgerdb/number_format.h"
#include "core/ledgerdb/text_rules.h"
#include "core/shell/ini_file.h"
#include "core/shell/login.h"
#include "core/shell/operation_log.h"
#include "core/shell/settings.h"

namespace chenglan::cli {
namespace {

// The same text serves every level of asset, so "asset card --help" and "asset query help" show
// the whole module's usage.
std::string assetHelp() {
    return "Usage (inside an account set: --set CODE --user NAME [--password P]):\n"
           "  asset category|method|condition list\n"
           "  asset category|method|condition add --name N [--kind K]\n"
           "  asset category|method|condition update CODE --name N [--kind K]\n"
           "  asset category|method|condition delete CODE [--yes]\n"
           "                                   the categories, the increase/decrease ways\n"
           "                                   (--kind 增加|减少) and the usage states\n"
           "                                   (--kind 计提折旧|不计提折旧)\n"
           "  asset card list [--all] | show NUMBER | delete NUMBER [--yes]\n"
           "  asset card add|update [NUMBER] --number N --name N --category C --dept D\n"
           "             --way W --condition S --original V [--accumulated A] --booked YYYY-MM-DD\n"
           "             --method 年平均折旧法|年数总和法|双倍余额递减法|工作量法 --residual R\n"
           "             --expected N [--used N] --account CODE [--model T] [--location T]\n"
           "             [--count T] [--equipment 'name|model|unit|qty|amount|date|remark' "
           "...]\n"
           "                                   update keeps the fields not given\n"
           "  asset decrease list | add --card N --on YYYY-MM-DD [--way W] [--income X] [--cost "
           "X]\n"
           "             [--remark T] | update ID [same options] | delete ID [--yes]\n"
           "  asset workload list | set [--year Y --month M] --card N --amount W\n"
           "                                   the session's month's workload\n"
           "  asset depreciate [--yes]         the session's month's depreciation run\n"
           "  asset undepreciate [--yes]       undoes the run of the session's month\n"
           "  asset voucher [--save]           the depreciation voucher: its lines, or saved\n"
           "                                   (prints YEAR-MONTH-NUMBER)\n"
           "  asset query depreciation [--by department|category] [--code C] --year Y --month M\n"
           "  asset query by-department|by-category [--code C] --year Y --month M\n"
           "  asset query workload --year Y --from M --to M\n"
           "Listings take --format table|csv|json|xlsx|pdf [--out FILE].\n";
}

// applyCardOptions maps most names to fields of the same name; the others are dept to department,
// way to increaseWay, booked to date, account to expenseAccount and count to quantity.
const std::set<std::string> kCardOptions = {
    "number",   "name",        "category", "dept",     "way",      "condition",
    "original", "accumulated", "booked",   "method",   "residual", "expected",
    "used",     "account",     "model",    "location", "count",    "equipment"};

// A listing may go to a file: --out (xlsx and pdf need one).
void rejectUnknownInListing(const Args& args, std::set<std::string> known) {
    // out is added to the caller's names so any listing can go to a file.
    known.insert("out");
    rejectUnknownInSet(args, std::move(known));
}

// Returns positional word i and insists it is the last one. Words count from the command itself,
// so in "asset card show 7" index 3 is "7", while "asset card show 7 8" is refused on "8". A
// missing word names `what` in the usage error.
std::string word(Context& ctx, std::size_t i, const char* what) {
    const auto& w = ctx.args.positional();
    if (w.size() <= i) throw UsageError(std::string("asset needs ") + what);
    if (w.size() > i + 1) throw UsageError("unexpected argument " + quotedExcerpt(w[i + 1]));
    return w[i];
}

// Refuses any positional word at index n or later; n = 3 allows exactly "asset X action", n = 2
// exactly "asset X".
void noMoreWords(Context& ctx, std::size_t n) {
    const auto& w = ctx.args.positional();
    if (w.size() > n) throw UsageError("unexpected argument " + quotedExcerpt(w[n]));
}

// Call only when the option was given; every caller checks first. Too many decimals is tested
// before parsing, so "1.234" is refused as having more than two decimals rather than as not being
// an amount.
Money moneyOption(Context& ctx, const char* name) {
    const std::string text = *ctx.args.option(name);
    if (Money::hasMoreThanCents(text))
        throw UsageError(
            fmt::format("--{} takes at most two decimals: {}", name, quotedExcerpt(text)));
    auto m = Money::parseExact(text);
    if (!m)
        throw UsageError(fmt::format("--{} needs an amount, not {}", name, quotedExcerpt(text)));
    return *m;
}

// Same precondition. The whole text must be read as a double, so "5", "5.5" and "1e2" pass, while
// "+5", " 5" and "5%" are refused.
double numberOption(Context& ctx, const char* name) {
    const std::string text = *ctx.args.option(name);
    double v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size())
        throw UsageError(fmt::format("--{} needs a number, not {}", name, quotedExcerpt(text)));
    return v;
}

// Returns 0 when the option is absent, though callers only reach it when it is present. A value
// that is not whole throws inside intOption.
int wholeOption(Context& ctx, const char* name) {
    const auto v = ctx.args.intOption(name);
    return v ? *v : 0;
}

// Six significant digits with trailing zeros dropped: 5 prints "5", 0.1 prints "0.1", and
// 3.333333333 prints "3.33333".
std::string rate(double percent) {
    return fmt::format("{:.6g}", percent);
}

// ---- dictionaries ----

AssetDictionary dictionaryOf(const std::string& sub) {
    if (sub == "category") return AssetDictionary::Category;
    if (sub == "method") return AssetDictionary::Way;
    return AssetDictionary::Condition;
}

// The action is the third word, empty when missing so runSubcommand lists the choices. The lambdas
// capture d by reference, which holds because runSubcommand runs them before this function
// returns.
int dictionaryCommand(Context& ctx, const std::string& sub) {
    const AssetDictionary d = dictionaryOf(sub);
    const auto& w = ctx.args.positional();
    const std::string action = w.size() > 2 ? w[2] : "";
    auto list = [&](Context& c) {
        rejectUnknownInListing(c.args, {});
        noMoreWords(c, 3);
        LoggedIn li = openAndLogin(c);
        TextTable t{{{.name = "code"}, {.name = "name"}}, {}};
        // Categories have code and name only; the other two dictionaries add a kind column, and
        // each row then gets the matching third cell.
        if (d != AssetDictionary::Category) t.columns.push_back({.name = "kind"});
        for (const DictionaryEntry& e : listDictionary(li.set.db, d)) {
            t.rows.push_back({e.code, e.name});
            if (d != AssetDictionary::Category) t.rows.back().push_back(e.kind);
        }
        // A title is chosen by static_cast<int>(d), so this array's order has to follow the
        // numeric values of AssetDictionary.
        static const char* titles[] = {"固定资产类别", "增减方式", "使用状况"};
        emitListing(c, t, {"", titles[static_cast<int>(d)], {}}, &li.set.db, li.set.entry.name);
        return 0;
    };
    // Update starts from the stored entry, so only --name and --kind given change it; an unknown
    // code is refused after login. Add starts from an empty entry and prints the code returned by
    // the save.
    auto save = [&](Context& c, bool adding) {
        rejectUnknownInSet(c.args, {"name", "kind"});
        DictionaryEntry e;
        if (!adding)
            e.code = word(c, 3, "CODE");
        else
            noMoreWords(c, 3);
        LoggedIn li = openAndLogin(c);
        if (!adding) {
            auto stored = findDictionaryEntry(li.set.db, d, e.code);
            if (!stored) throw CommandFailed("没有编码为" + e.code + "的记录。");
            e = *stored;
        }
        if (auto n = c.args.option("name")) e.name = *n;
        if (auto k = c.args.option("kind")) e.kind = *k;
        const DictionarySaveResult r = saveDictionaryEntry(li.set.db, d, e);
        c.check(r.outcome);
        c.out << r.code << '\n';
        return 0;
    };
    auto remove = [&](Context& c) {
        rejectUnknownInSet(c.args, {});
        const std::string code = word(c, 3, "CODE");
        LoggedIn li = openAndLogin(c);
        // deleteDictionaryEntry asks through the asker, so --yes answers without a prompt and a No
        // ends as kMsgCancelled.
        checkAnswered(c, deleteDictionaryEntry(li.set.db, d, code, c.asker()));
        return 0;
    };
    return runSubcommand(ctx, "asset " + sub, action, assetHelp(),
                         {{"list", list},
                          {"add", [&](Context& c) { return save(c, true); }},
                          {"update", [&](Context& c) { return save(c, false); }},
                          {"delete", remove}});
}

// ---- cards ----

std::vector<std::string> splitBars(const std::string& text) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (;;) {
        const auto bar = text.find('|', from);
        out.push_back(text.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos) return out;
        from = bar + 1;
    }
}

// Fields in order are name, model, unit, quantity, amount, date and remark. Fewer than seven are
// padded empty, so "Drill|X1" leaves unit, date and remark empty, quantity 0 and amount at its
// default. Quantity must read as a whole-text number of its field's type, and amount as an exact
// Money.
Equipment equipmentOf(const std::string& text) {
    std::vector<std::string> f = splitBars(text);
    // More than seven fields is refused before padding, so an extra bar in a remark fails rather
    // than being cut off.
    if (f.size() > 7) throw UsageError("--equipment has at most 7 fields: " + quotedExcerpt(text));
    f.resize(7);
    Equipment e{f[0], f[1], f[2], 0, {}, f[5], f[6]};
    if (!f[3].empty()) {
        auto [p, ec] = std::from_chars(f[3].data(), f[3].data() + f[3].size(), e.quantity);
        if (ec != std::errc() || p != f[3].data() + f[3].size())
            throw UsageError("--equipment quantity needs a number: " + quotedExcerpt(f[3]));
    }
    if (!f[4].empty()) {
        auto m = Money::parseExact(f[4]);
        if (!m) throw UsageError("--equipment amount needs an amount: " + quotedExcerpt(f[4]));
        e.amount = *m;
    }
    return e;
}

// Only options that were given overwrite the card, which is how update keeps the fields not given.
// Equipment is all or nothing: any --equipment replaces the whole list with the given ones in
// order, and none leaves the list as loaded.
void applyCardOptions(Context& ctx, AssetCard& c) {
    const Args& a = ctx.args;
    auto text = [&](const char* name, std::string& field) {
        if (auto v = a.option(name)) field = *v;
    };
    text("number", c.number);
    text("name", c.name);
    text("category", c.category);
    text("dept", c.department);
    text("way", c.increaseWay);
    text("condition", c.condition);
    text("booked", c.date);
    text("method", c.method);
    text("account", c.expenseAccount);
    text("model", c.model);
    text("location", c.location);
    text("count", c.quantity);
    if (a.option("original")) c.original = moneyOption(ctx, "original");
    if (a.option("accumulated")) c.accumulated = moneyOption(ctx, "accumulated");
    if (a.option("residual")) c.residualRate = numberOption(ctx, "residual");
    if (a.option("expected")) c.expected = wholeOption(ctx, "expected");
    if (a.option("used")) c.used = wholeOption(ctx, "used");
    const auto eq = a.options("equipment");
    if (!eq.empty()) {
        c.equipment.clear();
        for (const std::string& e : eq) c.equipment.push_back(equipmentOf(e));
    }
}

// The result set as the listing prints it: amounts to the cent, rates as
// their significant digits.
TextTable textTable(const DataTable& data) {
    TextTable t{{}, {}};
    for (const DataColumn& c : data.columns) t.columns.push_back({.name = c.name, .kind = c.kind});
    for (const auto& row : data.rows) {
        std::vector<std::string> cells;
        for (const Cell& cell : row) {
            if (const auto* text = std::get_if<std::string>(&cell))
                cells.push_back(*text);
            else if (const auto* n = std::get_if<std::int64_t>(&cell))
                cells.push_back(std::to_string(*n));
            else if (const auto* m = std::get_if<Money>(&cell))
                cells.push_back(m->toString());
            else if (const auto* d = std::get_if<double>(&cell))
                cells.push_back(rate(*d));
            else
                cells.emplace_back();
        }
        t.rows.push_back(std::move(cells));
    }
    return t;
}

// Without --all, listCards gets the session's period number; --all uses listAllCards.
int cardCommand(Context& ctx) {
    const auto& w = ctx.args.positional();
    const std::string action = w.size() > 2 ? w[2] : "";
    auto list = [](Context& c) {
        rejectUnknownInListing(c.args, {"all"});
        noMoreWords(c, 3);
        LoggedIn li = openAndLogin(c);
        const auto cards = c.args.flag("all") ? listAllCards(li.set.db)
                                              : listCards(li.set.db, li.session.periodNumber());
        emitListing(c, textTable(cardListTable(cards)), {"gdzc_kp", "", {}}, &li.set.db,
                    li.set.entry.name);
        return 0;
    };
    auto show = [](Context& c) {
        rejectUnknownInListing(c.args, {});
        const std::string number = word(c, 3, "NUMBER");
        LoggedIn li = openAndLogin(c);
        const auto card = loadCard(li.set.db, number);
        if (!card) throw CommandFailed("没有编号为" + number + "的固定资产。");
        emitListing(c, textTable(cardPrintTable(*card)), {"gdzc_kp1", "", {card->number}},
                    &li.set.db, li.set.entry.name);
        return 0;
    };
    // On add, the number is proposed and the booked date set to the login date before the options
    // apply, so --number and --booked still override both. On update, old holds the number the
    // card was loaded under, empty on add, and saveCard gets it beside the edited card, whose
    // number --number may change.
    auto save = [](Context& c, bool adding) {
        rejectUnknownInSet(c.args, kCardOptions);
        std::string old;
        if (!adding)
            old = word(c, 3, "NUMBER");
        else
            noMoreWords(c, 3);
        LoggedIn li = openAndLogin(c);
        AssetCard card;
        if (!adding) {
            auto stored = loadCard(li.set.db, old);
            if (!stored) throw CommandFailed("没有编号为" + old + "的固定资产。");
            card = *stored;
        } else {
            card.number = proposeCardNumber(li.set.db);
            card.date = isoDate(li.session.loginDate);
        }
        applyCardOptions(c, card);
        const CardSaveResult r = saveCard(li.set.db, card, old);
        c.check(r.outcome);
        // A save that wrote nothing still succeeds; the number is printed with a no-change prefix.
        c.out << (r.written ? "" : "没有修改：") << card.number << '\n';
        return 0;
    };
    auto remove = [](Context& c) {
        rejectUnknownInSet(c.args, {});
        const std::string number = word(c, 3, "NUMBER");
        LoggedIn li = openAndLogin(c);
        checkAnswered(c, deleteCard(li.set.db, number, c.asker()));
        return 0;
    };
    return runSubcommand(ctx, "asset card", action, assetHelp(),
                         {{"list", list},
                          {"show", show},
                          {"add", [&](Context& c) { return save(c, true); }},
                          {"update", [&](Context& c) { return save(c, false); }},
                          {"delete", remove}});
}

// ---- decreases ----

std::int64_t idWord(Context& ctx) {
    const std::string text = word(ctx, 3, "ID");
    std::int64_t id = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (ec != std::errc() || p != text.data() + text.size())
        throw UsageError("ID needs a whole number, not " + quotedExcerpt(text));
    return id;
}

int decreaseCommand(Context& ctx) {
    const auto& w = ctx.args.positional();
    const std::string action = w.size() > 2 ? w[2] : "";
    auto list = [](Context& c) {
        rejectUnknownInListing(c.args, {});
        noMoreWords(c, 3);
        LoggedIn li = openAndLogin(c);
        TextTable t{{{.name = "id", .kind = CellKind::Integer},
                     {.name = "gzbh"},
                     {.name = "gzmc"},
                     {.name = "rq"},
                     {.name = "way"},
                     {.name = "qlsr", .kind = CellKind::Money},
                     {.name = "qlfy", .kind = CellKind::Money},
                     {.name = "bz"}},
                    {}};
        for (const AssetDecrease& d : listDecreases(li.set.db))
            t.rows.push_back({std::to_string(d.id), d.number, d.assetName, d.date, d.wayName,
                              d.income.toString(), d.cost.toString(), d.remark});
        emitListing(c, t, {"", "固定资产减少", {}}, &li.set.db, li.set.entry.name);
        return 0;
    };
    // Update finds the record by scanning listDecreases; should IDs repeat, the last match is
    // kept. Add sets the date to the login date, which --on overrides.
    auto save = [](Context& c, bool adding) {
        rejectUnknownInSet(c.args, {"card", "on", "way", "income", "cost", "remark"});
        AssetDecrease d;
        if (!adding)
            d.id = idWord(c);
        else
            noMoreWords(c, 3);
        LoggedIn li = openAndLogin(c);
        if (!adding) {
            bool found = false;
            for (const AssetDecrease& s : listDecreases(li.set.db))
                if (s.id == d.id) {
                    d = s;
                    found = true;
                }
            if (!found) throw CommandFailed("没有这条减少记录。");
        } else {
            d.date = isoDate(li.session.loginDate);
        }
        if (auto v = c.args.option("card")) d.number = *v;
        if (auto v = c.args.option("on")) d.date = *v;
        if (auto v = c.args.option("way")) d.way = *v;
        if (auto v = c.args.option("remark")) d.remark = *v;
        // Amounts are read only when given, so an update keeps the stored income and cost.
        if (c.args.option("income")) d.income = moneyOption(c, "income");
        if (c.args.option("cost")) d.cost = moneyOption(c, "cost");
        const DecreaseSaveResult r = saveDecrease(li.set.db, d);
        c.check(r.outcome);
        c.out << r.id << '\n';
        return 0;
    };
    auto remove = [](Context& c) {
        rejectUnknownInSet(c.args, {});
        const std::int64_t id = idWord(c);
        LoggedIn li = openAndLogin(c);
        checkAnswered(c, deleteDecrease(li.set.db, id, c.asker()));
        return 0;
    };
    return runSubcommand(ctx, "asset decrease", action, assetHelp(),
                         {{"list", list},
                          {"add", [&](Context& c) { return save(c, true); }},
                          {"update", [&](Context& c) { return save(c, false); }},
                          {"delete", remove}});
}

// ---- workload, run, reversal ----

// --year/--month, when given, must name the session's month.
int sessionPeriod(Context& ctx, const LoggedIn& li) {
    const auto y = ctx.args.intOption("year");
    const auto m = ctx.args.intOption("month");
    if ((y && *y != li.session.info.currentYear) || (m && *m != li.session.info.currentMonth))
        throw CommandFailed(
            fmt::format("只能录入当前会计期间（{}年{}月）的工作量，请用--date登录该期间。",
                        li.session.info.currentYear, li.session.info.currentMonth));
    return li.session.periodNumber();
}

int workloadCommand(Context& ctx) {
    const auto& w = ctx.args.positional();
    const std::string action = w.size() > 2 ? w[2] : "";
    auto list = [](Context& c) {
        rejectUnknownInListing(c.args, {"year", "month"});
        noMoreWords(c, 3);
        LoggedIn li = openAndLogin(c);
        const int p = sessionPeriod(c, li);
        // workloadRefusal comes first, so a period that takes no workload ends with its message
        // and exit code 1 before anything is listed.
        if (auto refusal = workloadRefusal(li.set.db, p)) throw CommandFailed(*refusal);
        TextTable t{{{.name = "gzbh"},
                     {.name = "gzmc"},
                     {.name = "yjgzl", .kind = CellKind::Integer},
                     {.name = "qcgzl", .kind = CellKind::Integer},
                     {.name = "gzl", .kind = CellKind::Integer}},
                    {}};
        for (const WorkloadRow& r : prepareWorkload(li.set.db, p))
            t.rows.push_back({r.number, r.name, std::to_string(r.expected),
                              std::to_string(r.before), std::to_string(r.amount)});
        emitListing(c, t, {"", "工作量录入", {}}, &li.set.db, li.set.entry.name);
        return 0;
    };
    // The required options are checked before login, so a usage error opens no set. All prepared
    // rows are saved back with one amount changed, and a card missing from the prepared rows is
    // refused.
    auto set = [](Context& c) {
        rejectUnknownInSet(c.args, {"year", "month", "card", "amount"});
        noMoreWords(c, 3);
        const auto card = c.args.option("card");
        const auto amount = c.args.intOption("amount");
        if (!card || !amount) throw UsageError("asset workload set needs --card N --amount W");
        LoggedIn li = openAndLogin(c);
        const int p = sessionPeriod(c, li);
        if (auto refusal = workloadRefusal(li.set.db, p)) throw CommandFailed(*refusal);
        std::vector<WorkloadRow> rows = prepareWorkload(li.set.db, p);
        auto row = std::ranges::find(rows, *card, &WorkloadRow::number);
        if (row == rows.end())
            throw CommandFailed("固定资产" + *card +
                                "本月不录入工作量（不是工作量法、已入帐本月、已减少或已提足）。");
        row->amount = *amount;
        c.check(saveWorkload(li.set.db, p, rows));
        return 0;
    };
    return runSubcommand(ctx, "asset workload", action, assetHelp(),
                         {{"list", list}, {"set", set}});
}

// Shared by depreciate and undepreciate. The steps run in this order: refusal check, operation-log
// entry, confirmation, run. The log line is written before the question, so a run declined at the
// question still leaves it.
int runCommand(Context& ctx, bool reverse) {
    rejectUnknownInSet(ctx.args, {});
    noMoreWords(ctx, 2);
    LoggedIn li = openAndLogin(ctx);
    Database& db = li.set.db;
    const int p = li.session.periodNumber();
    const auto refusal = reverse ? reverseRefusal(db, p) : runRefusal(db, p);
    if (refusal) throw CommandFailed(*refusal);
    appendOperationLog(db, li.session.operatorName, reverse ? kLogReverseEntry : kLogRunEntry);
    const std::string question =
        reverse ? "只有本期已经作了计提折旧，才能进行反计提折旧。确定反计提本月折旧吗?"
                : "确定计提本月折旧吗?";
    if (!ctx.asker()({question, "操作确认", false})) throw CommandFailed(kMsgCancelled);
    const ErrorSink sink = ctx.errorSink(li.session.setName);
    const Outcome o = reverse ? reverseDepreciation(db, p, sink) : runDepreciation(db, p, sink);
    ctx.check(o);
    // The run's own message is printed, with \r made into newlines.
    ctx.out << terminalText(o.message) << '\n';
    return 0;
}

// Settings are read from the program's config file before login. An existing voucher for the month
// is refused with its year-month-number appended, and no draft means every amount was zero.
// Without --save the draft lines are listed, each code named from the chart or left blank when not
// found; with --save the voucher is saved and its key printed.
int depreciationVoucherCommand(Context& ctx) {
    rejectUnknownInListing(ctx.args, {"save"});
    noMoreWords(ctx, 2);
    const Settings settings = readSettings(IniFile::load(ctx.home.configFile()));
    LoggedIn li = openAndLogin(ctx);
    Database& db = li.set.db;
    EntryContext entry =
        EntryContext::fromSession(db, li.session, settings, ctx.errorSink(li.session.setName));
    DepreciationVoucherResult r = buildDepreciationVoucher(entry);
    if (r.existing)
        throw CommandFailed(fmt::format("{}（{}-{}-{}）", r.outcome.message, r.existing->year,
                                        r.existing->month, r.existing->number));
    ctx.check(r.outcome);
    if (!r.draft) throw CommandFailed("本月折旧额均为0，没有生成凭证。");
    // The log line is written whenever a draft exists, with or without --save.
    appendOperationLog(db, li.session.operatorName, kLogVoucherEntry);
    VoucherDraft& draft = *r.draft;
    if (ctx.args.flag("save")) {
        const SaveResult saved = saveVoucher(entry, draft, ctx.asker());
        // A No at the save's question is told apart from other failures, so it prints the cancel
        // text rather than the save outcome's message.
        if (saved.status == SaveStatus::Declined) throw CommandFailed(kMsgCancelled);
        if (!saved.saved()) throw CommandFailed(saved.outcome.message);
        const VoucherKey& k = *draft.savedKey;
        ctx.out << fmt::format("{}-{}-{}", k.year, k.month, k.number) << '\n';
        return 0;
    }
    const ChartIndex chart = ChartIndex::load(db);
    TextTable t{{{.name = "line", .kind = CellKind::Integer},
                 {.name = "code"},
                 {.name = "account"},
                 {.name = "summary"},
                 {.name = "department"},
                 {.name = "debit", .kind = CellKind::Money},
                 {.name = "credit", .kind = CellKind::Money}},
                {}};
    int n = 0;
    for (const VoucherLine& l : draft.lines) {
        const IndexedAccount* a = chart.find(l.code);
        t.rows.push_back({std::to_string(++n), l.code, a ? a->name : std::string(), l.summary,
                          l.department, l.debit.toString(), l.credit.toString()});
    }
    emitListing(ctx, t, {"", "折旧凭证", {isoDate(*draft.date)}}, &db, li.set.entry.name);
    return 0;
}

// ---- queries ----

int queryPeriod(Context& ctx, const LoggedIn& li, int& year, int& month) {
    const auto y = ctx.args.intOption("year");
    const auto m = ctx.args.intOption("month");
    year = y.value_or(li.session.info.currentYear);
    month = m.value_or(li.session.info.currentMonth);
    if (month < 1 || month > 12) throw UsageError("--month takes 1 to 12");
    const AccountSetInfo& info = li.session.info;
    if (year * 12 + month < info.startYear * 12 + info.startMonth)
        throw CommandFailed(kMsgAssetMonthBeforeStart);
    return year * 12 + month;
}

std::string periodTitle(int year, int month) {
    return fmt::format("折旧月份：{}年{}月", year, month);
}

int queryCommand(Context& ctx) {
    const auto& w = ctx.args.positional();
    const std::string kind = w.size() > 2 ? w[2] : "";
    auto depreciation = [](Context& c) {
        rejectUnknownInListing(c.args, {"by", "code", "year", "month"});
        noMoreWords(c, 3);
        // --by picks both the filter field and the print source; any other value is a usage error
        // before login.
        const std::string by = c.args.option("by").value_or("department");
        if (by != "department" && by != "category")
            throw UsageError("--by takes department or category, not " + quotedExcerpt(by));
        LoggedIn li = openAndLogin(c);
        int y = 0, m = 0;
        const int p = queryPeriod(c, li, y, m);
        AssetFilter f;
        (by == "department" ? f.departmentPrefix : f.category) = c.args.option("code").value_or("");
        const TextTable t = textTable(depreciationQueryTable(queryDepreciation(li.set.db, p, f)));
        const std::string source = by == "department" ? "gdzc_zjcx" : "gdzc_zjcx_lb";
        emitListing(c, t, {source, "", {periodTitle(y, m)}, {{"日期范围", periodTitle(y, m)}}},
                    &li.set.db, li.set.entry.name);
        return 0;
    };
    auto assets = [](Context& c, bool byDepartment) {
        rejectUnknownInListing(c.args, {"code", "year", "month"});
        noMoreWords(c, 3);
        LoggedIn li = openAndLogin(c);
        int y = 0, m = 0;
        const int p = queryPeriod(c, li, y, m);
        AssetFilter f;
        (byDepartment ? f.departmentPrefix : f.category) = c.args.option("code").value_or("");
        const TextTable t = textTable(assetQueryTable(queryAssets(li.set.db, p, f)));
        const std::string range = fmt::format("{}年{}月", y, m);
        emitListing(
            c, t,
            {byDepartment ? "gdzc_zccx_bm" : "gdzc_zccx_lb", "", {range}, {{"日期范围", range}}},
            &li.set.db, li.set.entry.name);
        return 0;
    };
    // The range lies within one year, by default months 1 to 12; --from 5 --to 3 is refused. The
    // start check uses the first month, so with a start in month 7 of Y, --year Y --from 6 is
    // refused even though months 7 to 12 lie inside the set.
    auto workload = [](Context& c) {
        rejectUnknownInListing(c.args, {"year", "from", "to"});
        noMoreWords(c, 3);
        LoggedIn li = openAndLogin(c);
        const int y = c.args.intOption("year").value_or(li.session.info.currentYear);
        const int from = c.args.intOption("from").value_or(1);
        const int to = c.args.intOption("to").value_or(12);
        if (from < 1 || from > 12 || to < 1 || to > 12 || from > to)
            throw UsageError("--from and --to take months 1 to 12, --from not after --to");
        const AccountSetInfo& info = li.session.info;
        if (y * 12 + from < info.startYear * 12 + info.startMonth)
            throw CommandFailed(kMsgBeforeStart);
        const TextTable t = textTable(workloadQueryTable(queryWorkload(li.set.db, y, from, to)));
        const std::string range = fmt::format("{}年{}月至{}月", y, from, to);
        emitListing(c, t, {"gdzc_gzlcx", "", {range}, {{"日期范围", range}}}, &li.set.db,
                    li.set.entry.name);
        return 0;
    };
    return runSubcommand(ctx, "asset query", kind, assetHelp(),
                         {{"depreciation", depreciation},
                          {"by-department", [&](Context& c) { return assets(c, true); }},
                          {"by-category", [&](Context& c) { return assets(c, false); }},
                          {"workload", workload}});
}

}  // namespace

// Reads the query kind and --by as queryCommand does and names the menu command whose right that
// query needs. Any --by other than category maps to the department entry here, though queryCommand
// refuses it later. Unknown kinds give nullopt, which Context::menuCommand treats as refused.
std::optional<std::string> assetQueryMenuCommand(const Args& args) {
    const auto& w = args.positional();
    const std::string kind = w.size() > 2 ? w[2] : "";
    if (kind == "depreciation")
        return args.option("by").value_or("department") == "category" ? "折旧查询（类别）"
                                                                      : "折旧查询（部门）";
    if (kind == "by-department") return "资产查询（部门）";
    if (kind == "by-category") return "资产查询（类别）";
    if (kind == "workload") return "工作量查询";
    return std::nullopt;
}

// The second word picks the area. depreciate and undepreciate share runCommand and differ only in
// reverse; the three dictionaries share dictionaryCommand.
int assetCommand(Context& ctx, const std::string& sub) {
    return runSubcommand(
        ctx, "asset", sub, assetHelp(),
        {{"category", [&](Context& c) { return dictionaryCommand(c, "category"); }},
         {"method", [&](Context& c) { return dictionaryCommand(c, "method"); }},
         {"condition", [&](Context& c) { return dictionaryCommand(c, "condition"); }},
         {"card", cardCommand},
         {"decrease", decreaseCommand},
         {"workload", workloadCommand},
         {"depreciate", [](Context& c) { return runCommand(c, false); }},
         {"undepreciate", [](Context& c) { return runCommand(c, true); }},
         {"voucher", depreciationVoucherCommand},
         {"query", queryCommand}});
}

}  // namespace chenglan::cli
