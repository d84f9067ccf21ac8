/*
 * Resolves a language request to one code and makes the application's translators match it.
 * install() takes out and deletes the previous set, stores the resolved code, stops there for
 * English, and otherwise adds whichever of the two catalogs loads.
 */
#include "app/translator.h"

#include "app/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace hl {

QString TranslationManager::resolve(const QString& requested)
{
    // A request that is empty or only spaces follows the system locale.
    if (requested.trimmed().isEmpty())
        return resolveLanguageCode(QLocale::system().name());
    if (isSupportedLanguage(requested))
        return requested;
    return resolveLanguageCode(requested);
}

QString TranslationManager::install(QCoreApplication* app, const QString& requested)
{
    // Translators enter and leave through the static calls, which reach the one application.
    Q_UNUSED(app);

    for (QTranslator* translator : std::as_const(m_translators))
        QCoreApplication::removeTranslator(translator);
    qDeleteAll(m_translators);
    m_translators.clear();

    const QString code = resolve(requested);
    m_currentLanguage = code;
    if (code == QLatin1String("en"))
        return code;

    auto* program = new QTranslator;
    if (program->load(QStringLiteral(":/i18n/hl_") + code + QStringLiteral(".qm"))) {
        QCoreApplication::installTranslator(program);
        m_translators.append(program);
    } else {
        delete program;
    }

    auto* qt = new QTranslator;
    const QString qtDirectory = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // For "de" this tries qtbase_de and, only if that fails, qt_de.
    if (qt->load(QStringLiteral("qtbase_") + code, qtDirectory)
        || qt->load(QStringLiteral("qt_") + code, qtDirectory)) {
        // Qt searches the translator installed last first, so this catalog is asked before the
        // program's.
        QCoreApplication::installTranslator(qt);
        m_translators.append(qt);
    } else {
        delete qt;
    }
    return code;
}

} // namespace hl
