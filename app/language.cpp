#include "app/language.h"

namespace hl {

namespace {

QString languageBase(const QString& code)
{
    // left(-1) is the whole string, so a code without a region is its own base.
    return code.left(code.indexOf(QLatin1Char('_')));
}

} // namespace

QList<LanguageInfo> supportedLanguages()
{
    return {
        { QStringLiteral("en"), QStringLiteral("English") },
        { QStringLiteral("es"), QStringLiteral("Espa\u00F1ol") },
        { QStringLiteral("de"), QStringLiteral("Deutsch") },
        { QStringLiteral("fr"), QStringLiteral("Fran\u00E7ais") },
        { QStringLiteral("it"), QStringLiteral("Italiano") },
        { QStringLiteral("pt_BR"), QStringLiteral("Portugu\u00EAs") },
        { QStringLiteral("zh_CN"), QStringLiteral("\u4E2D\u6587") },
    };
}

bool isSupportedLanguage(const QString& code)
{
    const QList<LanguageInfo> languages = supportedLanguages();
    for (const LanguageInfo& language : languages) {
        if (language.code.compare(code, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString resolveLanguageCode(const QString& code)
{
    const QString english = QStringLiteral("en");
    const QString wanted = code.trimmed().toLower();
    if (wanted.isEmpty())
        return english;

    const QList<LanguageInfo> languages = supportedLanguages();
    for (const LanguageInfo& language : languages) {
        if (language.code.compare(wanted, Qt::CaseInsensitive) == 0)
            return language.code;
    }

    const QString base = languageBase(wanted);
    if (base.isEmpty())
        return english;
    for (const LanguageInfo& language : languages) {
        if (languageBase(language.code).compare(base, Qt::CaseInsensitive) == 0)
            return language.code;
    }
    return english;
}

} // namespace hl
