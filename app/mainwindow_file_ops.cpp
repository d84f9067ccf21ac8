// The main window's commands on the shown file: delete (trash, then permanently), copy, move and
// show in the file manager, and going on to the next panorama after the file left its place.

#include "app/mainwindow.h"

#include "app/file_copy_hook.h"
#include "app/trash.h"

#include "view/panorama_widget.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryFile>
#include <QUrl>

#include <filesystem>
#include <system_error>
#include <utility>

#ifdef Q_OS_WIN
#include <QProcess>
#include <io.h>
#include <qt_windows.h>
#else
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace hl::detail {
CopyStepHook g_copyStepHook = nullptr;
} // namespace hl::detail

namespace hl {
namespace {

constexpr qint64 kCopyChunkBytes = qint64(1) << 20;

std::filesystem::path toFsPath(const QString& path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// Spellings differ while the file is the same: letter case where the file system ignores it,
// links, hard links and bind mounts. Copying or moving onto such a name would destroy the file.
bool isSameFile(const QFileInfo& file, const QString& target)
{
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity kCase = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity kCase = Qt::CaseSensitive;
#endif
    const QFileInfo targetInfo(target);
    if (targetInfo.absoluteFilePath().compare(file.absoluteFilePath(), kCase) == 0)
        return true;
    const QString canonical = targetInfo.canonicalFilePath();
    if (!canonical.isEmpty() && canonical.compare(file.canonicalFilePath(), kCase) == 0)
        return true;
    std::error_code error;
    const bool same = std::filesystem::equivalent(
        toFsPath(file.absoluteFilePath()), toFsPath(targetInfo.absoluteFilePath()), error);
    return same && !error;
}

// Replaces an existing target in one step, as the platform's rename does; QFile::rename refuses
// an existing target.
bool renameOver(const QString& from, const QString& to)
{
#ifdef Q_OS_WIN
    const QString nativeFrom = QDir::toNativeSeparators(from);
    const QString nativeTo = QDir::toNativeSeparators(to);
    return MoveFileExW(reinterpret_cast<const wchar_t*>(nativeFrom.utf16()),
               reinterpret_cast<const wchar_t*>(nativeTo.utf16()), MOVEFILE_REPLACE_EXISTING)
        != 0;
#else
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

bool stepDone(detail::CopyStep step, const QString& copy)
{
    return !detail::g_copyStepHook || detail::g_copyStepHook(step, copy);
}

// Asks the system to put the file's bytes on the disk itself, not only into its cache.
bool syncToDisk(QFile& file)
{
#ifdef Q_OS_WIN
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle) != 0;
#else
    int result = 0;
    do
        result = ::fsync(file.handle());
    while (result != 0 && errno == EINTR);
    return result == 0;
#endif
}

// So that the new name survives a crash as well as the bytes. Not every file system can sync a
// folder; where it cannot, the copy stands all the same.
void syncFolderOf(const QString& path)
{
#ifndef Q_OS_WIN
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#endif
    stepDone(detail::CopyStep::FolderSynced, path);
}

// A new, empty hidden file in the target's folder, removed again unless released. QTemporaryFile
// only reserves the name: its close() keeps the descriptor open and so reports no error.
class SideFile
{
public:
    explicit SideFile(const QString& target)
    {
        QTemporaryFile reserved(
            QFileInfo(target).absolutePath() + QStringLiteral("/.halvora-XXXXXX"));
        if (reserved.open()) {
            reserved.setAutoRemove(false);
            m_path = reserved.fileName();
        }
    }
    ~SideFile()
    {
        if (!m_path.isEmpty())
            QFile::remove(m_path);
    }
    SideFile(const SideFile&) = delete;
    SideFile& operator=(const SideFile&) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    const QString& path() const { return m_path; }
    QString release() { return std::exchange(m_path, QString()); }

private:
    QString m_path;
};

// Writes the source's content into `copy`, with the source's permissions as QFile::copy would
// give them, and sees it whole on disk before the caller renames it into place: a full disk or a
// quota may show only at the close, and a source that changed meanwhile leaves a copy of another
// size.
bool writeCopy(const QString& source, const QString& copy)
{
    QFile in(source);
    QFile out(copy);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::ExistingOnly))
        return false;
    QByteArray buffer(kCopyChunkBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 read = in.read(buffer.data(), buffer.size());
        if (read < 0)
            return false;
        if (read == 0)
            break;
        if (out.write(buffer.constData(), read) != read)
            return false;
    }
    if (!out.flush() || !out.setPermissions(in.permissions()) || !syncToDisk(out)
        || !stepDone(detail::CopyStep::Synced, copy))
        return false;
    out.close();
    if (out.error() != QFileDevice::NoError || !stepDone(detail::CopyStep::Closed, copy))
        return false;
    return QFileInfo(copy).size() == QFileInfo(source).size();
}

// A failure leaves an existing target exactly as it was.
bool copyReplacing(const QString& source, const QString& target)
{
    SideFile copy(target);
    if (!copy.isValid() || !writeCopy(source, copy.path()) || !renameOver(copy.path(), target))
        return false;
    copy.release();
    syncFolderOf(target);
    return true;
}

// The move where no rename can do it: copy, then remove the source. An old target that the
// user agreed to replace is kept aside until the source is gone and put back if it cannot be
// removed, so that a failed move leaves both files as they were.
bool moveByCopy(const QString& source, const QString& target)
{
    const QFileInfo existing(target);
    if (!existing.exists() && !existing.isSymLink())
        return copyReplacing(source, target) && QFile::remove(source);

    SideFile copy(target);
    if (!copy.isValid() || !writeCopy(source, copy.path()))
        return false;
    // The placeholder reserves a free name; the old target replaces it and goes with it.
    SideFile kept(target);
    if (!kept.isValid() || !renameOver(target, kept.path()))
        return false;
    if (renameOver(copy.path(), target)) {
        copy.release();
        syncFolderOf(target);
        if (QFile::remove(source))
            return true;
    }
    // Should even the way back fail, the old target stays under the hidden name.
    renameOver(kept.release(), target);
    return false;
}

// Empty when the dialog was cancelled or the chosen name is the file itself.
QString chooseTarget(QWidget* parent, const QString& caption, const QFileInfo& file)
{
    const QString target = QFileDialog::getSaveFileName(
        parent, caption, file.absoluteFilePath(), openDialogFilter());
    if (target.isEmpty() || isSameFile(file, target))
        return {};
    return target;
}

void openFolder(const QFileInfo& file)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(file.absolutePath()));
}

#ifdef Q_OS_WIN
// Explorer is started from the Windows folder, never looked up through PATH. It parses its
// command line itself and wants the path quoted right after the comma.
void showInFileManager(QObject*, const QFileInfo& file)
{
    wchar_t windowsDir[MAX_PATH];
    const UINT length = GetWindowsDirectoryW(windowsDir, MAX_PATH);
    bool started = false;
    if (length > 0 && length < MAX_PATH) {
        QProcess explorer;
        const QDir windows(QString::fromWCharArray(windowsDir, int(length)));
        explorer.setProgram(
            QDir::toNativeSeparators(windows.filePath(QStringLiteral("explorer.exe"))));
        explorer.setNativeArguments(QStringLiteral("/select,\"%1\"")
                                        .arg(QDir::toNativeSeparators(file.absoluteFilePath())));
        started = explorer.startDetached();
    }
    if (!started)
        openFolder(file);
}
#else
// The desktop's file manager selects the file in its folder through the freedesktop interface;
// without one that answers, the folder opens as any other local URL would.
void showInFileManager(QObject* context, const QFileInfo& file)
{
    constexpr int kCallTimeoutMs = 10000;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolder(file);
        return;
    }
    QDBusMessage call
        = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
            QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    const QString uri = QString::fromUtf8(QUrl::fromLocalFile(file.absoluteFilePath()).toEncoded());
    call << QStringList { uri } << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kCallTimeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
        [file](QDBusPendingCallWatcher* finished) {
            if (finished->isError())
                openFolder(file);
            finished->deleteLater();
        });
}
#endif

} // namespace

void MainWindow::deleteCurrent()
{
    const QFileInfo file(m_panoramaWidget->currentPath());
    if (!file.exists())
        return;
    const int removedIndex = m_catalog.currentIndex();

    QMessageBox question(QMessageBox::Question, tr("Halvora"),
        tr("Delete \"%1\"?").arg(file.fileName()), QMessageBox::Yes | QMessageBox::No, this);
    question.setInformativeText(tr("The panorama will be moved to the trash."));
    question.setDefaultButton(QMessageBox::No);
    if (question.exec() != QMessageBox::Yes)
        return;

    const QString path = file.absoluteFilePath();
    if (moveToTrash(path)) {
        navigateAfterRemoval(removedIndex);
        return;
    }
    const auto answer = QMessageBox::question(this, tr("Halvora"),
        tr("Could not move \"%1\" to the trash.\n\nDelete it permanently?").arg(file.fileName()),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    if (QFile::remove(path)) {
        navigateAfterRemoval(removedIndex);
        return;
    }
    QMessageBox::warning(
        this, tr("Halvora"), tr("Could not delete \"%1\".").arg(file.fileName()), QMessageBox::Ok);
}

void MainWindow::copyTo()
{
    const QFileInfo file(m_panoramaWidget->currentPath());
    if (!file.exists())
        return;
    const QString target = chooseTarget(this, tr("Copy panorama"), file);
    if (target.isEmpty())
        return;
    if (!copyReplacing(file.absoluteFilePath(), target)) {
        QMessageBox::warning(this, tr("Halvora"),
            tr("Could not copy \"%1\" to \"%2\".").arg(file.fileName(), target), QMessageBox::Ok);
    }
}

void MainWindow::moveTo()
{
    const QFileInfo file(m_panoramaWidget->currentPath());
    if (!file.exists())
        return;
    const int removedIndex = m_catalog.currentIndex();
    const QString target = chooseTarget(this, tr("Move panorama"), file);
    if (target.isEmpty())
        return;

    // Across file systems the rename fails; the copy then stands in, and the source goes only
    // once the copy is complete.
    const QString source = file.absoluteFilePath();
    if (renameOver(source, target) || moveByCopy(source, target)) {
        navigateAfterRemoval(removedIndex);
        return;
    }
    QMessageBox::warning(this, tr("Halvora"),
        tr("Could not move \"%1\" to \"%2\".").arg(file.fileName(), target), QMessageBox::Ok);
}

void MainWindow::showInFolder()
{
    const QString path = m_panoramaWidget->currentPath();
    if (path.isEmpty())
        return;
    revealInFileManager(path);
}

void MainWindow::revealInFileManager(const QString& filePath)
{
    showInFileManager(this, QFileInfo(filePath));
}

void MainWindow::navigateAfterRemoval(int removedIndex)
{
    const QString directory = m_catalog.directory();
    m_catalog.scanDirectory(directory, kAspectTolerance);
    if (m_catalog.isEmpty()) {
        showStartScreen();
        return;
    }
    m_catalog.setCurrentIndex(ImageCatalog::indexAfterRemoval(removedIndex, m_catalog.count()));
    loadCurrentCatalogEntry();
}

} // namespace hl
