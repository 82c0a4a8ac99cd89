/*
 * Maps the seventeen rights to the menu commands they open, and decides whether an operator may
 * run a command. Every comparison passes both sides through canonicalCommand, so table entries and
 * menu names agree whichever form of the ledger character they use. commandAllowed first lets
 * unrestricted commands through, then scans the rights in table order. It reports a command as
 * unknown only when no right lists it at all.
 */
#include "core/shell/rights.h"

#include <algorithm>

namespace chenglan {

const std::array<RightDef, kRightCount>& rightDefinitions() {
    // Element i is right bz(i+1). commandAllowed pairs rights[i] with defs[i], so this order must
    // follow the flags.
    static const std::array<RightDef, kRightCount> defs = {{
        {"bz1", "会计凭证录入、修改", {"会计凭证录入", "结转损益", "凭证批量打印"}},
        {"bz2",
         "会计凭证、帐本查询",
         {"会计凭证查询", "日记帐查询", "明细帐查询", "多栏帐查询", "总帐查询", "科目余额"}},
        {"bz3", "凭证审核、重排凭证号", {"会计凭证复核", "反复核", "重排凭证号"}},
        {"bz4", "凭证登帐、月末结转", {"凭证登帐", "反登帐", "月末结帐", "反结帐", "数据校验"}},
        {"bz5", "科目汇总、试算平衡、丁字帐", {"科目汇总", "试算平衡表", "丁字账"}},
        {"bz6",
         "部门、项目辅助核算",
         {"部门总帐", "部门明细", "部门科目总帐", "部门科目明细", "项目总帐", "项目明细",
          "项目科目总帐", "项目科目明细", "往来单位总帐", "往来单位明细", "往来单位科目总帐",
          "往来单位科目明细", "统计总帐", "统计明细", "统计科目总帐", "统计科目明细"}},
        {"bz7", "工资录入、修改", {"员工信息", "工资项目", "工资数据录入", "制作工资凭证"}},
        {"bz8", "工资信息查询", {"打印工资条", "工资发放表", "工资汇总表"}},
        {"bz9",
         "固资录入、修改",
         {"固定资产类别", "增减方式", "使用状况", "固定资产增加", "固定资产减少"}},
        {"bz10", "月末计提折旧", {"工作量录入", "月计提折旧", "制作折旧凭证", "反计提折旧"}},
        {"bz11",
         "固资查询",
         {"折旧查询（部门）", "折旧查询（类别）", "资产查询（部门）", "资产查询（类别）",
          "工作量查询"}},
        {"bz12", "现金流量", {"现金流量代码设置", "现金流量初值", "现金流量拆分"}},
        {"bz13",
         "帐务基础资料",
         {"科目字典维护", "科目年初数据", "凭证摘要", "外币种类设置 ", "部门编码维护",
          "项目编码维护", "往来单位编码", "统计编码维护"}},
        {"bz14", "帐套备份、恢复", {"数据备份", "数据恢复"}},
        {"bz15", "操作员授权", {"操作员及授权"}},
        {"bz16", "管理上机日志", {"上机日志"}},
        {"bz17", "会计报表", {"会计报表管理"}},
    }};
    return defs;
}

const std::vector<std::string_view>& unrestrictedCommands() {
    // The function-local static is built once, on the first call, and shared by every later call.
    static const std::vector<std::string_view> commands = {"科目数量查询", "修改密码", "帐套信息",
                                                           "更换操作员",   "更换帐套", "系统设置",
                                                           "数据库瘦身",   "帮助手册", "关于"};
    return commands;
}

std::string canonicalCommand(std::string_view command) {
    static constexpr std::string_view kNewForm = "账", kOldForm = "帐";
    std::string text(command);
    // The search resumes at the offset just rewritten, which now holds the old form, so it moves
    // on. For example, 日记账 becomes 日记帐.
    for (auto at = text.find(kNewForm); at != std::string::npos; at = text.find(kNewForm, at))
        text.replace(at, kNewForm.size(), kOldForm);
    return text;
}

namespace {

bool listed(const std::vector<std::string_view>& commands, const std::string& canonical) {
    // Each table entry is canonicalised on every call, so the tables may be written in either
    // form.
    return std::any_of(commands.begin(), commands.end(),
                       [&](std::string_view c) { return canonicalCommand(c) == canonical; });
}

}  // namespace

bool isKnownCommand(std::string_view command) {
    const std::string canonical = canonicalCommand(command);
    if (listed(unrestrictedCommands(), canonical)) return true;
    const auto& defs = rightDefinitions();
    return std::any_of(defs.begin(), defs.end(),
                       [&](const RightDef& d) { return listed(d.commands, canonical); });
}

bool commandAllowed(const Rights& rights, std::string_view command, const ErrorSink& errorLog) {
    const std::string canonical = canonicalCommand(command);
    if (listed(unrestrictedCommands(), canonical)) return true;
    const auto& defs = rightDefinitions();
    bool controlled = false;
    for (int i = 0; i < kRightCount; ++i) {
        if (!listed(defs[i].commands, canonical)) continue;
        // The first granted right that lists the command allows it. When a command sits under
        // several rights, any one of them being granted is enough.
        if (rights[i]) return true;
        controlled = true;
    }
    // A command listed only under rights that are not granted is refused without a report. Only a
    // command that no right lists is reported.
    if (!controlled) report(errorLog, "rights--unknown command: " + std::string(command));
    return false;
}

}  // namespace chenglan
