#pragma once
// The desktop program speaks Chinese whatever the machine is set to: Qt's
// own texts (file dialogs, the overwrite question, the edit menus, the
// calendar) come from Qt's Chinese translation, dates and numbers follow the
// Chinese locale, and the font takes the Simplified Chinese shapes.

class QApplication;

namespace chenglan::ui {

// Call once, right after the application object is made. False when Qt's
// Chinese translation could not be loaded (the program still runs, with
// Qt's texts in English).
bool setUpProgram(QApplication& app);

}  // namespace chenglan::ui
