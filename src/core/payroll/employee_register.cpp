/*
 * Builds the printable employee register for the gz_ygzd print source. sourceTable receives the
 * employees and a lambda that turns one employee and one field name into a cell. Text fields come
 * through a map from column name to an Employee member. zz is rendered as 是 or 否, and unknown
 * names yield no cell.
 */
#include "core/payroll/employee_register.h"

#include <map>
#include <string>

#include "core/ledgerdb/print_sources.h"

namespace chenglan {

DataTable employeeRegisterTable(const std::vector<Employee>& employees) {
    // The map is built once and shared by every call. Its keys are the gz_ygzd column names also
    // used in kColumns in employees.cpp.
    static const std::map<std::string, std::string Employee::*> kText = {
        {"ygbh", &Employee::number},  {"name", &Employee::name},
        {"sex", &Employee::sex},      {"bmbm", &Employee::department},
        {"zw", &Employee::post},      {"ph2", &Employee::phone},
        {"sl", &Employee::education}, {"rzdate", &Employee::joined},
        {"email", &Employee::email},  {"sfzh", &Employee::idCard},
        {"csdate", &Employee::born},  {"jg", &Employee::nativePlace},
        {"zip", &Employee::postcode}, {"ph1", &Employee::homePhone},
        {"addr", &Employee::address}, {"bz", &Employee::remark}};
    return sourceTable(kEmployeeRegisterSource, employees,
                       [](const Employee& e, const std::string& field) -> std::optional<Cell> {
                           if (field == "zz") return Cell(std::string(e.employed ? "是" : "否"));
                           const auto it = kText.find(field);
                           // A field name that is neither zz nor in the map gives no cell. What
                           // sourceTable does with that is up to it.
                           if (it == kText.end()) return std::nullopt;
                           // Reads the string member that the stored pointer-to-member selects
                           // from this employee.
                           return Cell(e.*(it->second));
                       });
}

}  // namespace chenglan
