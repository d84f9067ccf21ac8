#include "sources/qtvr_reader.h"
#include "tests/support/cube_reference.h"
#include "tests/support/equirect_image.h"
#include "tests/support/face_images.h"
#include "tests/support/qtvr_writer.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageReader>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

using hl::QtvrResult;
using namespace hl::test;

namespace {

constexpr double kPi = 3.14159265358979323846;

std::array<QImage, 6> noiseFaces(int width, int height, QImage::Format format)
{
    QRandomGenerator random(1234);
    std::array<QImage, 6> faces;
    for (QImage& face : faces) {
        QImage argb(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                argb.setPixel(x, y, random.generate() | 0xff000000u);
        }
        face = argb.convertToFormat(format);
    }
    return faces;
}

double psnr(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            for (int shift : { 16, 8, 0 }) {
                const double e = double((p >> shift) & 0xff) - double((q >> shift) & 0xff);
                sum += e * e;
            }
        }
    }
    const double mse = sum / (3.0 * a.width() * a.height());
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

QImage assemble(const std::function<QImage(int)>& provider, QSize size, int tile)
{
    QImage out(size, QImage::Format_RGBA8888);
    for (int y = 0; y < size.height(); y += tile) {
        for (int x = 0; x < size.width(); x += tile) {
            const QImage part = hl::buildQtvrTile(provider, size, QRect(x, y, tile, tile));
            for (int j = 0; j < part.height(); ++j)
                memcpy(out.scanLine(y + j) + 4 * x, part.constScanLine(j), 4 * part.width());
        }
    }
    return out;
}

bool near(const QColor& a, const QColor& b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Runs body(i) on count threads that start together.
void runTogether(int count, const std::function<void(int)>& body)
{
    QSemaphore ready;
    QSemaphore go;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < count; ++i) {
        threads.emplace_back(QThread::create([&, i] {
            ready.release();
            go.acquire();
            body(i);
        }));
        threads.back()->start();
    }
    ready.acquire(count);
    go.release(count);
    for (auto& thread : threads)
        thread->wait();
}

} // namespace

class TestQtvrFaces : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cubeSample_data();
    void cubeSample();
    void cubeSampleTieGoesToLowerFace();
    void tileMatchesReference_data();
    void tileMatchesReference();
    void tileRectangles_data();
    void tileRectangles();
    void providerAskedOncePerTouchedFace();
    void faceOrientation_data();
    void faceOrientation();
    void faceIndexOutOfRange();
    void faceUnderManyThreads();
    void cutShortFace();
    void forgedSizes();
    void tileImageShareOfLimit_data();
    void tileImageShareOfLimit();
    void greyscaleAndOffSizeTiles();
    void tileImagesBoundedByTheirSlot_data();
    void tileImagesBoundedByTheirSlot();
    void abandonStopsTheFaceDecode();
    void roundTrip();

private:
    QString write(const QByteArray& bytes, const QString& name);
    QTemporaryDir m_dir;
};

void TestQtvrFaces::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

QString TestQtvrFaces::write(const QByteArray& bytes, const QString& name)
{
    const QString path = m_dir.filePath(name);
    return writeFile(path, bytes) ? path : QString();
}

void TestQtvrFaces::cubeSample_data()
{
    QTest::addColumn<double>("u");
    QTest::addColumn<double>("v");
    QTest::addColumn<int>("face");
    QTest::addColumn<double>("s");
    QTest::addColumn<double>("t");

    QTest::newRow("front centre") << 0.5 << 0.5 << 0 << 0.5 << 0.5;
    QTest::newRow("right centre") << 0.75 << 0.5 << 1 << 0.5 << 0.5;
    QTest::newRow("back centre") << 0.0 << 0.5 << 2 << 0.5 << 0.5;
    QTest::newRow("left centre") << 0.25 << 0.5 << 3 << 0.5 << 0.5;
    QTest::newRow("near the top") << 0.3 << 1e-7 << 4 << 0.5 << 0.5;
    QTest::newRow("near the bottom") << 0.9 << 1.0 - 1e-7 << 5 << 0.5 << 0.5;
    // 20 degrees right of and above the front centre: tan 20 deg from the middle of the face.
    const double tan20 = std::tan(20.0 * kPi / 180.0);
    QTest::newRow("front, right of centre")
        << 0.5 + 20.0 / 360 << 0.5 << 0 << 0.5 + 0.5 * tan20 << 0.5;
    QTest::newRow("front, above centre")
        << 0.5 << 0.5 - 20.0 / 180 << 0 << 0.5 << 0.5 - 0.5 * tan20;
    QTest::newRow("front, just left of the right face") << 0.625 - 1e-6 << 0.5 << 0 << 1.0 << 0.5;
    QTest::newRow("right, just past the edge") << 0.625 + 1e-6 << 0.5 << 1 << 0.0 << 0.5;
    QTest::newRow("up, looking back")
        << 0.0 << 0.5 - 60.0 / 180 << 4 << 0.5 << 0.5 - 0.5 / std::tan(60.0 * kPi / 180.0);
    QTest::newRow("down, looking right")
        << 0.75 << 0.5 + 60.0 / 180 << 5 << 0.5 + 0.5 / std::tan(60.0 * kPi / 180.0) << 0.5;
}

void TestQtvrFaces::cubeSample()
{
    QFETCH(double, u);
    QFETCH(double, v);
    QFETCH(int, face);
    QFETCH(double, s);
    QFETCH(double, t);
    const hl::CubeSample sample = hl::cubeSampleAt(u, v);
    QCOMPARE(sample.face, face);
    QVERIFY2(std::abs(sample.s - s) < 1e-5, qPrintable(QString::number(sample.s)));
    QVERIFY2(std::abs(sample.t - t) < 1e-5, qPrintable(QString::number(sample.t)));
}

void TestQtvrFaces::cubeSampleTieGoesToLowerFace()
{
    // 45 degrees up, a hair right of centre: some longitude there makes the front and up
    // products exactly equal in doubles.
    const double v = 0.25;
    double tieU = -1;
    for (int k = 1; k < 200000 && tieU < 0; ++k) {
        const double u = 0.5 + k * 1e-10;
        double d[3];
        referenceDirection(u, v, d);
        if (-d[2] == d[1])
            tieU = u;
    }
    QVERIFY(tieU > 0);
    const hl::CubeSample sample = hl::cubeSampleAt(tieU, v);
    QCOMPARE(sample.face, 0);
    QCOMPARE(sample.t, 0.0);
}

void TestQtvrFaces::tileMatchesReference_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<int>("nullFace");

    const int rgb32 = QImage::Format_RGB32;
    QTest::newRow("whole image, RGB32") << rgb32 << QSize(256, 128) << QRect(0, 0, 256, 128) << -1;
    QTest::newRow("whole image, ARGB32")
        << int(QImage::Format_ARGB32) << QSize(256, 128) << QRect(0, 0, 256, 128) << -1;
    QTest::newRow("whole image, RGB888")
        << int(QImage::Format_RGB888) << QSize(256, 128) << QRect(0, 0, 256, 128) << -1;
    QTest::newRow("whole image, premultiplied") << int(QImage::Format_ARGB32_Premultiplied)
                                                << QSize(200, 100) << QRect(0, 0, 200, 100) << -1;
    QTest::newRow("face 2 missing") << rgb32 << QSize(256, 128) << QRect(0, 0, 256, 128) << 2;
    QTest::newRow("pole tile") << rgb32 << QSize(1000, 500) << QRect(300, 0, 97, 61) << -1;
    QTest::newRow("clipped corner tile")
        << rgb32 << QSize(1000, 500) << QRect(950, 470, 64, 64) << -1;
    QTest::newRow("seam at the back, left edge")
        << rgb32 << QSize(4096, 2048) << QRect(0, 0, 4, 2048) << -1;
    QTest::newRow("seam at the back, right edge")
        << rgb32 << QSize(4096, 2048) << QRect(4092, 0, 16, 2048) << -1;
    QTest::newRow("top rows") << rgb32 << QSize(4096, 2048) << QRect(0, 0, 4096, 3) << -1;
    QTest::newRow("bottom rows") << rgb32 << QSize(4096, 2048) << QRect(0, 2045, 4096, 3) << -1;
    QTest::newRow("odd size, rows of several chunks")
        << rgb32 << QSize(733, 371) << QRect(17, 9, 701, 150) << -1;
    // Enough samples that many blends land within rounding error of a half.
    QTest::newRow("large tile") << rgb32 << QSize(2048, 1024) << QRect(512, 0, 1024, 1024) << -1;
}

void TestQtvrFaces::tileMatchesReference()
{
    QFETCH(int, format);
    QFETCH(QSize, size);
    QFETCH(QRect, rect);
    QFETCH(int, nullFace);
    std::array<QImage, 6> faces = noiseFaces(37, 29, QImage::Format(format));
    if (nullFace >= 0)
        faces[nullFace] = QImage();
    const QImage tile = hl::buildQtvrTile([&](int f) { return faces[f]; }, size, rect);
    QCOMPARE(tile.format(), QImage::Format_RGBA8888);
    const QImage expected = referenceCubeTile(faces, size, rect);
    QCOMPARE(tile.size(), expected.size());
    for (int y = 0; y < tile.height(); ++y) {
        const int diff = memcmp(tile.constScanLine(y), expected.constScanLine(y), 4 * tile.width());
        QVERIFY2(diff == 0, qPrintable(QStringLiteral("row %1 differs").arg(y)));
    }
}

void TestQtvrFaces::tileRectangles_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QSize>("expected");

    QTest::newRow("clipped to 1024 wide")
        << QSize(4096, 2048) << QRect(3072, 2040, 2048, 2048) << QSize(1024, 8);
    QTest::newRow("size 0 x 0") << QSize(0, 0) << QRect(0, 0, 16, 16) << QSize();
    QTest::newRow("negative size") << QSize(-4, 2) << QRect(0, 0, 16, 16) << QSize();
    QTest::newRow("invalid rectangle") << QSize(64, 32) << QRect(10, 10, -5, 4) << QSize();
    QTest::newRow("right of the image") << QSize(64, 32) << QRect(64, 0, 16, 16) << QSize();
    QTest::newRow("below the image") << QSize(64, 32) << QRect(0, 40, 16, 16) << QSize();
    QTest::newRow("one pixel") << QSize(64, 32) << QRect(63, 31, 16, 16) << QSize(1, 1);
}

void TestQtvrFaces::tileRectangles()
{
    QFETCH(QSize, size);
    QFETCH(QRect, rect);
    QFETCH(QSize, expected);
    const std::array<QImage, 6> faces = makeFaceImages(16);
    const QImage tile = hl::buildQtvrTile([&](int f) { return faces[f]; }, size, rect);
    QCOMPARE(tile.isNull(), expected.isEmpty());
    if (!tile.isNull())
        QCOMPARE(tile.size(), expected);
}

void TestQtvrFaces::providerAskedOncePerTouchedFace()
{
    const std::array<QImage, 6> faces = makeFaceImages(16);
    QList<int> asked;
    const auto provider = [&](int f) {
        asked.append(f);
        return f == 1 ? QImage() : faces[f];
    };
    // Longitudes 9 to 81 degrees right of the front, within 10 degrees of the horizon.
    const QImage tile = hl::buildQtvrTile(provider, QSize(400, 200), QRect(210, 90, 80, 20));
    QVERIFY(!tile.isNull());
    std::sort(asked.begin(), asked.end());
    QCOMPARE(asked, QList<int>({ 0, 1 }));
    // The right half of the tile lies on the missing face: opaque black.
    QCOMPARE(tile.pixel(79, 10), qRgba(0, 0, 0, 255));
    QVERIFY(tile.pixel(0, 10) != qRgba(0, 0, 0, 255));
}

void TestQtvrFaces::faceOrientation_data()
{
    QTest::addColumn<int>("tilesPerSide");
    QTest::newRow("one tile per side") << 1;
    QTest::newRow("two tiles per side") << 2;
    QTest::newRow("four tiles per side") << 4;
}

// Every face comes back with its own colours and quadrants where the writer put them.
void TestQtvrFaces::faceOrientation()
{
    QFETCH(int, tilesPerSide);
    const QString path = write(buildMovie(cubicMovie(makeFaceImages(64), tilesPerSide)),
        QStringLiteral("orientation.mov"));
    hl::QtvrFaceCache cache;
    QCOMPARE(cache.open(path), QtvrResult::Ok);
    QCOMPARE(cache.pano().tilesPerSide, tilesPerSide);
    for (int f = 0; f < 6; ++f) {
        const QImage face = cache.face(f);
        QCOMPARE(face.format(), QImage::Format_RGB32);
        QCOMPARE(face.size(), QSize(64, 64));
        const QPoint centres[4] = { { 16, 16 }, { 48, 16 }, { 16, 48 }, { 48, 48 } };
        for (int q = 0; q < 4; ++q) {
            QVERIFY2(near(face.pixelColor(centres[q]), faceQuadrantColor(f, q)),
                qPrintable(QStringLiteral("face %1 quadrant %2").arg(f).arg(q)));
        }
    }

    // Through the resampler: the centre of each face's equirectangular area and the up and
    // down faces' quadrants next to the front.
    const QSize size = hl::qtvrEquirectSize(cache.pano());
    const QImage whole = assemble([&](int f) { return cache.face(f); }, size, 128);
    const struct
    {
        double u, v;
        int face, quadrant;
    } probes[] = { { 0.5 - 0.02, 0.5 - 0.04, 0, 0 }, { 0.75 + 0.02, 0.5 + 0.04, 1, 3 },
        { 0.02, 0.5 - 0.04, 2, 1 }, { 0.25 - 0.02, 0.5 + 0.04, 3, 2 }, { 0.5 - 0.02, 0.2, 4, 2 },
        { 0.5 + 0.02, 0.8, 5, 1 } };
    for (const auto& probe : probes) {
        const QColor got
            = whole.pixelColor(int(probe.u * size.width()), int(probe.v * size.height()));
        QVERIFY2(near(got, faceQuadrantColor(probe.face, probe.quadrant)),
            qPrintable(QStringLiteral("face %1").arg(probe.face)));
    }
}

void TestQtvrFaces::faceIndexOutOfRange()
{
    hl::QtvrFaceCache cache;
    QVERIFY(cache.face(6).isNull());
    QVERIFY(cache.face(-1).isNull());
    QCOMPARE(cache.open(
                 write(buildMovie(cubicMovie(makeFaceImages(16), 1)), QStringLiteral("range.mov"))),
        QtvrResult::Ok);
    QVERIFY(cache.face(6).isNull());
    QVERIFY(cache.face(-1).isNull());
    QVERIFY(!cache.face(5).isNull());
}

void TestQtvrFaces::faceUnderManyThreads()
{
    const QString path
        = write(buildMovie(cubicMovie(makeFaceImages(256), 2)), QStringLiteral("threads.mov"));
    constexpr int kThreads = 12;

    // The same face asked at once: one decode, one image for everyone.
    {
        hl::QtvrFaceCache cache;
        QCOMPARE(cache.open(path), QtvrResult::Ok);
        std::array<QImage, kThreads> images;
        runTogether(kThreads, [&](int i) { images[i] = cache.face(2); });
        QVERIFY(!images[0].isNull());
        for (const QImage& image : images)
            QCOMPARE(image.cacheKey(), images[0].cacheKey());
        QCOMPARE(cache.face(2).cacheKey(), images[0].cacheKey());
    }

    // All faces in every order from every thread: each face decoded once, all of them right.
    {
        hl::QtvrFaceCache cache;
        QCOMPARE(cache.open(path), QtvrResult::Ok);
        std::array<std::array<qint64, 6>, kThreads> keys {};
        runTogether(kThreads, [&](int i) {
            for (int k = 0; k < 6; ++k) {
                const int f = (i + k) % 6;
                const QImage face = cache.face(f);
                keys[i][f] = face.isNull() ? 0 : face.cacheKey();
            }
        });
        for (int f = 0; f < 6; ++f) {
            QVERIFY(keys[0][f] != 0);
            for (int i = 1; i < kThreads; ++i)
                QCOMPARE(keys[i][f], keys[0][f]);
            QVERIFY(near(cache.face(f).pixelColor(200, 60), faceQuadrantColor(f, 1)));
        }
    }
}

// The last tile image of face 5 is cut short at the end of the file.
void TestQtvrFaces::cutShortFace()
{
    MovieSpec plan = cubicMovie(makeFaceImages(64), 2);
    plan.moovFirst = true;
    plan.truncateBy = 40;
    hl::QtvrFaceCache cache;
    QCOMPARE(cache.open(write(buildMovie(plan), QStringLiteral("cut.mov"))), QtvrResult::Ok);

    std::array<QImage, 8> results;
    runTogether(8, [&](int i) { results[i] = cache.face(5); });
    for (const QImage& image : results)
        QVERIFY(image.isNull());
    QVERIFY(cache.face(5).isNull());
    for (int f = 0; f < 5; ++f)
        QVERIFY(!cache.face(f).isNull());

    const QSize size = hl::qtvrEquirectSize(cache.pano());
    const QImage whole = assemble([&](int f) { return cache.face(f); }, size, 64);
    QCOMPARE(whole.pixel(size.width() / 2, size.height() - 2), qRgba(0, 0, 0, 255));
    QCOMPARE(whole.pixel(10, size.height() - 1), qRgba(0, 0, 0, 255));
    QVERIFY(near(whole.pixelColor(int(0.48 * size.width()), int(0.2 * size.height())),
        faceQuadrantColor(4, 2)));
    QVERIFY(near(
        whole.pixelColor(size.width() / 2 - 4, size.height() / 2 - 4), faceQuadrantColor(0, 0)));
}

// Sizes a forged header claims are checked before anything is allocated for them.
void TestQtvrFaces::forgedSizes()
{
    // A tile image that claims 4 GiB: its face fails, the others decode.
    MovieSpec plan = cubicMovie(makeFaceImages(32), 1);
    QList<quint32> sizes;
    for (const QByteArray& bytes : plan.tracks[1].samples)
        sizes.append(quint32(bytes.size()));
    sizes[3] = 0xfffffff0u;
    plan.tracks[1].statedSizes = sizes;
    {
        hl::QtvrFaceCache cache;
        QCOMPARE(
            cache.open(write(buildMovie(plan), QStringLiteral("forged-tile.mov"))), QtvrResult::Ok);
        QVERIFY(cache.face(3).isNull());
        QVERIFY(!cache.face(2).isNull());
        QVERIFY(!cache.face(4).isNull());
    }

    // A sample description that claims 65535 x 65535 pixel tiles: 16 GiB per face. Read with no
    // limit (a limit refuses the movie itself) and then decoded under one: each face is refused.
    plan = cubicMovie(makeFaceImages(32), 1);
    plan.tracks[1].sampleSize = QSize(65535, 65535);
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(0);
    hl::QtvrFaceCache cache;
    QCOMPARE(
        cache.open(write(buildMovie(plan), QStringLiteral("forged-face.mov"))), QtvrResult::Ok);
    QCOMPARE(cache.pano().faceWidth, 65535);
    QImageReader::setAllocationLimit(256);
    std::array<QImage, 6> results;
    runTogether(6, [&](int i) { results[i] = cache.face(i); });
    QImageReader::setAllocationLimit(limit);
    for (const QImage& face : results)
        QVERIFY(face.isNull());
}

void TestQtvrFaces::tileImageShareOfLimit_data()
{
    QTest::addColumn<bool>("svg");
    QTest::addColumn<int>("limitMb");
    QTest::addColumn<int>("claimedSide");
    QTest::addColumn<bool>("decoded");

    // Under a 16 MiB limit one face's share is 2,796,202 bytes: 836 x 836 x 4 fits, 837 does not.
    // The image reader itself would decode either.
    QTest::newRow("1000 x 1000, 16 MiB") << false << 16 << 1000 << false;
    QTest::newRow("837 x 837, 16 MiB") << false << 16 << 837 << false;
    QTest::newRow("836 x 836, 16 MiB") << false << 16 << 836 << true;
    QTest::newRow("1000 x 1000, no limit") << false << 0 << 1000 << true;
    // A tile's format comes from its content, whatever codec the track names. An SVG document
    // is refused as soon as its first bytes name it, whatever size it claims: sizing one parses
    // all of it.
    QTest::newRow("SVG claiming 2147483647, 4096 MiB") << true << 4096 << 2147483647 << false;
    QTest::newRow("SVG claiming 2147483647, 256 MiB") << true << 256 << 2147483647 << false;
    QTest::newRow("SVG claiming 46341, 4096 MiB") << true << 4096 << 46341 << false;
    QTest::newRow("SVG of the tile size, 256 MiB") << true << 256 << 16 << false;
    QTest::newRow("SVG of the tile size, no limit") << true << 0 << 16 << false;
}

// Tile images of 16 x 16 pixels whose headers claim a larger size: the six faces decode in
// parallel, so each may decode a tile image of at most a sixth of the allocation limit.
void TestQtvrFaces::tileImageShareOfLimit()
{
    QFETCH(bool, svg);
    QFETCH(int, limitMb);
    QFETCH(int, claimedSide);
    QFETCH(bool, decoded);

    MovieSpec plan = cubicMovie(makeFaceImages(16), 1);
    // The claims go into slots of 512, within twice of which a tile image is decoded, so that
    // only the share of the limit decides.
    const int slot = 512;
    plan.tracks[1].sampleSize = QSize(slot, slot);
    const QSize claimed(claimedSide, claimedSide);
    for (QByteArray& tile : plan.tracks[1].samples) {
        tile = svg ? svgClaiming(claimed) : withClaimedJpegSize(tile, claimed);
        QVERIFY(!tile.isEmpty());
    }
    const QString path = write(buildMovie(plan), QStringLiteral("claimed-tiles.mov"));
    const int previousLimit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(limitMb);
    const auto restore = qScopeGuard([&] { QImageReader::setAllocationLimit(previousLimit); });

    hl::QtvrFaceCache cache;
    QCOMPARE(cache.open(path), QtvrResult::Ok);
    std::array<QImage, 6> results;
    runTogether(6, [&](int i) { results[i] = cache.face(i); });
    for (int f = 0; f < 6; ++f) {
        QCOMPARE(results[f].isNull(), !decoded);
        if (decoded)
            QCOMPARE(results[f].size(), QSize(slot, slot));
    }
}

void TestQtvrFaces::greyscaleAndOffSizeTiles()
{
    const std::array<QImage, 6> faces = makeFaceImages(64);
    MovieSpec plan = cubicMovie(faces, 2);
    plan.tracks[1].samples = encodeFaceTiles(faces, 2, 90, true);
    hl::QtvrFaceCache grey;
    QCOMPARE(grey.open(write(buildMovie(plan), QStringLiteral("grey.mov"))), QtvrResult::Ok);
    const QImage face = grey.face(1);
    QCOMPARE(face.format(), QImage::Format_RGB32);
    const QColor c = face.pixelColor(48, 16);
    QCOMPARE(c.red(), c.green());
    QCOMPARE(c.green(), c.blue());
    QImage swatch(1, 1, QImage::Format_RGB32);
    swatch.fill(faceQuadrantColor(1, 1));
    const int expectedGrey = qRed(swatch.convertToFormat(QImage::Format_Grayscale8).pixel(0, 0));
    QVERIFY2(std::abs(c.red() - expectedGrey) < 6, qPrintable(QString::number(c.red())));

    // Tile images of 30 x 30 in a movie whose tiles are 32 x 32 are scaled up to fit.
    plan.tracks[1].samples = encodeFaceTiles(faces, 2, 90, false, QSize(30, 30));
    hl::QtvrFaceCache scaled;
    QCOMPARE(scaled.open(write(buildMovie(plan), QStringLiteral("scaled.mov"))), QtvrResult::Ok);
    const QImage up = scaled.face(4);
    QCOMPARE(up.size(), QSize(64, 64));
    const QPoint corners[4] = { { 2, 2 }, { 61, 2 }, { 2, 61 }, { 61, 61 } };
    for (int q = 0; q < 4; ++q)
        QVERIFY(near(up.pixelColor(corners[q]), faceQuadrantColor(4, q)));
}

void TestQtvrFaces::tileImagesBoundedByTheirSlot_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QSize>("encoded");
    QTest::addColumn<QSize>("claimed");
    QTest::addColumn<bool>("decoded");

    // Tiles of 16 x 16; "encoded" is the honest size of each tile image, "claimed" a size forged
    // into a JPEG's header.
    QTest::newRow("twice the slot") << "jpeg" << QSize(32, 32) << QSize() << true;
    QTest::newRow("twice as wide, half as tall") << "jpeg" << QSize(32, 8) << QSize() << true;
    QTest::newRow("one column more than twice") << "jpeg" << QSize(33, 16) << QSize() << false;
    QTest::newRow("one row more than twice") << "jpeg" << QSize(16, 33) << QSize() << false;
    QTest::newRow("claiming twice the slot") << "jpeg" << QSize(16, 16) << QSize(32, 32) << true;
    QTest::newRow("claiming 4000 x 4000") << "jpeg" << QSize(16, 16) << QSize(4000, 4000) << false;
    // Only a JPEG's header gives the size its decoder honours: another container can claim one
    // size, or none, and hold another, which the image reader still decodes whole.
    QTest::newRow("ICO claiming the slot around a larger PNG")
        << "ico" << QSize(600, 600) << QSize() << false;
    QTest::newRow("ICO claiming the slot around a PNG of the slot")
        << "ico" << QSize(16, 16) << QSize() << false;
    QTest::newRow("ICNS around a PNG") << "icns" << QSize(600, 600) << QSize() << false;
    QTest::newRow("PNG within twice its slot") << "png" << QSize(16, 16) << QSize() << false;
}

// A tile image is decoded and scaled to its slot, so its size bounds the work of a face: one a
// little off is scaled to fit, one many times the slot is refused before it is decoded. Only a
// JPEG, the codec the track must name, is decoded at all.
void TestQtvrFaces::tileImagesBoundedByTheirSlot()
{
    QFETCH(QString, kind);
    QFETCH(QSize, encoded);
    QFETCH(QSize, claimed);
    QFETCH(bool, decoded);

    const std::array<QImage, 6> faces = makeFaceImages(32);
    MovieSpec plan = cubicMovie(faces, 2);
    if (kind == QLatin1String("jpeg")) {
        plan.tracks[1].samples = encodeFaceTiles(faces, 2, 90, false, encoded);
        if (claimed.isValid()) {
            for (QByteArray& tile : plan.tracks[1].samples)
                tile = withClaimedJpegSize(tile, claimed);
        }
    } else {
        // One colour: a large picture costs a few hundred bytes.
        QImage picture(encoded, QImage::Format_RGB32);
        picture.fill(QColor(20, 200, 40));
        const QByteArray png = encodedImage(picture, "PNG");
        QVERIFY(!png.isEmpty());
        QByteArray tile = png;
        if (kind == QLatin1String("ico"))
            tile = icoAround(png, QSize(16, 16));
        else if (kind == QLatin1String("icns"))
            tile = icnsAround(png);
        // The fixture must be what it claims to be: the image reader takes it and decodes the
        // hidden picture whole.
        QBuffer buffer(&tile);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QImageReader reader(&buffer, QByteArray());
        reader.setDecideFormatFromContent(true);
        QCOMPARE(QString::fromLatin1(reader.format()), kind);
        QCOMPARE(reader.read().size(), encoded);
        for (QByteArray& sample : plan.tracks[1].samples)
            sample = tile;
    }
    hl::QtvrFaceCache cache;
    QCOMPARE(cache.open(write(buildMovie(plan), QStringLiteral("slot.mov"))), QtvrResult::Ok);
    for (int f = 0; f < 6; ++f) {
        const QImage face = cache.face(f);
        QCOMPARE(face.isNull(), !decoded);
        if (!decoded || claimed.isValid())
            continue;
        QCOMPARE(face.size(), QSize(32, 32));
        const QPoint centres[4] = { { 8, 8 }, { 24, 8 }, { 8, 24 }, { 24, 24 } };
        for (int q = 0; q < 4; ++q)
            QVERIFY(near(face.pixelColor(centres[q]), faceQuadrantColor(f, q)));
    }
}

// A face of 408 x 408 one-pixel tile images, all the one sample: each is decoded honestly, and
// the whole face takes seconds. Abandoned, the decode stops within a tile image.
void TestQtvrFaces::abandonStopsTheFaceDecode()
{
    constexpr int kSide = 408;
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(Qt::red);
    const QByteArray jpeg = encodedImage(pixel, "JPEG");
    QVERIFY(!jpeg.isEmpty());
    const QString path
        = write(buildMovie(oneTileImageMovie(jpeg, kSide)), QStringLiteral("many-tiles.mov"));
    hl::QtvrFaceCache cache;
    QCOMPARE(cache.open(path), QtvrResult::Ok);
    QCOMPARE(cache.pano().tilesPerSide, kSide);

    std::array<QImage, 6> results;
    std::atomic<int> returned { 0 };
    QElapsedTimer timer;
    timer.start();
    std::vector<std::unique_ptr<QThread>> threads;
    for (int f = 0; f < 6; ++f) {
        threads.emplace_back(QThread::create([&, f] {
            results[f] = cache.face(f);
            ++returned;
        }));
        threads.back()->start();
    }
    QThread::msleep(300);
    QCOMPARE(returned.load(), 0);
    const qint64 abandonedAt = timer.elapsed();
    cache.abandon();
    for (auto& thread : threads)
        QVERIFY(thread->wait(10000));
    const qint64 stoppedAfter = timer.elapsed() - abandonedAt;
    qInfo("six faces of %d x %d tile images stopped %lld ms after the abandon", kSide, kSide,
        stoppedAfter);
    QVERIFY2(stoppedAfter < 1000, qPrintable(QString::number(stoppedAfter)));
    for (const QImage& face : results)
        QVERIFY(face.isNull());
    // Once abandoned, no face begins to decode.
    timer.restart();
    QVERIFY(cache.face(2).isNull());
    QVERIFY(timer.elapsed() < 100);
}

// Equirectangular image -> cube faces -> movie -> tiles, compared with the source.
void TestQtvrFaces::roundTrip()
{
    const QSize size(512, 256);
    const QImage source = makeEquirectImage(size.width(), size.height());
    const std::array<QImage, 6> faces = facesFromEquirect(source, 128);
    MovieSpec plan = cubicMovie(faces, 2);
    plan.tracks[1].samples = encodeFaceTiles(faces, 2, 95);
    hl::QtvrFaceCache cache;
    QCOMPARE(cache.open(write(buildMovie(plan), QStringLiteral("roundtrip.mov"))), QtvrResult::Ok);
    QCOMPARE(hl::qtvrEquirectSize(cache.pano()), size);

    const QImage rebuilt = assemble([&](int f) { return cache.face(f); }, size, 200);
    const double good = psnr(rebuilt, source);
    QVERIFY2(good > 40.0, qPrintable(QString::number(good)));

    // The same faces with right and left swapped, or the top face upside down, miss by far.
    const auto swap = [&](int f) { return cache.face(f == 1 ? 3 : (f == 3 ? 1 : f)); };
    const double swapped = psnr(assemble(swap, size, 200), source);
    const auto flip
        = [&](int f) { return f == 4 ? cache.face(4).mirrored(false, true) : cache.face(f); };
    const double flipped = psnr(assemble(flip, size, 200), source);
    qInfo("PSNR %.1f dB; right and left swapped %.1f dB; top face flipped %.1f dB", good, swapped,
        flipped);
    QVERIFY(swapped < 25.0);
    QVERIFY(flipped < 30.0);
}

QTEST_GUILESS_MAIN(TestQtvrFaces)
#include "test_qtvr_faces.moc"
