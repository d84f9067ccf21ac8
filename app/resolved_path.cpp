#include "app/resolved_path.h"

#include <QDir>
#include <QFileInfo>

namespace hl {

QString resolvedFilePath(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    const QString folder = info.dir().canonicalPath();
    if (folder.isEmpty() || name.isEmpty() || name == QLatin1String(".")
        || name == QLatin1String(".."))
        return info.absoluteFilePath();
    return QDir(folder).filePath(name);
}

} // namespace hl
