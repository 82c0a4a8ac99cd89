/*
 * Logs an operator into an account set and supplies the date helpers that login needs. login first
 * proves the password, unless it was already proved, and refuses dates before the start period. It
 * then reads the operator row to fill the session's name and rights. Only after that does it raise
 * the NoConnected counter in the config file and write the log entry, so a refusal leaves both
 * untouched.
 */
#include "core/shell/login.h"

#include <fmt/format.h>

#include <ctime>

#include "core/ledgerdb/database.h"
#include "core/shell/ini_file.h"
#include "core/shell/operation_log.h"
#include "core/shell/password.h"
#include "core/shell/settings.h"

namespace chenglan {

using namespace std::chrono;

std::vector<OperatorEntry> listOperators(Database& db) {
    std::vector<OperatorEntry> out;
    Statement st = db.prepare("SELECT id, name, mm FROM czyxx ORDER BY id");
    while (st.step()) out.push_back({st.integer(0), st.text(1), !st.text(2).empty()});
    return out;
}

std::optional<OperatorEntry> findOperator(Database& db, const std::string& name) {
    // An exact, linear match over the list ordered by id, so with duplicate names the lowest id
    // wins.
    for (auto& op : listOperators(db))
        if (op.name == name) return op;
    return std::nullopt;
}

bool checkOperatorPassword(Database& db, int operatorId, const std::string& password) {
    Statement st = db.prepare("SELECT mm FROM czyxx WHERE id = ?");
    st.bind(1, operatorId);
    // An unknown id fails the check, even with an empty password.
    if (!st.step()) return false;
    return verifyPassword(password, st.text(0));
}

year_month_day proposedLoginDate(int loginTimeSetting, int currentYear, int currentMonth,
                                 year_month_day today) {
    // Any other setting moves today's day number into the current period: day 15 gives the 15th of
    // the period's month, while day 31 in a period of month 2 is not ok(), so today comes back.
    if (loginTimeSetting == 1) return today;
    year_month_day inPeriod{year{currentYear}, month{static_cast<unsigned>(currentMonth)},
                            today.day()};
    return inPeriod.ok() ? inPeriod : today;
}

std::optional<std::string> checkLoginDate(const AccountSetInfo& info, year_month_day date) {
    const int y = static_cast<int>(date.year());
    const int m = static_cast<int>(static_cast<unsigned>(date.month()));
    // Only year and month count, so any day of the start month itself passes.
    if (y < info.startYear || (y == info.startYear && m < info.startMonth))
        return fmt::format("登陆时间不准小于开账时间!\r开账时间:{}-{}", info.startYear,
                           info.startMonth);
    return std::nullopt;
}

std::string isoDate(year_month_day d) {
    // Zero-padded; for example year 5, month 3 and day 9 give 0005-03-09, the form parseIsoDate
    // reads back.
    return fmt::format("{:04d}-{:02d}-{:02d}", static_cast<int>(d.year()),
                       static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
}

std::optional<year_month_day> parseIsoDate(const std::string& text) {
    int y = 0;
    unsigned m = 0, d = 0;
    char dash1 = 0, dash2 = 0;
    // The length check rejects trailing text that sscanf would otherwise ignore.
    if (text.size() != 10 ||
        std::sscanf(text.c_str(), "%4d%c%2u%c%2u", &y, &dash1, &m, &dash2, &d) != 5 ||
        dash1 != '-' || dash2 != '-')
        return std::nullopt;
    year_month_day ymd{year{y}, month{m}, day{d}};
    // Well-formed but impossible dates, such as month 13 or day 30 of month 2, are refused here.
    if (!ymd.ok()) return std::nullopt;
    return ymd;
}

year_month_day localToday() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    // tm counts years from 1900 and months from 0, hence the offsets below.
    localtime_r(&t, &tm);
    return year_month_day{year{tm.tm_year + 1900}, month{static_cast<unsigned>(tm.tm_mon + 1)},
                          day{static_cast<unsigned>(tm.tm_mday)}};
}

LoginResult login(Database& db, const ProgramHome& home, const std::string& setCode,
                  const std::string& setName, const AccountSetInfo& info,
                  const LoginRequest& request) {
    LoginResult result;
    // passwordProved skips only this check; the date check below still runs.
    if (!request.passwordProved &&
        !checkOperatorPassword(db, request.operatorId, request.password)) {
        result.outcome = Outcome::failure(kMsgWrongPassword);
        return result;
    }
    if (auto refusal = checkLoginDate(info, request.date)) {
        result.outcome = Outcome::failure(*refusal);
        return result;
    }

    Session s;
    s.programFolder = home.folder().string();
    s.setCode = setCode;
    s.setName = setName;
    s.info = info;
    s.loginDate = request.date;
    // The session's period becomes the login date's year and month, replacing the one in info.
    s.info.currentYear = static_cast<int>(request.date.year());
    s.info.currentMonth = static_cast<int>(static_cast<unsigned>(request.date.month()));
    Statement st = db.prepare("SELECT * FROM czyxx WHERE id = ?");
    st.bind(1, request.operatorId);
    // The row may be missing, for instance when the password check was skipped; this is reported
    // like a wrong password.
    if (!st.step()) {
        result.outcome = Outcome::failure(kMsgWrongPassword);
        return result;
    }
    s.operatorId = request.operatorId;
    s.operatorName = st.text("name");
    // Right i comes from column bz(i+1), and only a stored 1 grants it.
    for (int i = 0; i < kRightCount; ++i)
        s.rights[i] = st.integer("bz" + std::to_string(i + 1)) == 1;

    // Both side effects come after every refusal point above.
    updateIniFile(home.configFile(), [](IniFile& ini) {
        ini.setInt("NoConnected", "Count", ini.getInt("NoConnected", "Count", 0) + 1);
    });
    // appendOperationLog never raises, so a failed log write does not stop the login.
    appendOperationLog(db, s.operatorName,
                       "系统登录:" + isoDate(request.date) + ";软件版本:" + kProgramVersion);
    result.session = std::move(s);
    return result;
}

}  // namespace chenglan
