// The main window's file commands against real files in temporary folders: the trash lives under
// XDG_DATA_HOME, the file manager is a service on a private session bus, and the dialogs the
// commands open are answered by the test from inside their own event loops.

#include "app/file_copy_hook.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "view/panorama_widget.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// HOME, the XDG folders and the session bus of the whole test process.
QTemporaryDir* s_environment = nullptr;
// Stays at -1 unless a daemon is running, so that cleanupTestCase() signals no other process.
pid_t s_busDaemon = -1;
// Empty when no bus could be started. initMain() then names a socket that does not exist, and the
// test that needs a file manager skips itself.
QString s_busAddress;

QString environmentPath(const QString& name)
{
    // Usable from initMain() to cleanupTestCase(), which create and delete the folder.
    return s_environment->filePath(name);
}

QString trashPath()
{
    // The home trash of the freedesktop.org specification lies in Trash below XDG_DATA_HOME, which
    // initMain() points at this data folder.
    return environmentPath(QStringLiteral("data/Trash"));
}

// A file where the trash keeps its files: the trash then refuses everything.
bool blockTrash()
{
    // Constructing the QFile touches nothing on disk, so the folder can still be created on the
    // next line before the file is opened. It works on an empty trash, which init() provides: an
    // existing folder of that name could not be opened for writing.
    QFile blocker(trashPath() + "/files");
    return QDir().mkpath(trashPath()) && blocker.open(QIODevice::WriteOnly);
}

// A regular file where the trash keeps its info files: no entry can be written.
bool blockTrashInfo()
{
    QFile blocker(trashPath() + "/info");
    return QDir().mkpath(trashPath()) && blocker.open(QIODevice::WriteOnly);
}

// Ends the test program when a command never returns to the event loop: a frozen window would
// otherwise hold the run until ctest gives up on it.
class Watchdog
{
public:
    // The guarded command blocks the main thread, so the time is kept by a thread of its own.
    // qFatal() ends the whole process, and the message names the command that hung.
    Watchdog(const char* what, std::chrono::seconds limit)
        : m_thread([this, what, limit] {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The predicate makes the wait ignore spurious wake-ups and return at once when the
            // guard was disarmed before the thread got this far.
            if (!m_disarm.wait_for(lock, limit, [this] { return m_disarmed; }))
                qFatal("%s did not return within %lld s", what, qlonglong(limit.count()));
        })
    { }
    ~Watchdog()
    {
        {
            // Set under the mutex, so that the change cannot fall between the thread's look at the
            // flag and the start of its wait, where the notification would be lost.
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_disarmed = true;
        }
        m_disarm.notify_one();
        // The thread uses the members of this object and must have ended before they are
        // destroyed.
        m_thread.join();
    }
    // The thread holds a pointer to this object, so a copy would leave it watching the wrong one.
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_disarm;
    bool m_disarmed = false;
    // Declared last because members are constructed in this order: the thread starts at once and
    // needs the mutex, the condition and the flag.
    std::thread m_thread;
};

// Covers a whole command with all its dialogs, so it has to stay far above the time that the
// scripted answers take.
constexpr std::chrono::seconds kCommandLimit(30);

// The path an entry of the trash's info folder says its file came from, decoded.
QString trashedFrom(const QString& infoFile)
{
    QFile file(infoFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Works on bytes and decodes at the very end. A line break in a file name is written as %0A,
    // so splitting at line ends does not cut a path in two.
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : lines) {
        // The 5 skips "Path=". A file without such a line, like one that cannot be read, gives a
        // null string.
        if (line.startsWith("Path="))
            return QFile::decodeName(QByteArray::fromPercentEncoding(line.mid(5)));
    }
    return {};
}

// A session bus of our own, without service activation, so that no real file manager answers.
// The daemon dies with the test process.
void startSessionBus()
{
    // On failure s_busAddress simply stays empty, which the callers take as having no bus.
    const QString socket = environmentPath(QStringLiteral("bus"));
    const QString config = environmentPath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return;
    // The configuration names no service folder, so the daemon has nothing it could start on
    // request, and its policy lets anyone own any name, which the fake file manager needs.
    file.write(QStringLiteral("<busconfig><type>session</type><listen>unix:path=%1</listen>"
                              "<auth>EXTERNAL</auth><policy context=\"default\">"
                              "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                              "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>")
                   .arg(socket)
                   .toUtf8());
    // Closed before the daemon starts, as it could otherwise read a file whose text still waits in
    // QFile's buffer.
    file.close();

    // Put together before the fork, so that the child does nothing but system calls until it
    // becomes the daemon.
    const QByteArray configArgument = "--config-file=" + QFile::encodeName(config);
    const pid_t pid = fork();
    if (pid == 0) {
        // The kernel sends this signal when the parent dies, and the setting survives the exec. A
        // crashed or aborted test run therefore leaves no daemon behind.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // Without --nofork the daemon would go on under another process ID, and neither waitpid()
        // nor the final kill() would reach it.
        execlp("dbus-daemon", "dbus-daemon", "--nofork", configArgument.constData(), nullptr);
        // Reached only when the daemon could not be started. _exit() skips the exit handlers and
        // buffers that the child inherited from the test program.
        _exit(127);
    }
    if (pid < 0)
        return;
    // Waits for the socket for up to 500 x 10 ms = 5 s, as clients can connect once it exists. The
    // waitpid() inside ends the wait early when the daemon has already died, for instance because
    // it is not installed.
    for (int attempt = 0; attempt < 500 && !QFile::exists(socket); ++attempt) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        usleep(10000);
    }
    s_busDaemon = pid;
    s_busAddress = QStringLiteral("unix:path=") + socket;
}

QByteArray readAll(const QString& path)
{
    // A file that cannot be opened reads like an empty one; the tests that compare contents use
    // non-empty files, so a missing one shows up as a difference.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Everything in a folder, hidden names included: a failed copy must leave no stray file behind.
QStringList entries(const QString& folder)
{
    // Sorted by name, so that a test can compare the whole list. QDir::System adds broken links
    // and special files, and a folder that does not exist gives an empty list.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

ino_t inodeOf(const QString& path)
{
    struct stat info
    {
    };
    // lstat() does not follow a link, so a symbolic link has an inode of its own here while a hard
    // link shares that of its file. 0 stands for failure.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

dev_t deviceOf(const QString& path)
{
    struct stat info
    {
    };
    // stat() follows links, as what counts is the file system that really holds the folder.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_dev : 0;
}

// A temporary folder on another file system than the test's files, where a move has to copy; null
// where the machine has none.
std::unique_ptr<QTemporaryDir> otherFileSystem(const QString& here)
{
    auto other
        = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/halvora-file-ops-XXXXXX"));
    // The devices are compared because the test's own folder may itself lie in /dev/shm; a move
    // between the two would then be a plain rename. The returned pointer owns the folder and
    // removes it at the end of the test.
    if (!other->isValid() || deviceOf(other->path()) == deviceOf(here))
        return nullptr;
    return other;
}

// What the copy step seam does in the current test; empty lets every step pass.
std::function<bool(hl::detail::CopyStep, const QString&)> s_copyStep;

bool onCopyStep(hl::detail::CopyStep step, const QString& copy)
{
    // A false answer is passed back as a failed step, which is how a test makes syncing or closing
    // fail without a broken disk.
    return !s_copyStep || s_copyStep(step, copy);
}

// At a step the copy took, what stood in its file, at the target and at the source.
struct StepSeen
{
    hl::detail::CopyStep step;
    // The hidden copy at the first two steps, the finished target at the third.
    QString file;
    QByteArray fileContent;
    // Empty both for a target that is empty and for one that does not exist yet.
    QByteArray targetContent;
    bool sourceExists = false;
};

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// An immutable file can be read but neither renamed nor removed, not even by root.
bool setImmutable(const QString& path, bool immutable)
{
    // Opened for reading, because an immutable file refuses to be opened for writing and has to be
    // released again the same way.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    // The present flags are read first and a single bit is changed, so that the file's other
    // attributes stay. The call fails where the file system has no such flags or the user lacks
    // the privilege, and the caller then skips its test.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

// What a modal dialog showed when it opened.
struct Shown
{
    // "message", "file dialog" or, for any other modal widget, its class name.
    QString kind;
    QString title;
    QString text;
    QString informativeText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // Filled for file dialogs: the path that stands selected when the dialog opens.
    QString preselected;
};

// Copies everything into values, because the dialog is gone by the time the test compares them.
Shown describe(QWidget* modal)
{
    Shown shown;
    shown.title = modal->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        shown.kind = QStringLiteral("message");
        shown.text = box->text();
        shown.informativeText = box->informativeText();
        shown.icon = box->icon();
        shown.buttons = box->standardButtons();
        // A box without a default button returns null, and the field then keeps NoButton.
        if (box->defaultButton())
            shown.defaultButton = box->standardButton(box->defaultButton());
    } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        shown.kind = QStringLiteral("file dialog");
        // value(0) gives an empty string when nothing is selected, where first() would need a
        // non-empty list.
        shown.preselected = dialog->selectedFiles().value(0);
    } else {
        shown.kind = QString::fromLatin1(modal->metaObject()->className());
    }
    return shown;
}

void dismiss(QWidget* modal)
{
    // reject() ends the dialog's own event loop and hands control back to the command, as pressing
    // Escape would.
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}

// Answers, in order, the modal dialogs that a command opens, from inside their own event loops.
// A modal beyond the script is recorded and dismissed, so that a wrong path fails instead of
// hanging.
class ModalScript : public QObject
{
public:
    using Step = std::function<void(QWidget*)>;

    // Has to exist before the command runs: run() does not return until the dialogs are closed.
    // The timer still fires meanwhile because the event loop of a modal dialog serves all timers
    // of the thread.
    explicit ModalScript(QList<Step> steps)
        : m_steps(std::move(steps))
    {
        connect(&m_timer, &QTimer::timeout, this, &ModalScript::poll);
        m_timer.start(5);
    }

    const QList<Shown>& shown() const { return m_shown; }
    // Steps that no dialog has claimed yet. 0 after a command proves that each expected dialog
    // opened.
    int unanswered() const { return int(m_steps.size()); }
    // Dialogs that came after the steps had run out.
    int unexpected() const { return m_unexpected; }

private:
    void poll()
    {
        // Looks every 5 ms for a modal widget not met before. One that was met is left alone, as
        // its step is already on its way.
        QWidget* modal = QApplication::activeModalWidget();
        // A dialog that opened a nested one becomes active again when that closes: still seen.
        if (!modal
            || std::any_of(m_seen.cbegin(), m_seen.cend(),
                [modal](const QPointer<QWidget>& seen) { return seen == modal; }))
            return;
        m_seen.append(modal);
        // Described before anything answers it, so that even an unexpected dialog appears in
        // shown() with its texts.
        m_shown.append(describe(modal));
        if (m_steps.isEmpty()) {
            qWarning() << "unexpected" << m_shown.last().kind << m_shown.last().text;
            ++m_unexpected;
            // Closing it lets the command return, and the test then fails at its check of
            // unexpected().
            dismiss(modal);
            return;
        }
        // Run outside this timer's activation: a step may open a nested modal (the save dialog's
        // question before replacing a file), and a timer does not fire inside its own slot.
        const Step step = m_steps.takeFirst();
        // The dialog is also the context of the call: if it is destroyed first, the step is
        // dropped and no dangling pointer is used. The step is captured by value because poll()
        // has returned by the time it runs.
        QTimer::singleShot(0, modal, [step, modal] { step(modal); });
    }

    QTimer m_timer;
    QList<Step> m_steps;
    // A QPointer becomes null when its dialog is deleted. A later dialog that happens to get the
    // same address is therefore not mistaken for one already seen.
    QList<QPointer<QWidget>> m_seen;
    QList<Shown> m_shown;
    int m_unexpected = 0;
};

// The button is looked up when the dialog is there. Another kind of dialog, or a box without that
// button, is dismissed, so that a wrong dialog ends in a failed check and not in a hang.
ModalScript::Step press(QMessageBox::StandardButton button)
{
    return [button](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box && box->button(button))
            box->button(button)->click();
        else
            dismiss(modal);
    };
}

// Types the path into the dialog and accepts it. For a target that exists the dialog then asks its
// own question, so the script needs a press() step after this one.
ModalScript::Step saveAs(const QString& path, std::function<void()> meanwhile = {})
{
    return [path, meanwhile](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        // The object name of the line edit in Qt's own file dialog. A native dialog has no such
        // child, which is why initMain() turns native dialogs off.
        auto* edit
            = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!edit) {
            dismiss(modal);
            return;
        }
        // Runs while the dialog is open, after the command has made its first checks and before it
        // learns the target: the moment at which another program could change the files.
        if (meanwhile)
            meanwhile();
        edit->setText(path);
        // QFileDialog hides accept(); the dialog's own one asks before replacing a file.
        static_cast<QDialog*>(dialog)->accept();
    };
}

ModalScript::Step cancel()
{
    return dismiss;
}

// Stands in for the desktop when a folder or file is opened as a URL.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    // QDesktopServices calls this by name through the meta-object, so it has to remain a slot that
    // takes one QUrl.
    void open(const QUrl& url) { urls.append(url); }
};

// A file manager on the private bus, answering ShowItems as a desktop's would.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QList<QStringList> shownItems;
    QStringList startupIds;

public slots:
    // D-Bus finds the method by this name and by the types of its arguments, an array of strings
    // and a string. Renaming it or changing a parameter would make the call fail. The class info
    // above supplies the interface name.
    void ShowItems(const QStringList& uris, const QString& startupId)
    {
        shownItems.append(uris);
        startupIds.append(startupId);
    }
};

} // namespace

// Each data row gets a new window and folder from init() and loses them in cleanup(), while the
// environment, the bus and the trash's location are shared by the whole run. The usual course of a
// test is to write images, open one, set up a ModalScript, run a command by name and then compare
// dialogs, disk, view and window title.
class TestFileOps : public QObject
{
    Q_OBJECT

public:
    // Called by QTEST_MAIN before the application object exists, the last moment at which the
    // environment can be set for all of Qt.
    static void initMain();

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void deleteMovesToTrashAndGoesOn_data();
    void deleteMovesToTrashAndGoesOn();
    void deleteCreatesAMissingDataFolder();
    void deleteAnsweredNoKeepsTheFile();
    void refusedTrashAsksToDeletePermanently_data();
    void refusedTrashAsksToDeletePermanently();
    void failedPermanentDeleteWarns();
    void trashEntryNamesAnyFileName();
    void pathThroughALinkedFolderIsTheFileTheSystemOpens_data();
    void pathThroughALinkedFolderIsTheFileTheSystemOpens();

    void copyWritesTheTarget_data();
    void copyWritesTheTarget();
    void copyOrMoveOntoItselfDoesNothing_data();
    void copyOrMoveOntoItselfDoesNothing();
    void failedCopyWarnsAndKeepsTheTarget_data();
    void failedCopyWarnsAndKeepsTheTarget();
    void cancelledDialogDoesNothing_data();
    void cancelledDialogDoesNothing();

    void moveRenamesAndGoesOn_data();
    void moveRenamesAndGoesOn();
    void moveToAnotherFileSystemCopiesAndRemoves();
    void copyReachesTheDiskWholeFirst_data();
    void copyReachesTheDiskWholeFirst();
    void failedMoveWarnsAndKeepsBothFiles_data();
    void failedMoveWarnsAndKeepsBothFiles();
    void sourceThatCannotBeRemovedKeepsTheOldTarget_data();
    void sourceThatCannotBeRemovedKeepsTheOldTarget();

    void fileGoneBeforeTheCommandDoesNothing_data();
    void fileGoneBeforeTheCommandDoesNothing();

    void showInFolderAsksTheFileManager();
    void showInFolderOpensTheFolderWithoutFileManager_data();
    void showInFolderOpensTheFolderWithoutFileManager();

private:
    // Writes 2:1 images (or another size) that the catalog lists, each with its own content.
    QString writeImage(const QString& relativePath, QSize size = QSize(64, 32));
    void open(const QString& path);
    void run(const char* command);
    hl::PanoramaWidget* view() const;
    QString shownPath() const;

    // Declared before the window and so destroyed after it: the window never outlives the folder
    // it shows.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<hl::MainWindow> m_window;
    // Counts the images of the whole run and is not reset between tests. The hue is (n x 47) mod
    // 360, and as 47 and 360 share no factor it repeats only after 360 images; files can thus be
    // told apart by content.
    int m_colour = 0;
};

void TestFileOps::initMain()
{
    // Held by a plain pointer and deleted in cleanupTestCase(), after the last window is gone.
    s_environment
        = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/halvora-file-ops-XXXXXX"));
    for (const char* folder : { "home", "data", "config", "cache", "runtime" })
        QDir(s_environment->path()).mkpath(QString::fromLatin1(folder));
    // XDG_RUNTIME_DIR has to be accessible to its owner alone; Qt warns about any other
    // permissions.
    QFile::setPermissions(environmentPath(QStringLiteral("runtime")),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The variables are set before anything in Qt asks for a standard folder, so that no setting
    // or trash entry reaches the user's real home.
    qputenv("HOME", QFile::encodeName(environmentPath(QStringLiteral("home"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(environmentPath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(environmentPath(QStringLiteral("config"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(environmentPath(QStringLiteral("cache"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(environmentPath(QStringLiteral("runtime"))));
    // Started before the application: Qt may reach for the session bus while it sets itself up.
    startSessionBus();
    // Nothing listens at the substitute address. Leaving the variable alone would let the window
    // talk to the real session bus and a real file manager.
    const QString address = s_busAddress.isEmpty()
        ? QStringLiteral("unix:path=") + environmentPath(QStringLiteral("no-bus"))
        : s_busAddress;
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    // Makes QFileDialog a Qt widget whose line edit saveAs() can fill in; a platform dialog could
    // not be driven from here.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

void TestFileOps::initTestCase()
{
    QVERIFY(s_environment->isValid());
    // Confirms that the redirected environment took effect before any test deletes something.
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
        environmentPath(QStringLiteral("data")));
}

void TestFileOps::cleanupTestCase()
{
    if (s_busDaemon > 0) {
        kill(s_busDaemon, SIGTERM);
        // Reaps the daemon, so that it has let go of its socket before the folder around it is
        // removed.
        waitpid(s_busDaemon, nullptr, 0);
        s_busDaemon = -1;
    }
    delete s_environment;
    s_environment = nullptr;
}

void TestFileOps::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The trash outlives the single test. Emptying it also takes away the plain files that
    // blockTrash() and blockTrashInfo() put in place of its folders.
    QDir(trashPath()).removeRecursively();
    m_window = std::make_unique<hl::MainWindow>();
    m_window->resize(640, 400);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestFileOps::cleanup()
{
    // Taken out first: the function in s_copyStep holds references to locals of the test that has
    // just returned.
    hl::detail::g_copyStepHook = nullptr;
    s_copyStep = nullptr;
    // The window goes before the folder, so that it never sees its files vanish.
    m_window.reset();
    m_dir.reset();
}

QString TestFileOps::writeImage(const QString& relativePath, QSize size)
{
    // Creates the parent folders as needed. A null return value means that the image could not be
    // saved.
    const QString path = m_dir->filePath(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((m_colour++ * 47) % 360, 200, 220));
    if (!image.save(path, "PNG"))
        return {};
    return path;
}

// Waits for the load to end, so that no load failure from a file the test changes later can
// open its warning in the middle of a command.
void TestFileOps::open(const QString& path)
{
    // Connected before the path is opened, so that a load that ends at once is counted too.
    QSignalSpy finished(view(), &hl::PanoramaWidget::loadFinished);
    m_window->openPath(path);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
}

void TestFileOps::run(const char* command)
{
    // The command is called directly and runs its dialogs in nested event loops, so this returns
    // when the command is over. A failed check here or in open() leaves only the helper, not the
    // calling test.
    QVERIFY(QMetaObject::invokeMethod(m_window.get(), command));
}

hl::PanoramaWidget* TestFileOps::view() const
{
    return m_window->findChild<hl::PanoramaWidget*>();
}

QString TestFileOps::shownPath() const
{
    // A view without a panorama counts as showing nothing, whatever path it last had.
    return view()->hasPanorama() ? view()->currentPath() : QString();
}

void TestFileOps::deleteMovesToTrashAndGoesOn_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<QString>("expectedShown");
    QTest::addColumn<QString>("expectedTitle");

    const QStringList three { "a.png", "b.png", "c.png" };
    // b.png is the second of three. With it gone the second place belongs to c.png, hence "2/2".
    QTest::newRow("middle entry") << three << "b.png" << false << "c.png"
                                  << "c.png (2/2) - Halvora";
    QTest::newRow("Delete key") << three << "b.png" << true << "c.png"
                                << "c.png (2/2) - Halvora";
    // The third place no longer exists once c.png is deleted, so the view starts again with the
    // first file.
    QTest::newRow("last entry wraps") << three << "c.png" << false << "a.png"
                                      << "a.png (1/2) - Halvora";
    QTest::newRow("only panorama")
        << QStringList { "a.png" } << "a.png" << false << QString() << "Halvora";
    // 3:1 is not equirectangular: the catalog leaves it out and the window has no position.
    QTest::newRow("outside the catalog")
        << QStringList { "a.png", "b.png", "wide.png" } << "wide.png" << false << "a.png"
        << "a.png (1/2) - Halvora";
}

void TestFileOps::deleteMovesToTrashAndGoesOn()
{
    QFETCH(QStringList, names);
    QFETCH(QString, deleted);
    QFETCH(bool, byKey);
    QFETCH(QString, expectedShown);
    QFETCH(QString, expectedTitle);

    for (const QString& name : names)
        writeImage(name, name == "wide.png" ? QSize(96, 32) : QSize(64, 32));
    const QString path = m_dir->filePath(deleted);
    // Read before the command runs, as the original is no longer there to compare with afterwards.
    const QByteArray content = readAll(path);
    open(path);
    QCOMPARE(shownPath(), path);

    ModalScript script({ press(QMessageBox::Yes) });
    if (byKey) {
        // Test programs running side by side on one display take the focus from each other, so
        // the window is made Qt's active one directly, with no event processed before the key.
        QApplication::setActiveWindow(m_window.get());
        QCOMPARE(QApplication::activeWindow(), m_window.get());
        // keyClick() delivers the event directly, so like run() it returns only after the question
        // has been answered.
        QTest::keyClick(m_window.get(), Qt::Key_Delete);
    } else {
        run("deleteCurrent");
    }

    QCOMPARE(script.unanswered(), 0);
    QCOMPARE(script.unexpected(), 0);
    // first() needs an entry; the checks above have made sure that the one step was used.
    const Shown& question = script.shown().first();
    QCOMPARE(question.title, QStringLiteral("Halvora"));
    QCOMPARE(question.text, QStringLiteral("Delete \"%1\"?").arg(deleted));
    QCOMPARE(question.informativeText, QStringLiteral("The panorama will be moved to the trash."));
    QCOMPARE(question.icon, QMessageBox::Question);
    QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
    // Pressing Enter without reading must not delete anything.
    QCOMPARE(question.defaultButton, QMessageBox::No);

    QVERIFY(!QFile::exists(path));
    // Both halves of a trash entry are checked, the file itself and the info file that allows it
    // to be restored.
    QCOMPARE(readAll(trashPath() + "/files/" + deleted), content);
    QVERIFY(QFile::exists(trashPath() + "/info/" + deleted + ".trashinfo"));
    QCOMPARE(shownPath(), expectedShown.isEmpty() ? QString() : m_dir->filePath(expectedShown));
    QCOMPARE(m_window->windowTitle(), expectedTitle);
}

// A new account has no data folder yet; the trash must still land there and not in the current
// directory.
void TestFileOps::deleteCreatesAMissingDataFolder()
{
    const QString data = environmentPath(QStringLiteral("data"));
    // Takes the whole data folder away, trash included, as on an account that has never used one.
    QVERIFY(QDir(data).removeRecursively());
    // A new current directory that starts out empty: anything found in it later was put there
    // through a relative path.
    QTemporaryDir workingDir;
    QVERIFY(workingDir.isValid());
    const QString previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(workingDir.path()));
    // Also runs when a check fails and returns early. It is declared after workingDir and so runs
    // before that folder is removed, which means the process has left the folder by then. The data
    // folder is put back for the tests that follow.
    const auto restore = qScopeGuard([&] {
        QDir::setCurrent(previousDir);
        QDir().mkpath(data);
    });

    writeImage("a.png");
    const QString path = writeImage("b.png");
    const QByteArray content = readAll(path);
    open(path);

    ModalScript script({ press(QMessageBox::Yes) });
    run("deleteCurrent");

    QCOMPARE(script.shown().size(), 1);
    QVERIFY(!QFile::exists(path));
    QCOMPARE(readAll(trashPath() + "/files/b.png"), content);
    QVERIFY(QFile::exists(trashPath() + "/info/b.png.trashinfo"));
    QVERIFY(QDir(workingDir.path()).isEmpty());
    QCOMPARE(shownPath(), m_dir->filePath("a.png"));
}

void TestFileOps::deleteAnsweredNoKeepsTheFile()
{
    writeImage("a.png");
    const QString path = writeImage("b.png");
    open(path);

    ModalScript script({ press(QMessageBox::No) });
    run("deleteCurrent");

    QCOMPARE(script.shown().size(), 1);
    QVERIFY(QFile::exists(path));
    // Neither moved nor copied: a refusal must leave no trace in the trash.
    QVERIFY(!QFile::exists(trashPath() + "/files/b.png"));
    QCOMPARE(shownPath(), path);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("b.png (2/2) - Halvora"));
}

void TestFileOps::refusedTrashAsksToDeletePermanently_data()
{
    QTest::addColumn<QString>("name");
    // Which obstacle the row sets up: "files" and "info" block that part of the trash, "mount"
    // puts the images on another file system, and "nothing" relies on the length of the name.
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<QMessageBox::StandardButton>("answer");

    QTest::newRow("Yes deletes") << "b.png"
                                 << "files" << QMessageBox::Yes;
    QTest::newRow("No keeps") << "b.png"
                              << "files" << QMessageBox::No;
    // Each of these the trash must answer at once. The names fit the folder, but not with
    // ".trashinfo" appended.
    const QString name246 = QString(242, 'b') + ".png";
    // 251 + 4 = 255 bytes is the longest name that common Linux file systems take. The shorter one
    // has 242 + 4 = 246 bytes and reaches 256 with the ten characters of ".trashinfo", one too
    // many.
    const QString name255 = QString(251, 'b') + ".png";
    QTest::newRow("name of 246 bytes") << name246 << "nothing" << QMessageBox::No;
    QTest::newRow("name of 255 bytes") << name255 << "nothing" << QMessageBox::No;
    QTest::newRow("name of 246 bytes, Yes deletes") << name246 << "nothing" << QMessageBox::Yes;
    QTest::newRow("info not a folder") << "b.png"
                                       << "info" << QMessageBox::No;
    QTest::newRow("info not a folder, Yes deletes") << "b.png"
                                                    << "info" << QMessageBox::Yes;
    QTest::newRow("system-internal mount") << "b.png"
                                           << "mount" << QMessageBox::No;
}

void TestFileOps::refusedTrashAsksToDeletePermanently()
{
    QFETCH(QString, name);
    QFETCH(QString, blocked);
    QFETCH(QMessageBox::StandardButton, answer);

    // Declared at this level so that the second folder lives until the end of the test and not
    // just until the end of the branch below.
    std::unique_ptr<QTemporaryDir> mount;
    QString folder = m_dir->path();
    if (blocked == "mount") {
        mount = otherFileSystem(m_dir->path());
        if (!mount)
            QSKIP("no second file system for a temporary folder here");
        folder = mount->path();
    }
    // Saved directly and not through writeImage(), which writes below m_dir, while this folder may
    // lie on the other file system. The long names start with b and so still sort between a.png
    // and c.png.
    for (const QString& file : { QStringLiteral("a.png"), name, QStringLiteral("c.png") }) {
        QImage image(64, 32, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((m_colour++ * 47) % 360, 200, 220));
        QVERIFY(image.save(folder + "/" + file, "PNG"));
    }
    const QString path = folder + "/" + name;
    const QByteArray content = readAll(path);
    open(path);
    // The trash is blocked after the file was opened, so the obstacle concerns the command alone.
    if (blocked == "files")
        QVERIFY(blockTrash());
    else if (blocked == "info")
        QVERIFY(blockTrashInfo());

    // The first answer agrees to the trash; the second belongs to the question that appears when
    // the trash refuses.
    ModalScript script({ press(QMessageBox::Yes), press(answer) });
    {
        // The block ends the watch as soon as the command returns, so the checks below do not run
        // against the limit.
        const Watchdog watchdog("deleteCurrent", kCommandLimit);
        run("deleteCurrent");
    }

    QCOMPARE(script.unanswered(), 0);
    QCOMPARE(script.unexpected(), 0);
    QCOMPARE(script.shown().size(), 2);
    const Shown& question = script.shown().at(1);
    QCOMPARE(question.title, QStringLiteral("Halvora"));
    // The question must say that the trash has failed, as a Yes now removes the file for good.
    QCOMPARE(question.text,
        QStringLiteral("Could not move \"%1\" to the trash.\n\nDelete it permanently?").arg(name));
    QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(question.defaultButton, QMessageBox::No);

    // After a Yes two files remain and c.png takes the second place; after a No the view still
    // stands at the second of three.
    if (answer == QMessageBox::Yes) {
        QVERIFY(!QFile::exists(path));
        QCOMPARE(shownPath(), folder + "/c.png");
        QCOMPARE(m_window->windowTitle(), QStringLiteral("c.png (2/2) - Halvora"));
    } else {
        QCOMPARE(readAll(path), content);
        QCOMPARE(shownPath(), path);
        QCOMPARE(m_window->windowTitle(), name + " (2/3) - Halvora");
    }
    // Looks at the folder listing as well, since exists() alone would not show a file that was
    // left under its name as a broken link.
    QCOMPARE(entries(folder).contains(name), answer == QMessageBox::No);
    QVERIFY(!QFileInfo::exists(trashPath() + "/files/" + name));
}

void TestFileOps::failedPermanentDeleteWarns()
{
    writeImage("a.png");
    const QString path = writeImage("b.png");
    open(path);
    // Someone put a folder in the file's place: neither the trash (blocked) nor a file removal
    // can take it.
    QVERIFY(QFile::remove(path));
    // The folder is not empty, so even a call that removes empty folders would fail on it.
    QVERIFY(QDir().mkpath(path + "/inside"));
    QVERIFY(blockTrash());

    // The question about the trash, the one about deleting for good, then the warning.
    ModalScript script(
        { press(QMessageBox::Yes), press(QMessageBox::Yes), press(QMessageBox::Ok) });
    run("deleteCurrent");

    QCOMPARE(script.unanswered(), 0);
    QCOMPARE(script.unexpected(), 0);
    const Shown& warning = script.shown().at(2);
    QCOMPARE(warning.title, QStringLiteral("Halvora"));
    QCOMPARE(warning.text, QStringLiteral("Could not delete \"b.png\"."));
    QCOMPARE(warning.icon, QMessageBox::Warning);
    QCOMPARE(warning.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The contents must survive: a recursive removal would have destroyed what somebody else put
    // there.
    QVERIFY(QFileInfo(path + "/inside").isDir());
    QCOMPARE(shownPath(), path);
    // The count stays at 2, as a failed command does not move on.
    QCOMPARE(m_window->windowTitle(), QStringLiteral("b.png (2/2) - Halvora"));
}

// The desktop restores a file from the path its entry names, whatever characters it holds.
void TestFileOps::trashEntryNamesAnyFileName()
{
    writeImage("a.png");
    // A line break in the name would split the Path line of the info file if it were written
    // unescaped.
    const QString path = writeImage("03 new\nline.png");
    QVERIFY(!path.isEmpty());
    const QByteArray content = readAll(path);
    open(path);

    ModalScript script({ press(QMessageBox::Yes) });
    {
        const Watchdog watchdog("deleteCurrent", kCommandLimit);
        run("deleteCurrent");
    }

    QCOMPARE(script.unexpected(), 0);
    QCOMPARE(script.shown().size(), 1);
    QVERIFY(!QFileInfo::exists(path));
    // The entry's name is read from the folder and not assumed, since the trash is free to choose
    // another one for the file.
    const QStringList infos = entries(trashPath() + "/info");
    QCOMPARE(infos.size(), 1);
    // The decoded path must equal the original, line break included.
    QCOMPARE(trashedFrom(trashPath() + "/info/" + infos.first()), path);
    // Info file and trashed file share their name apart from this suffix.
    const QString trashed = infos.first().chopped(int(qstrlen(".trashinfo")));
    QCOMPARE(readAll(trashPath() + "/files/" + trashed), content);
    QCOMPARE(shownPath(), m_dir->filePath("a.png"));
}

void TestFileOps::pathThroughALinkedFolderIsTheFileTheSystemOpens_data()
{
    // In s: lnk -> real/sub, link.png -> real/p.png, the panoramas p.png, a.png and z.png, and
    // real/p.png, real/q.png beside the folder real/sub. An archive adds the folder "latin" + 0xE9,
    // a name that is not UTF-8, holding p.png and q.png, and photos -> it; its decoy is the folder
    // that name becomes once decoded, "latin" + U+FFFD, holding another p.png.
    QTest::addColumn<QString>("given");
    // Passes the path through hl::commandLineFile() first, as the program does with its arguments,
    // in place of giving it straight to openPath().
    QTest::addColumn<bool>("fromCommandLine");
    // Whether s/p.png exists, the file that a purely textual reading of "lnk/../p.png" would
    // arrive at.
    QTest::addColumn<bool>("besideExists");
    QTest::addColumn<bool>("archive");
    QTest::addColumn<bool>("decoy");
    // This path and the next ones are relative to s and tell what the view shows before and after
    // the deletion.
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("nextTitle");

    // The system follows lnk to real/sub first and goes up from there, which leads to real/p.png.
    // Shortening the text "lnk/.." would lead to s/p.png, another panorama, and the command would
    // delete the wrong file.
    QTest::newRow("dot-dot after a linked folder")
        << "lnk/../p.png" << false << true << false << false << "real/p.png"
        << "p.png (1/2) - Halvora"
        << "real/q.png"
        << "q.png (1/1) - Halvora";
    QTest::newRow("dot-dot after a linked folder, command line")
        << "lnk/../p.png" << true << true << false << false << "real/p.png"
        << "p.png (1/2) - Halvora"
        << "real/q.png"
        << "q.png (1/1) - Halvora";
    // With no s/p.png at hand, a textual reading would end in a file that does not exist.
    QTest::newRow("dot-dot after a linked folder, nothing beside")
        << "lnk/../p.png" << true << false << false << false << "real/p.png"
        << "p.png (1/2) - Halvora"
        << "real/q.png"
        << "q.png (1/1) - Halvora";
    // A linked file is its own folder's entry; the trash takes the link, not its target.
    QTest::newRow("linked file") << "link.png" << true << true << false << false << "link.png"
                                 << "link.png (2/4) - Halvora"
                                 << "p.png"
                                 << "p.png (2/3) - Halvora";
    // Without a link both readings agree, so this row guards the ordinary case.
    QTest::newRow("dot-dot without a link")
        << "real/sub/../p.png" << true << true << false << false << "real/p.png"
        << "p.png (1/2) - Halvora"
        << "real/q.png"
        << "q.png (1/1) - Halvora";
    // The catalog of s is a.png, link.png, p.png and z.png, so p.png is 3 of 4; once it is gone,
    // z.png moves up to 3 of 3.
    QTest::newRow("plain relative") << "p.png" << true << true << false << false << "p.png"
                                    << "p.png (3/4) - Halvora"
                                    << "z.png"
                                    << "z.png (3/3) - Halvora";
    // The linked folder is browsed through its link: its real name has no exact QString.
    for (const bool decoy : { false, true }) {
        // Two by two rows: with and without the decoy folder, and through both ways of opening.
        for (const bool fromCommandLine : { false, true }) {
            const QByteArray name = QByteArray("link to a Latin-1 folder")
                + (decoy ? ", decoy beside" : "") + (fromCommandLine ? ", command line" : "");
            QTest::newRow(name.constData())
                << "photos/p.png" << fromCommandLine << true << true << decoy << "photos/p.png"
                << "p.png (1/2) - Halvora"
                << "photos/q.png"
                << "q.png (1/1) - Halvora";
        }
    }
}

void TestFileOps::pathThroughALinkedFolderIsTheFileTheSystemOpens()
{
    QFETCH(QString, given);
    QFETCH(bool, fromCommandLine);
    QFETCH(bool, besideExists);
    QFETCH(bool, archive);
    QFETCH(bool, decoy);
    QFETCH(QString, opened);
    QFETCH(QString, title);
    QFETCH(QString, next);
    QFETCH(QString, nextTitle);

    // Resolved once, because the temporary folder may itself be reached through a link, which
    // would make the expected paths differ from the opened ones.
    const QString s = QDir(m_dir->path()).canonicalPath() + "/s";
    QStringList files { "s/real/p.png", "s/real/q.png", "s/a.png", "s/z.png" };
    if (besideExists)
        files << "s/p.png";
    for (const QString& file : files)
        QVERIFY(!writeImage(file).isEmpty());
    QVERIFY(QDir().mkpath(s + "/real/sub"));
    // A relative target counts from the folder that holds the link, so this leads to s/real/sub.
    QVERIFY(QFile::link("real/sub", s + "/lnk"));
    QVERIFY(QFile::link(s + "/real/p.png", s + "/link.png"));
    files << "s/link.png";
    // Made from bytes, and removed from bytes: QDir cannot name the folder to remove it.
    const QByteArray latin = QFile::encodeName(s) + "/latin\xE9";
    // The files have to go before their folder, as rmdir() takes only an empty one. Names that are
    // already gone, or were never made, just make these calls fail, and the results are ignored.
    const auto removeLatin = qScopeGuard([&latin] {
        for (const char* name : { "/p.png", "/q.png" })
            ::unlink((latin + name).constData());
        ::rmdir(latin.constData());
    });
    if (archive) {
        QVERIFY(::mkdir(latin.constData(), 0700) == 0);
        // The target is given as raw bytes. QFile::link() would encode a QString, which cannot
        // hold this name exactly.
        QVERIFY(::symlink("latin\xE9", QFile::encodeName(s + "/photos").constData()) == 0);
        // Written through the link, whose own name is plain ASCII and so needs no special
        // handling.
        QStringList archived { "s/photos/p.png", "s/photos/q.png" };
        if (decoy)
            archived << QStringLiteral("s/latin\uFFFD/p.png");
        for (const QString& file : archived)
            QVERIFY(!writeImage(file).isEmpty());
        files << archived;
    }
    // A link is known by where it points, so that removing its target does not count for it.
    const auto state = [](const QString& path) {
        const QFileInfo info(path);
        return info.isSymLink() ? "-> " + QFile::encodeName(info.symLinkTarget()) : readAll(path);
    };
    // Taken before the command so that each file can be checked afterwards. The keys lose the
    // leading "s/": "s/real/p.png" is kept as "real/p.png", the form of the opened column.
    QMap<QString, QByteArray> before;
    for (const QString& file : files)
        before.insert(file.mid(2), state(m_dir->filePath(file)));

    // A "does not exist" warning is recorded and dismissed, so that the test fails on it.
    const QString previousDir = QDir::currentPath();
    // The given paths are relative and count from s.
    QVERIFY(QDir::setCurrent(s));
    {
        // A script without steps: it only records and closes what should not have appeared.
        ModalScript opening({});
        QSignalSpy finished(view(), &hl::PanoramaWidget::loadFinished);
        m_window->openPath(fromCommandLine ? hl::commandLineFile({ given }) : given);
        // Put back as soon as the path has been handed over and before any check can return early;
        // the load itself may still be running.
        QDir::setCurrent(previousDir);
        QVERIFY2(opening.shown().isEmpty(), qPrintable(opening.shown().value(0).text));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    }
    const QString openedPath = s + "/" + opened;
    QCOMPARE(shownPath(), openedPath);
    QCOMPARE(m_window->windowTitle(), title);

    ModalScript script({ press(QMessageBox::Yes) });
    run("deleteCurrent");
    QCOMPARE(script.unexpected(), 0);
    QCOMPARE(script.shown().size(), 1);
    QCOMPARE(script.shown().first().text, "Delete \"" + QFileInfo(opened).fileName() + "\"?");

    const QFileInfo gone(openedPath);
    // exists() follows links and is false for a broken one too, so the link itself has to be asked
    // about separately.
    QVERIFY(!gone.exists() && !gone.isSymLink());
    const QFileInfo trashed(trashPath() + "/files/" + gone.fileName());
    // Only the row that deletes link.png may leave a link in the trash; in the others the trashed
    // entry has to be the file itself.
    QCOMPARE(trashed.isSymLink(), opened == "link.png");
    QCOMPARE(state(trashed.filePath()), before.value(opened));
    // Restoring goes by this path, so it has to name the place the file was opened from, not
    // another spelling that leads elsewhere.
    QCOMPARE(trashedFrom(trashPath() + "/info/" + gone.fileName() + ".trashinfo"), openedPath);
    // The files that a wrong reading would have hit, such as s/p.png or the decoy, must be just as
    // they were.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (it.key() != opened)
            QCOMPARE(state(s + "/" + it.key()), it.value());
    }
    QCOMPARE(shownPath(), s + "/" + next);
    QCOMPARE(m_window->windowTitle(), nextTitle);
}

void TestFileOps::copyWritesTheTarget_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("targetExists");

    QTest::newRow("new file in another folder") << "copies/new.png" << false;
    QTest::newRow("new name in the same folder") << "b copy.png" << false;
    // This copy lands in the folder being shown, where it becomes a third image.
    QTest::newRow("over an existing file") << "copies/old.png" << true;
}

void TestFileOps::copyWritesTheTarget()
{
    QFETCH(QString, target);
    QFETCH(bool, targetExists);

    writeImage("a.png");
    const QString path = writeImage("b.png");
    const QByteArray content = readAll(path);
    const QString targetPath = m_dir->filePath(target);
    QDir().mkpath(QFileInfo(targetPath).absolutePath());
    if (targetExists)
        writeImage(target, QSize(128, 64));
    // Read-only for owner and group, a mode that a newly created file would hardly have by itself;
    // the copy has to take it over.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    open(path);

    QList<ModalScript::Step> steps { saveAs(targetPath) };
    if (targetExists)
        steps << press(QMessageBox::Yes);
    ModalScript script(steps);
    run("copyTo");

    QCOMPARE(script.unanswered(), 0);
    QCOMPARE(script.unexpected(), 0);
    const Shown& dialog = script.shown().first();
    QCOMPARE(dialog.kind, QStringLiteral("file dialog"));
    QCOMPARE(dialog.title, QStringLiteral("Copy panorama"));
    QCOMPARE(dialog.preselected, path);

    QCOMPARE(readAll(targetPath), content);
    QCOMPARE(readAll(path), content);
    // The mask keeps the bits for user, group and other, such as 0x0400, 0x0040 and 0x0004, and
    // drops the separate owner bits above them.
    QCOMPARE(QFileInfo(targetPath).permissions() & 0x0fff, QFileInfo(path).permissions() & 0x0fff);
    QStringList expected { QFileInfo(targetPath).fileName() };
    // The space in "b copy.png" sorts before the dot in "b.png". Any leftover of the copy would
    // show up as a further entry.
    if (QFileInfo(targetPath).absolutePath() == m_dir->path())
        expected = QStringList { "a.png", "b copy.png", "b.png" };
    QCOMPARE(entries(QFileInfo(targetPath).absolutePath()), expected);
    // The view, the catalog's position and the title stay on the source.
    QCOMPARE(shownPath(), path);
    // Still 2 of 2 in each row, even where the copy has added a file to the folder.
    QCOMPARE(m_window->windowTitle(), QStringLiteral("b.png (2/2) - Halvora"));
}

void TestFileOps::copyOrMoveOntoItselfDoesNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("spelling");

    // Two commands with four spellings give eight rows. Copying a file over itself could truncate
    // it, and a move could remove the only copy.
    for (const char* command : { "copyTo", "moveTo" }) {
        for (const char* spelling : { "own path", "symbolic link", "hard link", "dotted path" })
            QTest::addRow("%s, %s", command, spelling) << command << spelling;
    }
}

void TestFileOps::copyOrMoveOntoItselfDoesNothing()
{
    QFETCH(QString, command);
    QFETCH(QString, spelling);

    const QString path = writeImage("b.png");
    const QByteArray content = readAll(path);
    // Noted beforehand, because equal content alone would not show that the file was replaced by a
    // copy of itself.
    const ino_t inode = inodeOf(path);
    // Needed by the dotted spelling too: the system resolves "other/.." only if the folder exists.
    QDir().mkpath(m_dir->filePath("other"));
    QString target = path;
    if (spelling == "symbolic link") {
        target = m_dir->filePath("other/link.png");
        QVERIFY(QFile::link(path, target));
    } else if (spelling == "hard link") {
        target = m_dir->filePath("other/hard.png");
        // The system call is used because QFile::link() makes symbolic links.
        QCOMPARE(
            ::link(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()), 0);
    } else if (spelling == "dotted path") {
        // Differs from the own path as text and names the same file.
        target = m_dir->path() + "/other/../b.png";
    }
    open(path);

    // The save dialog asks before an existing name is chosen; after that, nothing may happen.
    ModalScript script({ saveAs(target), press(QMessageBox::Yes) });
    run(command.toLatin1().constData());

    QCOMPARE(script.unanswered(), 0);
    QCOMPARE(script.unexpected(), 0);
    // Not even rewritten in place: the same file stands under the name.
    QCOMPARE(inodeOf(path), inode);
    QCOMPARE(readAll(path), content);
    QCOMPARE(readAll(target), content);
    if (spelling == "symbolic link")
        QVERIFY(QFileInfo(target).isSymLink());
    // The two names must still share one inode, not just equal bytes.
    if (spelling == "hard link")
        QCOMPARE(inodeOf(target), inodeOf(path));
    // No hidden copy and no renamed leftover beside the two expected entries.
    QCOMPARE(entries(m_dir->path()), (QStringList { "b.png", "other" }));
    QCOMPARE(shownPath(), path);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("b.png (1/1) - Halvora"));
}

void TestFileOps::failedCopyWarnsAndKeepsTheTarget_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("targetExists");

    // Removed while the dialog was open: nothing can be copied, and the old target must stay.
    QTest::newRow("source gone, existing target") << "b.png"
                                                  << "copies/old.png" << true;
    QTest::newRow("target folder missing") << "b.png"
                                           << "missing/new.png" << false;
    // The name holds a place marker of QString::arg(). If the message were filled in one argument
    // after the other, the target would be put into the file name as well.
    QTest::newRow("placeholder in the name") << "b%2.png"
                                             << "copies/old.png" << true;
}

void TestFileOps::failedCopyWarnsAndKeepsTheTarget()
{
    QFETCH(QString, name);
    QFETCH(QString, target);
    QFETCH(bool, targetExists);

    const QString path = writeImage(name);
    const QString targetPath = m_dir->filePath(target);
    QByteArray oldTarget;
    if (targetExists)
        oldTarget = readAll(writeImage(target, QSize(128, 64)));
    open(path);

    std::function<void()> meanwhile;
    // The rows with an existing target are also those in which the source disappears. It goes
    // while the dialog is open, so the command has already found it present when it started.
    if (targetExists)
        meanwhile = [path] { QFile::remove(path); };
    QList<ModalScript::Step> steps { saveAs(targetPath, meanwhile) };
    // The order matters: the dialog's own question about replacing comes before the warning about
    // the failed copy.
    if (targetExists)
        steps << press(QMessageBox::Yes);
    steps << press(QMessageBox::Ok);
    ModalScript script(steps);
    run("copyTo");

    QCOMPARE(script.unanswered(), 0);
    QCOMPARE(script.unexpected(), 0);
    const Shown& warning = script.shown().last();
    QCOMPARE(warning.title, QStringLiteral("Halvora"));
    // Joined with + and not with arg(), so that a "%2" in the name stays as it is in the expected
    // text.
    QCOMPARE(warning.text, "Could not copy \"" + name + "\" to \"" + targetPath + "\".");
    QCOMPARE(warning.icon, QMessageBox::Warning);
    if (targetExists) {
        QCOMPARE(readAll(targetPath), oldTarget);
        // The old target is the only entry, so the failed attempt has left no partial copy.
        QCOMPARE(entries(QFileInfo(targetPath).absolutePath()), QStringList { "old.png" });
    } else {
        QVERIFY(QFile::exists(path));
        // A missing target folder is not created on the way.
        QVERIFY(!QFileInfo::exists(QFileInfo(targetPath).absolutePath()));
    }
    QCOMPARE(shownPath(), path);
}

void TestFileOps::cancelledDialogDoesNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("copy") << "copyTo";
    QTest::newRow("move") << "moveTo";
}

void TestFileOps::cancelledDialogDoesNothing()
{
    QFETCH(QString, command);

    const QString path = writeImage("b.png");
    open(path);
    ModalScript script({ cancel() });
    run(command.toLatin1().constData());

    QCOMPARE(script.shown().size(), 1);
    // Confirms that each command opened its own dialog before that was cancelled.
    QCOMPARE(script.shown().first().title,
        command == "copyTo" ? QStringLiteral("Copy panorama") : QStringLiteral("Move panorama"));
    QCOMPARE(entries(m_dir->path()), QStringList { "b.png" });
    QCOMPARE(shownPath(), path);
}

void TestFileOps::moveRenamesAndGoesOn_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<QString>("expectedShown");
    QTest::addColumn<QString>("expectedTitle");

    // The entry at the noted index of the rescanned folder opens: the moved file or a neighbour.
    QTest::newRow("new name, same place in order") << "b1.png" << false << "b1.png"
                                                   << "b1.png (2/3) - Halvora";
    // After the move the folder holds a.png, c.png and d.png. The noted place is the second one,
    // so c.png opens and not the moved file.
    QTest::newRow("new name, last in order") << "d.png" << false << "c.png"
                                             << "c.png (2/3) - Halvora";
    // The file has left the folder, and c.png moves up to the second of two.
    QTest::newRow("another folder") << "moved/b.png" << false << "c.png"
                                    << "c.png (2/2) - Halvora";
    QTest::newRow("over an existing file") << "moved/old.png" << true << "c.png"
                                           << "c.png (2/2) - Halvora";
}

void TestFileOps::moveRenamesAndGoesOn()
{
    QFETCH(QString, target);
    QFETCH(bool, targetExists);
    QFETCH(QString, expectedShown);
    QFETCH(QString, expectedTitle);

    writeImage("a.png");
    const QString path = writeImage("b.png");
    writeImage("c.png");
    // Kept for the comparison at the target, since the source no longer exists then.
    const QByteArray content = readAll(path);
    const QString targetPath = m_dir->filePath(target);
    QDir().mkpath(QFileInfo(targetPath).absolutePath());
    if (targetExists)
        writeImage(target, QSize(128, 64));
    open(path);

    QList<ModalScript::Step> steps { saveAs(targetPath) };
    if (targetExists)
        steps << press(QMessageBox::Yes);
    ModalScript script(steps);
    run("moveTo");

    QCOMPARE(script.unanswered(), 0);
    QCOMPARE(script.unexpected(), 0);
    QCOMPARE(script.shown().first().title, QStringLiteral("Move panorama"));
    QCOMPARE(script.shown().first().preselected, path);
    QVERIFY(!QFile::exists(path));
    QCOMPARE(readAll(targetPath), content);
    // Left out for a target in the same folder, where the other images stand as well.
    if (QFileInfo(targetPath).absolutePath() != m_dir->path())
        QCOMPARE(entries(QFileInfo(targetPath).absolutePath()),
            QStringList { QFileInfo(targetPath).fileName() });
    QCOMPARE(shownPath(), m_dir->filePath(expectedShown));
    QCOMPARE(m_window->windowTitle(), expectedTitle);
}

void TestFileOps::moveToAnotherFileSystemCopiesAndRemoves()
{
    // Two folders on one file system would make the move a rename and leave the copying untested.
    const auto otherDir = otherFileSystem(m_dir->path());
    if (!otherDir)
        QSKIP("no second file system for a temporary folder here");
    QTemporaryDir& other = *otherDir;

    writeImage("a.png");
    const QString path = writeImage("b.png");
    const QByteArray content = readAll(path);
    const QString newTarget = other.filePath("b.png");
    const QString oldTarget = other.filePath("old.png");
    // Written by hand because writeImage() only writes below m_dir.
    QFile old(oldTarget);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old content");
    old.close();
    open(path);

    // First into a new name, then the copy over an existing one.
    {
        // Watches the load of a.png, which the move itself starts by going on to the next file.
        QSignalSpy loaded(view(), &hl::PanoramaWidget::loadFinished);
        ModalScript script({ saveAs(newTarget) });
        run("moveTo");
        QCOMPARE(script.unexpected(), 0);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(readAll(newTarget), content);
        QCOMPARE(shownPath(), m_dir->filePath("a.png"));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("a.png (1/1) - Halvora"));
        // The second move begins only after this load has ended, for the reason that open() waits
        // too.
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, 10000);
    }

    const QByteArray aContent = readAll(m_dir->filePath("a.png"));
    // Moves the last image left in the folder, this time over an existing file.
    ModalScript overwrite({ saveAs(oldTarget), press(QMessageBox::Yes) });
    run("moveTo");
    QCOMPARE(overwrite.unanswered(), 0);
    QCOMPARE(overwrite.unexpected(), 0);
    QCOMPARE(readAll(oldTarget), aContent);
    // Two names and nothing else: the copies have left no hidden file in the target folder.
    QCOMPARE(entries(other.path()), (QStringList { "b.png", "old.png" }));
    QCOMPARE(entries(m_dir->path()), QStringList());
    // With no image left the view is empty and the title loses its position.
    QCOMPARE(shownPath(), QString());
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Halvora"));
}

void TestFileOps::copyReachesTheDiskWholeFirst_data()
{
    // The copies of copyTo and of a move across file systems, with and without an old target,
    // and a step of the copy that fails.
    QTest::addColumn<QString>("command");
    // Two commands, with and without an old target, and four outcomes give 16 rows.
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<QString>("failure");
    for (const char* command : { "copyTo", "moveTo" }) {
        for (const bool targetExists : { false, true }) {
            for (const char* failure : { "none", "sync fails", "close fails", "source grew" }) {
                QTest::addRow("%s, %s, %s", command,
                    targetExists ? "over an existing file" : "new file", failure)
                    << command << targetExists << failure;
            }
        }
    }
}

// The copy is synced, closed and whole while the old target and the source still stand. One that
// did not reach the disk whole replaces nothing, removes nothing and leaves no hidden file behind.
void TestFileOps::copyReachesTheDiskWholeFirst()
{
    QFETCH(QString, command);
    QFETCH(bool, targetExists);
    QFETCH(QString, failure);

    // Made for both commands but needed by the move alone, so a copy is still tested on a machine
    // without a second file system.
    const auto other = otherFileSystem(m_dir->path());
    if (command == "moveTo" && !other)
        QSKIP("no second file system for a temporary folder here");
    // Within one file system a move is a rename: only a copy across them takes the steps.
    const QString folder = command == "moveTo" ? other->path() : m_dir->filePath("copies");
    QVERIFY(QDir().mkpath(folder));
    writeImage("a.png");
    const QString path = writeImage("b.png");
    QByteArray content = readAll(path);
    const QString targetPath = folder + "/target.png";
    // Empty when there is no old target, which matches what readAll() returns for a missing file.
    // The comparisons below therefore serve both cases.
    const QByteArray oldTarget = targetExists ? QByteArray("old content") : QByteArray();
    if (targetExists)
        QVERIFY(writeFile(targetPath, oldTarget));
    open(path);

    // Growing the source after the copy was closed stands for a source written to meanwhile.
    const QByteArray appended(1000, 'x');
    QList<StepSeen> seen;
    // Holds references to locals of this test; cleanup() takes it out before anything could call
    // it again.
    s_copyStep = [&](hl::detail::CopyStep step, const QString& file) {
        // The state is recorded before the answer is given, so a step that is made to fail is
        // still part of the list.
        seen.append({ step, file, readAll(file), readAll(targetPath), QFile::exists(path) });
        if (failure == "sync fails")
            return step != hl::detail::CopyStep::Synced;
        if (failure == "close fails")
            return step != hl::detail::CopyStep::Closed;
        // The step itself is allowed to pass. The command has to notice by its own means that the
        // source is now 1000 bytes longer than the copy.
        if (failure == "source grew" && step == hl::detail::CopyStep::Closed) {
            QFile source(path);
            if (source.open(QIODevice::Append))
                source.write(appended);
        }
        return true;
    };
    // Installed after the file was opened, right before the command whose steps are to be seen.
    hl::detail::g_copyStepHook = onCopyStep;
    QList<ModalScript::Step> steps { saveAs(targetPath) };
    if (targetExists)
        steps << press(QMessageBox::Yes);
    if (failure != "none")
        steps << press(QMessageBox::Ok);
    ModalScript script(steps);
    run(command.toLatin1().constData());
    QCOMPARE(script.unanswered(), 0);
    QCOMPARE(script.unexpected(), 0);

    // A failed sync ends the copy at its first step. A failed close and a grown source both end it
    // after the second, before anything is put in the target's place.
    const int stepsTaken = failure == "none" ? 3 : failure == "sync fails" ? 1 : 2;
    QCOMPARE(seen.size(), stepsTaken);
    // Looks at the two steps before the replacement; min() keeps the loop within the list when the
    // sync has failed.
    for (int i = 0; i < std::min(int(seen.size()), 2); ++i) {
        QCOMPARE(
            seen[i].step, i == 0 ? hl::detail::CopyStep::Synced : hl::detail::CopyStep::Closed);
        // The copy is written in the target's own folder and thus on the same file system, where a
        // rename can put it into place.
        QCOMPARE(QFileInfo(seen[i].file).absolutePath(), folder);
        // A leading dot hides the unfinished file from ordinary listings and from the catalog's
        // point of view of the folder.
        QVERIFY(QFileInfo(seen[i].file).fileName().startsWith('.'));
        QCOMPARE(seen[i].fileContent, content);
        // Until the copy is complete, the target still has its old content or does not exist.
        QCOMPARE(seen[i].targetContent, oldTarget);
        QVERIFY(seen[i].sourceExists);
    }

    if (failure == "none") {
        // The folder is synced with the copy in place, and a move's source goes only after that.
        QCOMPARE(seen[2].step, hl::detail::CopyStep::FolderSynced);
        QCOMPARE(seen[2].file, targetPath);
        QCOMPARE(seen[2].targetContent, content);
        QVERIFY(seen[2].sourceExists);
        QCOMPARE(readAll(targetPath), content);
        QCOMPARE(entries(folder), QStringList { "target.png" });
        // The move has removed its source by now, although it was still there at the last step; a
        // copy keeps it.
        QCOMPARE(QFile::exists(path), command == "copyTo");
        return;
    }

    const Shown& warning = script.shown().last();
    QCOMPARE(warning.icon, QMessageBox::Warning);
    const QString expected = command == "copyTo"
        ? QStringLiteral("Could not copy \"%1\" to \"%2\".")
        : QStringLiteral("Could not move \"%1\" to \"%2\".");
    // Both arguments are replaced in one pass, so neither can be altered by the other.
    QCOMPARE(warning.text, expected.arg("b.png", targetPath));
    // The bytes added meanwhile belong to the source and must not be lost.
    if (failure == "source grew")
        content += appended;
    QCOMPARE(readAll(path), content);
    if (targetExists)
        QCOMPARE(readAll(targetPath), oldTarget);
    // Without an old target the folder has to be empty again, hidden names included.
    QCOMPARE(entries(folder), targetExists ? QStringList { "target.png" } : QStringList());
    QCOMPARE(shownPath(), path);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("b.png (2/2) - Halvora"));
}

void TestFileOps::failedMoveWarnsAndKeepsBothFiles_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("sourceGone");

    QTest::newRow("source gone, existing target") << "moved/old.png" << true;
    QTest::newRow("target folder missing") << "missing/b.png" << false;
}

void TestFileOps::failedMoveWarnsAndKeepsBothFiles()
{
    QFETCH(QString, target);
    QFETCH(bool, sourceGone);

    writeImage("a.png");
    const QString path = writeImage("b.png");
    const QString targetPath = m_dir->filePath(target);
    QByteArray oldTarget;
    if (sourceGone)
        oldTarget = readAll(writeImage(target, QSize(128, 64)));
    open(path);

    std::function<void()> meanwhile;
    // The source goes after the command has started, so the rename meets a missing file after the
    // user has agreed to replace the target.
    if (sourceGone)
        meanwhile = [path] { QFile::remove(path); };
    QList<ModalScript::Step> steps { saveAs(targetPath, meanwhile) };
    // Comes between the save dialog and the warning, and only where there is a target to replace.
    if (sourceGone)
        steps << press(QMessageBox::Yes);
    steps << press(QMessageBox::Ok);
    ModalScript script(steps);
    run("moveTo");

    QCOMPARE(script.unanswered(), 0);
    QCOMPARE(script.unexpected(), 0);
    const Shown& warning = script.shown().last();
    QCOMPARE(warning.title, QStringLiteral("Halvora"));
    QCOMPARE(warning.text, "Could not move \"b.png\" to \"" + targetPath + "\".");
    if (sourceGone) {
        // Agreeing to replace a file must not cost it when there turns out to be nothing to put in
        // its place.
        QCOMPARE(readAll(targetPath), oldTarget);
        QCOMPARE(entries(QFileInfo(targetPath).absolutePath()), QStringList { "old.png" });
    } else {
        // The folder is missing, so nothing could be written and the source must still be there.
        QVERIFY(QFile::exists(path));
    }
    // No navigation: the view still shows the file it showed.
    QCOMPARE(shownPath(), path);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("b.png (2/2) - Halvora"));
}

void TestFileOps::sourceThatCannotBeRemovedKeepsTheOldTarget_data()
{
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("over an existing file") << true;
    QTest::newRow("new file") << false;
}

// Neither the rename nor the removal can take the source, while the copy can read it: the move
// fails, and an old target that the user agreed to replace must survive it.
void TestFileOps::sourceThatCannotBeRemovedKeepsTheOldTarget()
{
    QFETCH(bool, targetExists);

    writeImage("a.png");
    const QString path = writeImage("b.png");
    const QByteArray content = readAll(path);
    const QString targetPath = m_dir->filePath("moved/b.png");
    QVERIFY(QDir().mkpath(m_dir->filePath("moved")));
    QByteArray oldTarget;
    if (targetExists)
        oldTarget = readAll(writeImage("moved/b.png", QSize(128, 64)));
    open(path);
    // Set after loading and right before the command. Without the needed privilege or file system
    // support there is nothing to test.
    if (!setImmutable(path, true))
        QSKIP("no immutable files on this file system for this user");
    // cleanup() could not remove the temporary folder while a file in it is immutable, so the flag
    // is taken back even when a check fails.
    const auto release = qScopeGuard([path] { setImmutable(path, false); });

    QList<ModalScript::Step> steps { saveAs(targetPath) };
    if (targetExists)
        steps << press(QMessageBox::Yes);
    steps << press(QMessageBox::Ok);
    ModalScript script(steps);
    run("moveTo");

    QCOMPARE(script.unanswered(), 0);
    QCOMPARE(script.unexpected(), 0);
    // last() is the warning in both rows, whether or not a question about replacing came before
    // it.
    QCOMPARE(script.shown().last().text, "Could not move \"b.png\" to \"" + targetPath + "\".");
    QCOMPARE(readAll(path), content);
    // Without an old target the copy stays: the file is then at both places.
    QCOMPARE(readAll(targetPath), targetExists ? oldTarget : content);
    // One name in the folder: neither a hidden copy nor a set-aside old target has been left
    // behind.
    QCOMPARE(entries(m_dir->filePath("moved")), QStringList { "b.png" });
    QCOMPARE(shownPath(), path);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("b.png (2/2) - Halvora"));
}

void TestFileOps::fileGoneBeforeTheCommandDoesNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("delete") << "deleteCurrent";
    QTest::newRow("copy") << "copyTo";
    QTest::newRow("move") << "moveTo";
}

void TestFileOps::fileGoneBeforeTheCommandDoesNothing()
{
    QFETCH(QString, command);

    writeImage("a.png");
    const QString path = writeImage("b.png");
    open(path);
    // Gone before the command starts, unlike in the tests where it disappears while a dialog is
    // open.
    QVERIFY(QFile::remove(path));

    ModalScript script({});
    run(command.toLatin1().constData());

    // Not even a question: there is nothing to delete, copy or move.
    QCOMPARE(script.shown().size(), 0);
    QCOMPARE(entries(m_dir->path()), QStringList { "a.png" });
    // init() emptied the trash, so a folder here would mean that the command had tried to use it.
    QVERIFY(!QFileInfo::exists(trashPath() + "/files"));
    QCOMPARE(shownPath(), path);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("b.png (2/2) - Halvora"));
}

void TestFileOps::showInFolderAsksTheFileManager()
{
    if (s_busAddress.isEmpty())
        QSKIP("dbus-daemon is not available");

    // The space and the # must be escaped in a URL; a bare # would begin a fragment and cut the
    // name off.
    const QString path = writeImage("my pano #1.png");
    open(path);
    UrlRecorder desktop;
    // Catches the other way of showing a folder, so that no real program opens and the test can
    // see that it was not taken.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
    FakeFileManager fileManager;
    // A connection with its own name, apart from the one the application has, so that the call
    // really travels over the bus.
    QDBusConnection connection
        = QDBusConnection::connectToBus(s_busAddress, QStringLiteral("file-manager"));
    QVERIFY(connection.isConnected());
    // The object is registered before the service name, so that whoever sees the name can already
    // reach the object.
    QVERIFY(connection.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
        QDBusConnection::ExportAllSlots));
    QVERIFY(connection.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    run("showInFolder");
    // The fake lives in this thread and can answer only while its event loop runs, which waiting
    // in this way provides.
    QTRY_COMPARE(fileManager.shownItems.size(), 1);
    // Compared with the fully encoded form, the one that has to be sent; the next check spells the
    // escapes out.
    QCOMPARE(fileManager.shownItems.first(),
        QStringList { QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded()) });
    QVERIFY(fileManager.shownItems.first().first().endsWith("/my%20pano%20%231.png"));
    QCOMPARE(fileManager.startupIds.first(), QString());
    // The answer was a success: the folder is not opened besides.
    QTest::qWait(50);
    QCOMPARE(desktop.urls.size(), 0);

    // The name is given up so that the following tests find no file manager on the same bus.
    connection.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    connection.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    QDBusConnection::disconnectFromBus(QStringLiteral("file-manager"));
    // The handler is a local object and must not be called after this test.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void TestFileOps::showInFolderOpensTheFolderWithoutFileManager_data()
{
    QTest::addColumn<bool>("fileGone");
    QTest::newRow("file present") << false;
    // There is no existence check: the folder still opens.
    QTest::newRow("file deleted meanwhile") << true;
}

void TestFileOps::showInFolderOpensTheFolderWithoutFileManager()
{
    QFETCH(bool, fileGone);

    // In a subfolder, so that opening the file's own folder can be told from opening the test's
    // root folder.
    const QString path = writeImage("sub/b.png");
    open(path);
    if (fileGone)
        QVERIFY(QFile::remove(path));
    UrlRecorder desktop;
    // With nobody answering for the file manager on the bus, the command is expected to end up
    // here.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");

    run("showInFolder");
    // Waited for, as the folder may be opened only after the call over the bus has failed.
    QTRY_COMPARE(desktop.urls.size(), 1);
    QCOMPARE(desktop.urls.first(), QUrl::fromLocalFile(m_dir->filePath("sub")));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

// Calls initMain() first, then creates the QApplication that the widgets need and runs the private
// slots as tests.
QTEST_MAIN(TestFileOps)
#include "test_file_ops.moc"
