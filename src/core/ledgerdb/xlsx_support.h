#pragma once
// What every writer of .xlsx files through libxlsxwriter needs.

#include <xlsxwriter.h>

#if defined(__unix__) || defined(__APPLE__)
#include <locale.h>
#define CHENGLAN_HAS_USELOCALE 1
#endif

namespace chenglan {

// libxlsxwriter prints numbers with snprintf("%.16G") when it saves, which
// follows the thread's LC_NUMERIC: under a decimal-comma locale (the GUI adopts
// the user's) the sheet would hold "1234567,89", which no reader accepts.
class ClassicNumbers {
  public:
    ClassicNumbers() {
#ifdef CHENGLAN_HAS_USELOCALE
        locale_t base = duplocale(LC_GLOBAL_LOCALE);
        if (base == locale_t{}) return;
        classic_ = newlocale(LC_NUMERIC_MASK, "C", base);
        if (classic_ == locale_t{}) {
            freelocale(base);
            return;
        }
        previous_ = uselocale(classic_);
#endif
    }
    ~ClassicNumbers() {
#ifdef CHENGLAN_HAS_USELOCALE
        if (classic_ == locale_t{}) return;
        uselocale(previous_);
        freelocale(classic_);
#endif
    }
    ClassicNumbers(const ClassicNumbers&) = delete;
    ClassicNumbers& operator=(const ClassicNumbers&) = delete;

  private:
#ifdef CHENGLAN_HAS_USELOCALE
    locale_t classic_{};
    locale_t previous_{};
#endif
};

// Frees a workbook that was not saved; workbook_close() frees it otherwise.
struct WorkbookOwner {
    lxw_workbook* workbook = nullptr;
    ~WorkbookOwner() {
        if (workbook) lxw_workbook_free(workbook);
    }
};

}  // namespace chenglan
