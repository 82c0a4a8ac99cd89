/*
 * Wraps QApplication::notify so a std::exception escaping an event handler goes to onUncaught,
 * flagged when it is a DbError, and the event counts as unhandled.
 */
#include "app/chenglan_application.h"

#include "core/ledgerdb/database.h"

namespace chenglan::ui {

bool ChenglanApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError& e) {
        if (onUncaught) onUncaught(QString::fromUtf8(e.what()), true);
    } catch (const std::exception& e) {
        if (onUncaught) onUncaught(QString::fromUtf8(e.what()), false);
    }
    return false;
}

}  // namespace chenglan::ui
