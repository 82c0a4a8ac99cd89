/*
 * Supplies the voucher pickers. Codes come in dictionary order, and partners are sorted again by
 * name with the Simplified Chinese collator. Typed text is matched case-insensitively for Latin
 * letters only.
 */
#include "core/auxiliary/aux_picker_codes.h"

#include <unicode/coll.h>

#include <algorithm>
#include <memory>
#include <string>

namespace chenglan {
namespace {

// Uppercases ASCII a to z only; the bytes of Chinese UTF-8 text fall outside that range and pass
// unchanged.
std::string foldLatin(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace

std::vector<AuxCode> pickerCodes(Database& db, Dimension dimension) {
    std::vector<AuxCode> codes = loadAuxCodes(db, dimension);
    if (dimension == Dimension::Partner) sortByName(codes);
    return codes;
}

void sortByName(std::vector<AuxCode>& codes) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(
        icu::Collator::createInstance(icu::Locale::getSimplifiedChinese(), status));
    // Without a collator, names compare bytewise instead.
    if (U_FAILURE(status)) collator.reset();
    const auto before = [&collator](const AuxCode& a, const AuxCode& b) {
        if (collator) {
            UErrorCode s = U_ZERO_ERROR;
            const UCollationResult r = collator->compareUTF8(a.name, b.name, s);
            // A collation error or an equal name falls through to the code, so ties order by code.
            if (U_SUCCESS(s) && r != UCOL_EQUAL) return r == UCOL_LESS;
        } else if (a.name != b.name) {
            return a.name < b.name;
        }
        return a.code < b.code;
    };
    std::stable_sort(codes.begin(), codes.end(), before);
}

bool pickerMatches(const AuxCode& code, std::string_view typed) {
    if (typed.empty()) return true;
    const std::string t = foldLatin(typed);
    // The code must begin with the typed text, while the name may contain it anywhere. For
    // example, "ab" matches the code "AB01" and the name "xAbc".
    return foldLatin(code.code).starts_with(t) || foldLatin(code.name).find(t) != std::string::npos;
}

}  // namespace chenglan
