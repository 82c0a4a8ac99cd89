#pragma once
// The employee register as the result set of its print source gz_ygzd.

#include <vector>

#include "core/ledgerdb/data_table.h"
#include "core/payroll/employees.h"

namespace chenglan {

inline constexpr const char* kEmployeeRegisterSource = "gz_ygzd";

// One row per employee, in the order given; 在职 reads "是" or "否".
DataTable employeeRegisterTable(const std::vector<Employee>& employees);

}  // namespace chenglan
