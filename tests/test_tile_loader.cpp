#include "model/tile_grid.h"
#include "sources/image_formats.h"
#include "sources/qtvr_reader.h"
#include "sources/tile_loader.h"
#include "tests/support/face_images.h"
#include "tests/support/qtvr_writer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

using hl::TileDecodeMode;
using hl::TileGrid;
using hl::TileLoader;

namespace {

constexpr int kTimeoutMs = 30000;

// Every pixel differs from its neighbours, so a tile cut from the wrong place never matches.
QImage makeDetailImage(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb((x * 5 + y * 3 + seed) & 255, ((x ^ y) * 7 + seed * 3) & 255,
                ((x / 4) * (y / 4) + seed * 11) & 255);
    }
    return image;
}

QString writeImage(const QTemporaryDir& dir, const QString& name, const QImage& image)
{
    const QString path = dir.filePath(name);
    return image.save(path, nullptr, 90) ? path : QString();
}

QString writeBytes(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    return hl::test::writeFile(path, bytes) ? path : QString();
}

QByteArray encodeJpeg(const QImage& image, bool progressive)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    return writer.write(image) ? bytes : QByteArray();
}

// A marker segment with its two-byte length, as placed between a JPEG's tables.
QByteArray jpegSegment(quint8 marker, const QByteArray& payload)
{
    const int length = int(payload.size()) + 2;
    QByteArray segment;
    segment.append(char(0xff)).append(char(marker));
    segment.append(char(length >> 8)).append(char(length & 0xff));
    return segment + payload;
}

// The bytes of a JPEG with extra segments (or forged bytes) right after its start-of-image.
QByteArray afterStartOfImage(const QByteArray& jpeg, const QByteArray& inserted)
{
    return jpeg.left(2) + inserted + jpeg.mid(2);
}

// A JPEG whose three components each have a scan of their own, which Qt's writer cannot make:
// tests/data/scan_per_component.jpg, 256 x 128 gradients over an 8-pixel checker, written by
// `cjpeg -quality 90 -scans scans.txt` with the scan script "0;\n1;\n2;".
QByteArray scanPerComponentJpeg()
{
    QFile file(QStringLiteral(HL_TEST_DATA_DIR "/scan_per_component.jpg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The end of a baseline JPEG's frame header segment, or -1.
qsizetype endOfFrame(const QByteArray& jpeg)
{
    const qsizetype at = jpeg.indexOf(QByteArray::fromHex("ffc0"));
    if (at < 0 || at + 4 > jpeg.size())
        return -1;
    return at + 2 + ((quint8(jpeg[at + 2]) << 8) | quint8(jpeg[at + 3]));
}

// The JPEG with its first scan header listing only the first `components` of its components.
QByteArray firstScanWith(const QByteArray& jpeg, int components)
{
    const qsizetype at = jpeg.indexOf(QByteArray::fromHex("ffda"));
    if (at < 0 || at + 5 > jpeg.size())
        return QByteArray();
    const int length = (quint8(jpeg[at + 2]) << 8) | quint8(jpeg[at + 3]);
    const int listed = quint8(jpeg[at + 4]);
    if (components > listed || length != 6 + 2 * listed)
        return QByteArray();
    QByteArray payload = jpeg.mid(at + 5, 2 * components) + jpeg.mid(at + 5 + 2 * listed, 3);
    payload.prepend(char(components));
    return jpeg.left(at) + jpegSegment(0xda, payload) + jpeg.mid(at + 2 + length);
}

QImage decodeWhole(const QString& path)
{
    QImageReader reader(path);
    return reader.read();
}

QRect tileRect(const TileGrid& grid, int index)
{
    return grid.clipRect(index % grid.columns, index / grid.columns);
}

hl::QtvrPano givenPano(int faceSize)
{
    hl::QtvrPano pano;
    pano.faceWidth = faceSize;
    pano.faceHeight = faceSize;
    return pano;
}

// A loader with spies on both signals.
struct Load
{
    TileLoader loader;
    QSignalSpy ready { &loader, &TileLoader::tileReady };
    QSignalSpy finished { &loader, &TileLoader::finished };

    void start(const QString& path, const TileGrid& grid, const hl::QtvrPano& pano = hl::QtvrPano())
    {
        loader.start(path, grid, pano);
    }
    bool waitFinished()
    {
        return QTest::qWaitFor([this] { return !finished.isEmpty(); }, kTimeoutMs);
    }

    int index(int i) const { return ready.at(i).at(0).toInt(); }
    QImage image(int i) const { return ready.at(i).at(1).value<QImage>(); }
    int tileCount() const { return finished.at(0).at(0).toInt(); }
    QString error() const { return finished.at(0).at(1).toString(); }
};

} // namespace

class TestTileLoader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void cropTile_data();
    void cropTile();
    void decodeModeFor_data();
    void decodeModeFor();

    void jpegTilesMatchWholeDecode_data();
    void jpegTilesMatchWholeDecode();
    void wholeImageDeliversCentreOutThreeAtATime();
    void unreadableFileFailsEveryTile();
    void finishesInsideStart_data();
    void finishesInsideStart();
    void qtvrMovie_data();
    void qtvrMovie();
    void someTilesFail_data();
    void someTilesFail();
    void cancelReleasesWaitingWholeImageJob();
    void cancelFromTileReadyEndsTheLoad();
    void abandonedLoadNeverWaitsForASlot();
    void destroyFromTileReady();
    void secondStartDropsFirstLoad();
    void destroyWhileJobsRun_data();
    void destroyWhileJobsRun();
    void oneWholeImageReadAtATime();
    void tileImagesFarOverTheirSlot();
    void longFaceDecodeLeft_data();
    void longFaceDecodeLeft();
    void allocationLimit_data();
    void allocationLimit();
    void exceedsAllocationLimitBoundaries_data();
    void exceedsAllocationLimitBoundaries();

private:
    QTemporaryDir m_dir;
    int m_allocationLimit = 0;
};

void TestTileLoader::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_allocationLimit = QImageReader::allocationLimit();
}

void TestTileLoader::cleanup()
{
    QImageReader::setAllocationLimit(m_allocationLimit);
}

void TestTileLoader::cropTile_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QRect>("expected");

    QTest::newRow("inside") << QImage::Format_RGB32 << QRect(10, 5, 20, 10) << QRect(10, 5, 20, 10);
    QTest::newRow("past right and bottom")
        << QImage::Format_ARGB32 << QRect(50, 30, 64, 64) << QRect(50, 30, 30, 10);
    QTest::newRow("past left and top")
        << QImage::Format_Grayscale8 << QRect(-8, -4, 16, 8) << QRect(0, 0, 8, 4);
    QTest::newRow("whole image") << QImage::Format_RGBA8888 << QRect(0, 0, 80, 40)
                                 << QRect(0, 0, 80, 40);
    QTest::newRow("right of the image") << QImage::Format_RGB32 << QRect(80, 0, 10, 10) << QRect();
    QTest::newRow("below the image") << QImage::Format_RGB32 << QRect(0, 40, 10, 10) << QRect();
    QTest::newRow("empty rectangle") << QImage::Format_RGB32 << QRect(5, 5, 0, 0) << QRect();
}

void TestTileLoader::cropTile()
{
    QFETCH(QImage::Format, format);
    QFETCH(QRect, rect);
    QFETCH(QRect, expected);

    const QImage source = makeDetailImage(80, 40, 1).convertToFormat(format);
    const QImage tile = hl::cropTile(source, rect);
    if (expected.isNull()) {
        QVERIFY(tile.isNull());
        return;
    }
    QCOMPARE(tile.format(), QImage::Format_RGBA8888);
    QCOMPARE(tile.size(), expected.size());
    QCOMPARE(tile, source.copy(expected).convertToFormat(QImage::Format_RGBA8888));
}

void TestTileLoader::decodeModeFor_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TileDecodeMode>("mode");

    const QImage image = makeDetailImage(64, 32, 2);
    auto encoded = [&image](const char* format) { return hl::test::encodedImage(image, format); };
    const QByteArray movie
        = hl::test::buildMovie(hl::test::cubicMovie(hl::test::makeFaceImages(32), 1));

    QTest::newRow("jpeg") << "a.jpg" << encoded("JPEG") << TileDecodeMode::ClipRect;
    QTest::newRow("png") << "a.png" << encoded("PNG") << TileDecodeMode::WholeImage;
    QTest::newRow("png named jpg") << "b.jpg" << encoded("PNG") << TileDecodeMode::WholeImage;
    QTest::newRow("garbage") << "c.jpg" << QByteArray(500, 'x') << TileDecodeMode::WholeImage;
    QTest::newRow("missing") << "" << QByteArray() << TileDecodeMode::WholeImage;
    QTest::newRow("movie") << "d.mov" << movie << TileDecodeMode::Qtvr;
    QTest::newRow("movie upper case") << "e.QTVR" << movie << TileDecodeMode::Qtvr;
    QTest::newRow("movie without extension") << "f.bin" << movie << TileDecodeMode::WholeImage;
    QTest::newRow("image named mov") << "g.mov" << encoded("PNG") << TileDecodeMode::WholeImage;

    // A JPEG's frame header decides: a clip read of a progressive one still decodes every scan.
    const QByteArray baseline = encodeJpeg(image, false);
    const QByteArray progressive = encodeJpeg(image, true);
    QVERIFY(!baseline.isEmpty() && !progressive.isEmpty());
    const QByteArray sof0 = QByteArray::fromHex("ffc0");
    QVERIFY(baseline.contains(sof0));
    QVERIFY(progressive.contains(QByteArray::fromHex("ffc2")));

    // Large metadata before the frame, as cameras and editors write, stays within the walk.
    const QByteArray metadata = jpegSegment(0xe1, QByteArray(65533, 'x'))
        + jpegSegment(0xe2, QByteArray(40000, 'y')) + jpegSegment(0xfe, "comment");
    QByteArray padded;
    while (padded.size() < (1 << 20))
        padded += jpegSegment(0xfe, QByteArray(65533, 'z'));
    QByteArray extended = baseline;
    extended[extended.indexOf(sof0) + 1] = char(0xc1);

    QTest::newRow("baseline") << "base.jpg" << baseline << TileDecodeMode::ClipRect;
    QTest::newRow("extended sequential") << "ext.jpg" << extended << TileDecodeMode::ClipRect;
    QTest::newRow("progressive") << "prog.jpg" << progressive << TileDecodeMode::WholeImage;
    QTest::newRow("progressive, upper-case name")
        << "PROG.JPEG" << progressive << TileDecodeMode::WholeImage;
    QTest::newRow("progressive named png")
        << "prog.png" << progressive << TileDecodeMode::WholeImage;
    QTest::newRow("progressive after metadata")
        << "meta.jpg" << afterStartOfImage(progressive, metadata) << TileDecodeMode::WholeImage;
    QTest::newRow("baseline after metadata")
        << "meta-base.jpg" << afterStartOfImage(baseline, metadata) << TileDecodeMode::ClipRect;
    QTest::newRow("fill bytes before markers")
        << "fill.jpg" << afterStartOfImage(progressive, QByteArray::fromHex("ffffff") + metadata)
        << TileDecodeMode::WholeImage;

    // libjpeg buffers the whole image when the first scan lists fewer components than the
    // frame; one component in one scan is read as it streams.
    const QByteArray scanPerComponent = scanPerComponentJpeg();
    QVERIFY(!scanPerComponent.isEmpty());
    const qsizetype frameEnd = endOfFrame(scanPerComponent);
    QVERIFY(frameEnd > 0);
    QByteArray scanPerComponentExtended = scanPerComponent;
    scanPerComponentExtended[scanPerComponent.indexOf(sof0) + 1] = char(0xc1);
    const QByteArray twoOfThree = firstScanWith(baseline, 2);
    QVERIFY(!twoOfThree.isEmpty());
    const QByteArray grey = encodeJpeg(image.convertToFormat(QImage::Format_Grayscale8), false);
    QVERIFY(grey.indexOf(sof0) >= 0);
    QCOMPARE(int(grey[grey.indexOf(sof0) + 9]), 1);

    QTest::newRow("one scan per component")
        << "scans.jpg" << scanPerComponent << TileDecodeMode::WholeImage;
    QTest::newRow("one scan per component, extended sequential")
        << "scans-ext.jpg" << scanPerComponentExtended << TileDecodeMode::WholeImage;
    QTest::newRow("first scan with two of three components")
        << "two.jpg" << twoOfThree << TileDecodeMode::WholeImage;
    QTest::newRow("greyscale, one scan") << "grey.jpg" << grey << TileDecodeMode::ClipRect;

    // Frames the walk cannot reach keep the reader's own choice.
    QTest::newRow("frame beyond the first MiB")
        << "far.jpg" << afterStartOfImage(progressive, padded) << TileDecodeMode::ClipRect;
    QTest::newRow("length past the end of the file")
        << "long.jpg" << afterStartOfImage(progressive, QByteArray::fromHex("ffe1fff0"))
        << TileDecodeMode::ClipRect;
    QTest::newRow("length past the end, file cut short")
        << "cut.jpg" << progressive.left(2) + QByteArray::fromHex("ffe1fff0") + "abc"
        << TileDecodeMode::ClipRect;
    QTest::newRow("zero length") << "zero.jpg"
                                 << afterStartOfImage(progressive, QByteArray::fromHex("ffe10000"))
                                 << TileDecodeMode::ClipRect;
    QTest::newRow("length of one")
        << "one.jpg" << afterStartOfImage(progressive, QByteArray::fromHex("ffe10001"))
        << TileDecodeMode::ClipRect;
    QTest::newRow("stray bytes where a marker belongs")
        << "stray.jpg" << afterStartOfImage(progressive, QByteArray("\x12\x34", 2))
        << TileDecodeMode::ClipRect;
    QTest::newRow("scan before any frame")
        << "scan.jpg" << afterStartOfImage(progressive, jpegSegment(0xda, QByteArray(10, '\0')))
        << TileDecodeMode::ClipRect;
    QTest::newRow("end of image before any frame")
        << "eoi.jpg" << afterStartOfImage(progressive, QByteArray::fromHex("ffd9"))
        << TileDecodeMode::ClipRect;
    // So do the scans of a sequential frame.
    QTest::newRow("scan beyond the first MiB")
        << "scans-far.jpg"
        << scanPerComponent.left(frameEnd) + padded + scanPerComponent.mid(frameEnd)
        << TileDecodeMode::ClipRect;
    QTest::newRow("file cut short after the frame")
        << "scans-cut.jpg" << scanPerComponent.left(frameEnd) << TileDecodeMode::ClipRect;
}

void TestTileLoader::decodeModeFor()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(TileDecodeMode, mode);

    const QString path
        = name.isEmpty() ? m_dir.filePath("missing.jpg") : writeBytes(m_dir, name, bytes);
    QVERIFY(!path.isEmpty());
    QCOMPARE(hl::tileDecodeModeFor(path), mode);
}

void TestTileLoader::jpegTilesMatchWholeDecode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TileDecodeMode>("mode");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("tileSize");
    QTest::addColumn<int>("tiles");

    const QImage image = makeDetailImage(640, 320, 3);
    // 5 x 3 tiles, last row 64 high; the file of one scan per component 3 x 2, both last ones cut.
    QTest::newRow("baseline, clip rectangles")
        << encodeJpeg(image, false) << TileDecodeMode::ClipRect << QSize(640, 320) << 128 << 15;
    QTest::newRow("progressive, whole image")
        << encodeJpeg(image, true) << TileDecodeMode::WholeImage << QSize(640, 320) << 128 << 15;
    QTest::newRow("one scan per component, whole image")
        << scanPerComponentJpeg() << TileDecodeMode::WholeImage << QSize(256, 128) << 96 << 6;
}

void TestTileLoader::jpegTilesMatchWholeDecode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TileDecodeMode, mode);
    QFETCH(QSize, size);
    QFETCH(int, tileSize);
    QFETCH(int, tiles);

    const QString path = writeBytes(m_dir, "clip.jpg", bytes);
    QVERIFY(!bytes.isEmpty() && !path.isEmpty());
    QCOMPARE(hl::tileDecodeModeFor(path), mode);
    const QImage whole = decodeWhole(path);
    QCOMPARE(whole.size(), size);

    const TileGrid grid(size.width(), size.height(), tileSize);
    Load load;
    load.start(path, grid);
    QVERIFY(load.waitFinished());

    QCOMPARE(load.tileCount(), tiles);
    QCOMPARE(load.error(), QString());
    QCOMPARE(load.ready.count(), tiles);
    const QList<int> order = grid.centerOutOrder();
    QSet<int> seen;
    for (int i = 0; i < load.ready.count(); ++i) {
        const int index = load.index(i);
        // One job cuts every tile of a whole image, so they arrive strictly centre-out.
        if (mode == TileDecodeMode::WholeImage)
            QCOMPARE(index, order.at(i));
        QVERIFY(!seen.contains(index));
        seen.insert(index);
        const QImage tile = load.image(i);
        QCOMPARE(tile.format(), QImage::Format_RGBA8888);
        QCOMPARE(tile, whole.copy(tileRect(grid, index)).convertToFormat(QImage::Format_RGBA8888));
    }
    QCOMPARE(seen.size(), tiles);
}

void TestTileLoader::wholeImageDeliversCentreOutThreeAtATime()
{
    const QImage source = makeDetailImage(256, 128, 4);
    const QString path = writeImage(m_dir, "paced.png", source);
    QVERIFY(!path.isEmpty());

    const TileGrid grid(256, 128, 64); // 4 x 2
    Load load;
    load.start(path, grid);

    // Results posted while a batch is being delivered wait for the next one, so each batch holds
    // what the job could post while the GUI thread slept: never more than three tiles, and three
    // once the job has had time to run ahead.
    QList<int> batches;
    for (int round = 0; round < 100 && load.finished.isEmpty(); ++round) {
        QThread::msleep(200);
        const qsizetype before = load.ready.count();
        QCoreApplication::sendPostedEvents(&load.loader, QEvent::MetaCall);
        batches.append(int(load.ready.count() - before));
    }
    const QByteArray sizes = QDebug::toString(batches).toLatin1();
    QVERIFY2(*std::max_element(batches.cbegin(), batches.cend()) == 3, sizes.constData());
    QCOMPARE(load.finished.count(), 1);
    QCOMPARE(load.tileCount(), 8);
    QCOMPARE(load.error(), QString());

    const QList<int> order = grid.centerOutOrder();
    for (int i = 0; i < order.size(); ++i) {
        QCOMPARE(load.index(i), order.at(i));
        QCOMPARE(load.image(i),
            source.copy(tileRect(grid, order.at(i))).convertToFormat(QImage::Format_RGBA8888));
    }
}

void TestTileLoader::unreadableFileFailsEveryTile()
{
    const QString path = writeBytes(m_dir, "noise.jpg", QByteArray(4096, '\x5a'));
    QVERIFY(!path.isEmpty());

    Load load;
    load.start(path, TileGrid(300, 150, 100));
    QCOMPARE(load.finished.count(), 0);
    QVERIFY(load.waitFinished());
    QCOMPARE(load.tileCount(), 6);
    QCOMPARE(load.error(), QStringLiteral("The image could not be decoded."));
    QCOMPARE(load.ready.count(), 0);
}

void TestTileLoader::finishesInsideStart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<TileGrid>("grid");
    QTest::addColumn<hl::QtvrPano>("pano");
    QTest::addColumn<int>("tileCount");
    QTest::addColumn<QString>("error");

    const QString dimensions = QStringLiteral("Cannot read image dimensions.");
    QTest::newRow("0 x 0") << "small.png" << TileGrid(0, 0, 2048) << hl::QtvrPano() << 0
                           << dimensions;
    QTest::newRow("no height") << "small.png" << TileGrid(512, 0, 256) << hl::QtvrPano() << 0
                               << dimensions;
    QTest::newRow("negative width")
        << "small.png" << TileGrid(-4, 256, 256) << hl::QtvrPano() << 0 << dimensions;
    TileGrid noColumns(512, 256, 256);
    noColumns.columns = 0;
    QTest::newRow("sized, no tiles")
        << "small.png" << noColumns << hl::QtvrPano() << 0 << QString();
    QTest::newRow("movie that cannot be opened")
        << "broken.mov" << TileGrid(128, 64, 32) << givenPano(32) << 8
        << QStringLiteral("The image could not be decoded.");
}

void TestTileLoader::finishesInsideStart()
{
    QFETCH(QString, name);
    QFETCH(TileGrid, grid);
    QFETCH(hl::QtvrPano, pano);
    QFETCH(int, tileCount);
    QFETCH(QString, error);

    QByteArray broken = hl::test::buildMovie(hl::test::cubicMovie(hl::test::makeFaceImages(32), 1));
    broken.truncate(64);
    QVERIFY(!writeBytes(m_dir, "broken.mov", broken).isEmpty());
    QVERIFY(!writeImage(m_dir, "small.png", makeDetailImage(512, 256, 5)).isEmpty());

    Load load;
    load.start(m_dir.filePath(name), grid, pano);
    QCOMPARE(load.finished.count(), 1);
    QCOMPARE(load.tileCount(), tileCount);
    QCOMPARE(load.error(), error);
    QTest::qWait(100);
    QCOMPARE(load.finished.count(), 1);
    QCOMPARE(load.ready.count(), 0);
}

void TestTileLoader::qtvrMovie_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("describe");
    QTest::addColumn<int>("decodableFaces");
    QTest::addColumn<bool>("decoded");

    QTest::newRow("movie extension") << "cube.mov" << false << 6 << true;
    QTest::newRow("description given") << "cube.mov" << true << 6 << true;
    // With the description the file is not probed, so its name does not matter.
    QTest::newRow("description given, other name") << "cube.dat" << true << 6 << true;
    QTest::newRow("no description, other name") << "cube.bin" << false << 6 << false;
    // Faces that fail are black in the tiles of a movie that shows anything at all; a movie none
    // of whose faces decodes fails as an image none of whose tiles decodes.
    QTest::newRow("no face decodes") << "none.mov" << false << 0 << false;
    QTest::newRow("only the first face decodes") << "first.mov" << false << 1 << true;
    QTest::newRow("all but the last face decode") << "five.mov" << false << 5 << true;
}

void TestTileLoader::qtvrMovie()
{
    QFETCH(QString, name);
    QFETCH(bool, describe);
    QFETCH(int, decodableFaces);
    QFETCH(bool, decoded);

    const int faceSize = 64;
    const QString path = m_dir.filePath(name);
    hl::test::MovieSpec plan = hl::test::cubicMovie(hl::test::makeFaceImages(faceSize), 2);
    QList<QByteArray>& samples = plan.tracks[1].samples;
    // Four tile images a face; the rest become bytes that no image reader takes.
    for (qsizetype k = 4 * decodableFaces; k < samples.size(); ++k)
        samples[k] = QByteArray(samples[k].size(), 'x');
    QVERIFY(hl::test::writeMovie(path, plan));

    hl::QtvrPano pano;
    if (describe)
        QCOMPARE(hl::readQtvrPano(path, &pano), hl::QtvrResult::Ok);
    const QSize size(4 * faceSize, 2 * faceSize);
    const TileGrid grid(size.width(), size.height(), 48); // 6 x 3, last column and row narrower

    Load load;
    load.start(path, grid, pano);
    QVERIFY(load.waitFinished());
    QCOMPARE(load.tileCount(), 18);
    if (!decoded) {
        QCOMPARE(load.error(), QStringLiteral("The image could not be decoded."));
        QCOMPARE(load.ready.count(), 0);
        return;
    }
    QCOMPARE(load.error(), QString());
    QCOMPARE(load.ready.count(), 18);

    hl::QtvrFaceCache cache;
    QCOMPARE(cache.open(path), hl::QtvrResult::Ok);
    for (int f = 0; f < 6; ++f)
        QCOMPARE(cache.face(f).isNull(), f >= decodableFaces);
    const std::function<QImage(int)> faces = [&cache](int face) { return cache.face(face); };
    QSet<int> seen;
    QImage whole(size, QImage::Format_RGBA8888);
    for (int i = 0; i < load.ready.count(); ++i) {
        const int index = load.index(i);
        seen.insert(index);
        const QImage tile = load.image(i);
        const QRect rect = tileRect(grid, index);
        QCOMPARE(tile.format(), QImage::Format_RGBA8888);
        QCOMPARE(tile, hl::buildQtvrTile(faces, size, rect));
        for (int y = 0; y < tile.height(); ++y) {
            memcpy(whole.scanLine(rect.y() + y) + 4 * rect.x(), tile.constScanLine(y),
                size_t(4 * tile.width()));
        }
    }
    QCOMPARE(seen.size(), 18);
    // The back of the cube is face 2: black unless it decoded.
    const QColor back = whole.pixelColor(size.width() / 16, size.height() / 2);
    QCOMPARE(back == QColor(Qt::black), decodableFaces <= 2);
}

void TestTileLoader::someTilesFail_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<TileGrid>("grid");
    QTest::addColumn<int>("failed");

    // The grid claims more than the 300 x 200 file holds: tiles beyond it have nothing to show.
    QTest::newRow("whole image") << "part.png" << TileGrid(400, 200, 100) << 2;
    QTest::newRow("clip rectangles") << "part.jpg" << TileGrid(400, 400, 100) << 10;
}

void TestTileLoader::someTilesFail()
{
    QFETCH(QString, name);
    QFETCH(TileGrid, grid);
    QFETCH(int, failed);

    const QString path = writeImage(m_dir, name, makeDetailImage(300, 200, 6));
    QVERIFY(!path.isEmpty());
    const QImage whole = decodeWhole(path);
    const int total = grid.columns * grid.rows;

    Load load;
    load.start(path, grid);
    QVERIFY(load.waitFinished());
    QCOMPARE(load.tileCount(), total);
    QCOMPARE(load.error(),
        QStringLiteral("%1 of %2 tiles could not be decoded.").arg(failed).arg(total));
    QCOMPARE(load.ready.count(), total - failed);
    for (int i = 0; i < load.ready.count(); ++i) {
        const QRect rect = tileRect(grid, load.index(i));
        QVERIFY(whole.rect().contains(rect));
        QCOMPARE(load.image(i), whole.copy(rect).convertToFormat(QImage::Format_RGBA8888));
    }
}

void TestTileLoader::cancelReleasesWaitingWholeImageJob()
{
    const QString path = writeImage(m_dir, "cancel.png", makeDetailImage(256, 128, 7));
    Load load;
    load.start(path, TileGrid(256, 128, 64));

    // Once the job has posted three tiles it holds every slot, and a second taker of the load's
    // slots blocks too until the cancel wakes everyone. A slot the probe did get goes back.
    const int generation = 1;
    bool granted = false;
    std::unique_ptr<QThread> probe;
    auto release = qScopeGuard([&] {
        load.loader.cancel();
        probe->wait();
    });
    for (int attempt = 0; attempt < 50; ++attempt) {
        granted = false;
        probe.reset(
            QThread::create([&] { granted = load.loader.waitForDeliverySlot(generation); }));
        probe->start();
        if (!probe->wait(200))
            break;
        if (granted)
            load.loader.noteTileDelivered();
    }
    QVERIFY(probe->isRunning());
    load.loader.cancel();
    QVERIFY(probe->wait(kTimeoutMs));
    QVERIFY(!granted);
    QVERIFY(!load.loader.waitForDeliverySlot(generation));

    QTest::qWait(300);
    QCOMPARE(load.ready.count(), 0);
    QCOMPARE(load.finished.count(), 0);
}

void TestTileLoader::cancelFromTileReadyEndsTheLoad()
{
    const QString path = writeImage(m_dir, "single.png", makeDetailImage(128, 64, 8));
    Load load;
    connect(&load.loader, &TileLoader::tileReady, &load.loader, [&load] { load.loader.cancel(); });
    // One tile: its completion is the last one, so only the cancel keeps finished from coming.
    load.start(path, TileGrid(128, 64, 128));
    QTRY_COMPARE_WITH_TIMEOUT(load.ready.count(), 1, kTimeoutMs);
    QTest::qWait(200);
    QCOMPARE(load.finished.count(), 0);
}

void TestTileLoader::abandonedLoadNeverWaitsForASlot()
{
    const QString path = writeImage(m_dir, "stale.png", makeDetailImage(64, 32, 13));
    Load load;
    load.start(path, TileGrid(64, 32, 64));
    QVERIFY(load.waitFinished());

    // The current load's three slots are all taken, as by its whole-image job running ahead. A job
    // of an earlier load that had been decoding its image asks for one now: it must give up at
    // once, for a waiting stale job can take the wake-up that a returned slot owes the current
    // job, which then waits beside a free slot.
    const int current = 1;
    for (int taken = 0; taken < 3; ++taken)
        QVERIFY(load.loader.waitForDeliverySlot(current));
    bool granted = true;
    std::unique_ptr<QThread> stale(
        QThread::create([&] { granted = load.loader.waitForDeliverySlot(current - 1); }));
    stale->start();
    const bool returned = stale->wait(2000);
    load.loader.cancel();
    QVERIFY(stale->wait(kTimeoutMs));
    QVERIFY(returned);
    QVERIFY(!granted);
}

void TestTileLoader::destroyFromTileReady()
{
    const QString path = writeImage(m_dir, "gone.jpg", makeDetailImage(256, 128, 14));
    auto* loader = new TileLoader;
    int received = 0;
    connect(loader, &TileLoader::tileReady, this, [&received, &loader] {
        ++received;
        delete loader;
        loader = nullptr;
    });
    loader->start(path, TileGrid(256, 128, 64), hl::QtvrPano());
    // After the delete the loader's own code must not go on; the sanitized build sees any access.
    QTRY_VERIFY_WITH_TIMEOUT(!loader, kTimeoutMs);
    QTest::qWait(100);
    QCOMPARE(received, 1);
}

void TestTileLoader::secondStartDropsFirstLoad()
{
    const QString first = writeImage(m_dir, "first.jpg", makeDetailImage(1024, 512, 9));
    const QImage second = makeDetailImage(256, 128, 10);
    const QString secondPath = writeImage(m_dir, "second.png", second);
    const TileGrid secondGrid(256, 128, 64);

    Load load;
    load.start(first, TileGrid(1024, 512, 64));
    QThread::msleep(50); // let the first load's jobs run and post results
    load.start(secondPath, secondGrid);
    QVERIFY(load.waitFinished());
    QTest::qWait(300);

    QCOMPARE(load.finished.count(), 1);
    QCOMPARE(load.tileCount(), 8);
    QCOMPARE(load.error(), QString());
    QCOMPARE(load.ready.count(), 8);
    const QList<int> order = secondGrid.centerOutOrder();
    for (int i = 0; i < load.ready.count(); ++i) {
        QCOMPARE(load.index(i), order.at(i));
        QCOMPARE(load.image(i),
            second.copy(tileRect(secondGrid, order.at(i)))
                .convertToFormat(QImage::Format_RGBA8888));
    }
}

void TestTileLoader::destroyWhileJobsRun_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("tileSize");
    QTest::addColumn<int>("pauseMs");

    QTest::newRow("clip rectangles") << "busy.jpg" << 32 << 20;
    // The whole-image job is blocked on its slots by then; only the destructor can release it.
    QTest::newRow("whole image waiting") << "busy.png" << 64 << 300;
}

void TestTileLoader::destroyWhileJobsRun()
{
    QFETCH(QString, name);
    QFETCH(int, tileSize);
    QFETCH(int, pauseMs);

    const QString path = writeImage(m_dir, name, makeDetailImage(2048, 1024, 11));
    const TileGrid grid(2048, 1024, tileSize);
    auto* loader = new TileLoader;
    int received = 0;
    connect(loader, &TileLoader::tileReady, this, [&received] { ++received; });
    loader->start(path, grid, hl::QtvrPano());
    QThread::msleep(pauseMs);
    QCoreApplication::processEvents();
    QVERIFY(received < grid.columns * grid.rows);
    delete loader;
    // Results queued before the destruction went with the loader; delivering them would touch
    // freed memory, which the sanitized build reports.
    QTest::qWait(100);
}

// Restarted several times at once over whole-image files, the loader reads one at a time: the
// reads of loads left before they began never happen. Each read holds its file open, which is
// how the test counts them.
void TestTileLoader::oneWholeImageReadAtATime()
{
    const QString left = writeImage(m_dir, "restart-0.png", makeDetailImage(4096, 2048, 21));
    QStringList paths { left };
    for (int i = 1; i < 4; ++i) {
        paths.append(m_dir.filePath(QStringLiteral("restart-%1.png").arg(i)));
        QVERIFY(QFile::copy(left, paths.last()));
    }
    const QImage last = makeDetailImage(4096, 2048, 22);
    paths.append(writeImage(m_dir, "restart-4.png", last));
    QVERIFY(!paths.last().isEmpty());
    const TileGrid grid(4096, 2048, 1024);
    QCOMPARE(hl::tileDecodeModeFor(paths.last()), TileDecodeMode::WholeImage);

    const auto openReads = [&paths] {
        int open = 0;
        const QDir fds(QStringLiteral("/proc/self/fd"));
        const auto entries
            = fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& fd : entries) {
            if (paths.contains(fd.symLinkTarget()))
                ++open;
        }
        return open;
    };
    Load load;
    int most = 0;
    QElapsedTimer timer;
    // Each restart comes once the previous load's read has begun, or after 100 ms without one,
    // as when the user pages through a folder.
    for (const QString& path : std::as_const(paths)) {
        const int before = openReads();
        load.start(path, grid);
        timer.start();
        while (timer.elapsed() < 100) {
            const int open = openReads();
            most = std::max(most, open);
            if (open > before)
                break;
            QThread::usleep(200);
        }
    }
    timer.start();
    while (load.finished.isEmpty() && timer.elapsed() < kTimeoutMs) {
        most = std::max(most, openReads());
        QCoreApplication::processEvents();
        QThread::usleep(200);
    }
    qInfo("at most %d whole reads at once over %d restarts", most, int(paths.size()));
    QCOMPARE(most, 1);
    QTest::qWait(300);
    QCOMPARE(load.finished.count(), 1);
    QCOMPARE(load.error(), QString());
    QCOMPARE(load.ready.count(), grid.columns * grid.rows);
    for (int i = 0; i < load.ready.count(); ++i) {
        QCOMPARE(load.image(i),
            last.copy(tileRect(grid, load.index(i))).convertToFormat(QImage::Format_RGBA8888));
    }
}

// One 16 x 16 JPEG claiming 4000 x 4000 pixels in every one-pixel slot of a 4 MB movie: decoded
// and scaled each time, it would hold a face for hours. Refused at its first slot, every face
// fails at once and the load ends with black tiles.
void TestTileLoader::tileImagesFarOverTheirSlot()
{
    const QByteArray claiming = hl::test::withClaimedJpegSize(
        encodeJpeg(makeDetailImage(16, 16, 3), false), QSize(4000, 4000));
    QVERIFY(!claiming.isEmpty());
    const QString path = writeBytes(
        m_dir, "claiming.mov", hl::test::buildMovie(hl::test::oneTileImageMovie(claiming, 408)));
    const TileGrid grid(4 * 408, 2 * 408, 256);
    // The viewer's default limit, whose share for one face the claim is well within.
    QImageReader::setAllocationLimit(4096);
    Load load;
    QElapsedTimer timer;
    timer.start();
    load.start(path, grid);
    QVERIFY(QTest::qWaitFor([&] { return !load.finished.isEmpty(); }, 10000));
    qInfo("load of %d tiles ended after %lld ms", grid.columns * grid.rows, timer.elapsed());
    // Every face refused: the movie shows nothing and fails as a whole.
    QCOMPARE(load.tileCount(), grid.columns * grid.rows);
    QCOMPARE(load.error(), QStringLiteral("The image could not be decoded."));
    QCOMPARE(load.ready.count(), 0);
}

void TestTileLoader::longFaceDecodeLeft_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("loader destroyed") << "destroy";
    QTest::newRow("load cancelled, another started") << "cancel";
    QTest::newRow("another load started") << "restart";
}

// Honest one-pixel tile images, 408 x 408 a face: every worker is decoding a face or waiting for
// one for many seconds. A load that is left stops decoding, so the loader's destructor returns,
// and the next load runs, within moments.
void TestTileLoader::longFaceDecodeLeft()
{
    QFETCH(QString, action);

    const QString moviePath = writeBytes(m_dir, "many-tiles.mov",
        hl::test::buildMovie(
            hl::test::oneTileImageMovie(encodeJpeg(makeDetailImage(1, 1, 4), false), 408)));
    const QString next = writeImage(m_dir, "next.png", makeDetailImage(256, 128, 5));
    const TileGrid grid(4 * 408, 2 * 408, 128);
    auto load = std::make_unique<Load>();
    load->start(moviePath, grid);
    QThread::msleep(300);
    QCoreApplication::processEvents();
    QVERIFY(load->finished.isEmpty());

    QElapsedTimer timer;
    timer.start();
    if (action == QLatin1String("destroy")) {
        load.reset();
    } else {
        if (action == QLatin1String("cancel"))
            load->loader.cancel();
        load->start(next, TileGrid(256, 128, 64));
        QVERIFY(load->waitFinished());
        QCOMPARE(load->finished.count(), 1);
        QCOMPARE(load->error(), QString());
        QCOMPARE(load->tileCount(), 8);
    }
    const qint64 elapsed = timer.elapsed();
    qInfo("%s: %lld ms", qPrintable(action), elapsed);
    QVERIFY2(elapsed < 2000, qPrintable(QString::number(elapsed)));
}

void TestTileLoader::allocationLimit_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("limitMb");
    QTest::addColumn<int>("tileSize");
    QTest::addColumn<bool>("decoded");

    // 2048 x 1024 decodes to 8 MiB, over both limits.
    QTest::newRow("whole image") << "limit.png" << 4 << 512 << false;
    QTest::newRow("clip tiles over the limit") << "limit.jpg" << 1 << 1024 << false;
    QTest::newRow("clip tiles under the limit") << "limit.jpg" << 4 << 256 << true;
}

void TestTileLoader::allocationLimit()
{
    QFETCH(QString, name);
    QFETCH(int, limitMb);
    QFETCH(int, tileSize);
    QFETCH(bool, decoded);

    const QString path = writeImage(m_dir, name, makeDetailImage(2048, 1024, 12));
    QVERIFY(!path.isEmpty());
    QImageReader::setAllocationLimit(limitMb);
    const TileGrid grid(2048, 1024, tileSize);
    const int total = grid.columns * grid.rows;

    Load load;
    load.start(path, grid);
    QVERIFY(load.waitFinished());
    QCOMPARE(load.tileCount(), total);
    if (decoded) {
        QCOMPARE(load.error(), QString());
        QCOMPARE(load.ready.count(), total);
    } else {
        QCOMPARE(load.error(), QStringLiteral("The image could not be decoded."));
        QCOMPARE(load.ready.count(), 0);
    }
}

void TestTileLoader::exceedsAllocationLimitBoundaries_data()
{
    QTest::addColumn<int>("limitMb");
    QTest::addColumn<qint64>("pixels");
    QTest::addColumn<int>("images");
    QTest::addColumn<bool>("exceeds");

    const qint64 side = std::numeric_limits<int>::max();
    // 1 MiB holds 262,144 pixels of 4 bytes; six images of 43,690 pixels take 1,048,560 bytes.
    QTest::newRow("exactly at 1 MiB") << 1 << qint64(262144) << 1 << false;
    QTest::newRow("one pixel over 1 MiB") << 1 << qint64(262145) << 1 << true;
    QTest::newRow("six images inside 1 MiB") << 1 << qint64(43690) << 6 << false;
    QTest::newRow("six images one pixel over 1 MiB") << 1 << qint64(43691) << 6 << true;
    QTest::newRow("no pixels") << 1 << qint64(0) << 6 << false;
    // Products whose bytes do not fit 64 bits must not wrap into a small or negative size.
    QTest::newRow("largest claim, default limit") << 4096 << side * side << 1 << true;
    QTest::newRow("largest claim, six images") << 4096 << side * side << 6 << true;
    QTest::newRow("largest claim, largest limit")
        << std::numeric_limits<int>::max() << side * side << 6 << true;
    QTest::newRow("exactly at the largest limit")
        << std::numeric_limits<int>::max() << (side << 18) << 1 << false;
    QTest::newRow("one pixel over the largest limit")
        << std::numeric_limits<int>::max() << (side << 18) + 1 << 1 << true;
    QTest::newRow("largest claim, no limit") << 0 << side * side << 6 << false;
    QTest::newRow("one pixel, no limit") << 0 << qint64(1) << 1 << false;
}

// The decision every reader of a header's claimed size relies on, at its edges.
void TestTileLoader::exceedsAllocationLimitBoundaries()
{
    QFETCH(int, limitMb);
    QFETCH(qint64, pixels);
    QFETCH(int, images);
    QFETCH(bool, exceeds);
    QImageReader::setAllocationLimit(limitMb);
    QCOMPARE(hl::exceedsAllocationLimit(pixels, images), exceeds);
}

QTEST_GUILESS_MAIN(TestTileLoader)
#include "test_tile_loader.moc"
