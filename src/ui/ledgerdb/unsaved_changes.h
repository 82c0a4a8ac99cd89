#pragma once
// The rule of every window that holds unsaved edits: closing it (Esc, its
// return button, the title bar's close) asks first. Yes saves and closes only
// when saving worked, No discards the edits, Cancel keeps the window open.

#include <functional>

#include <QString>

#include "ui/ledgerdb/message_boxes.h"

class QDialog;
class QWidget;

namespace chenglan::ui {

inline constexpr const char* kMsgSaveChanges = "是否保存已做的修改？";

inline constexpr const char* kCaptionSaveChanges = "提示";

// Whether `window` may close. Without unsaved edits nothing is asked; `save`
// tells whether saving worked (and has shown why not). A window whose own
// question differs passes its text and caption; the buttons stay the same.
bool mayClose(MessageBoxes& boxes, QWidget* window, bool unsaved, const std::function<bool()>& save,
              const QString& text = QString::fromUtf8(kMsgSaveChanges),
              const QString& caption = QString::fromUtf8(kCaptionSaveChanges));

// The reject() of a dialog holding edits: asks as mayClose does, then closes
// the dialog through accept() when the edits were saved (or taken), else as
// rejected; Cancel leaves it open.
void closeDialogAsking(QDialog& dialog, MessageBoxes& boxes, bool unsaved,
                       const std::function<bool()>& save);

}  // namespace chenglan::ui
