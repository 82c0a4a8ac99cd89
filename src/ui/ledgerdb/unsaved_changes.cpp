/*
 * Decides whether a window with edits may close, from the yes/no/cancel answer; closeDialogAsking
 * uses that to finish a dialog as accepted or rejected.
 */
#include "ui/ledgerdb/unsaved_changes.h"

#include <QDialog>

namespace chenglan::ui {

bool mayClose(MessageBoxes& boxes, QWidget* window, bool unsaved, const std::function<bool()>& save,
              const QString& text, const QString& caption) {
    if (!unsaved) return true;
    switch (boxes.yesNoCancel(window, text, caption)) {
        case Answer::Yes:
            return save();
        case Answer::No:
            return true;
        case Answer::Cancel:
            break;
    }
    return false;
}

void closeDialogAsking(QDialog& dialog, MessageBoxes& boxes, bool unsaved,
                       const std::function<bool()>& save) {
    bool saved = false;
    // The wrapper records whether Yes saved successfully; a failed save makes mayClose false, so
    // the dialog stays open.
    if (!mayClose(boxes, &dialog, unsaved, [&] { return saved = save(); })) return;
    // Only a successful save accepts; No closes as rejected.
    if (saved)
        dialog.accept();
    else
        dialog.done(QDialog::Rejected);  // the base reject(): the caller is the override
}

}  // namespace chenglan::ui
