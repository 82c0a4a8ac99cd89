/*
 * Exposes the opening-split dialog through the UI context: editAuxOpening forwards to
 * AuxOpeningDialog::edit, and the MainWindow overload installs it on the window's context.
 */
#include "ui/auxiliary/aux_opening_windows.h"

#include "ui/auxiliary/aux_opening_dialog.h"
#include "ui/shell/main_window.h"

namespace chenglan::ui {

void installAuxOpeningWindows(UiContext& ui) {
    // The callback keeps a reference to ui, so the context must outlive it.
    ui.editAuxOpening = [&ui](QWidget* parent, Database& db, const AccountSetInfo& info,
                              Dimension dimension, const std::string& account, int year) {
        return AuxOpeningDialog::edit(ui, db, info, dimension, account, year, parent);
    };
}

void installAuxOpeningWindows(MainWindow& window) {
    installAuxOpeningWindows(window.ui());
}

}  // namespace chenglan::ui
