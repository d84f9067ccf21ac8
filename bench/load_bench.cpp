// Loads a large JPEG (clip-rectangle tiles), the same picture as a progressive JPEG and a large PNG
// (whole image, paced tiles) through the tile loader with the grid the view uses, and sets the
// figures beside one plain single-threaded QImageReader::read of the same file, measured in the
// same run.

#include "bench/bench_support.h"
#include "model/tile_grid.h"
#include "sources/image_formats.h"
#include "sources/qtvr_reader.h"
#include "sources/tile_loader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using hl::bench::median;
using hl::bench::peakResidentMiB;
using hl::bench::resetPeakResident;

constexpr int kRuns = 5;
constexpr int kTileSide = 2048;

struct Sample
{
    double firstMs = 0; // loader only
    double wallMs = 0;
    double cpuMs = 0;
    double peakMiB = 0;
};

// Counts the CPU time of all the process's threads together, so decoding on worker threads is
// included and the figure can exceed the wall time.
double cpuMs()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Smooth structure at several scales plus fine grain, so that the encoders see photo-like
// detail rather than flat colour.
QImage makePanorama(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // Allocation failed. The null image is passed on, and the writer then refuses it, which ends
    // the program with status 1.
    if (image.isNull())
        return image;
    // The fixed seed gives the same grain on each run. It must not be zero, since the shifts and
    // XORs below would then yield zero for ever.
    quint32 state = 0x9e3779b9u;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double fy = double(y) / height;
        for (int x = 0; x < width; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const double fx = double(x) / width;
            // The low five bits give 0 to 31, so the grain lies between -16 and 15.
            const int grain = int(state & 31) - 16;
            const double wave = std::sin(fx * 40.0 + std::sin(fy * 9.0) * 3.0)
                + std::sin(fy * 25.0 + fx * 7.0) * 0.5;
            const int r = int(120 + 60 * wave + 50 * fy) + grain;
            const int g = int(110 + 70 * std::sin(fx * 90.0 * fy + 1.0)) + grain;
            const int b = int(140 + 80 * std::cos((fx - fy) * 60.0)) + grain / 2;
            // The terms let red come near 120 + 90 + 50 + 15 = 275, which does not fit a channel,
            // so each value is clamped before packing.
            line[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
        }
    }
    return image;
}

// A quality of -1 leaves the choice to the format's own default, as for the PNG.
bool writePanorama(const QString& path, const QImage& image, const char* format, int quality,
    bool progressive = false)
{
    QImageWriter writer(path, format);
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    return writer.write(image);
}

// The wall time is taken while the image still exists, so freeing it is not timed, but the CPU
// time also covers destroying the image and the reader. The peak is a high-water mark and still
// includes the image after it is gone.
Sample measureBaseline(const QString& path)
{
    resetPeakResident();
    Sample sample;
    const double cpuStart = cpuMs();
    QElapsedTimer timer;
    timer.start();
    {
        QImageReader reader(path);
        const QImage image = reader.read();
        if (image.isNull())
            std::fprintf(stderr, "baseline read failed: %s\n", qPrintable(reader.errorString()));
        sample.wallMs = timer.nsecsElapsed() / 1e6;
    }
    sample.cpuMs = cpuMs() - cpuStart;
    sample.peakMiB = peakResidentMiB();
    return sample;
}

// One load, or with several paths one start on each 150 ms apart, as when paging through a
// folder; the figures run from the first start to the last load's end, its first tile among them.
Sample measureLoader(const QStringList& paths, const hl::TileGrid& grid)
{
    // The mark falls to the current resident size, not to zero, so whatever the process already
    // holds counts in the peak.
    resetPeakResident();
    Sample sample;
    hl::TileLoader loader;
    QEventLoop loop;
    QElapsedTimer timer;
    int tiles = 0;
    QObject::connect(&loader, &hl::TileLoader::tileReady, &loop, [&](int, const QImage&) {
        if (tiles++ == 0)
            sample.firstMs = timer.nsecsElapsed() / 1e6;
    });
    QString error;
    // An earlier load may also end here during a pause. The later one then overwrites its time and
    // error text, and quit() has no effect on a loop that exec() has not started yet.
    QObject::connect(&loader, &hl::TileLoader::finished, &loop, [&](int, const QString& text) {
        sample.wallMs = timer.nsecsElapsed() / 1e6;
        error = text;
        loop.quit();
    });
    const double cpuStart = cpuMs();
    timer.start();
    for (int i = 0; i < paths.size(); ++i) {
        if (i > 0) {
            QElapsedTimer pause;
            pause.start();
            // Events keep running through the pause, so signals queued by the load in progress are
            // delivered between the starts.
            while (pause.elapsed() < 150)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        // Counting begins again for each start, so the next tile overwrites firstMs and the total
        // checked at the end leaves out tiles delivered before the last start.
        tiles = 0;
        loader.start(paths.at(i), grid, hl::QtvrPano());
    }
    loop.exec();
    sample.cpuMs = cpuMs() - cpuStart;
    sample.peakMiB = peakResidentMiB();
    // A complete load has no error text and one tile for each cell of the grid. A failure is only
    // reported, and its sample still enters the medians.
    if (!error.isEmpty() || tiles != grid.columns * grid.rows)
        std::fprintf(stderr, "load failed: %d tiles, %s\n", tiles, qPrintable(error));
    return sample;
}

// The field is a pointer to a member such as &Sample::wallMs. Each figure gets its own median, so
// the figures of one table may come from different runs.
template <typename Field> double medianOf(const std::vector<Sample>& samples, Field field)
{
    std::vector<double> values;
    for (const Sample& s : samples)
        values.push_back(s.*field);
    return median(values);
}

// The ratio is value over baseline: 50 ms against 200 ms prints 0.25, so below 1 means less time
// or memory than the baseline. A baseline of zero prints 0 instead of dividing.
void printRow(const char* figure, double value, const char* unit, double baseline)
{
    std::printf("  %-26s %10.1f %-4s %10.1f %-4s %7.2f\n", figure, value, unit, baseline, unit,
        baseline > 0 ? value / baseline : 0.0);
}

void benchFile(const char* label, const QString& path, int width, int height)
{
    const hl::TileGrid grid(width, height, kTileSide);
    std::vector<Sample> baseline;
    std::vector<Sample> loaded;
    // The two measurements alternate, so a slow spell of the machine tends to touch both sides of
    // the ratio.
    for (int run = 0; run < kRuns; ++run) {
        baseline.push_back(measureBaseline(path));
        loaded.push_back(measureLoader({ path }, grid));
    }
    const char* mode = hl::tileDecodeModeFor(path) == hl::TileDecodeMode::ClipRect
        ? "clip rectangles"
        : "whole image";
    std::printf("%s %dx%d, %.1f MB, %d tiles (%s)\n", label, width, height,
        QFileInfo(path).size() / 1e6, grid.columns * grid.rows, mode);
    std::printf("  %-26s %15s %15s %7s\n", "figure (median)", "loader", "one read", "ratio");
    // One plain read has no first tile, so its whole wall time is the baseline for both the first
    // tile and the finished load.
    const double baseWall = medianOf(baseline, &Sample::wallMs);
    printRow("start to first tileReady", medianOf(loaded, &Sample::firstMs), "ms", baseWall);
    printRow("start to finished", medianOf(loaded, &Sample::wallMs), "ms", baseWall);
    printRow("process CPU time", medianOf(loaded, &Sample::cpuMs), "ms",
        medianOf(baseline, &Sample::cpuMs));
    printRow("peak resident memory", medianOf(loaded, &Sample::peakMiB), "MiB",
        medianOf(baseline, &Sample::peakMiB));
}

// Five starts 150 ms apart, each on its own copy of the file, beside one load of it.
void benchRestarts(const char* label, const QString& path, int width, int height)
{
    QStringList paths { path };
    // The copies of bench.jpg would be bench.jpg.1.jpg to bench.jpg.4.jpg. QFile::copy never
    // overwrites, so a file of that name has to go first.
    for (int i = 1; i < 5; ++i) {
        paths.append(path + QStringLiteral(".%1.jpg").arg(i));
        QFile::remove(paths.last());
        if (!QFile::copy(path, paths.last()))
            return;
    }
    const hl::TileGrid grid(width, height, kTileSide);
    std::vector<Sample> once;
    std::vector<Sample> restarted;
    for (int run = 0; run < kRuns; ++run) {
        once.push_back(measureLoader({ path }, grid));
        restarted.push_back(measureLoader(paths, grid));
    }
    std::printf("%s %dx%d, five starts 150 ms apart on copies of the file\n", label, width, height);
    std::printf("  %-26s %15s %15s %7s\n", "figure (median)", "restarts", "one load", "ratio");
    printRow("first start to finished", medianOf(restarted, &Sample::wallMs), "ms",
        medianOf(once, &Sample::wallMs));
    printRow("peak resident memory", medianOf(restarted, &Sample::peakMiB), "MiB",
        medianOf(once, &Sample::peakMiB));
    // Starts at 1 because entry 0 is the caller's original, which must stay.
    for (int i = 1; i < paths.size(); ++i)
        QFile::remove(paths.at(i));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // As the viewer does by default; Qt's own limit would refuse the 512 MiB decode.
    QImageReader::setAllocationLimit(4096);

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString jpeg = dir.filePath(QStringLiteral("bench.jpg"));
    const QString progressive = dir.filePath(QStringLiteral("bench-progressive.jpg"));
    const QString png = dir.filePath(QStringLiteral("bench.png"));
    {
        // The scope frees both pictures before anything is measured. The large one alone takes
        // 16384 x 8192 x 4 bytes = 512 MiB, which would otherwise be resident in each peak.
        const QImage big = makePanorama(16384, 8192);
        if (!writePanorama(jpeg, big, "jpeg", 90))
            return 1;
        if (!writePanorama(progressive, big, "jpeg", 90, true))
            return 1;
        const QImage half = big.scaled(8192, 4096, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        if (!writePanorama(png, half, "png", -1))
            return 1;
    }

    std::printf("load_bench: %d cores, tile side %d, median of %d runs; "
                "ratios against one QImageReader::read on one thread; peak resident memory is "
                "the whole process's\n",
        QThread::idealThreadCount(), kTileSide, kRuns);
    benchFile("JPEG q90", jpeg, 16384, 8192);
    benchFile("progressive JPEG q90", progressive, 16384, 8192);
    benchFile("PNG", png, 8192, 4096);
    benchRestarts("progressive JPEG q90", progressive, 16384, 8192);
    return 0;
}
