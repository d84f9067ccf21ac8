#pragma once

#include "model/tile_grid.h"
#include "sources/qtvr_reader.h"

#include <QAtomicInt>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QWaitCondition>

#include <memory>

namespace hl {

// Decodes one panorama file into the tiles of its grid on a pool of worker threads, centre first,
// and hands each tile back on the GUI thread. Owned by the panorama widget; a new start or a
// cancel abandons whatever the previous load still has running.
class TileLoader : public QObject
{
    Q_OBJECT

public:
    explicit TileLoader(QObject* parent = nullptr);
    ~TileLoader() override;

    void start(const QString& path, const TileGrid& grid, const QtvrPano& pano);
    void cancel();

    // Called on the GUI thread through the queued calls that the jobs post.
    void onTileCompleted(int generation, int index, const QImage& image);
    // Called by the whole-image job on a worker thread before it cuts each tile.
    bool waitForDeliverySlot(int generation);
    void noteTileDelivered();

signals:
    void tileReady(int index, const QImage& image);
    void finished(int tileCount, const QString& error);

private:
    friend int currentGeneration(const TileLoader& loader);

    QThreadPool m_pool;
    // Whole-image jobs run one at a time on a pool of their own, so that browsing quickly over
    // large files holds one whole image, not one per worker.
    QThreadPool m_wholeImagePool;
    QAtomicInt m_generation { 0 };
    TileGrid m_grid;
    QString m_path;
    std::shared_ptr<QtvrFaceCache> m_faceCache;
    QMutex m_mutex;
    QWaitCondition m_slotAvailable;
    int m_deliverySlots = 3;
    int m_remaining = 0;
    int m_total = 0;
    int m_failed = 0;
};

} // namespace hl
