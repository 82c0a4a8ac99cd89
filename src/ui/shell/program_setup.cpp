#include "ui/shell/program_setup.h"

#include "ui/ledgerdb/message_boxes.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace chenglan::ui {
namespace {

// The few texts of Qt's file dialog that its Chinese translation leaves in
// English.
class MissingQtTexts : public QTranslator {
  public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* = nullptr,
                      int = -1) const override {
        static const struct {
            const char *context, *source, *text;
        } texts[] = {
            {"QAbstractFileIconProvider", "Folder", "文件夹"},
            {"QAbstractFileIconProvider", "File Folder", "文件夹"},
            {"QAbstractFileIconProvider", "Drive", "驱动器"},
        };
        for (const auto& t : texts)
            if (qstrcmp(context, t.context) == 0 && qstrcmp(source, t.source) == 0)
                return QString::fromUtf8(t.text);
        return {};
    }
};

}  // namespace

bool setUpProgram(QApplication& app) {
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);

    // The program's title as its name, not as display name: the platform
    // would append a display name to every window caption, message boxes included.
    QApplication::setApplicationName(QString::fromUtf8(kProgramTitle));
    auto* translator = new QTranslator(&app);
    const bool loaded = translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                                         QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (loaded)
        QApplication::installTranslator(translator);
    else
        delete translator;
    QApplication::installTranslator(new MissingQtTexts(&app));

    // With a non-Chinese locale the fallback font would take Japanese shapes.
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPointSize(10);
    QApplication::setFont(font);
    return loaded;
}

}  // namespace chenglan::ui
