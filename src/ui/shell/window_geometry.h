#pragma once
// Where a large window (a book, a list) was and how big: kept in Config.ini,
// section "WindowGeometry", one key per window object name with
// "left,top,width,height,maximised". A window seen for the first time opens
// maximised.

#include <QString>

class QWidget;

namespace chenglan {
class ProgramHome;
}

namespace chenglan::ui {

inline constexpr const char* kWindowGeometrySection = "WindowGeometry";

// Before the window is first shown: its remembered place, or maximised.
void restoreWindowGeometry(const ProgramHome& home, QWidget& window);
// When it closes; its normal place is kept together with whether it was maximised.
void saveWindowGeometry(const ProgramHome& home, const QWidget& window);

}  // namespace chenglan::ui
