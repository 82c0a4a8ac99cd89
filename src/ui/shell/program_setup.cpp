#include "ui/shell/program_setup.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace chenglan::ui {

bool setUpProgram(QApplication& app) {
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);

    // No application display name: the platform would append it to every
    // window caption, message boxes included.
    auto* translator = new QTranslator(&app);
    const bool loaded = translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                                         QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (loaded)
        QApplication::installTranslator(translator);
    else
        delete translator;

    // With a non-Chinese locale the fallback font would take Japanese shapes.
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPointSize(10);
    QApplication::setFont(font);
    return loaded;
}

}  // namespace chenglan::ui
