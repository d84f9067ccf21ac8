// Feeds arbitrary files to the QuickTime VR reader; an accepted movie has all of its faces
// decoded and one tile resampled, as a load would.

#include "sources/qtvr_reader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

QString& inputPath()
{
    static QString path;
    return path;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QImageReader::setAllocationLimit(256);
    inputPath() = QDir::temp().filePath(
        QStringLiteral("halvora-fuzz-%1.mov").arg(QCoreApplication::applicationPid()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString& path = inputPath();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    hl::QtvrPano pano;
    if (hl::readQtvrPano(path, &pano) != hl::QtvrResult::Ok)
        return 0;

    auto cache = std::make_shared<hl::QtvrFaceCache>();
    if (cache->open(path) != hl::QtvrResult::Ok)
        return 0;
    // Faces within the allocation limit but of many megapixels only time Qt's scaler on a
    // forged tile size; above the limit the face cache refuses the movie when it opens it.
    const qint64 pixels = qint64(cache->pano().faceWidth) * cache->pano().faceHeight;
    const qint64 limitPixels = qint64(QImageReader::allocationLimit()) * 1024 * 1024 / 4;
    if (pixels > 2048 * 2048 && pixels <= limitPixels)
        return 0;
    for (int f = 0; f < 6; ++f)
        cache->face(f);
    const QSize equirect = hl::qtvrEquirectSize(cache->pano());
    hl::buildQtvrTile([cache](int f) { return cache->face(f); }, equirect,
        QRect(equirect.width() / 2 - 24, equirect.height() / 2 - 8, 48, 16));
    return 0;
}
