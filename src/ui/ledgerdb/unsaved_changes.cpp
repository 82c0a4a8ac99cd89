#include "ui/ledgerdb/unsaved_changes.h"

namespace chenglan::ui {

bool mayClose(MessageBoxes& boxes, QWidget* window, bool unsaved,
              const std::function<bool()>& save) {
    if (!unsaved) return true;
    switch (boxes.yesNoCancel(window, QString::fromUtf8(kMsgSaveChanges), QStringLiteral("提示"))) {
        case Answer::Yes:
            return save();
        case Answer::No:
            return true;
        case Answer::Cancel:
            break;
    }
    return false;
}

}  // namespace chenglan::ui
