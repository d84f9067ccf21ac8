// Opens a 16384 x 8192 JPEG in a 1280 x 720 panorama view and measures what a user waits for:
// the first frame that shows a tile, the end of the load, the frame times of a full turn and the
// memory it takes, beside the tile loader alone loading the same file in the same run.
// Run it from a Release build under an X server (Xvfb with Mesa here).

#include "bench/bench_support.h"
#include "model/tile_grid.h"
#include "sources/qtvr_reader.h"
#include "sources/tile_loader.h"
#include "tests/support/equirect_image.h"
#include "view/panorama_widget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QMouseEvent>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using hl::bench::median;
using hl::bench::peakResidentMiB;
using hl::bench::resetPeakResident;

constexpr int kRuns = 5;
constexpr int kWidth = 16384;
constexpr int kHeight = 8192;
// Drag steps of 25 pixels turn the view by 3 degrees each at the default field of view.
constexpr int kTurnSteps = 120;
constexpr int kStepPixels = 25;

struct ViewSample
{
    double firstTileFrameMs = 0;
    double finishedMs = 0;
    double meanFrameMs = 0;
    double p95FrameMs = 0;
    double peakMiB = 0;
};

// Tests the condition before the time, so one that already holds succeeds without running any
// events. In between it runs the event loop, which is what lets the signal handlers set the flags
// that callers wait for.
template <typename Predicate> bool waitFor(Predicate done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Events go on running, so the view can draw meanwhile. The extra second puts waitFor's own
// timeout well after the condition comes true.
void pause(int ms)
{
    QElapsedTimer timer;
    timer.start();
    waitFor([&] { return timer.elapsed() >= ms; }, ms + 1000);
}

// The direction-coloured test panorama with fine grain on top, so that the JPEG carries
// photo-like detail (and decodes at the cost of one) rather than smooth gradients.
QImage makeDetailedPanorama()
{
    QImage image = hl::test::makeEquirectImage(kWidth, kHeight, true);
    quint32 state = 0x9e3779b9u;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // One value from -16 to 15 goes to all three channels, so the grain changes brightness
            // and largely keeps the direction colours.
            const int grain = int(state & 31) - 16;
            const QRgb p = line[x];
            // qRgb keeps only the low eight bits of a channel, so without the clamp 250 + 15 = 265
            // would become 9, a dark speck in a bright area.
            line[x] = qRgb(std::clamp(qRed(p) + grain, 0, 255),
                std::clamp(qGreen(p) + grain, 0, 255), std::clamp(qBlue(p) + grain, 0, 255));
        }
    }
    return image;
}

// The baseline: the same file and loader, from start() to finished, with no view to draw the
// tiles.
double loaderOnlyMs(const QString& path)
{
    hl::TileLoader loader;
    QEventLoop loop;
    QElapsedTimer timer;
    double ms = 0;
    QObject::connect(&loader, &hl::TileLoader::finished, &loop, [&](int, const QString&) {
        ms = timer.nsecsElapsed() / 1e6;
        loop.quit();
    });
    timer.start();
    loader.start(path, hl::TileGrid(kWidth, kHeight, 2048), hl::QtvrPano());
    loop.exec();
    return ms;
}

void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& pos, ulong timestamp)
{
    // Qt names in button the one that changed and in buttons those still held. A move therefore
    // has no button but the left one held, and a release has the left button and none held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease
        ? Qt::MouseButtons()
        : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(
        type, QPointF(pos), widget->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    event.setTimestamp(timestamp);
    // sendEvent delivers before it returns, so the event can live on the stack.
    QCoreApplication::sendEvent(widget, &event);
}

ViewSample measureView(const QString& path)
{
    ViewSample sample;
    // The reset comes before the view is built, so the memory the view itself takes is part of the
    // peak.
    resetPeakResident();
    hl::PanoramaWidget view;
    view.resize(1280, 720);
    view.show();
    // windowHandle() is null until the native window exists, and frames are shown only once it is
    // exposed. If that takes over five seconds, the sample goes back with all its figures at zero.
    if (!waitFor([&] { return view.windowHandle() && view.windowHandle()->isExposed(); }, 5000))
        return sample;
    pause(50);

    QElapsedTimer clock;
    bool tileArrived = false;
    bool finished = false;
    QObject::connect(&view, &hl::PanoramaWidget::loadProgress, &view, [&] { tileArrived = true; });
    // The first frame after a tile arrived uploads and draws it: the centre tile faces the camera.
    QObject::connect(&view, &QOpenGLWidget::frameSwapped, &view, [&] {
        // Frames swapped before the first progress signal show no tile and are passed over, and
        // the test for zero keeps later frames from replacing the time.
        if (tileArrived && sample.firstTileFrameMs == 0)
            sample.firstTileFrameMs = clock.nsecsElapsed() / 1e6;
    });
    QObject::connect(&view, &hl::PanoramaWidget::loadFinished, &view, [&] {
        sample.finishedMs = clock.nsecsElapsed() / 1e6;
        finished = true;
    });
    clock.start();
    view.openPanorama(path, true);
    if (!waitFor([&] { return finished; }, 120000))
        std::fprintf(stderr, "load did not finish\n");
    // Let the last fades end so that the turn measures steady frames.
    pause(400);

    std::vector<double> frames;
    bool swapped = false;
    // This second connection works beside the first and only tells the loop below that a frame was
    // shown.
    QObject::connect(&view, &QOpenGLWidget::frameSwapped, &view, [&] { swapped = true; });
    QPoint pos(100, 360);
    ulong timestamp = 1000;
    sendMouse(&view, QEvent::MouseButtonPress, pos, timestamp);
    for (int step = 0; step < kTurnSteps; ++step) {
        QElapsedTimer frame;
        frame.start();
        // Cleared before the move is sent, so that a frame shown earlier cannot end this step. The
        // time runs from the move to the next swap.
        swapped = false;
        // The pointer goes from x = 100 to 100 + 120 x 25 = 3100, far outside the 1280-pixel view.
        // The events go straight to the widget, so no real cursor has to follow.
        pos.rx() += kStepPixels;
        // The timestamps advance by 16 ms a step, about 60 moves a second, however long the frames
        // really take.
        timestamp += 16;
        sendMouse(&view, QEvent::MouseMove, pos, timestamp);
        // A step without a frame for five seconds ends the turn, and the figures then rest on the
        // frames gathered so far.
        if (!waitFor([&] { return swapped; }, 5000))
            break;
        frames.push_back(frame.nsecsElapsed() / 1e6);
    }
    sendMouse(&view, QEvent::MouseButtonRelease, pos, timestamp);
    sample.peakMiB = peakResidentMiB();

    if (!frames.empty()) {
        double sum = 0;
        for (double f : frames)
            sum += f;
        sample.meanFrameMs = sum / frames.size();
        std::sort(frames.begin(), frames.end());
        // With all 120 frames the index is 120 x 0.95 = 114, which leaves the five slowest frames
        // above it.
        sample.p95FrameMs = frames[std::min(frames.size() - 1, size_t(frames.size() * 0.95))];
    }
    return sample;
}

template <typename Field> double medianOf(const std::vector<ViewSample>& samples, Field field)
{
    std::vector<double> values;
    for (const ViewSample& s : samples)
        values.push_back(s.*field);
    return median(values);
}

} // namespace

int main(int argc, char** argv)
{
    // Set before the application and the view exist, so that the view's OpenGL context is created
    // with this format.
    QSurfaceFormat::setDefaultFormat(hl::panoramaSurfaceFormat());
    QApplication app(argc, argv);
    // The limit is in MiB. The decoded picture takes 16384 x 8192 x 4 bytes = 512 MiB, more than
    // Qt allows by default.
    QImageReader::setAllocationLimit(4096);

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString path = dir.filePath(QStringLiteral("view_bench.jpg"));
    {
        // The scope destroys the writer, and with it closes the file, before anything reads it.
        // The picture is a temporary, freed before the first measurement.
        QImageWriter writer(path, "jpeg");
        writer.setQuality(90);
        if (!writer.write(makeDetailedPanorama()))
            return 1;
    }

    std::vector<double> loaderMs;
    std::vector<ViewSample> samples;
    for (int run = 0; run < kRuns; ++run) {
        loaderMs.push_back(loaderOnlyMs(path));
        samples.push_back(measureView(path));
    }
    const double loader = median(loaderMs);
    const double finished = medianOf(samples, &ViewSample::finishedMs);
    const double firstFrame = medianOf(samples, &ViewSample::firstTileFrameMs);

    std::printf("view_bench: %d cores, JPEG q90 %dx%d (%.1f MB), view 1280x720, median of %d "
                "runs; ratios against the tile loader alone loading the same file\n",
        QThread::idealThreadCount(), kWidth, kHeight, QFileInfo(path).size() / 1e6, kRuns);
    std::printf("  %-38s %10s %12s %7s\n", "figure (median)", "view", "loader only", "ratio");
    // Both ratios divide by the loader's whole load, so a first frame at 300 ms beside a load of
    // 1200 ms prints 0.25.
    std::printf("  %-38s %7.1f ms %9.1f ms %7.2f\n", "open to first frame drawing a tile",
        firstFrame, loader, firstFrame / loader);
    std::printf("  %-38s %7.1f ms %9.1f ms %7.2f\n", "open to loadFinished", finished, loader,
        finished / loader);
    std::printf("  %-38s %7.2f ms\n", "frame time while turning 360, mean",
        medianOf(samples, &ViewSample::meanFrameMs));
    std::printf("  %-38s %7.2f ms\n", "frame time while turning 360, p95",
        medianOf(samples, &ViewSample::p95FrameMs));
    std::printf("  %-38s %7.1f MiB\n", "peak resident memory (view run)",
        medianOf(samples, &ViewSample::peakMiB));
    return 0;
}
