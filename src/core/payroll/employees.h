#pragma once
// The employee register (gz_ygzd). Only employed staff (zz = 1) get wage rows.

#include <optional>
#include <string>
#include <vector>

#include "core/ledgerdb/error_sink.h"
#include "core/shell/outcome.h"

namespace chenglan {

class Database;

inline constexpr const char* kMsgEmployeeNumberEmpty = "请输入员工编号。   ";
inline constexpr const char* kMsgEmployeeNumberUsed = "员工编号重复,请重新输入。  ";
inline constexpr const char* kMsgEmployeeNameEmpty = "请输入员工姓名。   ";
inline constexpr const char* kMsgEmployeeDepartmentEmpty = "请输入员工所属部门。   ";
inline constexpr const char* kMsgEmployeeHasWages = "已使用不能删除。";
inline constexpr const char* kMsgEmployeeGone = "该员工已不存在。";
inline constexpr const char* kLogEmployeeRenumbered = "员工信息修改!";

struct Employee {
    std::string number;      // ygbh
    std::string name;        // name
    std::string sex;         // 男, 女 or empty
    std::string department;  // bmbm: a leaf department
    std::string post;        // zw
    std::string education;   // sl: 中学, 大专, 本科, 硕士, 博士, 博士后 or empty
    bool employed = true;    // zz
    std::string joined;      // rzdate, yyyy-mm-dd or empty
    std::string born;        // csdate
    std::string idCard, nativePlace, postcode, homePhone, phone, address, email, remark;
};

// Employed first, then by number. Throws DbError.
std::vector<Employee> listEmployees(Database& db);
std::optional<Employee> findEmployee(Database& db, const std::string& number);
// Count + 1 padded to four digits, when no employee has it; else empty.
std::string proposeEmployeeNumber(Database& db);

// Adds (oldNumber empty) or changes an employee. A changed number is carried
// into the employee's wage rows in the same transaction and logged.
Outcome saveEmployee(Database& db, const Employee& employee,
                     const std::optional<std::string>& oldNumber, const std::string& operatorName,
                     const ErrorSink& onError = {});
// Refused while the employee has wage rows; else after the question.
Outcome deleteEmployee(Database& db, const std::string& number, const Asker& ask,
                       const ErrorSink& onError = {});

// Head count per education, with the share of all staff ("0.##") and a
// 合计 row last.
struct EducationCount {
    std::string education;
    int count = 0;
    std::string share;
};
std::vector<EducationCount> educationCounts(Database& db);

}  // namespace chenglan
