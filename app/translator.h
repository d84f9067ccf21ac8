#pragma once

// Installs the translators of one language into the application: the program's own catalog,
// then Qt's. The main window holds one and installs through it at start-up and after the
// settings change; each install replaces the whole previous set.

#include <QList>
#include <QString>

class QCoreApplication;
class QTranslator;

namespace hl {

class TranslationManager
{
public:
    TranslationManager() = default;
    // The manager owns raw translators that the application also points at: a copy would
    // delete them twice.
    TranslationManager(const TranslationManager&) = delete;
    TranslationManager& operator=(const TranslationManager&) = delete;

    static QString resolve(const QString& requested);
    QString install(QCoreApplication* app, const QString& requested);

private:
    QList<QTranslator*> m_translators;
    QString m_currentLanguage;
};

} // namespace hl
