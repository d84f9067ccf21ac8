// Resampling speed of cube faces into equirectangular tiles, and the time to build every tile
// of a movie through the face cache on the tile loader's thread count.

#include "sources/qtvr_reader.h"
#include "tests/support/cube_reference.h"
#include "tests/support/face_images.h"
#include "tests/support/qtvr_writer.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// The list must not be empty. The callers pass 11 or 3 values, and for such odd counts the middle
// element is the exact median: index 5 of 11, index 1 of 3.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double timeMs(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// Builds every tile of the movie through one face cache on the given number of threads.
double buildAllTiles(const QString& path, int threads, int tileSize)
{
    QThreadPool pool;
    pool.setMaxThreadCount(threads);
    // Opening the movie is inside the timed work, so the figure runs from the file to the last
    // tile.
    return timeMs([&] {
        auto cache = std::make_shared<hl::QtvrFaceCache>();
        if (cache->open(path) != hl::QtvrResult::Ok)
            return;
        const QSize size = hl::qtvrEquirectSize(cache->pano());
        for (int y = 0; y < size.height(); y += tileSize) {
            for (int x = 0; x < size.width(); x += tileSize) {
                // Each task holds its own reference to the one cache, so the threads share it and
                // it lives until the last task lets go. For a 4096 x 2048 picture, tile sizes of
                // 2048, 1024 and 512 queue 2, 8 and 32 tasks.
                pool.start([cache, size, x, y, tileSize] {
                    hl::buildQtvrTile([cache](int f) { return cache->face(f); }, size,
                        QRect(x, y, tileSize, tileSize));
                });
            }
        }
        // start() only queues the work, so the clock has to wait here for the tiles themselves.
        pool.waitForDone();
    });
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);

    std::array<QImage, 6> faces;
    QRandomGenerator random(7);
    for (QImage& face : faces) {
        face = QImage(1024, 1024, QImage::Format_RGB32);
        for (int y = 0; y < face.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(face.scanLine(y));
            // RGB32 expects 0xff in the top byte, which the random value would not give.
            for (int x = 0; x < face.width(); ++x)
                line[x] = random.generate() | 0xff000000u;
        }
    }
    const QSize size(4096, 2048);
    // Half the width and the full height of the picture: 180 degrees each way, from pole to pole.
    const QRect rect(1024, 0, 2048, 2048);
    const auto provider = [&](int f) { return faces[f]; };
    const double megapixels = rect.width() * rect.height() / 1e6;

    QList<double> fast;
    QImage tile;
    for (int run = 0; run < 11; ++run)
        fast.append(timeMs([&] { tile = hl::buildQtvrTile(provider, size, rect); }));
    QList<double> plain;
    QImage reference;
    for (int run = 0; run < 3; ++run)
        plain.append(timeMs([&] { reference = hl::test::referenceCubeTile(faces, size, rect); }));
    // The tile has 2048 x 2048 / 1e6 = 4.19 megapixels, so a median of 20 ms gives about 210
    // Mpx/s.
    const double fastRate = megapixels / (median(fast) / 1000.0);
    const double plainRate = megapixels / (median(plain) / 1000.0);
    // The fastest run shows what the code does when the machine's other work leaves it alone.
    const double fastest = *std::min_element(fast.cbegin(), fast.cend());
    std::printf("buildQtvrTile 2048x2048 from six 1024x1024 faces, one thread: median %.1f ms, "
                "%.1f Mpx/s; fastest of %lld runs %.1f Mpx/s\n",
        median(fast), fastRate, static_cast<long long>(fast.size()),
        megapixels / (fastest / 1000.0));
    std::printf("plain per-pixel resampler (baseline): median %.1f ms, %.1f Mpx/s; ratio %.2fx; "
                "pixels %s\n",
        median(plain), plainRate, fastRate / plainRate, tile == reference ? "identical" : "DIFFER");

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.mov"));
    hl::test::MovieSpec plan = hl::test::cubicMovie(hl::test::makeFaceImages(1024), 2);
    // The movie's structure comes from cubicMovie, but the images of track 1 are replaced by the
    // random faces above. Both calls pass the same 2, so the samples fit the layout.
    plan.tracks[1].samples = hl::test::encodeFaceTiles(faces, 2, 90);
    if (!hl::test::writeMovie(path, plan)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    // At least two threads, so that the parallel figure differs from the one-thread baseline even
    // on a single core.
    const int threads = std::max(QThread::idealThreadCount(), 2);
    for (int tileSize : { 2048, 1024, 512 }) {
        QList<double> parallel;
        QList<double> single;
        for (int run = 0; run < 3; ++run) {
            parallel.append(buildAllTiles(path, threads, tileSize));
            single.append(buildAllTiles(path, 1, tileSize));
        }
        // Here the baseline is divided by the parallel time, so 300 ms against 100 ms prints 3.00x
        // and more is better.
        std::printf("open to all tiles of a 4096x2048 movie, %d-pixel tiles: median %.1f ms on %d "
                    "threads, %.1f ms on 1 thread (baseline); ratio %.2fx\n",
            tileSize, median(parallel), threads, median(single), median(single) / median(parallel));
    }
    return 0;
}
