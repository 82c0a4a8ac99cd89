#include "core/ledgerdb/print_sources.h"

#include <vector>

#include "core/ledgerdb/database.h"
#include "core/ledgerdb/report_layout.h"

namespace chenglan {
namespace {

std::vector<PrintSource> buildSources() {
    return {
        {"sjlog",
         "上机日志",
         "上机日志",
         {{"title", "内容", CellKind::Text},
          {"czy", "操作员", CellKind::Text},
          {"rq", "时间", CellKind::Date}}},
        {"kmzddy",
         "科目字典",
         "科目字典维护",
         {{"itembm", "科目编码", CellKind::Text},
          {"itemmc", "科目名称", CellKind::Text},
          {"fx", "方向", CellKind::Text},
          {"fzhs", "辅助核算", CellKind::Text},
          {"lb", "科目类别", CellKind::Text}}},
    };
}

}  // namespace

const std::vector<PrintSource>& printSources() {
    static const std::vector<PrintSource> sources = buildSources();
    return sources;
}

const PrintSource* findPrintSource(std::string_view name) {
    for (const auto& s : printSources())
        if (s.name == name) return &s;
    return nullptr;
}

void installDefaultLayouts(Database& db) {
    Transaction tx(db);
    for (const auto& source : printSources()) {
        if (db.queryInt("SELECT count(*) FROM report WHERE form = ?", source.name).value_or(0) > 0)
            continue;
        const std::string text = serialize(defaultLayout(source.title, source.columnsOnly()));
        db.execute("INSERT INTO report(form, id, reportname, report) VALUES (?, 1, ?, ?)",
                   source.name, kSystemLayoutName,
                   std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    tx.commit();
}

}  // namespace chenglan
