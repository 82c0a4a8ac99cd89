#pragma once
// The rule of every window that holds unsaved edits: closing it (Esc, its
// return button, the title bar's close) asks first. Yes saves and closes only
// when saving worked, No discards the edits, Cancel keeps the window open.

#include <functional>

#include "ui/ledgerdb/message_boxes.h"

class QWidget;

namespace chenglan::ui {

inline constexpr const char* kMsgSaveChanges = "是否保存已做的修改？";

// Whether `window` may close. Without unsaved edits nothing is asked; `save`
// tells whether saving worked (and has shown why not).
bool mayClose(MessageBoxes& boxes, QWidget* window, bool unsaved,
              const std::function<bool()>& save);

}  // namespace chenglan::ui
