/*
 * Holds each dictionary's captions and the rules that need no database: trimming, splitting a tree
 * code into its parent and last segment, seeding the edit dialog from the focused row, and
 * refusing bad codes and names. composeTreeEdit fixes the prefix, and TreeEdit::code appends only
 * the trimmed segment to it.
 */
#include "core/auxiliary/dictionary_rules.h"

#include <array>

#include "core/ledgerdb/text_rules.h"

namespace chenglan {

namespace {

// Indexed by the Dimension's integer value, so the rows must stay in the enumerators' order.
// Projects have no name prompt and no import question.
constexpr std::array<DictionaryTexts, 4> kTexts{{
    {"Tbmzdnew", "部门编码", "部门修改", "部门编码", "部门名称", "请输入部门名称",
     "是否导入部门编码?\r数据库中部门表将清空,重新按导入数据为准!"},
    {"Txmzd", "项目字典", "项目编辑", "项目编码", "项目名称", "", ""},
    {"Tkhzd", "往来单位编码", "客户修改", "往来单位编码", "往来单位名称", "请输入客户名称",
     "是否导入往来单位?\r数据库中往来单位表将清空,重新按导入数据为准!"},
    {"Ttjzd", "统计编码", "统计修改", "统计编码", "统计名称", "请输入统计名称",
     "是否导入统计?\r数据库中统计基础表将清空,重新按导入数据为准!"},
}};

bool isBlank(char c) {
    // Every byte up to the space counts, so control characters are trimmed too. Bytes of multibyte
    // UTF-8 characters are above 0x7F and are kept.
    return static_cast<unsigned char>(c) <= 0x20;
}

bool isLetterOrDigit(char c) {
    // ASCII only: any byte of a multibyte character fails, so a valid code's length in bytes
    // equals its length in characters.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

const DictionaryTexts& dictionaryTexts(Dimension dimension) {
    return kTexts[static_cast<std::size_t>(dimension)];
}

std::string TreeEdit::code() const {
    return prefix + trimmedText(segment);
}

std::string trimmedText(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

std::string parentCodeOf(std::string_view code) {
    // Example: "0102" gives "01", and "01" gives "". Only the length decides; the characters are
    // not inspected.
    return code.size() <= kSegmentChars ? std::string()
                                        : std::string(code.substr(0, code.size() - kSegmentChars));
}

TreeEdit composeTreeEdit(TreeEditMode mode, const AuxCode* focused) {
    TreeEdit e;
    e.mode = mode;
    if (!focused) return e;  // an empty table starts at the top
    switch (mode) {
        case TreeEditMode::AddSibling:
            e.prefix = parentCodeOf(focused->code);
            e.parent = focused->parent;
            break;
        case TreeEditMode::AddChild:
            e.prefix = focused->code;
            e.parent = focused->id;
            break;
        case TreeEditMode::Modify:
            e.prefix = parentCodeOf(focused->code);
            // Example: a focused "0102" gives prefix "01" and segment "02", so the dialog edits
            // only the last level.
            e.segment = focused->code.substr(e.prefix.size());
            e.name = focused->name;
            e.parent = focused->parent;
            e.oldCode = focused->code;
            e.oldName = focused->name;
            break;
    }
    return e;
}

std::optional<std::string> codeRefusal(Dimension dimension, std::string_view code) {
    const DictionaryTexts& texts = dictionaryTexts(dimension);
    const std::string field(texts.codeField);
    // The character check runs before the length check, so a long code with a stray blank is
    // refused for its characters.
    for (char c : code)
        if (!isLetterOrDigit(c)) return field + "只能由字母和数字组成。";
    const std::size_t max = dimensionInfo(dimension).maxCodeChars;
    if (code.size() > max) return field + "最多" + std::to_string(max) + "个字符。";
    return std::nullopt;
}

std::optional<std::string> nameRefusal(Dimension dimension, std::string_view name) {
    const std::string field(dictionaryTexts(dimension).nameField);
    if (auto bad = checkText(field, name)) return bad;
    const std::size_t max = dimensionInfo(dimension).maxNameChars;
    if (characterCount(name) > max) return field + "最多" + std::to_string(max) + "个字符。";
    return std::nullopt;
}

}  // namespace chenglan
