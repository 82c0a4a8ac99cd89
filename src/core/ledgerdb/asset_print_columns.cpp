/*
 * Builds the column lists of the fixed-asset windows that print. Each call returns a new vector of
 * field name, caption and cell kind, in the order the grid and the print layouts show them.
 */
#include "core/ledgerdb/asset_print_columns.h"

namespace chenglan {

std::vector<DataColumn> assetCardColumns() {
    return {{"gzbh", "固资编号", CellKind::Text},
            {"gzmc", "固资名称", CellKind::Text},
            {"ggxh", "规格型号", CellKind::Text},
            {"yl2", "数量", CellKind::Text},
            {"gzyz", "原值", CellKind::Money},
            {"rq", "入帐日期", CellKind::Text},
            {"yjyf", "预计使用月份（工作量）", CellKind::Integer},
            {"yjczl", "残值率(%)", CellKind::Real}};
}

std::vector<DataColumn> assetCardPrintColumns() {
    // Only two text columns: each printed line pairs a caption with its value, so one card becomes
    // many rows rather than one wide row.
    return {{"xm", "项目", CellKind::Text}, {"nr", "内容", CellKind::Text}};
}

std::vector<DataColumn> depreciationQueryColumns() {
    return {{"bmbm", "部门", CellKind::Text},
            {"gzbh", "编号", CellKind::Text},
            {"gzmc", "资产名称", CellKind::Text},
            {"gzyz", "入帐原值", CellKind::Money},
            {"y_ljzj", "期初累计折旧", CellKind::Money},
            {"yzjl", "月折旧率%", CellKind::Real},
            {"yzje", "本月折旧额", CellKind::Money},
            {"ljzj", "累计折旧", CellKind::Money},
            {"zcjz", "资产净值", CellKind::Money},
            {"yjcz", "预计残值", CellKind::Money}};
}

std::vector<DataColumn> workloadQueryColumns() {
    // yjyf is the card's field name, here captioned as the expected total workload; qmgzl is the
    // workload accumulated up to the end of the period.
    return {
        {"qj", "期间", CellKind::Text},           {"gzbh", "资产编号", CellKind::Text},
        {"gzmc", "资产名称", CellKind::Text},     {"yjyf", "预计工作总量", CellKind::Integer},
        {"gzl", "本期工作量", CellKind::Integer}, {"qmgzl", "期末累计工作量", CellKind::Integer}};
}

}  // namespace chenglan
