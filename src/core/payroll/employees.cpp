/*
 * Reads, checks, saves and deletes the rows of the employee register gz_ygzd, and counts staff by
 * education. Every read selects the same column list, and employeeOf depends on its order.
 * saveEmployee runs refusal first, then replaces the row by a delete and an insert in one
 * transaction, carrying a changed number into gz_data. deleteEmployee refuses while any wage row
 * exists and asks before deleting. Database errors go to the error sink under a fixed tag and come
 * back as a failed Outcome.
 */
#include "core/payroll/employees.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/lookups.h"
#include "core/payroll/payroll_text.h"
#include "core/periodend/decimal.h"
#include "core/shell/login.h"
#include "core/shell/operation_log.h"

namespace chenglan {
namespace {

// These 17 columns must stay in step with the indices in employeeOf and with the 17 placeholders
// of the INSERT in saveEmployee.
constexpr const char* kColumns =
    "ygbh, name, sex, bmbm, zw, sl, zz, rzdate, csdate, sfzh, jg, zip, ph1, ph2, addr, email, bz";

Employee employeeOf(Statement& st) {
    Employee e;
    e.number = st.text(0);
    e.name = st.text(1);
    e.sex = st.text(2);
    e.department = st.text(3);
    e.post = st.text(4);
    e.education = st.text(5);
    // Only the value 1 means employed; any other stored value reads as not employed.
    e.employed = st.integer(6) == 1;
    // A date stored with a time after it is cut to its first ten characters, the yyyy-mm-dd part.
    // Shorter text is kept whole.
    e.joined = st.text(7).substr(0, 10);
    e.born = st.text(8).substr(0, 10);
    e.idCard = st.text(9);
    e.nativePlace = st.text(10);
    e.postcode = st.text(11);
    e.homePhone = st.text(12);
    e.phone = st.text(13);
    e.address = st.text(14);
    e.email = st.text(15);
    e.remark = st.text(16);
    return e;
}

std::optional<std::string> dateRefusal(const char* field, const std::string& text) {
    // An empty date is allowed; any other text must parse as an ISO date.
    if (text.empty() || parseIsoDate(text)) return std::nullopt;
    return std::string(field) + "应为yyyy-mm-dd格式的日期。";
}

bool numberTaken(Database& db, const std::string& number) {
    return db.queryInt("SELECT 1 FROM gz_ygzd WHERE ygbh = ? LIMIT 1", number).has_value();
}

// The dialog's checks in its order: number empty, number in use, name empty,
// department empty; then what the dialog's fields cannot hold.
std::optional<std::string> refusal(Database& db, const Employee& e,
                                   const std::optional<std::string>& oldNumber) {
    if (e.number.empty()) return kMsgEmployeeNumberEmpty;
    if (auto bad = payrollTextRefusal("员工编号", e.number, 10)) return bad;
    // When editing, the row under the old number must still exist before anything else about the
    // number is checked.
    if (oldNumber && !numberTaken(db, *oldNumber)) return kMsgEmployeeGone;
    // A number is checked for use only when it is new or changed, so an edit that keeps its number
    // does not collide with itself.
    if ((!oldNumber || *oldNumber != e.number) && numberTaken(db, e.number))
        return kMsgEmployeeNumberUsed;
    if (e.name.empty()) return kMsgEmployeeNameEmpty;
    if (e.department.empty()) return kMsgEmployeeDepartmentEmpty;
    // Each entry pairs a field caption with the text to check and its limit in characters, not
    // bytes.
    const std::pair<const char*, std::pair<const std::string*, std::size_t>> fields[] = {
        {"姓名", {&e.name, 10}},      {"职务", {&e.post, 16}},
        {"身份证", {&e.idCard, 20}},  {"籍贯", {&e.nativePlace, 30}},
        {"邮编", {&e.postcode, 8}},   {"家庭电话", {&e.homePhone, 20}},
        {"联系电话", {&e.phone, 20}}, {"住址", {&e.address, 60}},
        {"邮箱", {&e.email, 40}},     {"备注", {&e.remark, 60}}};
    for (const auto& [field, value] : fields)
        if (auto bad = payrollTextRefusal(field, *value.first, value.second)) return bad;
    // The refusal message states that the department must exist and be a leaf; the test itself is
    // delegated to lookupCode.
    if (!lookupCode(db, CodeTable::Department, e.department).result)
        return "部门" + e.department + "不存在或不是末级部门。";
    if (!e.sex.empty() && e.sex != "男" && e.sex != "女") return "性别应为\"男\"或\"女\"。";
    static constexpr std::array<std::string_view, 6> kEducations = {"中学", "大专", "本科",
                                                                    "硕士", "博士", "博士后"};
    if (!e.education.empty() && std::ranges::find(kEducations, e.education) == kEducations.end())
        return "学历应为中学、大专、本科、硕士、博士或博士后。";
    if (auto bad = dateRefusal("到岗日期", e.joined)) return bad;
    if (auto bad = dateRefusal("出生日期", e.born)) return bad;
    // Only a parseable birth date is compared with today, so an empty one passes.
    if (const auto born = parseIsoDate(e.born); born && *born > localToday())
        return "出生日期不能晚于今天。";
    return std::nullopt;
}

}  // namespace

std::vector<Employee> listEmployees(Database& db) {
    std::vector<Employee> out;
    // zz DESC puts the employed (1) before the rest, and each group is sorted by number.
    Statement st =
        db.prepare(fmt::format("SELECT {} FROM gz_ygzd ORDER BY zz DESC, ygbh", kColumns));
    while (st.step()) out.push_back(employeeOf(st));
    return out;
}

std::optional<Employee> findEmployee(Database& db, const std::string& number) {
    Statement st = db.prepare(fmt::format("SELECT {} FROM gz_ygzd WHERE ygbh = ?", kColumns));
    st.bind(1, number);
    if (!st.step()) return std::nullopt;
    return employeeOf(st);
}

std::string proposeEmployeeNumber(Database& db) {
    // For example, 41 employees propose "0042". A taken number, left behind by a deletion, gives
    // an empty proposal rather than a search. From 9999 upward the text grows past four digits.
    const auto count = db.queryInt("SELECT count(*) FROM gz_ygzd").value_or(0);
    const std::string proposed = fmt::format("{:04}", count + 1);
    return numberTaken(db, proposed) ? std::string() : proposed;
}

Outcome saveEmployee(Database& db, const Employee& e, const std::optional<std::string>& oldNumber,
                     const std::string& operatorName, const ErrorSink& onError) {
    try {
        if (auto bad = refusal(db, e, oldNumber)) return Outcome::failure(*bad);
        // An empty date is stored as NULL rather than as empty text.
        const auto date = [](const std::string& d) {
            return d.empty() ? std::optional<std::string>() : std::optional<std::string>(d);
        };
        Transaction tx(db);
        // An edit deletes the row under the old number and inserts a fresh one, so a change of
        // number needs no separate update of gz_ygzd.
        if (oldNumber) db.execute("DELETE FROM gz_ygzd WHERE ygbh = ?", *oldNumber);
        db.execute(fmt::format("INSERT INTO gz_ygzd ({}) VALUES "
                               "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                               kColumns),
                   e.number, e.name, e.sex, e.department, e.post, e.education, e.employed ? 1 : 0,
                   date(e.joined), date(e.born), e.idCard, e.nativePlace, e.postcode, e.homePhone,
                   e.phone, e.address, e.email, e.remark);
        // A changed number is carried into the wage rows of every month within the same
        // transaction.
        const bool renumbered = oldNumber && *oldNumber != e.number;
        if (renumbered)
            db.execute("UPDATE gz_data SET ygbh = ? WHERE ygbh = ?", e.number, *oldNumber);
        tx.commit();
        // The log entry is written after the commit, and only when the number changed.
        if (renumbered) appendOperationLog(db, operatorName, kLogEmployeeRenumbered);
        return Outcome::success();
    } catch (const DbError& ex) {
        report(onError, std::string("Tgz_ygzd.Button2Click--") + ex.what());
        return Outcome::failure(ex.what());
    }
}

Outcome deleteEmployee(Database& db, const std::string& number, const Asker& ask,
                       const ErrorSink& onError) {
    try {
        if (!numberTaken(db, number)) return Outcome::failure(kMsgEmployeeGone);
        // A wage row in any month blocks the deletion.
        if (db.queryInt("SELECT 1 FROM gz_data WHERE ygbh = ? LIMIT 1", number))
            return Outcome::failure(kMsgEmployeeHasWages);
        // A declined question returns a failure with an empty message.
        if (!ask({"确实要删除吗?", "确认信息", false})) return Outcome::failure({});
        db.execute("DELETE FROM gz_ygzd WHERE ygbh = ?", number);
        return Outcome::success();
    } catch (const DbError& ex) {
        report(onError, std::string("Tgz_ygzd.Button2Click--") + ex.what());
        return Outcome::failure(ex.what());
    }
}

std::vector<EducationCount> educationCounts(Database& db) {
    std::vector<EducationCount> out;
    // COALESCE merges NULL and empty education into one '' group.
    Statement st =
        db.prepare("SELECT COALESCE(sl, ''), count(*) FROM gz_ygzd GROUP BY 1 ORDER BY 1");
    int total = 0;
    while (st.step()) {
        out.push_back({st.text(0), st.integer(1), {}});
        total += st.integer(1);
    }
    // Each share is count divided by total, rounded to cents. For example, 1 of 3 gives 0.33. A
    // division or rounding that fails yields "0".
    const auto share = [total](int count) {
        const auto q = Decimal::divide(Decimal::fromInt(count), Decimal::fromInt(total));
        const auto cents = q ? q->roundedToCents() : std::nullopt;
        return cents ? Decimal::fromMoney(*cents).toString() : std::string("0");
    };
    for (auto& row : out) row.share = share(row.count);
    // The 合计 row, with share "1", is added only when there is at least one employee; an empty
    // register gives an empty list.
    if (total > 0) out.push_back({"合计", total, "1"});
    return out;
}

}  // namespace chenglan
