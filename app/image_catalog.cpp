#include "app/image_catalog.h"

#include "model/tile_grid.h"
#include "sources/image_formats.h"
#include "sources/qtvr_reader.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <utility>

namespace hl {

namespace {

bool isDigit(QChar c)
{
    const char16_t unit = c.unicode();
    if (unit >= u'0' && unit <= u'9')
        return true;
    return unit > 0x7F && c.category() == QChar::Number_DecimalDigit;
}

int sign(int value)
{
    return value < 0 ? -1 : 1;
}

// Digit runs compare by value, everything else by simple case fold; names that tie on both
// are ordered by their letter case, so only identical strings compare equal.
int naturalCompare(const QString& a, const QString& b)
{
    const qsizetype sizeA = a.size();
    const qsizetype sizeB = b.size();
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < sizeA && j < sizeB) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            // Only the ASCII zero is dropped: zeros of other scripts count as digits.
            qsizetype significantA = i;
            while (significantA < sizeA && a[significantA] == u'0')
                ++significantA;
            qsizetype significantB = j;
            while (significantB < sizeB && b[significantB] == u'0')
                ++significantB;
            qsizetype endA = significantA;
            while (endA < sizeA && isDigit(a[endA]))
                ++endA;
            qsizetype endB = significantB;
            while (endB < sizeB && isDigit(b[endB]))
                ++endB;

            const qsizetype lengthA = endA - significantA;
            const qsizetype lengthB = endB - significantB;
            if (lengthA != lengthB)
                return lengthA < lengthB ? -1 : 1;
            for (qsizetype k = 0; k < lengthA; ++k) {
                const char16_t unitA = a[significantA + k].unicode();
                const char16_t unitB = b[significantB + k].unicode();
                if (unitA != unitB)
                    return unitA < unitB ? -1 : 1;
            }

            const QStringView writtenA = QStringView(a).mid(i, endA - i);
            const QStringView writtenB = QStringView(b).mid(j, endB - j);
            if (writtenA != writtenB)
                return sign(writtenA.compare(writtenB, Qt::CaseSensitive));
            i = endA;
            j = endB;
            continue;
        }

        const char16_t foldA = a[i].toCaseFolded().unicode();
        const char16_t foldB = b[j].toCaseFolded().unicode();
        if (foldA != foldB)
            return foldA < foldB ? -1 : 1;
        ++i;
        ++j;
    }

    if (i < sizeA)
        return 1;
    if (j < sizeB)
        return -1;
    if (a == b)
        return 0;
    return sign(a.compare(b, Qt::CaseSensitive));
}

// A bottom-up merge sort: every loop is bounded by the list's length, so the sort terminates and
// stays inside the list even where names mixing digits of several scripts are not transitive.
void sortNaturally(QStringList& files)
{
    const qsizetype count = files.size();
    QStringList source = files;
    QStringList target = files;
    for (qsizetype width = 1; width < count; width *= 2) {
        for (qsizetype low = 0; low < count; low += 2 * width) {
            const qsizetype middle = std::min(low + width, count);
            const qsizetype high = std::min(low + 2 * width, count);
            qsizetype left = low;
            qsizetype right = middle;
            qsizetype out = low;
            while (left < middle && right < high) {
                if (naturalCompare(source[right], source[left]) < 0)
                    target[out++] = source[right++];
                else
                    target[out++] = source[left++];
            }
            while (left < middle)
                target[out++] = source[left++];
            while (right < high)
                target[out++] = source[right++];
        }
        std::swap(source, target);
    }
    files = source;
}

QStringList nameFilters()
{
    QStringList filters;
    const QList<QByteArray> formats = panoramaImageFormats();
    for (const QByteArray& format : formats) {
        const QString name = QString::fromLatin1(format).toLower();
        filters << QStringLiteral("*.") + name << QStringLiteral("*.") + name.toUpper();
    }
    filters << QStringLiteral("*.mov") << QStringLiteral("*.qtvr") << QStringLiteral("*.qt")
            << QStringLiteral("*.MOV") << QStringLiteral("*.QTVR") << QStringLiteral("*.QT");
    filters.removeDuplicates();
    return filters;
}

QSize panoramaSize(const QString& path)
{
    if (hasMovieExtension(path)) {
        QtvrPano pano;
        if (readQtvrPano(path, &pano) != QtvrResult::Ok)
            return QSize();
        return qtvrEquirectSize(pano);
    }
    // The suffix picks the decoder before the content does; only the header is read.
    QImageReader reader(path, QByteArray());
    reader.setDecideFormatFromContent(false);
    if (isVectorFormat(reader.format()))
        return QSize();
    return reader.size();
}

} // namespace

int ImageCatalog::scanDirectory(const QString& directory, double aspectTolerance)
{
    m_files.clear();
    m_currentIndex = -1;
    m_directory = QDir::cleanPath(directory);
    const QDir dir(m_directory);
    if (!dir.exists())
        return 0;

    const QFileInfoList entries
        = dir.entryInfoList(nameFilters(), QDir::Files | QDir::Readable, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        // A link named like a panorama may lead to a pipe, whose opening waits for a writer, or
        // to a device that never ends: only regular files are read.
        if (!entry.isFile())
            continue;
        const QString path = entry.absoluteFilePath();
        if (isEquirectangular(panoramaSize(path), aspectTolerance))
            m_files.append(path);
    }
    sortNaturally(m_files);
    return count();
}

bool ImageCatalog::setCurrentFile(const QString& path)
{
    const int index = indexOf(path);
    if (index < 0)
        return false;
    m_currentIndex = index;
    return true;
}

bool ImageCatalog::setCurrentIndex(int index)
{
    if (index < 0 || index >= count())
        return false;
    m_currentIndex = index;
    return true;
}

int ImageCatalog::indexAfterRemoval(int removedIndex, int newCount)
{
    if (newCount <= 0)
        return -1;
    if (removedIndex < 0)
        return 0;
    return removedIndex % newCount;
}

QString ImageCatalog::next()
{
    if (m_files.isEmpty())
        return QString();
    const qint64 entries = count();
    m_currentIndex = int((qint64(m_currentIndex) + 1 + entries) % entries);
    return m_files.at(m_currentIndex);
}

QString ImageCatalog::previous()
{
    if (m_files.isEmpty())
        return QString();
    const qint64 entries = count();
    m_currentIndex = int((qint64(m_currentIndex) - 1 + entries) % entries);
    return m_files.at(m_currentIndex);
}

QString ImageCatalog::currentFile() const
{
    if (m_currentIndex < 0 || m_currentIndex >= count())
        return QString();
    return m_files.at(m_currentIndex);
}

int ImageCatalog::indexOf(const QString& path) const
{
    const QString wanted = QDir::cleanPath(path);
    for (qsizetype index = 0; index < m_files.size(); ++index) {
        if (QDir::cleanPath(m_files.at(index)) == wanted)
            return int(index);
    }
    return -1;
}

} // namespace hl
