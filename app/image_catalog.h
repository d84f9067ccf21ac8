#pragma once

// The panoramas of one folder, in natural order of their paths, with the entry being shown.
// The main window rescans it whenever a file is opened by path or removed, and steps through it
// for previous and next. A plain value: a default-constructed catalog is the empty one.

#include <QString>
#include <QStringList>

namespace hl {

class ImageCatalog
{
public:
    int scanDirectory(const QString& directory, double aspectTolerance);

    bool setCurrentFile(const QString& path);
    bool setCurrentIndex(int index);
    static int indexAfterRemoval(int removedIndex, int newCount);

    QString next();
    QString previous();
    QString currentFile() const;
    int indexOf(const QString& path) const;

    QString directory() const { return m_directory; }
    int count() const { return int(m_files.size()); }
    bool isEmpty() const { return m_files.isEmpty(); }
    int currentIndex() const { return m_currentIndex; }

private:
    QString m_directory;
    QStringList m_files;
    int m_currentIndex = -1;
};

} // namespace hl
