/*
 * Checks the translation catalogs in both of their forms: the .ts files in the source directory
 * and the .qm files embedded as resources. initTestCase runs lupdate over the program sources once
 * and keeps the context and source of each message in m_programTexts, which
 * catalogsCoverProgramTexts later compares with each catalog. The other tests are data driven,
 * with rows for each language code from hl::supportedLanguages() except English, and load what
 * they need themselves. Checks over a whole catalog collect their faults in a list and verify at
 * the end that it is empty, so that one run reports them together.
 */
#include "app/language.h"

#include <QFile>
#include <QKeySequence>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>

namespace {

// One message of a translation source file. A plural message has one form per numerus.
struct CatalogEntry
{
    QString context;
    QString source;
    // Holds one string for a plain message, even an empty one. For a numerus message it has one
    // string per child element and so may stay empty.
    QStringList forms;
    // The type attribute of the translation element. It is empty when the attribute is absent,
    // which sourceCatalog takes to mean finished.
    QString type;
    bool numerus = false;
};

struct Catalog
{
    QString language;
    QList<CatalogEntry> entries;
    // Empty on success. After a parse error, entries still holds the messages read before it, so a
    // filled list alone does not show that the file was read whole.
    QString error;
};

// Reads the file in one forward pass over its start elements. The variables context and entry
// carry what was seen last, and a message is stored when its translation element is reached, so a
// message without one is not stored.
Catalog readCatalog(const QString& path)
{
    Catalog catalog;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        catalog.error = QStringLiteral("cannot open ") + path;
        return catalog;
    }
    QXmlStreamReader xml(&file);
    QString context;
    CatalogEntry entry;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("TS")) {
            catalog.language = xml.attributes().value(QLatin1String("language")).toString();
        } else if (name == QLatin1String("name")) {
            // The name comes ahead of its context's messages, so the value stays valid for them
            // until the next name element.
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            // A fresh entry keeps the forms and type of the previous message out of this one.
            entry = CatalogEntry();
            entry.context = context;
            entry.numerus
                = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
        } else if (name == QLatin1String("source")) {
            entry.source = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            entry.type = xml.attributes().value(QLatin1String("type")).toString();
            if (entry.numerus) {
                // readNextStartElement returns false at the end tag of the translation, so the
                // loop takes just its children. readElementText moves to the end tag of each
                // child, which the next call relies on.
                while (xml.readNextStartElement())
                    entry.forms.append(xml.readElementText());
            } else {
                entry.forms.append(xml.readElementText());
            }
            catalog.entries.append(entry);
        }
    }
    // A parse error also makes atEnd() true, so only this check tells a broken file from one that
    // was read to its end.
    if (xml.hasError())
        catalog.error = path + QStringLiteral(": ") + xml.errorString();
    return catalog;
}

QString sourceDir()
{
    // The build must define HL_SOURCE_DIR as a string literal, because QStringLiteral accepts
    // nothing else.
    return QStringLiteral(HL_SOURCE_DIR);
}

QString catalogSource(const QString& code)
{
    return sourceDir() + QStringLiteral("/resources/translations/hl_") + code
        + QStringLiteral(".ts");
}

QString compiledPath(const QString& code)
{
    // The ":/" prefix names a Qt resource, so "de" loads ":/i18n/hl_de.qm" from the test binary
    // and not from disk.
    return QStringLiteral(":/i18n/hl_") + code + QStringLiteral(".qm");
}

QStringList translatedCodes()
{
    QStringList codes;
    for (const auto& language : hl::supportedLanguages()) {
        // The source texts are themselves English, so no catalog is expected for "en".
        if (language.code != QLatin1String("en"))
            codes.append(language.code);
    }
    return codes;
}

// The placeholders of a text, sorted: a translation must use each one the source uses.
QStringList placeholders(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("%(\\d+|n)"));
    QStringList found;
    for (const auto& match : pattern.globalMatch(text))
        found.append(match.captured());
    // Sorting lets a translation reorder them: "%2 von %1" matches "%1 of %2". Duplicates stay, so
    // using %1 twice where the source has it once counts as a difference.
    found.sort();
    return found;
}

bool hasAccelerator(const QString& text)
{
    return !QKeySequence::mnemonic(text).isEmpty();
}

QString describe(const CatalogEntry& entry)
{
    return entry.context + QStringLiteral(" \"") + entry.source + QStringLiteral("\"");
}

// What is wrong with one translated form of a message, or empty.
QString formFault(const CatalogEntry& entry, const QString& form)
{
    // The checks run in order and the first fault is returned. An empty form needs its own check,
    // because for a source without placeholder, accelerator or ";;" it would pass the others.
    if (form.isEmpty())
        return QStringLiteral("empty translation");
    if (placeholders(form) != placeholders(entry.source))
        return QStringLiteral("placeholders differ: ") + form;
    // Only the presence of an accelerator is compared, since a translation may choose another
    // letter. Clashes between letters are left to menuAccelerators.
    if (hasAccelerator(form) != hasAccelerator(entry.source))
        return QStringLiteral("accelerator added or lost: ") + form;
    // The file dialog splits its filter at ";;": each entry must stay one entry.
    if (form.count(QLatin1String(";;")) != entry.source.count(QLatin1String(";;")))
        return QStringLiteral("filter entries differ: ") + form;
    return QString();
}

QString keyOf(const QString& context, const QString& source)
{
    // The separator U+0004 keeps the two parts apart, so "A" with "BC" and "AB" with "C" give
    // different keys.
    return context + QLatin1Char('\x04') + source;
}

} // namespace

// Qt Test runs initTestCase first and then the private slots in order of declaration, feeding each
// test from the slot of the same name ending in _data.
class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void sourceCatalog_data();
    void sourceCatalog();
    void catalogsCoverProgramTexts();
    void compiledCatalog_data();
    void compiledCatalog();
    void textsOfEveryClass_data();
    void textsOfEveryClass();
    void menuAccelerators_data();
    void menuAccelerators();

private:
    // Keys built by keyOf. They are filled in initTestCase and only read afterwards.
    QSet<QString> m_programTexts;
    QString m_extractError;
};

// The texts the program passes through the translation function, extracted from its sources
// by Qt's own tool exactly as the build's update_translations does.
void TestTranslations::initTestCase()
{
    QTemporaryDir dir;
    // A check that fails in initTestCase keeps Qt Test from running any of the test functions.
    QVERIFY(dir.isValid());
    const QString output = dir.filePath(QStringLiteral("extracted.ts"));
    QProcess lupdate;
    // Error output is merged in, so that the readAll() below can show it when lupdate fails.
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(HL_LUPDATE),
        { QStringLiteral("-silent"), QStringLiteral("-no-obsolete"), QStringLiteral("-locations"),
            QStringLiteral("none"), QStringLiteral("-I"), sourceDir(),
            sourceDir() + QStringLiteral("/app"), sourceDir() + QStringLiteral("/view"),
            sourceDir() + QStringLiteral("/sources"), QStringLiteral("-ts"), output });
    // The limit is in milliseconds, so one minute. The call also returns false when the process
    // could not be started.
    QVERIFY2(lupdate.waitForFinished(60000), "lupdate did not finish");
    // The exit code means something only after a normal exit, so a crash has to be ruled out as
    // well.
    QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0,
        lupdate.readAll().constData());
    // The file has to be read here, because the temporary directory is deleted when this function
    // returns.
    const Catalog extracted = readCatalog(output);
    QVERIFY2(extracted.error.isEmpty(), qPrintable(extracted.error));
    for (const auto& entry : extracted.entries)
        m_programTexts.insert(keyOf(entry.context, entry.source));
    // The contexts are the classes' qualified names: the extraction saw their namespace.
    QVERIFY(m_programTexts.contains(keyOf(
        QStringLiteral("hl::TileLoader"), QStringLiteral("%1 of %2 tiles could not be decoded."))));
    QVERIFY(m_programTexts.contains(keyOf(
        QStringLiteral("hl::PanoramaWidget"), QStringLiteral("Click here to open a panorama..."))));
}

// Gives one row per language code. compiledCatalog_data and menuAccelerators_data call it too, so
// a change to the column or rows affects three tests.
void TestTranslations::sourceCatalog_data()
{
    QTest::addColumn<QString>("code");
    for (const auto& code : translatedCodes())
        QTest::newRow(qPrintable(code)) << code;
}

// Every message of a catalog is finished and keeps its source's placeholders, accelerator and
// filter entries.
void TestTranslations::sourceCatalog()
{
    QFETCH(QString, code);
    const Catalog catalog = readCatalog(catalogSource(code));
    QVERIFY2(catalog.error.isEmpty(), qPrintable(catalog.error));
    // A prefix is enough, so the catalog for "de" may call itself "de" or "de_DE".
    QVERIFY2(catalog.language.startsWith(code), qPrintable(catalog.language));
    QVERIFY(!catalog.entries.isEmpty());

    QStringList faults;
    for (const auto& entry : catalog.entries) {
        // lupdate marks messages with values such as "unfinished" or "vanished". Any value is a
        // fault and is quoted in the report.
        if (!entry.type.isEmpty())
            faults.append(describe(entry) + QStringLiteral(": ") + entry.type);
        // Happens for a numerus message whose translation has no children. The loop below would
        // then check nothing and let it pass.
        if (entry.forms.isEmpty())
            faults.append(describe(entry) + QStringLiteral(": no translation"));
        for (const auto& form : entry.forms) {
            const QString fault = formFault(entry, form);
            if (!fault.isEmpty())
                faults.append(describe(entry) + QStringLiteral(": ") + fault);
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// Each catalog holds exactly the program's texts: none missing, none left from removed code.
void TestTranslations::catalogsCoverProgramTexts()
{
    QStringList faults;
    for (const auto& code : translatedCodes()) {
        const Catalog catalog = readCatalog(catalogSource(code));
        QVERIFY2(catalog.error.isEmpty(), qPrintable(catalog.error));
        QSet<QString> texts;
        for (const auto& entry : catalog.entries)
            texts.insert(keyOf(entry.context, entry.source));
        // The key is copied because replace() changes the string in place. The separator becomes a
        // space to keep the report readable.
        for (const auto& key : m_programTexts - texts)
            faults.append(code + QStringLiteral(" lacks ") + QString(key).replace('\x04', ' '));
        for (const auto& key : texts - m_programTexts)
            faults.append(code + QStringLiteral(" still has ") + QString(key).replace('\x04', ' '));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestTranslations::compiledCatalog_data()
{
    sourceCatalog_data();
}

// The embedded catalog is the compiled form of the source catalog, message for message.
void TestTranslations::compiledCatalog()
{
    QFETCH(QString, code);
    QTranslator translator;
    QVERIFY2(translator.load(compiledPath(code)), qPrintable(compiledPath(code)));
    QCOMPARE(translator.language(), readCatalog(catalogSource(code)).language);

    QStringList faults;
    for (const auto& entry : readCatalog(catalogSource(code)).entries) {
        // The byte arrays are named so that the pointers taken from them stay valid for the calls
        // below.
        const QByteArray context = entry.context.toUtf8();
        const QByteArray source = entry.source.toUtf8();
        // Which plural form a count picks follows the language's rules; a text without a count
        // has its one form.
        const QString compiled = entry.numerus
            ? translator.translate(context.constData(), source.constData(), nullptr, 1)
            : translator.translate(context.constData(), source.constData());
        // For a numerus message, whichever form a count of 1 selects must be among the forms of
        // the source catalog. value(0) yields an empty string when there are no forms, where an
        // index would be out of range.
        if (entry.numerus ? !entry.forms.contains(compiled) : compiled != entry.forms.value(0))
            faults.append(
                describe(entry) + QStringLiteral(" compiled as \"") + compiled + QLatin1Char('"'));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// Makes one row per language and sample, so two languages would give 28 rows from the 14 samples.
void TestTranslations::textsOfEveryClass_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");

    const QList<QPair<const char*, const char*>> samples = {
        { "QObject", "Panorama images and QuickTime VR movies (%1);;All files (*)" },
        { "hl::MainWindow", "&Open..." },
        { "hl::MainWindow", "Show in &folder" },
        { "hl::MainWindow", "Navigation mode" },
        { "hl::MainWindow", "Could not load \"%1\".\n\n%2" },
        { "hl::MainWindow", "Could not copy \"%1\" to \"%2\"." },
        { "hl::MainWindow", "The file \"%1\" does not exist." },
        { "hl::PanoramaWidget", "Click here to open a panorama..." },
        { "hl::PanoramaWidget", "The QuickTime VR data in \"%1\" is damaged or incomplete." },
        { "hl::PanoramaWidget", "The panorama could not be decoded." },
        { "hl::TileLoader", "Cannot read image dimensions." },
        { "hl::TileLoader", "%1 of %2 tiles could not be decoded." },
        { "hl::SettingsDialog", "Reset orientation when loading a new panorama" },
        { "hl::GoToPositionDialog", "Pitch:" },
    };
    for (const auto& code : translatedCodes()) {
        for (const auto& [context, source] : samples) {
            // The row name gets spaces for line breaks so that it stays on one line. The source
            // column keeps them, because the lookup needs the exact text.
            QTest::addRow("%s %s %s", qPrintable(code), context,
                qPrintable(
                    QString::fromLatin1(source).replace(QLatin1Char('\n'), QLatin1Char(' '))))
                << code << QString::fromLatin1(context) << QString::fromLatin1(source);
        }
    }
}

// Texts of the shell, the view and the tile loader each come out in the language, with the same
// placeholders and accelerators.
void TestTranslations::textsOfEveryClass()
{
    QFETCH(QString, code);
    QFETCH(QString, context);
    QFETCH(QString, source);
    QTranslator translator;
    QVERIFY(translator.load(compiledPath(code)));

    const QString text
        = translator.translate(context.toUtf8().constData(), source.toUtf8().constData());
    // translate() returns an empty string for an unknown message and does not fall back to the
    // source text.
    QVERIFY2(!text.isEmpty(), "not translated");
    // Equality with the English text counts as untranslated, so a sample must be a text that
    // differs from English in each language.
    QVERIFY2(text != source, qPrintable(text));
    QCOMPARE(placeholders(text), placeholders(source));
    QCOMPARE(hasAccelerator(text), hasAccelerator(source));
}

void TestTranslations::menuAccelerators_data()
{
    sourceCatalog_data();
}

// Within one menu no two entries share an accelerator, so each key picks one command.
void TestTranslations::menuAccelerators()
{
    QFETCH(QString, code);
    QTranslator translator;
    QVERIFY(translator.load(compiledPath(code)));

    // Each inner list is one menu, given by its source texts. They must match the catalog exactly,
    // or the lookup below comes back empty and fails.
    const QList<QStringList> menus = {
        { QStringLiteral("&Open..."), QStringLiteral("&Next panorama"),
            QStringLiteral("&Previous panorama"), QStringLiteral("Navigation mode"),
            QStringLiteral("&Reset orientation"), QStringLiteral("&Go to position..."),
            QStringLiteral("Copy &position"), QStringLiteral("Cop&y to..."),
            QStringLiteral("&Move to..."), QStringLiteral("&Delete"),
            QStringLiteral("Show in &folder"), QStringLiteral("&Settings...") },
        { QStringLiteral("&Yaw"), QStringLiteral("&Pitch"), QStringLiteral("Yaw, &pitch") },
    };
    for (const auto& menu : menus) {
        // Starts empty for each menu, so two menus may use the same letter.
        QHash<QKeySequence, QString> used;
        for (const auto& source : menu) {
            const QString text
                = translator.translate("hl::MainWindow", source.toUtf8().constData());
            QVERIFY2(!text.isEmpty(), qPrintable(source));
            const QKeySequence key = QKeySequence::mnemonic(text);
            // Entries such as "Navigation mode" have no accelerator. Without this skip, two of
            // them would clash on the empty key.
            if (key.isEmpty())
                continue;
            QVERIFY2(
                !used.contains(key), qPrintable(text + QStringLiteral(" and ") + used.value(key)));
            used.insert(key, text);
        }
    }
}

QTEST_MAIN(TestTranslations)

#include "test_translations.moc"
