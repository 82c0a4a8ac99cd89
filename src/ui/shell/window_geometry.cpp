/*
 * Saves and restores a window's place in the config file, keyed by the window's object name; a
 * window without a name is skipped both ways. The stored value is five comma-separated integers.
 * Text that fails to parse, a rectangle with no area, or a place on no present screen all fall
 * back to opening maximised.
 */
#include "ui/shell/window_geometry.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <array>

#include "core/shell/ini_file.h"
#include "core/shell/program_home.h"

namespace chenglan::ui {

namespace {

// Because the object name is the key, two windows with the same name share one remembered place.
std::string keyOf(const QWidget& window) {
    return window.objectName().toStdString();
}

}  // namespace

void restoreWindowGeometry(const ProgramHome& home, QWidget& window) {
    if (window.objectName().isEmpty()) return;
    QString stored;
    try {
        stored = QString::fromStdString(
            IniFile::load(home.configFile()).get(kWindowGeometrySection, keyOf(window)));
    } catch (const std::exception&) {
        // A broken file opens the window as the first time.
    }
    const QStringList parts = stored.split(QLatin1Char(','));
    std::array<int, 5> v{};
    // Example: "10,20,800,600,1" parses into v = {10,20,800,600,1}. "10,20,800" fails the count,
    // and a non-numeric part stops the loop with ok false. An empty stored text splits into one
    // part, so a first showing also fails here.
    bool ok = parts.size() == 5;
    for (int i = 0; ok && i < 5; ++i) v[static_cast<std::size_t>(i)] = parts[i].toInt(&ok);
    const QRect rect(v[0], v[1], v[2], v[3]);
    // A place on a screen that is no longer there is forgotten.
    const QScreen* screen = QGuiApplication::screenAt(rect.center());
    if (!ok || rect.width() <= 0 || rect.height() <= 0 || !screen) {
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
        return;
    }
    // Clipped to the screen's free area, so a window larger than the screen now fits. The
    // maximised flag is applied after this, so the rectangle stays as the normal place.
    window.setGeometry(rect.intersected(screen->availableGeometry()));
    if (v[4] != 0) window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

void saveWindowGeometry(const ProgramHome& home, const QWidget& window) {
    if (window.objectName().isEmpty()) return;
    const bool maximised = window.isMaximized();
    // When maximised, the normal geometry is stored, so a restore gives back the unmaximised size
    // and the flag maximises it again.
    const QRect r = maximised ? window.normalGeometry() : window.geometry();
    const QString value = QStringLiteral("%1,%2,%3,%4,%5")
                              .arg(r.x())
                              .arg(r.y())
                              .arg(r.width())
                              .arg(r.height())
                              .arg(maximised ? 1 : 0);
    try {
        updateIniFile(home.configFile(), [&](IniFile& ini) {
            ini.set(kWindowGeometrySection, keyOf(window), value.toStdString());
        });
    } catch (const std::exception&) {
        // The place is a convenience; the window closes all the same.
    }
}

}  // namespace chenglan::ui
