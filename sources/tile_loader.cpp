#include "sources/tile_loader.h"

#include "sources/image_formats.h"

#include <QByteArray>
#include <QImageReader>
#include <QMetaObject>
#include <QMutexLocker>
#include <QPointer>
#include <QRunnable>
#include <QThread>

#include <algorithm>
#include <functional>
#include <utility>

namespace hl {

int currentGeneration(const TileLoader& loader)
{
    return loader.m_generation.loadRelaxed();
}

namespace {

constexpr int kDeliverySlots = 3;

// The common beginning of every job: false when the job's load has been abandoned.
bool beginJob(const TileLoader* loader, int generation)
{
    if (generation != currentGeneration(*loader))
        return false;
    QThread::currentThread()->setPriority(QThread::LowPriority);
    return true;
}

QImage readWholeImage(const QString& path)
{
    QImageReader reader(path, QByteArray());
    reader.setDecideFormatFromContent(false);
    return reader.read();
}

QRect tileRect(const TileGrid& grid, int index)
{
    return grid.clipRect(index % grid.columns, index / grid.columns);
}

// The loader is the context object, so a result still queued when it is destroyed goes with it.
void postTile(TileLoader* loader, int generation, int index, const QImage& tile)
{
    QMetaObject::invokeMethod(
        loader,
        [loader, generation, index, tile]() { loader->onTileCompleted(generation, index, tile); },
        Qt::QueuedConnection);
}

class TileJob : public QRunnable
{
public:
    TileJob(TileLoader* loader, int generation, const QString& path, const QRect& rect, int index)
        : m_loader(loader)
        , m_generation(generation)
        , m_path(path)
        , m_rect(rect)
        , m_index(index)
    { }

    void run() override
    {
        if (!beginJob(m_loader, m_generation))
            return;
        const QImage tile = decode();
        if (m_generation != currentGeneration(*m_loader))
            return;
        postTile(m_loader, m_generation, m_index, tile);
    }

    ~TileJob() override = default;

private:
    QImage decode() const
    {
        QImageReader::ImageReaderError error = QImageReader::UnknownError;
        {
            QImageReader reader(m_path, QByteArray());
            reader.setDecideFormatFromContent(false);
            reader.setClipRect(m_rect);
            QImage image = reader.read();
            if (!image.isNull()) {
                image.convertTo(QImage::Format_RGBA8888);
                return image;
            }
            error = reader.error();
        }
        if (error == QImageReader::UnsupportedFormatError)
            return QImage();
        // Some readers refuse a clip rectangle they advertise; the whole image still has the tile.
        return cropTile(readWholeImage(m_path), m_rect);
    }

    TileLoader* m_loader;
    int m_generation;
    QString m_path;
    QRect m_rect;
    int m_index;
};

class WholeImageJob : public QRunnable
{
public:
    WholeImageJob(TileLoader* loader, int generation, const QString& path, const TileGrid& grid)
        : m_loader(loader)
        , m_generation(generation)
        , m_path(path)
        , m_grid(grid)
    { }

    void run() override
    {
        if (!beginJob(m_loader, m_generation))
            return;
        const QImage image = readWholeImage(m_path);
        const QList<int> order = m_grid.centerOutOrder();
        for (const int index : order) {
            if (!m_loader->waitForDeliverySlot(m_generation))
                return;
            postTile(m_loader, m_generation, index, cropTile(image, tileRect(m_grid, index)));
        }
    }

    ~WholeImageJob() override = default;

private:
    TileLoader* m_loader;
    int m_generation;
    QString m_path;
    TileGrid m_grid;
};

// Decodes the faces that are not decoded yet, each once for the whole load as any face is.
bool anyFaceDecodes(QtvrFaceCache& cache)
{
    for (int face = 0; face < 6; ++face) {
        if (!cache.face(face).isNull())
            return true;
    }
    return false;
}

class QtvrTileJob : public QRunnable
{
public:
    QtvrTileJob(TileLoader* loader, int generation, std::shared_ptr<QtvrFaceCache> cache,
        const QSize& equirectSize, const QRect& rect, int index)
        : m_loader(loader)
        , m_generation(generation)
        , m_cache(std::move(cache))
        , m_equirectSize(equirectSize)
        , m_rect(rect)
        , m_index(index)
    { }

    void run() override
    {
        if (!beginJob(m_loader, m_generation))
            return;
        bool faceDrawn = false;
        const std::function<QImage(int)> faceProvider = [cache = m_cache, &faceDrawn](int face) {
            QImage image = cache->face(face);
            faceDrawn = faceDrawn || !image.isNull();
            return image;
        };
        QImage tile = buildQtvrTile(faceProvider, m_equirectSize, m_rect);
        // Failed faces are drawn black only in a movie that shows something: when none of the
        // six decodes, every tile fails, and the load is told as an image none of whose tiles
        // decoded rather than finishing as a black sphere.
        if (!tile.isNull() && !faceDrawn && !anyFaceDecodes(*m_cache))
            tile = QImage();
        if (m_generation != currentGeneration(*m_loader))
            return;
        postTile(m_loader, m_generation, m_index, tile);
    }

    ~QtvrTileJob() override = default;

private:
    TileLoader* m_loader;
    int m_generation;
    std::shared_ptr<QtvrFaceCache> m_cache;
    QSize m_equirectSize;
    QRect m_rect;
    int m_index;
};

} // namespace

TileLoader::TileLoader(QObject* parent)
    : QObject(parent)
{
    m_pool.setMaxThreadCount(std::max(QThread::idealThreadCount(), 2));
    m_wholeImagePool.setMaxThreadCount(1);
}

TileLoader::~TileLoader()
{
    cancel();
    // Jobs hold a plain pointer to this loader; none may outlive it.
    m_pool.waitForDone();
    m_wholeImagePool.waitForDone();
    m_faceCache.reset();
}

void TileLoader::start(const QString& path, const TileGrid& grid, const QtvrPano& pano)
{
    const int generation = m_generation.fetchAndAddOrdered(1) + 1;
    m_path = path;
    m_grid = grid;
    if (m_faceCache)
        m_faceCache->abandon();
    m_faceCache.reset();
    m_pool.clear();
    m_wholeImagePool.clear();
    {
        QMutexLocker locker(&m_mutex);
        m_deliverySlots = kDeliverySlots;
        m_slotAvailable.wakeAll();
    }

    if (grid.width < 1 || grid.height < 1) {
        emit finished(0, tr("Cannot read image dimensions."));
        return;
    }
    const int count = grid.columns * grid.rows;
    m_failed = 0;
    m_remaining = m_total = count;
    if (count == 0) {
        emit finished(0, QString());
        return;
    }

    const bool panoGiven = pano.faceWidth > 0 && pano.faceHeight > 0;
    const TileDecodeMode mode = panoGiven ? TileDecodeMode::Qtvr : tileDecodeModeFor(path);
    switch (mode) {
    case TileDecodeMode::WholeImage:
        m_wholeImagePool.start(new WholeImageJob(this, generation, path, grid), 0);
        return;
    case TileDecodeMode::ClipRect:
        for (const int index : grid.centerOutOrder())
            m_pool.start(new TileJob(this, generation, path, tileRect(grid, index), index), 0);
        return;
    case TileDecodeMode::Qtvr:
        break;
    }

    m_faceCache = std::make_shared<QtvrFaceCache>();
    if (m_faceCache->open(path) != QtvrResult::Ok) {
        m_faceCache.reset();
        emit finished(m_total, tr("The image could not be decoded."));
        return;
    }
    const QSize equirectSize = qtvrEquirectSize(panoGiven ? pano : m_faceCache->pano());
    for (const int index : grid.centerOutOrder()) {
        m_pool.start(new QtvrTileJob(
                         this, generation, m_faceCache, equirectSize, tileRect(grid, index), index),
            0);
    }
}

void TileLoader::cancel()
{
    m_generation.fetchAndAddOrdered(1);
    m_remaining = 0;
    m_total = 0;
    m_failed = 0;
    // The cache stays until the next start, but its faces stop decoding now.
    if (m_faceCache)
        m_faceCache->abandon();
    m_pool.clear();
    m_wholeImagePool.clear();
    QMutexLocker locker(&m_mutex);
    m_deliverySlots = kDeliverySlots;
    m_slotAvailable.wakeAll();
}

void TileLoader::onTileCompleted(int generation, int index, const QImage& image)
{
    if (generation != m_generation.loadRelaxed())
        return;
    noteTileDelivered();

    if (image.isNull()) {
        ++m_failed;
    } else {
        const QPointer<TileLoader> alive(this);
        emit tileReady(index, image);
        // A receiver may have destroyed the loader, or started or cancelled a load whose counters
        // are not ours to touch.
        if (!alive || generation != m_generation.loadRelaxed())
            return;
    }

    if (--m_remaining > 0)
        return;
    QString error;
    if (m_failed == m_total)
        error = tr("The image could not be decoded.");
    else if (m_failed > 0)
        error = tr("%1 of %2 tiles could not be decoded.").arg(m_failed).arg(m_total);
    emit finished(m_total, error);
}

bool TileLoader::waitForDeliverySlot(int generation)
{
    QMutexLocker locker(&m_mutex);
    // A job of an abandoned load must not even begin to wait: it could take the one wake-up that a
    // returned slot owes the current load's job, which would then wait beside a free slot.
    while (generation == m_generation.loadRelaxed() && m_deliverySlots == 0)
        m_slotAvailable.wait(&m_mutex);
    if (generation != m_generation.loadRelaxed())
        return false;
    --m_deliverySlots;
    return true;
}

void TileLoader::noteTileDelivered()
{
    QMutexLocker locker(&m_mutex);
    if (m_deliverySlots < kDeliverySlots)
        ++m_deliverySlots;
    m_slotAvailable.wakeOne();
}

} // namespace hl
