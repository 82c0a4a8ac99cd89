#pragma once
// The application object: catches errors that escape an event handler and
// treats them as the uncaught-error handler says.

#include <QApplication>
#include <functional>

namespace chenglan::ui {

class ChenglanApplication : public QApplication {
public:
    using QApplication::QApplication;
    // Called with the error text and whether it came from the database.
    std::function<void(const QString& message, bool databaseError)> onUncaught;

    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace chenglan::ui
