#include "app/trash.h"

#include <QFile>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <gio/gio.h>
#endif

namespace hl {

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
// Qt's own trash retries new names on every error, so a name too long for its entry or a trash
// that cannot be written freezes it for good, and it writes the entry's path unescaped. GIO
// answers such cases with an error and escapes the path.
bool moveToTrash(const QString& path)
{
    GFile* file = g_file_new_for_path(QFile::encodeName(path).constData());
    GError* error = nullptr;
    const bool moved = g_file_trash(file, nullptr, &error);
    g_clear_error(&error);
    g_object_unref(file);
    return moved;
}
#else
bool moveToTrash(const QString& path)
{
    return QFile::moveToTrash(path);
}
#endif

} // namespace hl
