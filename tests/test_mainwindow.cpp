// The main window end to end: real image files in temporary folders, the real panorama view on
// Mesa's OpenGL, the settings store in a temporary folder. Modal boxes, dialogs and menus are
// answered from inside their own event loops.

#include "app/mainwindow.h"
#include "tests/support/equirect_image.h"
#include "view/panorama_widget.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <functional>
#include <memory>

namespace {

using Handler = std::function<void(QWidget*)>;

// Waits for the next modal widget (or popup menu) to open and hands it to a handler, which must
// close it.
class Answerer : public QObject
{
public:
    // A modal call blocks the test function, so the answer has to come from a timer that the box's
    // own event loop keeps running. Create the Answerer before the call that opens the widget.
    explicit Answerer(Handler handler, bool popup = false)
        : m_handler(std::move(handler))
        , m_popup(popup)
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget* widget
                = m_popup ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
            // The widget may not be open or visible yet; the timer then simply tries again 10 ms
            // later.
            if (!widget || !widget->isVisible())
                return;
            // Stopped before the handler runs, because the handler may spin an event loop in which
            // another tick would call it again. One Answerer therefore answers one widget.
            m_timer.stop();
            m_seen = true;
            m_handler(widget);
        });
        m_timer.start();
    }

    // Stays false when nothing opened, which lets a test check that a box appeared, or that it has
    // not appeared yet.
    bool seen() const { return m_seen; }

private:
    Handler m_handler;
    bool m_popup;
    bool m_seen = false;
    QTimer m_timer;
};

struct BoxSeen
{
    QString title;
    QString text;
    bool onlyOk = false;
};

// The handler keeps the pointer, so the BoxSeen must live as long as the Answerer. Another kind of
// widget is closed and leaves the fields empty, which makes the test's text comparison fail.
Handler answerBox(BoxSeen* seen)
{
    return [seen](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box) {
            widget->close();
            return;
        }
        seen->title = box->windowTitle();
        seen->text = box->text();
        // Compares the whole set of buttons, so a box with Ok and Cancel does not count.
        seen->onlyOk = box->standardButtons() == QMessageBox::Ok;
        box->button(QMessageBox::Ok)->click();
    };
}

// Replaces a few of the window's texts, as a catalog of another language would.
class TestTranslator : public QTranslator
{
public:
    // A null string tells Qt that this translator has no text, and the lookup goes on to the other
    // translators and at last to the source text.
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
        int n) const override
    {
        Q_UNUSED(disambiguation)
        Q_UNUSED(n)
        if (qstrcmp(context, "hl::MainWindow") != 0)
            return QString();
        const QByteArray source(sourceText);
        if (source == "&Open...")
            return QStringLiteral("&Öffnen...");
        if (source == "&Next panorama")
            return QStringLiteral("&Nächstes Panorama");
        if (source == "Halvora")
            return QStringLiteral("Halvora DE");
        // Besides the words, the punctuation around the placeholders differs, so a window that
        // builds its title without the translated pattern is noticed.
        if (source == "%1 (%2/%3) - Halvora")
            return QStringLiteral("%1 [%2 von %3] - Halvora");
        return QString();
    }

    // The base class reports a translator without a loaded catalog as empty, and Qt sends no
    // language-change event when an empty one is installed.
    bool isEmpty() const override { return false; }
};

// Null when no action has the text: a test that goes on to use the action binds it with
// FIND_ACTION, which fails that test instead of crashing the whole program.
QAction* actionByText(QWidget* window, const QString& text)
{
    // The text must match exactly, ampersand included, and in the language now shown. Actions that
    // open a submenu are skipped.
    const QList<QAction*> actions = window->findChildren<QAction*>();
    for (QAction* action : actions) {
        if (action->text() == text && !action->menu())
            return action;
    }
    return nullptr;
}

// Declares the variable in the caller's scope. QVERIFY2 returns from the enclosing function on
// failure, so the macro belongs in functions that return void.
#define FIND_ACTION(var, window, text)                                                             \
    QAction* const var = actionByText(window, text);                                               \
    QVERIFY2(var, qPrintable(QStringLiteral("no action \"%1\"").arg(text)))

QAction* escapeAction(QWidget* window)
{
    const QList<QAction*> actions = window->findChildren<QAction*>();
    for (QAction* action : actions) {
        if (action->shortcut() == QKeySequence(Qt::Key_Escape))
            return action;
    }
    return nullptr;
}

// The last installed translators stay in the application after their window is gone, so every
// window of a test goes back to English when destroyed: a test that fails while another language
// is installed must not make the tests after it fail too.
struct EnglishAgain
{
    // The language is reset first because that call needs the living window. unique_ptr does not
    // call its deleter for a null pointer, so none is checked for here.
    void operator()(hl::MainWindow* window) const
    {
        window->applyLanguage(QStringLiteral("en"));
        delete window;
    }
};
using WindowPtr = std::unique_ptr<hl::MainWindow, EnglishAgain>;

// Built, not shown: with a stored maximized state the window shows itself.
WindowPtr buildWindow()
{
    return WindowPtr(new hl::MainWindow(nullptr));
}

// Gives false when the file could not be written. The data is PNG whatever the name's ending.
bool writeImage(const QString& path, int width, int height)
{
    return hl::test::makeEquirectImage(width, height).save(path, "PNG");
}

} // namespace

// Qt Test calls init() and cleanup() around each test and each data row, so every row starts with
// an empty settings folder and no image folder. The members hold this per-row state; windows
// belong to the test functions, whose WindowPtr destroys them on every way out, a failed check
// included.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startScreen();
    void openByPath_data();
    void openByPath();
    void browseWrapsInNaturalOrder();
    void singlePanoramaStillBrowses();
    void missingPathWarns_data();
    void missingPathWarns();
    void placeholdersInFileNames();
    void loadFailureWarnsAfterTheOpen();
    void contextMenu_data();
    void contextMenu();
    void clipboardTexts();
    void fullScreen_data();
    void fullScreen();
    void languageChangeRetranslates();
    void compiledCatalogsTranslate_data();
    void compiledCatalogsTranslate();
    void goToPosition_data();
    void goToPosition();
    void openDialogStartsInLastFolder();
    void pageDownBrowsesFromSampleToMovie();

    void firstStartDefaults();
    void settingsRoundTrip();
    void navModeText_data();
    void navModeText();
    void nonFiniteDoublesReadAsDefaults_data();
    void nonFiniteDoublesReadAsDefaults();
    void closingMaximizedKeepsNormalGeometry();
    void closingFullScreenIsNotMaximized();
    void qtvrRestoreKeepsStoredWindow();
    void settingsDialog_data();
    void settingsDialog();

private:
    // Returns null when the window did not become exposed in time, so callers verify the pointer
    // before using it.
    WindowPtr makeWindow();
    hl::PanoramaWidget* view(hl::MainWindow* window);
    QString storeFile() const;
    void makeFolder();

    std::unique_ptr<QTemporaryDir> m_store;
    std::unique_ptr<QTemporaryDir> m_folder;
    // What the watchdog had to close, kept for cleanup() to report.
    QStringList m_unexpected;
    QTimer m_watchdog;
};

void TestMainWindow::init()
{
    // The assignment deletes the previous row's folder, and the stored settings with it.
    m_store = std::make_unique<QTemporaryDir>();
    QVERIFY(m_store->isValid());
    // Must come before any QSettings object of this row is created. Settings made without a format
    // use the native one; the path is set for both formats.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_store->path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_store->path());
    m_folder.reset();
    m_unexpected.clear();

    // A box that no test answers would hang the run: close it after a while and fail the test.
    m_watchdog.disconnect();
    // An Answerer looks every 10 ms, so an expected box is normally long gone when this slower
    // timer fires. The slot is connected anew in every init(), and the disconnect before it keeps
    // the connections from piling up.
    m_watchdog.setInterval(3000);
    connect(&m_watchdog, &QTimer::timeout, this, [this] {
        QWidget* widget = QApplication::activeModalWidget();
        if (!widget)
            widget = QApplication::activePopupWidget();
        if (!widget)
            return;
        auto* box = qobject_cast<QMessageBox*>(widget);
        // A message box is recorded by its text, any other widget by its class name, so that the
        // failure message says what had opened.
        m_unexpected << (box ? box->text()
                             : QString::fromLatin1(widget->metaObject()->className()));
        widget->close();
    });
    m_watchdog.start();
}

void TestMainWindow::cleanup()
{
    m_watchdog.stop();
    // Closing the widget let the test go on, perhaps to a pass, so the failure is raised here.
    QVERIFY2(m_unexpected.isEmpty(), qPrintable(m_unexpected.join(QLatin1String(" | "))));
    // The clipboard belongs to the application: text left in it could satisfy a comparison in a
    // later test.
    QApplication::clipboard()->clear();
}

WindowPtr TestMainWindow::makeWindow()
{
    WindowPtr window = buildWindow();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

hl::PanoramaWidget* TestMainWindow::view(hl::MainWindow* window)
{
    return qobject_cast<hl::PanoramaWidget*>(window->centralWidget());
}

// QSettings builds this path below the one set in init() from the organization and application
// names given in main(). The three places have to agree.
QString TestMainWindow::storeFile() const
{
    return m_store->filePath(QStringLiteral("Halvora/Halvora.conf"));
}

// img1, img2, Img3 and img10 are 2:1 panoramas; wide.png is not 2:1 and .hidden.png is hidden,
// so neither is in the folder's catalog.
void TestMainWindow::makeFolder()
{
    // The names are written out of order, so a catalog that kept the order of creation would be
    // noticed. Natural order without regard to case gives img1, img2, Img3, img10; plain text
    // order would put Img3 first and img10 before img2.
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    for (const char* name : { "img10.png", "img2.png", "Img3.png", "img1.png", ".hidden.png" })
        QVERIFY(writeImage(m_folder->filePath(QString::fromLatin1(name)), 64, 32));
    QVERIFY(writeImage(m_folder->filePath(QStringLiteral("wide.png")), 100, 30));
}

void TestMainWindow::startScreen()
{
    auto window = makeWindow();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Halvora"));
    QCOMPARE(window->minimumSize(), QSize(480, 320));
    QVERIFY(!view(window.get())->hasPanorama());

    // These work without a panorama; the next list needs one and must be disabled on the start
    // screen.
    for (const char* text : { "&Open...", "&Settings...", "QTVR", "Drag" }) {
        FIND_ACTION(action, window.get(), QString::fromUtf8(text));
        QVERIFY2(action->isEnabled(), text);
    }
    for (const char* text : { "&Next panorama", "&Previous panorama", "&Reset orientation",
             "&Go to position...", "&Yaw", "&Pitch", "Yaw, &pitch", "Cop&y to...", "&Move to...",
             "&Delete", "Show in &folder" }) {
        FIND_ACTION(action, window.get(), QString::fromUtf8(text));
        QVERIFY2(!action->isEnabled(), text);
    }
    QAction* escape = escapeAction(window.get());
    QVERIFY(escape);
    QVERIFY(!escape->isEnabled());
    FIND_ACTION(drag, window.get(), QStringLiteral("Drag"));
    QVERIFY(drag->isChecked());

    // Only the window's own shortcuts are added to it; the menu-only commands are not.
    const QList<QAction*> inWindow = window->actions();
    // Pins the number of actions added to the window itself. findChildren() also reaches the
    // actions that live only in menus, which is why &Yaw is found above yet missing from this
    // list.
    QCOMPARE(inWindow.size(), 7);
    FIND_ACTION(deleteAction, window.get(), QStringLiteral("&Delete"));
    FIND_ACTION(yaw, window.get(), QStringLiteral("&Yaw"));
    FIND_ACTION(open, window.get(), QStringLiteral("&Open..."));
    QVERIFY(inWindow.contains(deleteAction));
    QVERIFY(!inWindow.contains(yaw));
    QCOMPARE(open->shortcut(), QKeySequence(QKeySequence::Open));
}

void TestMainWindow::openByPath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("browsable");

    // The title shows the place in the natural order and the size of the catalog: Img3.png is the
    // third of four. Files outside the catalog open as well, but their title has no numbers.
    QTest::newRow("first") << "img1.png" << false << "img1.png (1/4) - Halvora" << true;
    QTest::newRow("case folded") << "Img3.png" << false << "Img3.png (3/4) - Halvora" << true;
    QTest::newRow("last") << "img10.png" << false << "img10.png (4/4) - Halvora" << true;
    QTest::newRow("relative") << "img2.png" << true << "img2.png (2/4) - Halvora" << true;
    QTest::newRow("not 2:1") << "wide.png" << false << "wide.png - Halvora" << true;
    QTest::newRow("hidden") << ".hidden.png" << false << ".hidden.png - Halvora" << true;
}

void TestMainWindow::openByPath()
{
    QFETCH(QString, name);
    QFETCH(bool, relative);
    QFETCH(QString, title);
    QFETCH(bool, browsable);
    makeFolder();
    auto window = makeWindow();
    QVERIFY(window);

    // The current folder is changed just for the call and put back before the first comparison,
    // since a failing one returns at once and would leave later tests in a folder that gets
    // deleted.
    const QString previousFolder = QDir::currentPath();
    if (relative)
        QVERIFY(QDir::setCurrent(m_folder->path()));
    window->openPath(relative ? name : m_folder->filePath(name));
    QDir::setCurrent(previousFolder);

    QCOMPARE(window->windowTitle(), title);
    hl::PanoramaWidget* panorama = view(window.get());
    QVERIFY(panorama->hasPanorama());
    // The view reports an absolute path even when the window was given a relative one.
    QCOMPARE(panorama->currentPath(), QFileInfo(m_folder->filePath(name)).absoluteFilePath());
    FIND_ACTION(next, window.get(), QStringLiteral("&Next panorama"));
    // Browsing is possible from wide.png and .hidden.png too, because the folder's catalog still
    // holds the four other images.
    QCOMPARE(next->isEnabled(), browsable);
    for (const char* text : { "&Reset orientation", "&Go to position...", "&Yaw", "&Pitch",
             "Yaw, &pitch", "Cop&y to...", "&Move to...", "&Delete", "Show in &folder" }) {
        FIND_ACTION(action, window.get(), QString::fromUtf8(text));
        QVERIFY2(action->isEnabled(), text);
    }
}

void TestMainWindow::browseWrapsInNaturalOrder()
{
    makeFolder();
    auto window = makeWindow();
    QVERIFY(window);
    FIND_ACTION(next, window.get(), QStringLiteral("&Next panorama"));
    FIND_ACTION(previous, window.get(), QStringLiteral("&Previous panorama"));

    window->openPath(m_folder->filePath(QStringLiteral("img1.png")));
    // Four steps from img1 visit the whole catalog, and the last one wraps from 4/4 to 1/4. The
    // step back after it wraps the other way.
    const QStringList forward { "img2.png (2/4) - Halvora", "Img3.png (3/4) - Halvora",
        "img10.png (4/4) - Halvora", "img1.png (1/4) - Halvora" };
    for (const QString& title : forward) {
        next->trigger();
        QCOMPARE(window->windowTitle(), title);
    }
    previous->trigger();
    QCOMPARE(window->windowTitle(), QStringLiteral("img10.png (4/4) - Halvora"));
    QCOMPARE(view(window.get())->currentPath(), m_folder->filePath(QStringLiteral("img10.png")));

    // The view's own requests (Page Down, mouse buttons) take the same road.
    emit view(window.get())->nextRequested();
    QCOMPARE(window->windowTitle(), QStringLiteral("img1.png (1/4) - Halvora"));

    // From a file outside the catalog there is no position: next takes the first entry.
    window->openPath(m_folder->filePath(QStringLiteral("wide.png")));
    next->trigger();
    QCOMPARE(window->windowTitle(), QStringLiteral("img1.png (1/4) - Halvora"));
}

void TestMainWindow::singlePanoramaStillBrowses()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("only.png"));
    QVERIFY(writeImage(path, 64, 32));
    auto window = makeWindow();
    QVERIFY(window);
    window->openPath(path);
    QCOMPARE(window->windowTitle(), QStringLiteral("only.png (1/1) - Halvora"));
    FIND_ACTION(next, window.get(), QStringLiteral("&Next panorama"));
    FIND_ACTION(previous, window.get(), QStringLiteral("&Previous panorama"));
    // With a single entry the commands are disabled, although the file does have a position, 1/1.
    QVERIFY(!next->isEnabled());
    QVERIFY(!previous->isEnabled());

    // The view's own requests reopen that one entry.
    QSignalSpy started(view(window.get()), &hl::PanoramaWidget::loadStarted);
    emit view(window.get())->previousRequested();
    // Checked without waiting: the load has to start inside the request. The count goes up even
    // though the path stays the same, so the file really is opened again.
    QCOMPARE(started.count(), 1);
    emit view(window.get())->nextRequested();
    QCOMPARE(started.count(), 2);
    QCOMPARE(started.last().first().toString(), path);
    QCOMPARE(window->windowTitle(), QStringLiteral("only.png (1/1) - Halvora"));
    QCOMPARE(view(window.get())->currentPath(), path);
}

void TestMainWindow::missingPathWarns_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::newRow("nothing there") << "gone.png";
    QTest::newRow("a folder") << "sub";
}

void TestMainWindow::missingPathWarns()
{
    QFETCH(QString, relativePath);
    makeFolder();
    // The second row names a folder that exists, which shows that existence alone is not enough:
    // the path has to be a file.
    QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("sub")));
    auto window = makeWindow();
    QVERIFY(window);
    const QString shown = m_folder->filePath(QStringLiteral("img2.png"));
    // A panorama is opened first so that the rest of the test can show that a failed open leaves
    // it, its title and its position alone.
    window->openPath(shown);

    BoxSeen box;
    Answerer answerer(answerBox(&box));
    const QString path = m_folder->filePath(relativePath);
    window->openPath(path);
    // No waiting is needed: the box is modal inside openPath(), which returns after it was closed.
    // A load failure, by contrast, is reported later from the event loop.
    QVERIFY(answerer.seen());
    QCOMPARE(box.title, QStringLiteral("Halvora"));
    QCOMPARE(box.text, QStringLiteral("The file \"%1\" does not exist.").arg(path));
    QVERIFY(box.onlyOk);

    QCOMPARE(window->windowTitle(), QStringLiteral("img2.png (2/4) - Halvora"));
    QCOMPARE(view(window.get())->currentPath(), shown);
    FIND_ACTION(next, window.get(), QStringLiteral("&Next panorama"));
    // The position is still that of img2, entry 2, so next leads to entry 3.
    next->trigger();
    QCOMPARE(window->windowTitle(), QStringLiteral("Img3.png (3/4) - Halvora"));
}

void TestMainWindow::placeholdersInFileNames()
{
    QTemporaryDir folder;
    // The name contains placeholders of its own. With chained arg() calls the name would go in
    // first, and the following arg(1) would replace the %1 inside it, giving "pano%2x1.png"
    // instead of the real name.
    const QString path = folder.filePath(QStringLiteral("pano%2x%1.png"));
    QVERIFY(writeImage(path, 64, 32));
    // A second image makes the total 2, so that the position and the total in the title differ.
    QVERIFY(writeImage(folder.filePath(QStringLiteral("zz.png")), 64, 32));
    auto window = makeWindow();
    QVERIFY(window);
    window->openPath(path);
    QCOMPARE(window->windowTitle(), QStringLiteral("pano%2x%1.png (1/2) - Halvora"));
}

void TestMainWindow::loadFailureWarnsAfterTheOpen()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bro%2ken.png"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file exists, so the open itself succeeds and the failure comes from decoding its
    // content.
    file.write("this is no image at all");
    file.close();

    auto window = makeWindow();
    QVERIFY(window);
    BoxSeen box;
    Answerer answerer(answerBox(&box));
    window->openPath(path);
    // The warning waits for the event loop, so it never runs inside the view's frame.
    QVERIFY(!answerer.seen());
    QCOMPARE(window->windowTitle(), QStringLiteral("bro%2ken.png - Halvora"));
    QTRY_VERIFY(answerer.seen());

    QCOMPARE(box.title, QStringLiteral("Halvora"));
    // The %2 in the name must survive in the message too. After the prefix some reason has to
    // follow, but its wording is not fixed here.
    const QString prefix = QStringLiteral("Could not load \"bro%2ken.png\".\n\n");
    QVERIFY2(box.text.startsWith(prefix), qPrintable(box.text));
    QVERIFY(box.text.size() > prefix.size());
    QVERIFY(box.onlyOk);
    QCOMPARE(window->windowTitle(), QStringLiteral("bro%2ken.png - Halvora"));
}

void TestMainWindow::contextMenu_data()
{
    QTest::addColumn<bool>("withPanorama");
    QTest::newRow("start screen") << false;
    QTest::newRow("panorama") << true;
}

void TestMainWindow::contextMenu()
{
    QFETCH(bool, withPanorama);
    makeFolder();
    auto window = makeWindow();
    QVERIFY(window);
    if (withPanorama)
        window->openPath(m_folder->filePath(QStringLiteral("img1.png")));

    QStringList entries;
    QStringList navigation;
    QStringList copies;
    // Starts as the opposite of the expected value, so the test fails if the handler never reaches
    // the copy submenu.
    bool copyEnabled = !withPanorama;
    Answerer answerer(
        [&](QWidget* widget) {
            auto* menu = qobject_cast<QMenu*>(widget);
            if (menu) {
                const QList<QAction*> actions = menu->actions();
                for (QAction* action : actions) {
                    entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
                    if (!action->menu())
                        continue;
                    // The reference picks the list to fill: any submenu other than the navigation
                    // one lands in copies, so an unexpected submenu shows up in that comparison.
                    QStringList& sub
                        = action->text() == QLatin1String("Navigation mode") ? navigation : copies;
                    const QList<QAction*> subActions = action->menu()->actions();
                    for (QAction* subAction : subActions)
                        sub << subAction->text();
                    if (&sub == &copies)
                        copyEnabled = action->isEnabled();
                }
            }
            widget->close();
        },
        true);
    // The menu runs its own event loop inside this call, so the lists are filled when it returns.
    emit view(window.get())->contextMenuRequested(window->mapToGlobal(QPoint(40, 40)));
    QVERIFY(answerer.seen());

    const QStringList expected { "&Open...", "-", "&Next panorama", "&Previous panorama", "-",
        "Navigation mode", "-", "&Reset orientation", "&Go to position...", "Copy &position", "-",
        "Cop&y to...", "&Move to...", "&Delete", "Show in &folder", "-", "&Settings..." };
    // The entries and their order are the same with and without a panorama; commands that do not
    // apply are disabled, not left out.
    QCOMPARE(entries, expected);
    QCOMPARE(navigation, QStringList({ "QTVR", "Drag" }));
    QCOMPARE(copies, QStringList({ "&Yaw", "&Pitch", "Yaw, &pitch" }));
    QCOMPARE(copyEnabled, withPanorama);
}

void TestMainWindow::clipboardTexts()
{
    {
        // The block ends the store's life before the window is built, so the values are written by
        // the time the window reads them.
        QSettings store;
        store.setValue(QStringLiteral("settings/defaultYaw"), 12.3456);
        store.setValue(QStringLiteral("settings/defaultPitch"), -7.891);
    }
    makeFolder();
    auto window = makeWindow();
    QVERIFY(window);
    window->openPath(m_folder->filePath(QStringLiteral("img1.png")));
    QClipboard* clipboard = QApplication::clipboard();

    FIND_ACTION(yaw, window.get(), QStringLiteral("&Yaw"));
    FIND_ACTION(pitch, window.get(), QStringLiteral("&Pitch"));
    FIND_ACTION(yawPitch, window.get(), QStringLiteral("Yaw, &pitch"));
    // The opened panorama starts at the stored yaw and pitch. Two decimals are copied: 12.3456
    // becomes 12.35 and -7.891 becomes -7.89.
    yaw->trigger();
    QTRY_COMPARE(clipboard->text(), QStringLiteral("12.35"));
    pitch->trigger();
    QTRY_COMPARE(clipboard->text(), QStringLiteral("-7.89"));
    yawPitch->trigger();
    QTRY_COMPARE(clipboard->text(), QStringLiteral("12.35, -7.89"));
}

void TestMainWindow::fullScreen_data()
{
    QTest::addColumn<bool>("maximized");
    QTest::newRow("from normal") << false;
    QTest::newRow("from maximized") << true;
}

void TestMainWindow::fullScreen()
{
    QFETCH(bool, maximized);
    auto window = makeWindow();
    QVERIFY(window);
    if (maximized) {
        window->showMaximized();
        QTRY_VERIFY(window->isMaximized());
    }
    QAction* escape = escapeAction(window.get());
    QVERIFY(escape);
    // Escape is enabled in full screen alone, so at other times the key is not taken by this
    // action.
    QVERIFY(!escape->isEnabled());

    emit view(window.get())->fullScreenToggleRequested();
    QVERIFY(window->isFullScreen());
    QVERIFY(escape->isEnabled());

    escape->trigger();
    // Leaving full screen goes through the window system and can take a moment, hence the wait.
    // The window must come back as it was, maximized or normal.
    QTRY_VERIFY(!window->isFullScreen());
    QVERIFY(!escape->isEnabled());
    QCOMPARE(window->isMaximized(), maximized);
    QVERIFY(window->isVisible());
}

void TestMainWindow::languageChangeRetranslates()
{
    makeFolder();
    auto window = makeWindow();
    QVERIFY(window);
    // Bound while the text is English and used on after the change: the window has to give new
    // texts to the existing actions, not create new ones.
    FIND_ACTION(open, window.get(), QStringLiteral("&Open..."));

    TestTranslator translator;
    QVERIFY(QCoreApplication::installTranslator(&translator));
    QTRY_COMPARE(open->text(), QStringLiteral("&Öffnen..."));
    QCOMPARE(window->windowTitle(), QStringLiteral("Halvora DE"));

    window->openPath(m_folder->filePath(QStringLiteral("img2.png")));
    // The title is built from the translated pattern: file name, then position 2 and total 4 in
    // the new wording.
    QCOMPARE(window->windowTitle(), QStringLiteral("img2.png [2 von 4] - Halvora"));
    QVERIFY(actionByText(window.get(), QStringLiteral("&Nächstes Panorama")));

    QVERIFY(QCoreApplication::removeTranslator(&translator));
    QTRY_COMPARE(open->text(), QStringLiteral("&Open..."));
    // The title is rebuilt for the open file, so it does not fall back to the bare program name.
    QCOMPARE(window->windowTitle(), QStringLiteral("img2.png (2/4) - Halvora"));
}

void TestMainWindow::compiledCatalogsTranslate_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("German") << "de";
    QTest::newRow("Chinese") << "zh_CN";
}

// The program's own catalogs are compiled in and reach every action; English brings the
// source texts back.
void TestMainWindow::compiledCatalogsTranslate()
{
    QFETCH(QString, code);
    auto window = makeWindow();
    QVERIFY(window);
    // The same pointers are compared by index before and after, which works because the actions
    // stay the same objects through a change of language.
    const QList<QAction*> actions = window->findChildren<QAction*>();
    QStringList english;
    for (QAction* action : actions)
        english << action->text();

    window->applyLanguage(code);
    // One changed text is enough, as some, such as a name, may read alike in both languages.
    // Actions without text are skipped.
    int translated = 0;
    for (int i = 0; i < actions.size(); ++i) {
        if (!english[i].isEmpty() && actions[i]->text() != english[i])
            ++translated;
    }
    QVERIFY2(translated > 0, qPrintable(code));
    QVERIFY(actionByText(window.get(), QStringLiteral("&Open...")) == nullptr);

    window->applyLanguage(QStringLiteral("en"));
    for (int i = 0; i < actions.size(); ++i)
        QCOMPARE(actions[i]->text(), english[i]);
}

void TestMainWindow::goToPosition_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("accepted") << true;
    QTest::newRow("cancelled") << false;
}

void TestMainWindow::goToPosition()
{
    QFETCH(bool, accept);
    makeFolder();
    auto window = makeWindow();
    QVERIFY(window);
    window->openPath(m_folder->filePath(QStringLiteral("img1.png")));
    // A reference into the view, so later reads see the current orientation without asking again.
    const hl::ViewState& state = view(window.get())->viewState();
    QTRY_COMPARE(state.yaw, 0.0);

    // Both start at -1, so the later comparison with 0.0 fails if the handler never read the spin
    // boxes.
    double shownYaw = -1;
    double shownPitch = -1;
    Answerer answerer([&](QWidget* widget) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        // The boxes come in the order they were created as children: yaw first, pitch second.
        // Swapping them in the dialog would exchange the values here.
        const QList<QDoubleSpinBox*> spins = widget->findChildren<QDoubleSpinBox*>();
        if (!dialog || spins.size() != 2) {
            widget->close();
            return;
        }
        shownYaw = spins[0]->value();
        shownPitch = spins[1]->value();
        spins[0]->setValue(40);
        spins[1]->setValue(-20);
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
    FIND_ACTION(goTo, window.get(), QStringLiteral("&Go to position..."));
    goTo->trigger();
    QVERIFY(answerer.seen());
    QCOMPARE(shownYaw, 0.0);
    QCOMPARE(shownPitch, 0.0);

    if (accept) {
        // The view may need time to reach the target, so this polls with a tolerance of 0.01. The
        // pitch is entered as -20, hence the plus sign.
        QTRY_VERIFY(qAbs(state.yaw - 40) < 0.01 && qAbs(state.pitch + 20) < 0.01);
    } else {
        // After a cancel there is nothing to wait for, so the test leaves 300 ms in which a wrong
        // movement would begin to show.
        QTest::qWait(300);
        QCOMPARE(state.yaw, 0.0);
        QCOMPARE(state.pitch, 0.0);
    }
}

void TestMainWindow::openDialogStartsInLastFolder()
{
    makeFolder();
    auto window = makeWindow();
    QVERIFY(window);
    window->openPath(m_folder->filePath(QStringLiteral("img1.png")));

    QString startFolder;
    QString filter;
    Answerer answerer([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (!dialog) {
            widget->close();
            return;
        }
        startFolder = dialog->directory().absolutePath();
        filter = dialog->nameFilters().join(QLatin1String(";;"));
        dialog->selectFile(m_folder->filePath(QStringLiteral("img10.png")));
        // QFileDialog declares accept() protected while QDialog has it public. The cast makes the
        // call possible, and being virtual it still runs the file dialog's own version.
        static_cast<QDialog*>(dialog)->accept();
    });
    FIND_ACTION(open, window.get(), QStringLiteral("&Open..."));
    open->trigger();
    QVERIFY(answerer.seen());
    // The dialog opens in the folder of the file opened last, although that one came by path and
    // not through a dialog.
    QCOMPARE(startFolder, QDir(m_folder->path()).absolutePath());
    QVERIFY2(filter.startsWith(QLatin1String("Panorama images and QuickTime VR movies (")),
        qPrintable(filter));
    QVERIFY(filter.contains(QLatin1String("*.png ")));
    QVERIFY(filter.contains(QLatin1String(" *.mov *.qtvr *.qt)")));
    QVERIFY(filter.endsWith(QLatin1String("All files (*)")));
    // The trailing blank keeps the match to the whole pattern; a format listed twice would give 2.
    QCOMPARE(filter.count(QLatin1String("*.png ")), 1);
    // Vector documents are no panoramas, though the image reader knows them.
    QVERIFY(QImageReader::supportedImageFormats().contains("svg"));
    QVERIFY2(!filter.contains(QLatin1String("*.svg")), qPrintable(filter));
    QCOMPARE(window->windowTitle(), QStringLiteral("img10.png (4/4) - Halvora"));
}

// The run command's samples: the image first, one Page Down (a window shortcut that the view
// also knows) steps once to the movie of the same scene, which loads.
void TestMainWindow::pageDownBrowsesFromSampleToMovie()
{
    const QDir samples(QStringLiteral(HL_SAMPLES_DIR));
    auto window = makeWindow();
    QVERIFY(window);
    hl::PanoramaWidget* panorama = view(window.get());
    // Both spies are attached before the open, so that no signal can be missed.
    QSignalSpy finished(panorama, &hl::PanoramaWidget::loadFinished);
    QSignalSpy failed(panorama, &hl::PanoramaWidget::loadFailed);
    window->openPath(samples.filePath(QStringLiteral("halvora-sample.jpg")));
    QCOMPARE(window->windowTitle(), QStringLiteral("halvora-sample.jpg (1/2) - Halvora"));
    // Waits for the image to finish first, so that the second finished load can be told apart and
    // belongs to the movie.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);

    panorama->setFocus();
    // Were the key handled by both the shortcut and the view, two steps in a catalog of two would
    // wrap around to the image and the title would read 1/2 again.
    QTest::keyClick(panorama, Qt::Key_PageDown);
    QCOMPARE(window->windowTitle(), QStringLiteral("halvora-sample.mov (2/2) - Halvora"));
    const QString movie = samples.filePath(QStringLiteral("halvora-sample.mov"));
    QCOMPARE(panorama->currentPath(), movie);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 60000);
    QCOMPARE(finished.last().first().toString(), movie);
    QCOMPARE(failed.count(), 0);
}

void TestMainWindow::firstStartDefaults()
{
    auto window = buildWindow();
    QCOMPARE(window->size(), QSize(1024, 640));
    QVERIFY(!window->isMaximized());
    QVERIFY(!window->isVisible());
    FIND_ACTION(drag, window.get(), QStringLiteral("Drag"));
    QVERIFY(drag->isChecked());
    // Checked before the window is shown and closed, because closing is what saves.
    QVERIFY2(!QFile::exists(storeFile()), "nothing is written before the first save");
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->close();

    QSettings store;
    QCOMPARE(store.value(QStringLiteral("window/maximized")).toBool(), false);
    QVERIFY(!store.value(QStringLiteral("window/geometry")).toByteArray().isEmpty());
    QCOMPARE(store.value(QStringLiteral("view/navMode")).toString(), QStringLiteral("drag"));
    // The key has to exist although its value is empty; toString() alone would give an empty
    // string for a missing key as well.
    QVERIFY(store.contains(QStringLiteral("view/lastDirectory")));
    QCOMPARE(store.value(QStringLiteral("view/lastDirectory")).toString(), QString());
    const hl::ViewSettings defaults;
    store.beginGroup(QStringLiteral("settings"));
    QCOMPARE(store.value(QStringLiteral("dragSpeedMultiplier")).toDouble(), 1.0);
    QCOMPARE(store.value(QStringLiteral("maxMagnification")).toDouble(), 200.0);
    QCOMPARE(store.value(QStringLiteral("doubleClickFov")).toDouble(), 30.0);
    QCOMPARE(store.value(QStringLiteral("defaultFov")).toDouble(), defaults.defaultFov);
    QCOMPARE(store.value(QStringLiteral("resetOrientation")).toBool(), true);
    QCOMPARE(store.value(QStringLiteral("animateTileLoading")).toBool(), true);
    QVERIFY(store.contains(QStringLiteral("language")));
    QCOMPARE(store.value(QStringLiteral("language")).toString(), QString());
    // The same count is checked after the settings dialog, so a new setting changes both numbers
    // and needs an entry in settingsRoundTrip().
    QCOMPARE(store.childKeys().size(), 11);
}

void TestMainWindow::settingsRoundTrip()
{
    // Never shown: it only serves to make a geometry value in Qt's own format, for a window of 800
    // by 500.
    QWidget shape;
    shape.setGeometry(100, 120, 800, 500);
    const QByteArray geometry = shape.saveGeometry();
    makeFolder();
    // Many values differ from the defaults, such as a drag speed of 1.5 against 1.0 or a
    // magnification of 350 against 200. A setting that was not read would be saved as its default
    // and be noticed.
    const QList<std::pair<QString, QVariant>> values {
        { "view/navMode", QStringLiteral("drag") },
        { "view/lastDirectory", m_folder->path() },
        { "settings/dragSpeedMultiplier", 1.5 },
        { "settings/qtvrSpeedMultiplier", 2.5 },
        { "settings/inertiaMultiplier", 0.25 },
        { "settings/maxMagnification", 350.0 },
        { "settings/doubleClickFov", 45.5 },
        { "settings/resetOrientation", false },
        { "settings/defaultYaw", 123.25 },
        { "settings/defaultPitch", -12.5 },
        { "settings/defaultFov", 75.0 },
        { "settings/animateTileLoading", false },
        { "settings/language", QStringLiteral("fr") },
    };
    {
        QSettings store;
        store.setValue(QStringLiteral("window/maximized"), false);
        store.setValue(QStringLiteral("window/geometry"), geometry);
        for (const auto& [key, value] : values)
            store.setValue(key, value);
    }

    auto window = makeWindow();
    QVERIFY(window);
    QCOMPARE(window->size(), QSize(800, 500));
    QVERIFY(!window->isMaximized());
    // Closing writes everything back, so what the store holds afterwards has passed through the
    // window.
    window->close();

    // Translators outlive the window that installed them: English again for the tests after.
    window->applyLanguage(QStringLiteral("en"));

    QSettings store;
    // Compared as text, because the settings file gives strings back where numbers and booleans
    // were put in.
    for (const auto& [key, value] : values)
        QCOMPARE(store.value(key).toString(), value.toString());
    QCOMPARE(store.value(QStringLiteral("window/maximized")).toBool(), false);
}

void TestMainWindow::navModeText_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("qtvr");
    // Letter case does not matter, but the whole text must match: a blank in front, a part of the
    // word or an empty value all give drag mode.
    QTest::newRow("QTVR") << "QTVR" << true;
    QTest::newRow("Qtvr") << "Qtvr" << true;
    QTest::newRow("qtvr") << "qtvr" << true;
    QTest::newRow("blank before") << " qtvr" << false;
    QTest::newRow("vr") << "vr" << false;
    QTest::newRow("empty") << "" << false;
}

void TestMainWindow::navModeText()
{
    QFETCH(QString, stored);
    QFETCH(bool, qtvr);
    {
        QSettings store;
        store.setValue(QStringLiteral("view/navMode"), stored);
    }
    auto window = buildWindow();
    FIND_ACTION(qtvrAction, window.get(), QStringLiteral("QTVR"));
    FIND_ACTION(dragAction, window.get(), QStringLiteral("Drag"));
    QCOMPARE(qtvrAction->isChecked(), qtvr);
    QCOMPARE(dragAction->isChecked(), !qtvr);

    // Switching the view to QuickTime VR mode during the restore saves everything at once, but
    // the window, not shown yet, has no state to store.
    QSettings store;
    QVERIFY(!store.contains(QStringLiteral("window/maximized")));
    // Stands for the whole save: the key is there just when restoring QuickTime VR mode caused
    // one. Drag mode is already the view's state and saves nothing.
    QCOMPARE(store.contains(QStringLiteral("settings/defaultFov")), qtvr);
    if (qtvr)
        QCOMPARE(store.value(QStringLiteral("view/navMode")).toString(), QStringLiteral("qtvr"));

    // The mode chosen from the menu goes through the view and is stored at once.
    (qtvr ? dragAction : qtvrAction)->trigger();
    QCOMPARE(qtvrAction->isChecked(), !qtvr);
    // This store was opened before the menu choice, so it is synchronised before the new value is
    // read.
    store.sync();
    QCOMPARE(store.value(QStringLiteral("view/navMode")).toString(),
        QString::fromLatin1(qtvr ? "drag" : "qtvr"));
}

void TestMainWindow::nonFiniteDoublesReadAsDefaults_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<double>("expected");
    // Values that are not finite are replaced by the setting's default, 90 for the field of view
    // and 200 for the magnification.
    QTest::newRow("nan fov") << "defaultFov"
                             << "nan" << 90.0;
    QTest::newRow("inf magnification") << "maxMagnification"
                                       << "inf" << 200.0;
    QTest::newRow("-inf yaw") << "defaultYaw"
                              << "-inf" << 0.0;
    QTest::newRow("nan drag speed") << "dragSpeedMultiplier"
                                    << "nan" << 1.0;
    // No range is applied on reading: 10 is finite and stays. Text that is no number converts to
    // 0, which is finite too, so it is kept instead of the default.
    QTest::newRow("finite out of range stays") << "dragSpeedMultiplier"
                                               << "10" << 10.0;
    QTest::newRow("not a number reads 0") << "doubleClickFov"
                                          << "wide" << 0.0;
}

void TestMainWindow::nonFiniteDoublesReadAsDefaults()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(double, expected);
    // Nothing has been saved in this row yet, so the folder of the store does not exist and has to
    // be made before the file is written by hand.
    QVERIFY(QDir().mkpath(QFileInfo(storeFile()).absolutePath()));
    QFile file(storeFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("[settings]\n%1=%2\n").arg(key, stored).toUtf8());
    file.close();

    auto window = makeWindow();
    QVERIFY(window);
    // Closing saves the values as the window read them, so the store now shows the result of the
    // reading.
    window->close();
    QSettings store;
    QCOMPARE(store.value(QStringLiteral("settings/") + key).toDouble(), expected);
}

void TestMainWindow::closingMaximizedKeepsNormalGeometry()
{
    QByteArray normalGeometry;
    {
        auto window = makeWindow();
        QVERIFY(window);
        window->resize(700, 450);
        QTRY_COMPARE(window->size(), QSize(700, 450));
        window->close();
        // The stored bytes are kept for an exact comparison after the maximized session.
        normalGeometry = QSettings().value(QStringLiteral("window/geometry")).toByteArray();
        QVERIFY(!normalGeometry.isEmpty());
    }
    {
        auto window = makeWindow();
        QVERIFY(window);
        QCOMPARE(window->size(), QSize(700, 450));
        window->showMaximized();
        QTRY_VERIFY(window->isMaximized());
        window->close();
        QSettings store;
        QCOMPARE(store.value(QStringLiteral("window/maximized")).toBool(), true);
        // Closing while maximized records the flag but leaves the earlier geometry untouched;
        // otherwise the normal size of 700 by 450 would be lost.
        QCOMPARE(store.value(QStringLiteral("window/geometry")).toByteArray(), normalGeometry);
    }
    auto window = buildWindow();
    QVERIFY2(window->isVisible(), "a maximized restore shows the window itself");
    QVERIFY(window->isMaximized());
    // The third window shows that both parts were restored: it starts maximized, and the normal
    // size is waiting behind it.
    window->showNormal();
    QTRY_COMPARE(window->size(), QSize(700, 450));
}

void TestMainWindow::closingFullScreenIsNotMaximized()
{
    QByteArray normalGeometry;
    {
        // A first plain session puts a normal geometry into the store, which the full screen
        // session must leave alone.
        auto window = makeWindow();
        QVERIFY(window);
        window->close();
        normalGeometry = QSettings().value(QStringLiteral("window/geometry")).toByteArray();
    }
    auto window = makeWindow();
    QVERIFY(window);
    window->showMaximized();
    QTRY_VERIFY(window->isMaximized());
    emit view(window.get())->fullScreenToggleRequested();
    QVERIFY(window->isFullScreen());
    window->close();

    QSettings store;
    // The window was maximized before it went full screen, yet closing from there stores false,
    // and the next start has the normal default size.
    QCOMPARE(store.value(QStringLiteral("window/maximized")).toBool(), false);
    QCOMPARE(store.value(QStringLiteral("window/geometry")).toByteArray(), normalGeometry);
    auto next = buildWindow();
    QVERIFY(!next->isMaximized());
    QCOMPARE(next->size(), QSize(1024, 640));
}

// The save that a stored QuickTime VR mode causes while the window is restored must not take the
// place of the stored window: a maximized session never writes the normal geometry back.
void TestMainWindow::qtvrRestoreKeepsStoredWindow()
{
    // A hidden widget supplies a stored geometry of 700 by 450, a size that differs from the
    // default of 1024 by 640.
    QWidget shape;
    shape.setGeometry(100, 120, 700, 450);
    const QByteArray geometry = shape.saveGeometry();
    {
        QSettings store;
        store.setValue(QStringLiteral("view/navMode"), QStringLiteral("qtvr"));
        store.setValue(QStringLiteral("window/maximized"), true);
        store.setValue(QStringLiteral("window/geometry"), geometry);
    }
    {
        auto window = buildWindow();
        QVERIFY(window->isMaximized());
        QSettings store;
        // Building the window has already caused one save by now, so these reads show that it left
        // the stored flag and geometry alone.
        QCOMPARE(store.value(QStringLiteral("view/navMode")).toString(), QStringLiteral("qtvr"));
        QCOMPARE(store.value(QStringLiteral("window/maximized")).toBool(), true);
        QCOMPARE(store.value(QStringLiteral("window/geometry")).toByteArray(), geometry);
        // No show() comes before this: a stored maximized state makes the window show itself while
        // it is built.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_VERIFY(window->isMaximized());
        window->close();
    }
    auto window = buildWindow();
    QVERIFY(window->isMaximized());
    window->showNormal();
    QTRY_COMPARE(window->size(), QSize(700, 450));
}

void TestMainWindow::settingsDialog_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("pick");
    QTest::addColumn<QString>("language");
    QTest::newRow("cancelled") << false << "" << true << "de";
    // With pick false the language column just repeats the stored value, so that the checks after
    // accepting hold for this row as well.
    QTest::newRow("accepted unchanged") << true << "" << false << "";
    QTest::newRow("accepted in German") << true << "" << true << "de";
    QTest::newRow("German to the default") << true << "de" << true << "";
}

// The dialog starts with the stored language; when pick is set, the test picks language in its
// combo box (empty for the default) before accepting or cancelling.
void TestMainWindow::settingsDialog()
{
    QFETCH(bool, accept);
    QFETCH(QString, stored);
    QFETCH(bool, pick);
    QFETCH(QString, language);
    if (!stored.isEmpty())
        QSettings().setValue(QStringLiteral("settings/language"), stored);
    // The file's raw bytes, read before the window exists. A missing file counts as empty, so the
    // cancelled row also notices a file that is newly created.
    const QByteArray storeBefore = [this] {
        QFile file(storeFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    auto window = makeWindow();
    QVERIFY(window);
    QCOMPARE(actionByText(window.get(), QStringLiteral("&Open...")) == nullptr, !stored.isEmpty());
    auto* hint = view(window.get())->findChild<QLabel*>();
    QVERIFY(hint);
    const QString hintBefore = hint->text();

    // True from the start when nothing is to be picked, so the check after the dialog holds for
    // that row.
    bool picked = !pick;
    Answerer answerer([&](QWidget* widget) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        auto* combo = widget->findChild<QComboBox*>();
        if (!dialog || !combo) {
            widget->close();
            return;
        }
        if (pick) {
            // Entries are found by the language code in their data, not by their visible name. An
            // entry that is missing gives -1, which leaves picked false.
            const int index = combo->findData(language);
            picked = index >= 0;
            combo->setCurrentIndex(index);
        }
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
    // The window may be in German at this point, so the text to search for is translated in the
    // same way as the action's own.
    FIND_ACTION(
        settings, window.get(), QCoreApplication::translate("hl::MainWindow", "&Settings..."));
    settings->trigger();
    QVERIFY(answerer.seen());
    QVERIFY(picked);

    // Cancelling must leave the store byte for byte as it was, and the view's text with it.
    if (!accept) {
        QFile file(storeFile());
        QCOMPARE(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), storeBefore);
        QCOMPARE(hint->text(), hintBefore);
        return;
    }
    QSettings store;
    store.beginGroup(QStringLiteral("settings"));
    QCOMPARE(store.childKeys().size(), 11);
    QCOMPARE(store.value(QStringLiteral("language")).toString(), language);
    QCOMPARE(store.value(QStringLiteral("defaultFov")).toDouble(), 90.0);
    store.endGroup();
    QCOMPARE(store.value(QStringLiteral("view/navMode")).toString(), QStringLiteral("drag"));

    // A changed language is installed and both the window and the view speak it; an unchanged
    // one leaves every text as it was.
    QCOMPARE(
        actionByText(window.get(), QStringLiteral("&Open...")) == nullptr, !language.isEmpty());
    // From "de" to the default the two codes differ, so the hint must have changed; from empty to
    // empty it must not.
    QCOMPARE(hint->text() != hintBefore, stored != language);
}

int main(int argc, char** argv)
{
    // The system language must not translate the texts the tests compare.
    qputenv("LC_ALL", "C");
    // Set apart from LC_ALL, which does not override it.
    qputenv("LANGUAGE", "");
    // Qt's caches (the shader cache among them) and any store go to a folder of the test's own.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    // Everything about the environment is set before QApplication is created, because Qt may read
    // these variables while it starts.
    qputenv("HOME", home.path().toLocal8Bit());
    for (const char* name : { "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME" })
        qputenv(name, home.path().toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    // These names form the path of the settings file that storeFile() expects, so they have to be
    // set before the first QSettings object is created.
    QCoreApplication::setOrganizationName(QStringLiteral("Halvora"));
    QCoreApplication::setApplicationName(QStringLiteral("Halvora"));
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_mainwindow.moc"
