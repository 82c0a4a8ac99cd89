#pragma once
// Statement workbooks for tests, written with libxlsxwriter as a spreadsheet
// program would save them: a styled, merged heading, set widths and heights,
// formula calls as text, numbers and the sheet's own formulas.

#include <xlsxwriter.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace chenglan::testing {

struct TemplateCell {
    int row = 0, column = 0;  // 0-based, as libxlsxwriter counts
    std::string text;
    enum Kind { Text, Number, Formula } kind = Text;
};

// A workbook with the sheet "报表公式" (and an extra sheet "说明" first, so
// that the template is not the first sheet): A1:C1 merged, bold, 24pt high,
// column B 18 wide, and the given cells (style: bold for row 0, a number
// format for the rest).
inline void writeTemplateWorkbook(const std::filesystem::path& file,
                                  const std::vector<TemplateCell>& cells) {
    std::filesystem::create_directories(file.parent_path());
    lxw_workbook* wb = workbook_new(file.string().c_str());
    if (!wb) throw std::runtime_error("cannot write " + file.string());
    lxw_worksheet* notes = workbook_add_worksheet(wb, "说明");
    worksheet_write_string(notes, 0, 0, "本表说明", nullptr);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "报表公式");
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    format_set_align(bold, LXW_ALIGN_CENTER);
    lxw_format* amount = workbook_add_format(wb);
    format_set_num_format(amount, "#,##0.00");
    worksheet_set_column(ws, 1, 1, 18, nullptr);
    worksheet_set_row(ws, 0, 24, nullptr);
    worksheet_merge_range(ws, 0, 0, 0, 2, "", bold);
    for (const TemplateCell& c : cells) {
        lxw_format* f = c.row == 0 ? bold : amount;
        const auto r = static_cast<lxw_row_t>(c.row);
        const auto col = static_cast<lxw_col_t>(c.column);
        if (c.kind == TemplateCell::Number)
            worksheet_write_number(ws, r, col, std::stod(c.text), f);
        else if (c.kind == TemplateCell::Formula)
            worksheet_write_formula(ws, r, col, c.text.c_str(), f);
        else
            worksheet_write_string(ws, r, col, c.text.c_str(), f);
    }
    if (workbook_close(wb) != LXW_NO_ERROR)
        throw std::runtime_error("cannot write " + file.string());
}

// One part of an .xlsx package as stored, "" when it is missing.
inline std::string zipEntry(const std::filesystem::path& file, const std::string& name) {
    int error = 0;
    std::unique_ptr<zip_t, decltype(&zip_discard)> z(zip_open(file.c_str(), ZIP_RDONLY, &error),
                                                     &zip_discard);
    if (!z) return {};
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(z.get(), name.c_str(), 0, &st) != 0) return {};
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> f(zip_fopen(z.get(), name.c_str(), 0),
                                                         &zip_fclose);
    std::string data(static_cast<std::size_t>(st.size), '\0');
    zip_fread(f.get(), data.data(), st.size);
    return data;
}

inline std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The XML between <tag and its end, "" when absent: for comparing a part of
// two sheets.
inline std::string xmlElement(const std::string& xml, const std::string& tag) {
    const std::size_t at = xml.find("<" + tag);
    if (at == std::string::npos) return {};
    const std::size_t end = xml.find("</" + tag + ">", at);
    if (end == std::string::npos) return xml.substr(at, xml.find('>', at) - at + 1);
    return xml.substr(at, end + tag.size() + 3 - at);
}

}  // namespace chenglan::testing
