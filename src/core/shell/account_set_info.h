#pragma once
// The account-set information (the single ztxx row) and the session state of
// a logged-in operator. The session is a value handed to whoever needs it.

#include <array>
#include <chrono>
#include <string>

#include "core/ledgerdb/code_structure.h"
#include "core/shell/rights.h"

namespace chenglan {

class Database;

struct AccountSetInfo {
    int startYear = 0, startMonth = 0;      // qykjnf, qykjyf
    int currentYear = 0, currentMonth = 0;  // kjnf, kjyf
    std::array<int, CodeStructure::kLevels> segments{};  // kmcd1..kmcd6
    bool sameReviewerAllowed = false;   // bz1
    bool editOthersAllowed = false;     // bz2
    bool postUnreviewedAllowed = false; // bz5
    std::string standardType = "0";     // yl2, trimmed; empty reads as "0"

    int periodNumber() const { return currentYear * 12 + currentMonth; }
    CodeStructure codes() const { return CodeStructure(segments); }
};

// Reads ztxx; a failure leaves the values not read at 0.
AccountSetInfo readAccountSetInfo(Database& db);

struct Session {
    std::string programFolder;
    std::string setCode, setName;
    AccountSetInfo info;  // currentYear/currentMonth follow the login date
    std::chrono::year_month_day loginDate{};
    std::string operatorName;
    int operatorId = 0;
    Rights rights{};

    int periodNumber() const { return info.periodNumber(); }
    bool voucherEntryRight() const { return rights[0]; }
};

}  // namespace chenglan
