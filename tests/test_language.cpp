/*
 * Checks how a language request turns into installed translations, from the plain lookup functions
 * up to the texts that dialogs show. A slot ending in _data feeds its rows to the slot of the same
 * name. Installed translators belong to the whole application, so the tests that install a
 * language end by going back to English. The program can also start itself as a child:
 * resolveSystemLocale() runs the same executable in a changed environment, and main() then prints
 * one resolved code and leaves before any test runs.
 */
#include "app/goto_position_dialog.h"
#include "app/language.h"
#include "app/settings_dialog.h"
#include "app/translator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLibraryInfo>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <cstring>

using hl::TranslationManager;

namespace {

// The child process that reports what resolve() makes of a request under its system locale.
constexpr const char* kResolveOption = "--resolve";

// The lookup runs at call time against the translators installed then. With no match Qt hands back
// the source text, so "Settings" means that no translation applied.
QString settingsTitle()
{
    return QCoreApplication::translate("hl::SettingsDialog", "Settings");
}

// A new box is built for every call because the button gets its text on creation. That text comes
// from Qt's own catalog, so it shows whether this one was installed beside the program's.
QString qtCancelText()
{
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Cancel)->text();
}

// For "de" this looks for qtbase_de.qm in the folder where the Qt in use keeps its translations.
bool qtCatalogPresent(const QString& code)
{
    return QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        .exists(QStringLiteral("qtbase_") + code + QStringLiteral(".qm"));
}

// Counts the language-change events that installing and removing translators send.
class LanguageChangeCounter : public QObject
{
public:
    LanguageChangeCounter() { qApp->installEventFilter(this); }
    ~LanguageChangeCounter() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    // A filter on the application sees the events of other objects too, and widgets get
    // language-change events of their own. Comparing with qApp keeps the count at one per
    // translator change; returning false lets the event go on to its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == qApp && event->type() == QEvent::LanguageChange)
            ++count;
        return false;
    }
};

} // namespace

class TestLanguage : public QObject
{
    Q_OBJECT

private slots:
    void supportedLanguagesTable();
    void isSupportedLanguage_data();
    void isSupportedLanguage();
    void resolveLanguageCode_data();
    void resolveLanguageCode();
    void resolveRequest_data();
    void resolveRequest();
    void resolveSystemLocale_data();
    void resolveSystemLocale();
    void installGermanThenEnglish();
    void installTwiceReplaces();
    void installKeepsLetterCase_data();
    void installKeepsLetterCase();
    void programCatalogs_data();
    void programCatalogs();
};

void TestLanguage::supportedLanguagesTable()
{
    const QList<hl::LanguageInfo> languages = hl::supportedLanguages();
    QStringList codes;
    QStringList names;
    for (const hl::LanguageInfo& language : languages) {
        codes << language.code;
        names << language.nativeName;
    }
    // Both lists are compared in order, so adding, dropping or moving a language in the table
    // fails here until the expected lists follow.
    QCOMPARE(codes, (QStringList { "en", "es", "de", "fr", "it", "pt_BR", "zh_CN" }));
    QCOMPARE(names,
        (QStringList { QStringLiteral("English"), QStringLiteral("Espa\u00F1ol"),
            QStringLiteral("Deutsch"), QStringLiteral("Fran\u00E7ais"), QStringLiteral("Italiano"),
            QStringLiteral("Portugu\u00EAs"), QStringLiteral("\u4E2D\u6587") }));
}

void TestLanguage::isSupportedLanguage_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("expected");

    QTest::newRow("de") << "de" << true;
    QTest::newRow("DE") << "DE" << true;
    QTest::newRow("pt_br") << "pt_br" << true;
    QTest::newRow("ZH_cn") << "ZH_cn" << true;
    // Letter case is ignored, but blanks are not trimmed and no base language is tried: " de",
    // "pt" and "de_AT" are refused here, though resolveLanguageCode() finds a language for similar
    // input.
    QTest::newRow("leading blank") << " de" << false;
    QTest::newRow("base of pt_BR") << "pt" << false;
    QTest::newRow("region") << "de_AT" << false;
    QTest::newRow("empty") << "" << false;
}

void TestLanguage::isSupportedLanguage()
{
    QFETCH(QString, code);
    QFETCH(bool, expected);
    QCOMPARE(hl::isSupportedLanguage(code), expected);
}

void TestLanguage::resolveLanguageCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << ""
                           << "en";
    QTest::newRow("blanks") << "  \t "
                            << "en";
    QTest::newRow("de") << "de"
                        << "de";
    // The answer has the table's spelling, not the caller's: " DE " loses its blanks and comes
    // back as "de", and "PT_br" as "pt_BR".
    QTest::newRow("DE padded") << " DE "
                               << "de";
    QTest::newRow("PT_br") << "PT_br"
                           << "pt_BR";
    QTest::newRow("pt") << "pt"
                        << "pt_BR";
    // With no exact entry the part before the underscore decides: pt_PT has the base pt, and the
    // table's entry with that base is pt_BR. In the same way zh_TW ends at zh_CN.
    QTest::newRow("pt_PT") << "pt_PT"
                           << "pt_BR";
    QTest::newRow("zh_TW") << "zh_TW"
                           << "zh_CN";
    QTest::newRow("de_AT") << "de_AT"
                           << "de";
    QTest::newRow("en_US") << "en_US"
                           << "en";
    QTest::newRow("ja_JP") << "ja_JP"
                           << "en";
    // A hyphen does not separate base and region, so "de-DE" matches nothing and falls back to
    // English, as does a code whose base is empty.
    QTest::newRow("hyphen") << "de-DE"
                            << "en";
    QTest::newRow("empty base") << "_de"
                                << "en";
    QTest::newRow("C") << "C"
                       << "en";
}

void TestLanguage::resolveLanguageCode()
{
    QFETCH(QString, code);
    QFETCH(QString, expected);
    QCOMPARE(hl::resolveLanguageCode(code), expected);
}

// A request that is already supported in any letter case comes back exactly as written, unlike in
// resolveLanguageCode(), which turns "DE" into "de". Other requests get the normalised code.
void TestLanguage::resolveRequest_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("expected");

    QTest::newRow("DE unchanged") << "DE"
                                  << "DE";
    QTest::newRow("EN unchanged") << "EN"
                                  << "EN";
    QTest::newRow("pt_br unchanged") << "pt_br"
                                     << "pt_br";
    QTest::newRow("leading blank resolved") << " de"
                                            << "de";
    QTest::newRow("fr_CA") << "fr_CA"
                           << "fr";
    QTest::newRow("pt") << "pt"
                        << "pt_BR";
    QTest::newRow("unknown") << "xx"
                             << "en";
}

void TestLanguage::resolveRequest()
{
    QFETCH(QString, request);
    QFETCH(QString, expected);
    QCOMPARE(TranslationManager::resolve(request), expected);
}

void TestLanguage::resolveSystemLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("expected");

    QTest::newRow("de_DE, empty") << "de_DE.UTF-8"
                                  << ""
                                  << "de";
    // A request of blanks counts as no request, so the system locale decides just as it does for
    // an empty one.
    QTest::newRow("de_DE, blanks") << "de_DE.UTF-8"
                                   << "   "
                                   << "de";
    QTest::newRow("fr_CA, empty") << "fr_CA.UTF-8"
                                  << ""
                                  << "fr";
    QTest::newRow("ja_JP, empty") << "ja_JP.UTF-8"
                                  << ""
                                  << "en";
    QTest::newRow("pt_PT, empty") << "pt_PT.UTF-8"
                                  << ""
                                  << "pt_BR";
    QTest::newRow("request wins over locale") << "de_DE.UTF-8"
                                              << "it"
                                              << "it";
}

// The system locale is read from the environment once per process, so each locale gets a child.
void TestLanguage::resolveSystemLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, request);
    QFETCH(QString, expected);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides the single LC_ categories but not LANGUAGE, which could still name another
    // language. Removing these variables leaves the row's locale as the one source.
    for (const char* name : { "LANGUAGE", "LC_MESSAGES", "LC_NUMERIC", "LC_CTYPE" })
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LC_ALL"), locale);
    environment.insert(QStringLiteral("LANG"), locale);

    QProcess child;
    child.setProcessEnvironment(environment);
    // The child sees three arguments: its own path, the option and the request. An empty request
    // is still passed as an argument, so main() finds argc == 3 for those rows too.
    child.start(
        QCoreApplication::applicationFilePath(), { QString::fromLatin1(kResolveOption), request });
    // This also fails when the child could not be started. The exit status is checked before the
    // exit code because the code means something only after a normal exit.
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), expected);
}

void TestLanguage::installGermanThenEnglish()
{
    // The package list installs Qt's catalogs (Debian: qt6-translations-l10n).
    QVERIFY2(qtCatalogPresent(QStringLiteral("de")), "Qt's German catalog is not installed");
    // Taken before any install, so that the end of the test can show that Qt's own text really
    // came back.
    const QString englishCancel = qtCancelText();
    QCOMPARE(englishCancel, QStringLiteral("Cancel"));

    TranslationManager manager;
    LanguageChangeCounter changes;
    QCOMPARE(
        manager.install(QCoreApplication::instance(), QStringLiteral("de")), QStringLiteral("de"));
    // Nothing was installed before, so both events come from installing: one for the program's
    // catalog and one for Qt's.
    QCOMPARE(changes.count, 2);
    QCOMPARE(settingsTitle(), QStringLiteral("Einstellungen"));
    QCOMPARE(qtCancelText(), QStringLiteral("Abbrechen"));

    {
        // The dialogs are created after the install and take their texts from it. The block
        // destroys them before the language changes again.
        hl::SettingsDialog settings(hl::ViewSettings {});
        QCOMPARE(settings.windowTitle(), QStringLiteral("Einstellungen"));
        hl::GoToPositionDialog goTo(0.0, 0.0);
        QCOMPARE(goTo.windowTitle(), QStringLiteral("Zu Position springen"));
        const QList<QAbstractButton*> buttons = goTo.findChild<QDialogButtonBox*>()->buttons();
        QStringList texts;
        for (const QAbstractButton* button : buttons)
            texts << button->text();
        QVERIFY2(texts.contains(QStringLiteral("Abbrechen")), qPrintable(texts.join(',')));
    }

    changes.count = 0;
    QCOMPARE(
        manager.install(QCoreApplication::instance(), QStringLiteral("en")), QStringLiteral("en"));
    // Going back to English removes the two German translators, one event each, and adds none.
    QCOMPARE(changes.count, 2);
    QCOMPARE(settingsTitle(), QStringLiteral("Settings"));
    QCOMPARE(qtCancelText(), englishCancel);
}

void TestLanguage::installTwiceReplaces()
{
    TranslationManager manager;
    LanguageChangeCounter changes;
    manager.install(QCoreApplication::instance(), QStringLiteral("fr"));
    const int installed = changes.count;
    // Qt's French catalog is not required here: without it one translator is installed, with it
    // two.
    QVERIFY(installed >= 1);
    QCOMPARE(settingsTitle(), QStringLiteral("Param\u00E8tres"));

    changes.count = 0;
    manager.install(QCoreApplication::instance(), QStringLiteral("de"));
    // The old translators go before German's two arrive. With installed == 2 that makes 2 + 2 = 4
    // events, with installed == 1 it makes 3.
    QCOMPARE(changes.count, installed + 2);
    QCOMPARE(settingsTitle(), QStringLiteral("Einstellungen"));

    changes.count = 0;
    manager.install(QCoreApplication::instance(), QStringLiteral("de"));
    // Asking for the language already in use is no shortcut: two translators are removed and two
    // installed again.
    QCOMPARE(changes.count, 4);
    QCOMPARE(settingsTitle(), QStringLiteral("Einstellungen"));

    changes.count = 0;
    // A blank request follows the system locale, which differs between machines, so the expected
    // value is computed instead of written down.
    QCOMPARE(manager.install(QCoreApplication::instance(), QStringLiteral("  ")),
        TranslationManager::resolve(QString()));
    manager.install(QCoreApplication::instance(), QStringLiteral("en"));
    QCOMPARE(settingsTitle(), QStringLiteral("Settings"));
}

void TestLanguage::installKeepsLetterCase_data()
{
    QTest::addColumn<QString>("request");
    QTest::newRow("DE") << "DE";
    QTest::newRow("EN") << "EN";
}

// A code in other letter case is installed as written: the catalogs under that name do not
// exist, so the texts stay as the program writes them.
void TestLanguage::installKeepsLetterCase()
{
    QFETCH(QString, request);
    TranslationManager manager;
    QCOMPARE(manager.install(QCoreApplication::instance(), request), request);
    QCOMPARE(settingsTitle(), QStringLiteral("Settings"));
    manager.install(QCoreApplication::instance(), QStringLiteral("en"));
}

// English has no row, since its text equals the source and the check that "Yaw:" changed could not
// hold.
void TestLanguage::programCatalogs_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("title");

    QTest::newRow("es") << "es" << QStringLiteral("Configuraci\u00F3n");
    QTest::newRow("de") << "de" << QStringLiteral("Einstellungen");
    QTest::newRow("fr") << "fr" << QStringLiteral("Param\u00E8tres");
    QTest::newRow("it") << "it" << QStringLiteral("Impostazioni");
    QTest::newRow("pt_BR") << "pt_BR" << QStringLiteral("Configura\u00E7\u00F5es");
    QTest::newRow("zh_CN") << "zh_CN" << QStringLiteral("\u8BBE\u7F6E");
}

// Every catalog is compiled into the program and translates the dialogs' texts.
void TestLanguage::programCatalogs()
{
    QFETCH(QString, code);
    QFETCH(QString, title);

    TranslationManager manager;
    QCOMPARE(manager.install(QCoreApplication::instance(), code), code);
    QCOMPARE(settingsTitle(), title);
    // An untranslated text would come back as "Yaw:", so a different, non-empty result proves that
    // the catalog also covers a second dialog.
    const QString yaw = QCoreApplication::translate("hl::GoToPositionDialog", "Yaw:");
    QVERIFY(!yaw.isEmpty());
    QVERIFY2(yaw != QStringLiteral("Yaw:"), qPrintable(yaw));
    manager.install(QCoreApplication::instance(), QStringLiteral("en"));
}

int main(int argc, char** argv)
{
    // Handled before QApplication exists, so the child needs no display. The code is printed
    // without a newline because the parent compares the whole output with the expected code.
    if (argc == 3 && std::strcmp(argv[1], kResolveOption) == 0) {
        const QByteArray code = TranslationManager::resolve(QString::fromUtf8(argv[2])).toUtf8();
        std::fputs(code.constData(), stdout);
        return 0;
    }
    QApplication app(argc, argv);
    TestLanguage test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_language.moc"
