#include "app/resolved_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace hl {

namespace {

// Whether both names lead the system to the same folder. The canonical path is decoded from the
// system's bytes: a folder name that is not valid in the file name encoding comes back with
// U+FFFD, and encoded again names another folder or none.
bool sameFolder(const QString& given, const QString& resolved)
{
#ifndef Q_OS_WIN
    struct stat givenStat;
    struct stat resolvedStat;
    return ::stat(QFile::encodeName(given).constData(), &givenStat) == 0
        && ::stat(QFile::encodeName(resolved).constData(), &resolvedStat) == 0
        && givenStat.st_dev == resolvedStat.st_dev && givenStat.st_ino == resolvedStat.st_ino;
#else
    Q_UNUSED(given);
    Q_UNUSED(resolved);
    return true;
#endif
}

} // namespace

QString resolvedFilePath(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    const QString folder = info.dir().canonicalPath();
    if (folder.isEmpty() || name.isEmpty() || name == QLatin1String(".")
        || name == QLatin1String("..") || !sameFolder(info.path(), folder))
        return info.absoluteFilePath();
    return QDir(folder).filePath(name);
}

} // namespace hl
