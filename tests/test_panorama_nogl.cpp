// The panorama view, the main window and the program on a system whose OpenGL stops below 3.3:
// CTest runs this program with Mesa told to offer only OpenGL 3.0, again only 3.1 and again only
// 2.1. The view says why in place of the start hint, refuses every panorama with that reason and
// makes no OpenGL call (one through the empty function table would crash the test). The main
// window holds no OpenGL widget at all but a plain one with the message, which must be on screen
// as the X server shows it; the program starts and closes normally.

#include "app/language.h"
#include "app/mainwindow.h"
#include "test_panorama_tester.h"
#include "tests/support/face_images.h"
#include "tests/support/program_environment.h"
#include "tests/support/qtvr_writer.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSurfaceFormat>

#include <functional>
#include <memory>

#include <xcb/xcb.h>

using hl::PanoramaWidget;
using hl::PanoramaWidgetTester;

namespace {

const QString kMissingText
    = QStringLiteral("This view needs OpenGL 3.3, which this system does not offer.");

// Shows the widget and waits until its initializeGL has found OpenGL missing.
bool showWithoutOpenGl(PanoramaWidget& widget, const QSize& size = QSize(640, 400))
{
    widget.resize(size);
    widget.show();
    if (!QTest::qWaitForWindowExposed(&widget))
        return false;
    PanoramaWidgetTester tester(widget);
    return QTest::qWaitFor([&] { return tester.startHint()->text() == kMissingText; }, 5000);
}

// The hint's light text over the view: pixels brighter than mid-grey, and those left black.
struct FrameSeen
{
    int light = 0;
    int black = 0;
    int total = 0;
};

FrameSeen look(const QImage& frame)
{
    FrameSeen seen;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const int grey = qGray(frame.pixel(x, y));
            seen.light += grey > 128;
            seen.black += grey < 8;
            ++seen.total;
        }
    }
    return seen;
}

// What the X server shows of a window, this program's or another's: the screen's contents where
// the window lies, not what the window would render for itself.
FrameSeen onScreen(WId window)
{
    return look(QGuiApplication::primaryScreen()->grabWindow(window).toImage());
}

QByteArray describe(const FrameSeen& seen)
{
    return QStringLiteral("%1 light and %2 black of %3 pixels")
        .arg(seen.light)
        .arg(seen.black)
        .arg(seen.total)
        .toUtf8();
}

// Waits until the window shows light text on black, as the message over the view's black.
bool showsTheMessage(WId window, FrameSeen& seen)
{
    return QTest::qWaitFor(
        [&] {
            seen = onScreen(window);
            return seen.light > 300 && seen.black > seen.total * 9 / 10;
        },
        10000);
}

// Hands each modal box, dialog or menu that opens while it lives to the handler, which must
// close it; boxes and menus opened inside a call are answered from within their own loops.
class ModalAnswerer : public QObject
{
public:
    explicit ModalAnswerer(std::function<void(QWidget*)> handler)
        : m_handler(std::move(handler))
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget* widget = QApplication::activePopupWidget();
            if (!widget)
                widget = QApplication::activeModalWidget();
            if (!widget || !widget->isVisible())
                return;
            ++m_seen;
            m_handler(widget);
        });
        m_timer.start();
    }

    int seen() const { return m_seen; }

private:
    std::function<void(QWidget*)> m_handler;
    QTimer m_timer;
    int m_seen = 0;
};

// A warning box as the main window shows one: its title, text and whether Ok is its one button.
struct BoxSeen
{
    QString title;
    QString text;
    bool onlyOk = false;
};

QAction* actionByText(const QWidget& window, const QString& text)
{
    const QList<QAction*> actions = window.findChildren<QAction*>();
    for (QAction* action : actions) {
        if (action->text() == text && !action->menu())
            return action;
    }
    return nullptr;
}

QString missingTextIn(const QString& code)
{
    return code == QLatin1String("en")
        ? kMissingText
        : QCoreApplication::translate("hl::PanoramaWidget", kMissingText.toUtf8().constData());
}

// Top-level windows of another process as the X server sees them, and the window manager's
// close request, which Qt answers as a click on the title bar's close button would be.
class XWindows
{
public:
    struct Window
    {
        xcb_window_t id = 0;
        bool transient = false;
    };

    XWindows()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_pid = atom("_NET_WM_PID");
        m_protocols = atom("WM_PROTOCOLS");
        m_delete = atom("WM_DELETE_WINDOW");
    }
    ~XWindows() { xcb_disconnect(m_connection); }
    XWindows(const XWindows&) = delete;
    XWindows& operator=(const XWindows&) = delete;

    bool isValid() const { return !xcb_connection_has_error(m_connection) && m_delete != 0; }

    QList<Window> shownBy(qint64 pid) const
    {
        QList<Window> windows;
        collectShownBy(m_root, pid, windows);
        return windows;
    }

    void close(xcb_window_t window) const
    {
        xcb_client_message_event_t event {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = m_protocols;
        event.data.data32[0] = m_delete;
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, false, window, XCB_EVENT_MASK_NO_EVENT,
            reinterpret_cast<const char*>(&event));
        xcb_flush(m_connection);
    }

private:
    // A reparenting window manager puts each client window inside a frame of its own, so the
    // search goes down the whole tree; nothing below an unmapped window is on screen.
    void collectShownBy(xcb_window_t parent, qint64 pid, QList<Window>& windows) const
    {
        auto* tree
            = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, parent), nullptr);
        if (!tree)
            return;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            const xcb_window_t id = children[i];
            auto* attributes = xcb_get_window_attributes_reply(
                m_connection, xcb_get_window_attributes(m_connection, id), nullptr);
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            free(attributes);
            if (!viewable)
                continue;
            if (cardinal(id, m_pid, XCB_ATOM_CARDINAL) == pid)
                windows.append(
                    { id, cardinal(id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW) > 0 });
            else
                collectShownBy(id, pid, windows);
        }
        free(tree);
    }

    xcb_atom_t atom(const char* name) const
    {
        auto* reply = xcb_intern_atom_reply(m_connection,
            xcb_intern_atom(m_connection, true, quint16(qstrlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : 0;
        free(reply);
        return result;
    }

    // The first 32-bit value of a window property, or -1 when the window has none.
    qint64 cardinal(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) const
    {
        auto* reply = xcb_get_property_reply(m_connection,
            xcb_get_property(m_connection, false, window, property, type, 0, 1), nullptr);
        qint64 value = -1;
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
            value = *static_cast<const quint32*>(xcb_get_property_value(reply));
        free(reply);
        return value;
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pid = 0;
    xcb_atom_t m_protocols = 0;
    xcb_atom_t m_delete = 0;
};

} // namespace

class TestPanoramaNoGl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void init();

    void saysWhyInPlaceOfTheHint();
    void openingFailsWithTheReason_data();
    void openingFailsWithTheReason();
    void loadBegunBeforeTheContextFails_data();
    void loadBegunBeforeTheContextFails();
    void windowSaysWhyInEveryLanguage_data();
    void windowSaysWhyInEveryLanguage();
    void windowRefusesEveryOpen();
    void windowCommandsWithoutTheView();
    void programStartsAndCloses_data();
    void programStartsAndCloses();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QTemporaryDir> m_store;
};

void TestPanoramaNoGl::initTestCase()
{
    // Without the environment's limit this program would test nothing of what it is for.
    QOpenGLContext context;
    QVERIFY(context.create());
    QVERIFY2(context.format().version() < qMakePair(3, 3),
        qPrintable(QStringLiteral("the context offers OpenGL %1.%2")
                       .arg(context.format().majorVersion())
                       .arg(context.format().minorVersion())));

    QVERIFY(m_dir.isValid());
    QVERIFY(
        !hl::test::writeEquirectPng(m_dir.path(), QStringLiteral("pano.png"), 1024, 512).isEmpty());
    QVERIFY(hl::test::writeCubicMovie(
        m_dir.filePath(QStringLiteral("pano.mov")), hl::test::makeFaceImages(64), 2));
}

// Each main window starts from an empty settings store.
void TestPanoramaNoGl::init()
{
    m_store = std::make_unique<QTemporaryDir>();
    QVERIFY(m_store->isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_store->path());
}

// The message takes the start hint's place and look; resizing, repainting, clearing and a change
// of language keep it.
void TestPanoramaNoGl::saysWhyInPlaceOfTheHint()
{
    PanoramaWidget widget;
    PanoramaWidgetTester tester(widget);
    QLabel* hint = tester.startHint();
    const QString style = hint->styleSheet();
    QCOMPARE(hint->text(), QStringLiteral("Click here to open a panorama..."));

    QVERIFY(showWithoutOpenGl(widget));
    QVERIFY(!tester.glInitialized());
    QVERIFY(hint->isVisible());
    QCOMPARE(hint->styleSheet(), style);
    QCOMPARE(hint->geometry(), widget.rect());
    QVERIFY(!tester.spinner()->isVisible());

    widget.resize(420, 300);
    QTRY_COMPARE(hint->geometry(), widget.rect());
    // A frame painted through paintGL: nothing of the view's, so Qt's black stays.
    const FrameSeen frame = look(widget.grabFramebuffer());
    QCOMPARE(frame.black, frame.total);
    // Narrower than the text at its size: it wraps rather than losing its ends.
    QVERIFY(hint->heightForWidth(widget.width()) > hint->fontMetrics().height() * 3 / 2);

    widget.clearPanorama();
    widget.retranslateUi();
    QCOMPARE(hint->text(), kMissingText);
    QVERIFY(hint->isVisible());
}

void TestPanoramaNoGl::openingFailsWithTheReason_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("image") << "pano.png";
    QTest::newRow("QuickTime VR movie") << "pano.mov";
    QTest::newRow("missing file") << "absent.jpg";
}

// Every panorama is refused at once with the reason; nothing is decoded and nothing changes.
void TestPanoramaNoGl::openingFailsWithTheReason()
{
    QFETCH(QString, name);
    const QString path = m_dir.filePath(name);

    PanoramaWidget widget;
    PanoramaWidgetTester tester(widget);
    QVERIFY(showWithoutOpenGl(widget));
    tester.camera().setYaw(40.0);
    tester.camera().setFov(70.0);

    QSignalSpy started(&widget, &PanoramaWidget::loadStarted);
    QSignalSpy progress(&widget, &PanoramaWidget::loadProgress);
    QSignalSpy finished(&widget, &PanoramaWidget::loadFinished);
    QSignalSpy failed(&widget, &PanoramaWidget::loadFailed);
    QSignalSpy decoded(tester.loader(), &hl::TileLoader::tileReady);
    QSignalSpy loaderDone(tester.loader(), &hl::TileLoader::finished);

    widget.openPanorama(path, true);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), path);
    QCOMPARE(failed.at(0).at(1).toString(), kMissingText);

    // Room for a load that had started anyway to deliver its tiles.
    QTest::qWait(400);
    QCOMPARE(started.count(), 0);
    QCOMPARE(decoded.count(), 0);
    QCOMPARE(loaderDone.count(), 0);
    QCOMPARE(progress.count(), 0);
    QCOMPARE(finished.count(), 0);
    QCOMPARE(failed.count(), 1);

    QVERIFY(!widget.hasPanorama());
    QVERIFY(widget.currentPath().isEmpty());
    QVERIFY(tester.tiles().isEmpty());
    QVERIFY(tester.mesh().patches.isEmpty());
    QCOMPARE(tester.camera().yaw, 40.0);
    QCOMPARE(tester.camera().fov, 70.0);
    QVERIFY(tester.startHint()->isVisible());
    QCOMPARE(tester.startHint()->text(), kMissingText);
    QVERIFY(!tester.spinner()->isVisible());
}

void TestPanoramaNoGl::loadBegunBeforeTheContextFails_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("image") << "pano.png";
    QTest::newRow("QuickTime VR movie") << "pano.mov";
}

// A panorama opened before the widget was shown, as at start-up with a file, has begun loading;
// once the context shows OpenGL missing, the load ends as failed with the reason, and the widget,
// its loader's workers perhaps still busy, is destroyed without a GL call.
void TestPanoramaNoGl::loadBegunBeforeTheContextFails()
{
    QFETCH(QString, name);
    const QString path = m_dir.filePath(name);

    auto widget = std::make_unique<PanoramaWidget>();
    PanoramaWidgetTester tester(*widget);
    QSignalSpy started(widget.get(), &PanoramaWidget::loadStarted);
    QSignalSpy finished(widget.get(), &PanoramaWidget::loadFinished);
    QSignalSpy failed(widget.get(), &PanoramaWidget::loadFailed);

    widget->openPanorama(path, true);
    QCOMPARE(started.count(), 1);
    QVERIFY(widget->hasPanorama());
    QVERIFY(!tester.tiles().isEmpty());

    QVERIFY(showWithoutOpenGl(*widget));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), path);
    QCOMPARE(failed.at(0).at(1).toString(), kMissingText);

    QVERIFY(!widget->hasPanorama());
    QCOMPARE(widget->currentPath(), path);
    QVERIFY(tester.tiles().isEmpty());
    QVERIFY(tester.pending().isEmpty());
    QVERIFY(tester.mesh().patches.isEmpty());
    QVERIFY(!tester.spinner()->isVisible());
    QVERIFY(tester.startHint()->isVisible());

    // Nothing of the abandoned load arrives later, and repaints report no second end.
    QSignalSpy decoded(tester.loader(), &hl::TileLoader::tileReady);
    widget->update();
    QTest::qWait(400);
    QCOMPARE(decoded.count(), 0);
    QVERIFY(tester.pending().isEmpty());
    QCOMPARE(finished.count(), 0);
    QCOMPARE(failed.count(), 1);

    widget->openPanorama(path, true);
    QCOMPARE(failed.count(), 2);
    QCOMPARE(failed.at(1).at(1).toString(), kMissingText);
    QCOMPARE(started.count(), 1);

    widget.reset();
}

void TestPanoramaNoGl::windowSaysWhyInEveryLanguage_data()
{
    QTest::addColumn<QString>("code");
    for (const hl::LanguageInfo& language : hl::supportedLanguages())
        QTest::newRow(qPrintable(language.code)) << language.code;
}

// Qt cannot draw a window that holds an OpenGL widget in every context below 3.3, so the main
// window holds none: a plain widget says why, in the language chosen, on the screen.
void TestPanoramaNoGl::windowSaysWhyInEveryLanguage()
{
    QFETCH(QString, code);
    hl::MainWindow window;
    const auto english = qScopeGuard([&] { window.applyLanguage(QStringLiteral("en")); });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.applyLanguage(code);

    QVERIFY(window.findChildren<QOpenGLWidget*>().isEmpty());
    auto* notice = qobject_cast<QLabel*>(window.centralWidget());
    QVERIFY(notice);
    const QString text = missingTextIn(code);
    QCOMPARE(text == kMissingText, code == QLatin1String("en"));
    QCOMPARE(notice->text(), text);
    QVERIFY(notice->isVisible());
    FrameSeen seen;
    QVERIFY2(showsTheMessage(window.winId(), seen), describe(seen));

    // At the window's smallest the text wraps rather than losing its ends.
    window.resize(window.minimumSize());
    QTRY_COMPARE(notice->width(), window.minimumWidth());
    QVERIFY(notice->heightForWidth(notice->width()) <= notice->height());
    QVERIFY2(showsTheMessage(window.winId(), seen), describe(seen));
}

// Opening a file, and stepping to the next one of its folder, each end in the warning box with
// the reason; the title follows the file as it does for any failed load.
void TestPanoramaNoGl::windowRefusesEveryOpen()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (const char* name : { "a.png", "b.png" })
        QVERIFY(!hl::test::writeEquirectPng(folder.path(), QString::fromLatin1(name), 64, 32)
                     .isEmpty());

    hl::MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QList<BoxSeen> boxes;
    ModalAnswerer answerer([&](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->parentWidget() == &window) {
            boxes.append(
                { box->windowTitle(), box->text(), box->standardButtons() == QMessageBox::Ok });
            box->button(QMessageBox::Ok)->click();
        } else {
            widget->close();
        }
    });

    window.openPath(folder.filePath(QStringLiteral("a.png")));
    QCOMPARE(window.windowTitle(), QStringLiteral("a.png (1/2) - Halvora"));
    QTRY_COMPARE(boxes.size(), 1);

    QAction* next = actionByText(window, QStringLiteral("&Next panorama"));
    QVERIFY(next);
    QVERIFY(next->isEnabled());
    next->trigger();
    QCOMPARE(window.windowTitle(), QStringLiteral("b.png (2/2) - Halvora"));
    QTRY_COMPARE(boxes.size(), 2);

    QTest::qWait(200);
    QCOMPARE(answerer.seen(), 2);
    for (int i = 0; i < boxes.size(); ++i) {
        QCOMPARE(boxes[i].title, QStringLiteral("Halvora"));
        QCOMPARE(boxes[i].text,
            QStringLiteral("Could not load \"%1\".\n\n%2")
                .arg(QLatin1String(i == 0 ? "a.png" : "b.png"), kMissingText));
        QVERIFY(boxes[i].onlyOk);
    }
}

// With nothing open, the commands that need a panorama stay off; the context menu, the
// navigation mode and the settings, with a change of language, work as ever.
void TestPanoramaNoGl::windowCommandsWithoutTheView()
{
    hl::MainWindow window;
    const auto english = qScopeGuard([&] { window.applyLanguage(QStringLiteral("en")); });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (const char* text : { "&Next panorama", "&Previous panorama", "&Reset orientation",
             "&Go to position...", "&Yaw", "&Pitch", "Yaw, &pitch", "Cop&y to...", "&Move to...",
             "&Delete", "Show in &folder" }) {
        QAction* action = actionByText(window, QString::fromLatin1(text));
        QVERIFY2(action && !action->isEnabled(), text);
    }

    QStringList menuEntries;
    auto menuAnswerer = std::make_unique<ModalAnswerer>([&](QWidget* widget) {
        if (auto* menu = qobject_cast<QMenu*>(widget)) {
            for (const QAction* action : menu->actions()) {
                if (action->isEnabled() && !action->isSeparator())
                    menuEntries << action->text();
            }
        }
        widget->close();
    });
    QWidget* notice = window.centralWidget();
    QVERIFY(notice);
    QContextMenuEvent request(QContextMenuEvent::Mouse, notice->rect().center(),
        notice->mapToGlobal(notice->rect().center()));
    QApplication::sendEvent(notice, &request);
    QCOMPARE(menuAnswerer->seen(), 1);
    QCOMPARE(menuEntries,
        QStringList({ QStringLiteral("&Open..."), QStringLiteral("Navigation mode"),
            QStringLiteral("&Settings...") }));
    menuAnswerer.reset();

    QAction* qtvr = actionByText(window, QStringLiteral("QTVR"));
    QVERIFY(qtvr);
    qtvr->trigger();
    QVERIFY(qtvr->isChecked());
    QCOMPARE(QSettings().value(QStringLiteral("view/navMode")).toString(), QStringLiteral("qtvr"));

    ModalAnswerer dialogAnswerer([&](QWidget* widget) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        auto* combo = widget->findChild<QComboBox*>();
        if (!dialog || !combo) {
            widget->close();
            return;
        }
        combo->setCurrentIndex(combo->findData(QStringLiteral("de")));
        dialog->accept();
    });
    QAction* settings = actionByText(window, QStringLiteral("&Settings..."));
    QVERIFY(settings);
    settings->trigger();
    QCOMPARE(dialogAnswerer.seen(), 1);
    QCOMPARE(
        QSettings().value(QStringLiteral("settings/language")).toString(), QStringLiteral("de"));
    auto* label = qobject_cast<QLabel*>(notice);
    QVERIFY(label);
    QCOMPARE(label->text(), missingTextIn(QStringLiteral("de")));
    QVERIFY(label->text() != kMissingText);
}

void TestPanoramaNoGl::programStartsAndCloses_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("warning");
    QTest::newRow("without a file") << QString() << false;
    QTest::newRow("with a file") << QStringLiteral(HL_SAMPLES_DIR "/halvora-sample.jpg") << true;
}

// The real program under the same limit: its window comes up (with the file, the warning box
// over it) and shows the message on the screen, and closing them as a user would ends the
// program with exit code 0.
void TestPanoramaNoGl::programStartsAndCloses()
{
    QFETCH(QString, file);
    QFETCH(bool, warning);

    const XWindows x;
    QVERIFY(x.isValid());
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QProcess process;
    process.setProcessEnvironment(hl::test::programEnvironment(root));
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(
        QStringLiteral(HL_EXECUTABLE), file.isEmpty() ? QStringList() : QStringList { file });
    QVERIFY(process.waitForStarted());
    const auto stop = qScopeGuard([&] {
        process.kill();
        process.waitForFinished();
    });

    const qsizetype expected = warning ? 2 : 1;
    QList<XWindows::Window> windows;
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired() && process.state() == QProcess::Running) {
        windows = x.shownBy(process.processId());
        if (windows.size() >= expected)
            break;
        QTest::qWait(100);
    }
    QVERIFY2(process.state() == QProcess::Running,
        qPrintable(QStringLiteral("the program ended by itself, %1 %2")
                       .arg(process.exitStatus() == QProcess::CrashExit ? "crashing" : "with code")
                       .arg(process.exitCode())));
    QCOMPARE(windows.size(), expected);
    const auto isBox = [](const XWindows::Window& w) { return w.transient; };
    QCOMPARE(std::count_if(windows.cbegin(), windows.cend(), isBox), warning ? 1 : 0);
    const xcb_window_t mainWindow = std::find_if_not(windows.cbegin(), windows.cend(), isBox)->id;
    FrameSeen seen;

    // The box first: the main window does not close while the box blocks it.
    if (warning) {
        const xcb_window_t box = std::find_if(windows.cbegin(), windows.cend(), isBox)->id;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         seen = onScreen(box);
                         return seen.light > seen.total / 2;
                     },
                     10000),
            describe(seen));
        deadline.setRemainingTime(30000);
        while (!deadline.hasExpired() && process.state() == QProcess::Running) {
            windows = x.shownBy(process.processId());
            if (std::none_of(windows.cbegin(), windows.cend(), isBox))
                break;
            for (const XWindows::Window& w : windows) {
                if (w.transient)
                    x.close(w.id);
            }
            process.waitForFinished(250);
        }
        QCOMPARE(windows.size(), 1);
        QCOMPARE(windows.first().id, mainWindow);
    }

    QVERIFY2(showsTheMessage(mainWindow, seen), describe(seen));

    deadline.setRemainingTime(30000);
    while (!deadline.hasExpired() && process.state() == QProcess::Running) {
        x.close(mainWindow);
        process.waitForFinished(250);
    }
    QCOMPARE(process.state(), QProcess::NotRunning);
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

int main(int argc, char** argv)
{
    // The program's own request, which the driver here cannot meet.
    QSurfaceFormat::setDefaultFormat(hl::panoramaSurfaceFormat());
    return hl::test::runPanoramaTest<TestPanoramaNoGl>(argc, argv);
}

#include "test_panorama_nogl.moc"
