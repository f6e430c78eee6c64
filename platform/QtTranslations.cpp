// Qt's own texts in Russian.
#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace tarvik {

bool installQtRussianTexts()
{
    // Set only after a successful load, so a call that failed can be repeated.
    static QTranslator* installed = nullptr;
    if (installed)
        return true;
    // Until release() the unique_ptr owns the translator; a failed load deletes it, which also
    // removes it from the application's children.
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed = translator.release();  // Owned by the application.
    return true;
}

}  // namespace tarvik
