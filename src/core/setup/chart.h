#pragma once
// The chart of accounts (iteminfo) as the chart window sees it: the account
// row, the class tabs, and the questions every chart operation asks first
// (is the account used, does it have sub-accounts).
//
// The operations themselves live in chart_editor.h (add and change),
// chart_maintenance.h (automatic split, deletion) and chart_transfer.h
// (export and import of the chart file).

#include <array>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ledgerdb/code_structure.h"
#include "core/ledgerdb/error_sink.h"

namespace chenglan {

class Database;
struct Session;

inline constexpr const char* kChartCaption = "提示";
inline constexpr const char* kChartLogPrefix = "基础科目操作:";
inline constexpr const char* kChartCommitFailed = "数据提交失败,无法完成更新!\r";
inline constexpr const char* kMsgChartNoAccount = "科目编码不存在!";

// One iteminfo row.
struct AccountRecord {
    std::string code;  // itembm
    std::string name;  // itemmc
    int id = 0;
    int parent = -1;
    int accountClass = 1;  // zl 1..5
    int direction = 1;     // jhd: 1 debit, 0 credit
    int level = 1;         // kmjc
    bool department = false, project = false, partner = false, statistics = false;
    bool foreignCurrency = false;  // wbhs
    std::string currency;          // wbmc
    bool cashOrBank = false;       // xjyh
    bool cashFlow = false;         // xjll
    std::string mnemonic;          // shortmc
    std::string unit;              // yl1
    bool quantity = false;         // yl4
    // gdzc, ljzj, grwl, dwwl: no chart operation sets them, they are carried along.
    bool fixedAsset = false, depreciation = false;
    bool oldPersonal = false, oldUnit = false;

    bool operator==(const AccountRecord&) const = default;
};

// What chart operations work in: the open account set and the session.
struct ChartScope {
    Database& db;
    CodeStructure codes;
    int year = 0;  // the current accounting year, whose accountcount rows go with new accounts
    std::string operatorName;
    ErrorSink errorLog;

    static ChartScope of(Database& db, const Session& session, ErrorSink errorLog = {});
};

std::optional<AccountRecord> readAccount(Database& db, std::string_view code);
// The accounts of one class tab, in code order.
std::vector<AccountRecord> listAccounts(Database& db, int accountClass);

// A voucher line of any year is booked to the code.
bool isAccountUsed(Database& db, std::string_view code);
// Some account's code begins with this one and is longer.
bool hasSubAccounts(Database& db, std::string_view code);

// Captions of the five class tabs for the accounting-standard type (yl2 of
// ztxx); an empty or unknown type reads as "0".
std::array<std::string, 5> classTabCaptions(std::string_view standardType);
// Class name of the list view, whatever the standard: 资产 负债 权益 成本 损益;
// empty outside 1..5.
std::string accountClassName(int accountClass);

// The text of a caught error as the user sees it (the engine's message for a
// database error).
std::string chartErrorText(const std::exception& e);

}  // namespace chenglan
