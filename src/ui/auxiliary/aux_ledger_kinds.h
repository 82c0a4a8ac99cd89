#pragma once
// The sixteen auxiliary ledgers of the 辅助核算 menu: for each dimension a
// general and a detail ledger, listed by code or by account. One entry each
// with its menu caption, window class, caption, print layout key and
// spreadsheet title.

#include <array>

#include "core/auxiliary/aux_ledger.h"

namespace chenglan::ui {

struct AuxLedgerDef {
    const char* menu;  // the menu command
    Dimension dimension;
    AuxLedgerKind kind;
    AuxLedgerView view;
    const char* windowClass;  // object name of the window; its dialog adds "1"
    const char* caption;      // the window's caption
    const char* reportKey;    // the print layouts
    const char* excelTitle;   // row 1 of the spreadsheet export
    const char* headerLabel;  // the third header label: the dimension or 科目
};

const std::array<AuxLedgerDef, 16>& auxLedgerKinds();

}  // namespace chenglan::ui
