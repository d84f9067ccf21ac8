#pragma once

// The user-interface languages the program offers, and the rules that turn a stored setting,
// a request or a locale name into one of them. Read by the settings dialog and the translators.

#include <QList>
#include <QString>

namespace hl {

struct LanguageInfo
{
    QString code;
    QString nativeName;
};

QList<LanguageInfo> supportedLanguages();
bool isSupportedLanguage(const QString& code);
QString resolveLanguageCode(const QString& code);

} // namespace hl
