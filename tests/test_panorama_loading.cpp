// The panorama widget's loading lifecycle on real files, a real tile loader and real OpenGL:
// signals, the start hint and spinner, files that cannot be sized, failed and abandoned loads,
// the camera reset and the smallest field of view.

#include "test_panorama_tester.h"
#include "tests/support/face_images.h"
#include "tests/support/qtvr_writer.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>
#include <memory>

using hl::PanoramaWidget;
using hl::PanoramaWidgetTester;

namespace {

// Bitwise CRC-32 as PNG chunks need it: the register starts with all bits set, takes each byte at
// its low end and is inverted at the end. For empty data the two inversions cancel and the result
// is 0.
quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xffffffffu;
    for (char c : data) {
        // The cast to quint8 matters where char is signed: a byte such as 0x89 would otherwise be
        // sign-extended and disturb the upper 24 bits too.
        crc ^= quint8(c);
        // One step per bit. 0u - (crc & 1u) is all ones if the low bit is set and zero if not, so
        // the polynomial is mixed in exactly when a one is shifted out, without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Builds one PNG chunk: big-endian length, four-letter type, data, checksum. The type must have at
// least four characters, since exactly four are read from it.
QByteArray pngChunk(const char* type, const QByteArray& data)
{
    const QByteArray body = QByteArray(type, 4) + data;
    // The length counts the data alone, while the checksum covers type and data. With either one
    // wrong a reader could refuse the chunk, and the forged header would never be believed.
    return hl::test::be32(quint32(data.size())) + body + hl::test::be32(crc32(body));
}

// A PNG whose header claims any size; its pixel data is garbage, so only the header reads.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    // The PNG header holds width before height, both as 32-bit big-endian numbers, so the claim
    // can go far beyond what a JPEG's 16-bit fields hold.
    QByteArray header = hl::test::be32(width) + hl::test::be32(height);
    // The rest of the header: 8 bits a channel, RGBA, then the standard compression and filter
    // methods and no interlacing. The claimed image therefore counts 4 bytes a pixel.
    header.append(char(8)).append(char(6)).append(char(0)).append(char(0)).append(char(0));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header)
        + pngChunk("IDAT", QByteArray("garbage")) + pngChunk("IEND", QByteArray());
}

// A small JPEG written by Qt whose frame header then claims another size: its scan data covers
// only a few pixels, so only the header reads truthfully.
QByteArray jpegClaiming(quint16 width, quint16 height)
{
    // Any small image will do, as its true size is overwritten below. Letting Qt write it gives
    // valid tables and segments around the forged header.
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QByteArray bytes = hl::test::encodedImage(image, "JPEG");
    // Walk the segments after the start marker to the baseline frame header.
    for (qsizetype at = 2; at + 9 <= bytes.size() && quint8(bytes[at]) == 0xff;) {
        // The length follows the two marker bytes. It counts its own two bytes but not the marker,
        // hence the step of 2 + length to the next segment.
        const quint16 length = qFromBigEndian<quint16>(bytes.constData() + at + 2);
        if (quint8(bytes[at + 1]) == 0xc0) {
            // A frame header has marker, length and a precision byte before the size, and height
            // comes before width, the reverse of PNG.
            qToBigEndian(height, bytes.data() + at + 5);
            qToBigEndian(width, bytes.data() + at + 7);
            return bytes;
        }
        at += 2 + length;
    }
    // No baseline frame header was found. The empty result marks the failure;
    // imageMemoryLimitOnOpening() checks for it before it writes the file.
    return QByteArray();
}

// Six square images for hl::test::cubicMovie(). The side sets the movie's panorama size: it is 4
// sides wide and 2 high, so 64 gives 256 x 128.
std::array<QImage, 6> faces(int side = 64)
{
    return hl::test::makeFaceImages(side);
}

} // namespace

// Qt Test runs the private slots. A slot ending in _data supplies the rows for the slot of the
// same name, and init() and cleanup() run around each row, so no row sees the widget of another.
class TestPanoramaLoading : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void signalsAndStatesOfALoad();
    void unsizableFileChangesNothing_data();
    void unsizableFileChangesNothing();
    void forgedSizesFailAtOnce_data();
    void forgedSizesFailAtOnce();
    void largestGridIsLoaded();
    void imageMemoryLimitOnOpening_data();
    void imageMemoryLimitOnOpening();
    void probeAcceptsTheClaim_data();
    void probeAcceptsTheClaim();
    void rejectedMovieOpensAsImage();
    void everyTileFailing_data();
    void everyTileFailing();
    void someTilesFailing();
    void movieWithFailedFaces_data();
    void movieWithFailedFaces();
    void deliveriesBeforeThePaint();
    void clearDuringLoad();
    void destroyDuringLoad();
    void openedBeforeInitializeGL();
    void tileSideFollowsTextureLimit_data();
    void tileSideFollowsTextureLimit();
    void cameraResetOnOpening();
    void smallestFieldOfView_data();
    void smallestFieldOfView();
    void spinnerAndHintPlacement();
    void clicksPassThroughSpinnerAndHint();

private:
    // Writes bytes under the given name in the test's directory and returns the full path, or an
    // empty string if writing failed, which callers can check with QVERIFY.
    QString write(const QString& name, const QByteArray& bytes);

    QTemporaryDir m_dir;
    // A 512 x 256 picture: one tile at the usual tile side of 2048, two tiles once a test lowers
    // the texture limit to 256.
    QString m_smallPath;
    // A 1024 x 512 picture: 4 x 2 = 8 tiles at a texture limit of 256, but a single tile at 2048.
    QString m_tiledPath;
    // The image reader's limit in megabytes as init() found it. It applies to the whole process,
    // so cleanup() has to put it back after tests that change it.
    int m_allocationLimit = 0;
    // Created by init() but not shown. A test that needs OpenGL calls showAndInitialize() itself;
    // the others use the widget without a context on purpose.
    std::unique_ptr<PanoramaWidget> m_widget;
};

QString TestPanoramaLoading::write(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir.filePath(name);
    return hl::test::writeFile(path, bytes) ? path : QString();
}

// Writes the two pictures that many tests share. A failed check here makes Qt Test skip the test
// functions, so they can rely on both paths.
void TestPanoramaLoading::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_smallPath = hl::test::writeEquirectPng(m_dir.path(), "small.png", 512, 256);
    m_tiledPath = hl::test::writeEquirectPng(m_dir.path(), "tiled.png", 1024, 512);
    QVERIFY(!m_smallPath.isEmpty());
    QVERIFY(!m_tiledPath.isEmpty());
}

void TestPanoramaLoading::init()
{
    m_allocationLimit = QImageReader::allocationLimit();
    m_widget = std::make_unique<PanoramaWidget>();
    m_widget->setSettings(hl::test::steadySettings());
}

// Qt Test calls this after a failed check too, so the saved limit returns even if a test stopped
// halfway.
void TestPanoramaLoading::cleanup()
{
    // destroyDuringLoad() has already emptied the pointer by now; resetting it again does nothing.
    m_widget.reset();
    QImageReader::setAllocationLimit(m_allocationLimit);
}

void TestPanoramaLoading::signalsAndStatesOfALoad()
{
    QVERIFY(hl::test::showAndInitialize(*m_widget, QSize(640, 360)));
    PanoramaWidgetTester tester(*m_widget);
    // Lowered before opening, because openPanorama() cuts the picture into tiles by this limit. At
    // 256 the load has several tiles, and so several progress steps to check.
    tester.maxTextureSize() = 256;
    QVERIFY(!m_widget->hasPanorama());
    QVERIFY(tester.startHint()->isVisible());
    QVERIFY(!tester.spinner()->isVisible());

    QSignalSpy started(m_widget.get(), &PanoramaWidget::loadStarted);
    QSignalSpy progress(m_widget.get(), &PanoramaWidget::loadProgress);
    QSignalSpy finished(m_widget.get(), &PanoramaWidget::loadFinished);
    QSignalSpy failed(m_widget.get(), &PanoramaWidget::loadFailed);
    m_widget->openPanorama(m_tiledPath, true);

    // No event loop has run since the call, so these checks prove that the start signal, the path,
    // the spinner and the tile grid are all in place when openPanorama() returns.
    QCOMPARE(started.count(), 1);
    QCOMPARE(started.at(0).at(0).toString(), m_tiledPath);
    QVERIFY(m_widget->hasPanorama());
    QCOMPARE(m_widget->currentPath(), m_tiledPath);
    QVERIFY(tester.spinner()->isVisible());
    QVERIFY(!tester.startHint()->isVisible());
    QCOMPARE(tester.tiles().size(), 8);
    QCOMPARE(tester.mesh().patches.size(), 8);

    // The finish arrives through the event loop, after the tiles have been decoded and uploaded,
    // so it has to be waited for.
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toString(), m_tiledPath);
    QCOMPARE(progress.count(), 8);
    for (int i = 0; i < progress.count(); ++i) {
        // The first argument is the number of tiles received so far and the second the total, so
        // the eight signals read 1 of 8 up to 8 of 8 without gap or repeat.
        QCOMPARE(progress.at(i).at(0).toInt(), i + 1);
        QCOMPARE(progress.at(i).at(1).toInt(), 8);
    }
    QCOMPARE(tester.tilesUploaded(), 8);
    QVERIFY(!tester.spinner()->isVisible());
    QVERIFY(!tester.startHint()->isVisible());

    // Exactly one end: later frames report nothing more.
    m_widget->update();
    // Gives the requested repaint time to run; a second finish or a late failure would be counted
    // by the spies.
    QTest::qWait(100);
    QCOMPARE(finished.count(), 1);
    QVERIFY(failed.isEmpty());
    QCOMPARE(started.count(), 1);
}

void TestPanoramaLoading::unsizableFileChangesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    // The placeholder takes the bare file name, whereas the failure signal's first argument
    // carries the full path.
    const QString notAnImage("The file \"%1\" could not be read as an image.");
    QTest::newRow("not an image") << "notes.png" << QByteArray("just some text")
                                  << notAnImage.arg("notes.png");
    QTest::newRow("empty") << "empty.jpg" << QByteArray() << notAnImage.arg("empty.jpg");
    // An empty name tells the test to write no file and to open the path missing.tif, which does
    // not exist.
    QTest::newRow("missing") << "" << QByteArray() << notAnImage.arg("missing.tif");
    // The movie suffix alone does not earn a movie message: if neither the movie reader nor the
    // image reader can use the bytes, the text is the one for images.
    QTest::newRow("movie, not readable")
        << "junk.mov" << QByteArray(300, 'x') << notAnImage.arg("junk.mov");
    // A vector document is no equirectangular picture, and sizing one parses all of it.
    const QByteArray svg = hl::test::svgClaiming(QSize(400, 200));
    // Four forms of the same document: plain, compressed, and under a PNG and a movie suffix. The
    // last two show that the refusal goes by the content and not by the name.
    QTest::newRow("SVG") << "vector.svg" << svg << notAnImage.arg("vector.svg");
    QTest::newRow("SVGZ") << "vector.svgz" << hl::test::gzipped(svg)
                          << notAnImage.arg("vector.svgz");
    QTest::newRow("SVG named as PNG") << "vector.png" << svg << notAnImage.arg("vector.png");
    QTest::newRow("SVG named as movie") << "vector.mov" << svg << notAnImage.arg("vector.mov");

    // The remaining rows start from a valid movie and change one thing each, so every message can
    // be traced to a single cause. Here one of the six face images is gone.
    hl::test::MovieSpec damaged = hl::test::cubicMovie(faces(), 1);
    damaged.tracks[1].samples.removeLast();
    QTest::newRow("movie, damaged")
        << "damaged.mov" << hl::test::buildMovie(damaged)
        << QString("The QuickTime VR data in \"damaged.mov\" is damaged or incomplete.");

    hl::test::PanoSampleOptions cylinder;
    cylinder.panoType = "cyli";
    QTest::newRow("movie, cylindrical")
        << "cylinder.qtvr" << hl::test::buildMovie(hl::test::cubicMovie(faces(), 1, cylinder))
        << QString("Cylindrical QuickTime VR panoramas are not supported.");

    hl::test::MovieSpec object = hl::test::cubicMovie(faces(), 1);
    // Track 0 carries the handler that tells panorama from object movie; track 1, used in the rows
    // around this one, holds the face images.
    object.tracks[0].handler = "obji";
    QTest::newRow("movie, object") << "object.mov" << hl::test::buildMovie(object)
                                   << QString("QuickTime VR object movies are not supported.");

    hl::test::MovieSpec codec = hl::test::cubicMovie(faces(), 1);
    codec.tracks[1].codec = "png ";
    QTest::newRow("movie, other codec")
        << "codec.qt" << hl::test::buildMovie(codec)
        << QString("This QuickTime VR panorama uses an image format that is not supported.");

    hl::test::MovieSpec compressed = hl::test::cubicMovie(faces(), 1);
    compressed.compression = hl::test::HeaderCompression::OtherMethod;
    // The upper-case suffix is deliberate: the file must still be told apart as a movie and get
    // the movie's own message.
    QTest::newRow("movie, other compression")
        << "packed.MOV" << hl::test::buildMovie(compressed)
        << QString("This QuickTime VR file uses an unsupported compressed header.");
}

// A file that cannot be sized is refused before anything of the shown panorama changes.
void TestPanoramaLoading::unsizableFileChangesNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString path = name.isEmpty() ? m_dir.filePath("missing.tif") : write(name, bytes);
    QVERIFY(!path.isEmpty());

    QVERIFY(hl::test::showAndInitialize(*m_widget, QSize(640, 360)));
    // Waits for the first panorama to finish, so that there is a complete state, texture included,
    // that the refused file could damage.
    QVERIFY(hl::test::openAndWait(*m_widget, m_smallPath));
    PanoramaWidgetTester tester(*m_widget);
    // Values picked by the test instead of the defaults, so that a camera reset by the refused
    // file would show in the checks below.
    tester.camera().setYaw(33);
    tester.camera().setFov(70);
    // The texture's name is kept for comparison: if the tile were dropped and uploaded again, the
    // picture might look the same but the tile's state would have been rebuilt.
    const GLuint texture = tester.tiles().at(0).texture;

    QSignalSpy started(m_widget.get(), &PanoramaWidget::loadStarted);
    QSignalSpy failed(m_widget.get(), &PanoramaWidget::loadFailed);
    m_widget->openPanorama(path, true);

    // Checked without waiting: the refusal is reported inside openPanorama(), and no start signal
    // goes before it.
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), path);
    QCOMPARE(failed.at(0).at(1).toString(), message);
    QVERIFY(started.isEmpty());
    QVERIFY(m_widget->hasPanorama());
    QCOMPARE(m_widget->currentPath(), m_smallPath);
    QCOMPARE(m_widget->viewState().yaw, 33.0);
    QCOMPARE(m_widget->viewState().fov, 70.0);
    QCOMPARE(tester.tiles().size(), 1);
    QCOMPARE(tester.tiles().at(0).texture, texture);
    QVERIFY(!tester.spinner()->isVisible());
    // Lets the event loop run, to catch a second report of the same failure.
    QTest::qWait(50);
    QCOMPARE(failed.count(), 1);
}

void TestPanoramaLoading::forgedSizesFailAtOnce_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    // The placeholder stays in the messages here; the test fills in the file name just before it
    // compares.
    const QString notAnImage = QStringLiteral("The file \"%1\" could not be read as an image.");
    QTest::newRow("PNG claiming 2e9 x 1e9")
        << "giant.png" << pngClaiming(2000000000u, 1000000000u) << notAnImage;
    // Within what the PNG reader accepts, yet about 120,000 tiles of 2048.
    QTest::newRow("PNG claiming 1e6 x 5e5")
        << "huge.png" << pngClaiming(1000000u, 500000u) << notAnImage;
    // 256 x 257 tiles of 2048: one row more than the largest grid that is loaded.
    QTest::newRow("PNG one tile row over")
        << "over.png" << pngClaiming(524288u, 524289u) << notAnImage;

    // Faces far beyond the image allocation limit: the movie is intact, its panorama too large,
    // however many tiles its claim would take.
    hl::test::MovieSpec movie = hl::test::cubicMovie(faces(), 3);
    // Only the size in the track's description is forged; the samples remain small images. With 3
    // x 3 tiles a face claims 196605 pixels a side, so the panorama is 786420 wide and 393210
    // high.
    movie.tracks[1].sampleSize = QSize(65535, 65535);
    QTest::newRow("movie tiles claiming 65535 x 65535")
        << "forged.mov" << hl::test::buildMovie(movie)
        << QStringLiteral("The panorama \"%1\" is too large to show: 786420 × 393210 pixels.");
    movie = hl::test::cubicMovie(faces(), 1);
    // One tile a face makes 4 x 16384 = 65536 by 2 x 16384 = 32768 pixels. That is only 32 x 16
    // tiles of 2048, so the grid would be allowed; the 8 GiB of pixels are what is refused.
    movie.tracks[1].sampleSize = QSize(16384, 16384);
    QTest::newRow("movie tiles claiming 16384 x 16384")
        << "claim.mov" << hl::test::buildMovie(movie)
        << QStringLiteral("The panorama \"%1\" is too large to show: 65536 × 32768 pixels.");
    // The panorama's size follows the face's width, here 4 x 65535 by 2 x 65535, so a face one
    // pixel high cannot make the claim look small.
    movie.tracks[1].sampleSize = QSize(65535, 1);
    QTest::newRow("movie of flat faces claiming 65535 x 1")
        << "flat.mov" << hl::test::buildMovie(movie)
        << QStringLiteral("The panorama \"%1\" is too large to show: 262140 × 131070 pixels.");
}

void TestPanoramaLoading::forgedSizesFailAtOnce()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString path = write(name, bytes);
    QVERIFY(!path.isEmpty());
    QVERIFY(hl::test::showAndInitialize(*m_widget, QSize(640, 360)));

    QSignalSpy started(m_widget.get(), &PanoramaWidget::loadStarted);
    QSignalSpy failed(m_widget.get(), &PanoramaWidget::loadFailed);
    m_widget->openPanorama(path, true);
    // The count is already 1 on return, so the refusal came before any tile was decoded.
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(1).toString(), message.arg(name));
    QVERIFY(started.isEmpty());
    QVERIFY(!m_widget->hasPanorama());
    PanoramaWidgetTester tester(*m_widget);
    // Neither tile slots nor mesh patches may be left behind, since each would otherwise be
    // allocated for a picture that never opens.
    QVERIFY(tester.tiles().isEmpty());
    QVERIFY(tester.mesh().patches.isEmpty());

    // The widget stays usable.
    QVERIFY(hl::test::openAndWait(*m_widget, m_smallPath));
}

// 256 x 256 tiles of 2048 is the largest grid that is still loaded.
void TestPanoramaLoading::largestGridIsLoaded()
{
    // Any image memory limit would refuse this claim first.
    QImageReader::setAllocationLimit(0);
    // 524288 x 524288 pixels at 4 bytes would take 1 TiB, while the grid is 256 x 256 = 65536
    // tiles. The file itself is tiny, and no pixel memory is needed to build the grid.
    const QString path = write("largest.png", pngClaiming(524288u, 524288u));
    QSignalSpy started(m_widget.get(), &PanoramaWidget::loadStarted);
    QSignalSpy failed(m_widget.get(), &PanoramaWidget::loadFailed);
    m_widget->openPanorama(path, true);
    PanoramaWidgetTester tester(*m_widget);
    // The pixel data cannot be decoded, so the load is stopped before the event loop runs; the
    // test is about the grid alone.
    tester.loader()->cancel();
    QCOMPARE(started.count(), 1);
    QVERIFY(failed.isEmpty());
    QCOMPARE(tester.tiles().size(), 65536);
    QCOMPARE(tester.mesh().patches.size(), 65536);
    m_widget->clearPanorama();
}

void TestPanoramaLoading::imageMemoryLimitOnOpening_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("limitMb");
    // An empty refusal means that the file must open and decode completely under the row's limit.
    QTest::addColumn<QString>("refusal");

    // 65000 x 32500 x 4 bytes is about 7.9 GiB, yet only 32 x 16 tiles of 2048.
    QTest::newRow("forged JPEG over the default limit")
        << "giant.jpg" << jpegClaiming(65000, 32500) << 4096
        << QString("The panorama \"giant.jpg\" is too large to show: 65000 × 32500 pixels.");

    // 512 x 512 x 4 bytes is exactly 1 MiB.
    const QByteArray atLimit = hl::test::encodedImage(hl::test::makeEquirectImage(512, 512), "PNG");
    QTest::newRow("image at the limit") << "at.png" << atLimit << 1 << QString();
    // One more row of 512 pixels adds 2048 bytes to the 1,048,576 of the limit, so this is the
    // smallest excess possible at this width.
    const QByteArray overLimit
        = hl::test::encodedImage(hl::test::makeEquirectImage(512, 513), "PNG");
    QTest::newRow("image one row over the limit")
        << "over.png" << overLimit << 1
        << QString("The panorama \"over.png\" is too large to show: 512 × 513 pixels.");

    // Sixteen bits a channel decode at 8 bytes a pixel: 512 x 512 of them are 2 MiB.
    const QImage deep
        = hl::test::makeEquirectImage(512, 512).convertToFormat(QImage::Format_RGBA64);
    // Both formats keep 16 bits a channel, so each is tried at 1 MiB, where counting 4 bytes a
    // pixel would wrongly let it in, and at 2 MiB, which it fills exactly.
    for (const char* format : { "PNG", "TIFF" }) {
        const QString name = QStringLiteral("deep.%1").arg(QString::fromLatin1(format).toLower());
        const QByteArray bytes = hl::test::encodedImage(deep, format);
        QTest::newRow(qPrintable(QStringLiteral("16-bit %1 over the limit").arg(format)))
            << name << bytes << 1
            << QStringLiteral("The panorama \"%1\" is too large to show: 512 × 512 pixels.")
                   .arg(name);
        QTest::newRow(qPrintable(QStringLiteral("16-bit %1 at the limit").arg(format)))
            << name << bytes << 2 << QString();
    }

    // A movie counts at the size its faces are resampled into: faces of 182 are well inside the
    // limit, their 728 x 364 panorama is not.
    QTest::newRow("movie inside the limit")
        << "inside.mov" << hl::test::buildMovie(hl::test::cubicMovie(faces(181), 1)) << 1
        << QString();
    QTest::newRow("movie over the limit")
        << "outside.mov" << hl::test::buildMovie(hl::test::cubicMovie(faces(182), 1)) << 1
        << QString("The panorama \"outside.mov\" is too large to show: 728 × 364 pixels.");
    // Six faces of 210 no longer fit 1 MiB either; the movie is still intact, only too large.
    QTest::newRow("movie whose faces are over the limit")
        << "faces.mov" << hl::test::buildMovie(hl::test::cubicMovie(faces(210), 1)) << 1
        << QString("The panorama \"faces.mov\" is too large to show: 840 × 420 pixels.");
    QTest::newRow("movie of 1024-pixel faces, 16 MiB")
        << "m.mov" << hl::test::buildMovie(hl::test::cubicMovie(faces(1024), 1)) << 16
        << QString("The panorama \"m.mov\" is too large to show: 4096 × 2048 pixels.");
    // Faces twice as tall as wide: the 40000 x 20000 panorama fits 4 GiB, its six faces do not.
    hl::test::MovieSpec tall = hl::test::cubicMovie(faces(16), 1);
    // The panorama takes 40000 x 20000 x 4 bytes, about 3.0 GiB, but six faces of 10000 x 20000
    // take about 4.5 GiB. Both have to be weighed against the limit.
    tall.tracks[1].sampleSize = QSize(10000, 20000);
    QTest::newRow("movie of tall faces, default limit")
        << "tall.mov" << hl::test::buildMovie(tall) << 4096
        << QString("The panorama \"tall.mov\" is too large to show: 40000 × 20000 pixels.");
}

// A panorama whose pixels would not fit the image memory limit is refused before anything of
// the panorama on screen, or of its running load, changes; one that fits opens and decodes.
void TestPanoramaLoading::imageMemoryLimitOnOpening()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, limitMb);
    QFETCH(QString, refusal);
    // Catches an encoder or a forging helper that produced nothing, before an empty file could
    // fail for the wrong reason.
    QVERIFY(!bytes.isEmpty());
    const QString path = write(name, bytes);
    QVERIFY(!path.isEmpty());
    // Set only after the row's file was built and written. The first panorama, 512 x 256 x 4 bytes
    // or half a MiB, fits even the smallest limit used here.
    QImageReader::setAllocationLimit(limitMb);

    QVERIFY(hl::test::showAndInitialize(*m_widget, QSize(640, 360)));
    PanoramaWidgetTester tester(*m_widget);
    tester.maxTextureSize() = 256;
    QSignalSpy started(m_widget.get(), &PanoramaWidget::loadStarted);
    QSignalSpy finished(m_widget.get(), &PanoramaWidget::loadFinished);
    QSignalSpy failed(m_widget.get(), &PanoramaWidget::loadFailed);
    // Deliberately not waited for: with no event loop in between, this load is still under way
    // when the next file is opened over it.
    m_widget->openPanorama(m_smallPath, true);
    tester.camera().setYaw(33);
    tester.camera().setFov(70);

    m_widget->openPanorama(path, true);
    if (refusal.isEmpty()) {
        // Both openings started but a single finish is expected, for the second path: the replaced
        // load must end without any signal.
        QCOMPARE(started.count(), 2);
        QCOMPARE(m_widget->currentPath(), path);
        // Big rows need longer than the usual wait, as the whole picture is decoded and then
        // uploaded tile by tile.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
        QCOMPARE(finished.at(0).at(0).toString(), path);
        QVERIFY(failed.isEmpty());
        QCOMPARE(tester.tilesUploaded(), tester.tiles().size());
        return;
    }

    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), path);
    QCOMPARE(failed.at(0).at(1).toString(), refusal);
    // The one start belongs to the first panorama. Its path, its 2 tiles of 256 and the camera set
    // above must all have survived the refusal.
    QCOMPARE(started.count(), 1);
    QCOMPARE(m_widget->currentPath(), m_smallPath);
    QCOMPARE(tester.grid().width, 512);
    QCOMPARE(tester.tiles().size(), 2);
    QCOMPARE(m_widget->viewState().yaw, 33.0);
    QCOMPARE(m_widget->viewState().fov, 70.0);
    // The load under way was not cancelled: it still ends, with all of its tiles.
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toString(), m_smallPath);
    QCOMPARE(tester.tilesUploaded(), 2);
    QCOMPARE(failed.count(), 1);
}

void TestPanoramaLoading::probeAcceptsTheClaim_data()
{
    QTest::addColumn<int>("limitMb");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");

    QTest::newRow("65000 x 32500, no limit") << 0 << 65000 << 32500;
    // 2 GiB of pixels: the largest common panorama size stays within the default limit.
    QTest::newRow("32768 x 16384, default limit") << 4096 << 32768 << 16384;
}

// Forged claims that the limit lets through pass the probe; their grey tiles are not waited for.
void TestPanoramaLoading::probeAcceptsTheClaim()
{
    QFETCH(int, limitMb);
    QFETCH(int, width);
    QFETCH(int, height);
    // The cast to 16 bits loses nothing, since both rows stay below 65536 in each direction.
    const QString path = write("giant.jpg", jpegClaiming(quint16(width), quint16(height)));
    QVERIFY(!path.isEmpty());
    QImageReader::setAllocationLimit(limitMb);
    PanoramaWidgetTester tester(*m_widget);
    QSignalSpy started(m_widget.get(), &PanoramaWidget::loadStarted);
    QSignalSpy failed(m_widget.get(), &PanoramaWidget::loadFailed);
    m_widget->openPanorama(path, true);
    QCOMPARE(started.count(), 1);
    QVERIFY(failed.isEmpty());
    QCOMPARE(tester.grid().width, width);
    QCOMPARE(tester.grid().height, height);
    // The widget is never shown, so no texture limit has been read from OpenGL and the tile side
    // is 2048.
    QCOMPARE(tester.grid().tileSize, 2048);
    // Adding 2047 before dividing rounds up, so a partly filled tile counts: 65000 x 32500 gives
    // 32 x 16 = 512 tiles, and 32768 x 16384 gives 16 x 8 = 128.
    QCOMPARE(tester.tiles().size(), ((width + 2047) / 2048) * ((height + 2047) / 2048));
    m_widget->clearPanorama();
    QVERIFY(tester.tiles().isEmpty());
}

// A movie suffix on a file that the QuickTime VR reader rejects but the image reader sizes.
void TestPanoramaLoading::rejectedMovieOpensAsImage()
{
    // The bytes are a plain PNG. The movie reader's refusal must lead on to the image reader and
    // not end as a failed load.
    const QString path
        = write("image.mov", hl::test::encodedImage(hl::test::makeEquirectImage(512, 256), "PNG"));
    QVERIFY(hl::test::showAndInitialize(*m_widget, QSize(640, 360)));
    QVERIFY(hl::test::openAndWait(*m_widget, path));
    QCOMPARE(m_widget->currentPath(), path);
}

void TestPanoramaLoading::everyTileFailing_data()
{
    QTest::addColumn<bool>("realFile");
    QTest::addColumn<QString>("message");

    // If the loader ends with a text, the widget passes it on; if the text is empty, the widget
    // puts its own in its place.
    QTest::newRow("loader's text") << true << QString("The image could not be decoded.");
    QTest::newRow("no text") << false << QString("The panorama could not be decoded.");
}

// No tile reached the GPU: back to the start hint, the failed file still named.
void TestPanoramaLoading::everyTileFailing()
{
    QFETCH(bool, realFile);
    QFETCH(QString, message);
    QVERIFY(hl::test::showAndInitialize(*m_widget, QSize(640, 360)));
    PanoramaWidgetTester tester(*m_widget);
    QSignalSpy progress(m_widget.get(), &PanoramaWidget::loadProgress);
    QSignalSpy finished(m_widget.get(), &PanoramaWidget::loadFinished);
    QSignalSpy failed(m_widget.get(), &PanoramaWidget::loadFailed);

    QString path = m_smallPath;
    if (realFile) {
        // The header reads, so opening succeeds and the load starts; the garbage pixel data then
        // makes the decoding fail in the real loader.
        path = write("broken.png", pngClaiming(1024, 512));
        m_widget->openPanorama(path, true);
    } else {
        m_widget->openPanorama(path, true);
        // Stops the real loader before any tile arrives, then plays its end by hand with an empty
        // text.
        tester.loader()->cancel();
        tester.finishLoader(QString());
    }
    // Still true, even in the row where the loader's end was already announced: the failure is
    // handled later, from the event loop, which is why the next line waits.
    QVERIFY(m_widget->hasPanorama());
    QTRY_COMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), path);
    QCOMPARE(failed.at(0).at(1).toString(), message);
    QVERIFY(finished.isEmpty());
    // A failed tile is not counted as progress, so a load in which nothing decodes reports no step
    // at all.
    QVERIFY(progress.isEmpty());

    QVERIFY(!m_widget->hasPanorama());
    QCOMPARE(m_widget->currentPath(), path);
    QVERIFY(tester.startHint()->isVisible());
    QVERIFY(!tester.spinner()->isVisible());
    QVERIFY(tester.mesh().patches.isEmpty());
    // The smallest field of view depends on the picture's height; without a picture it must return
    // to its plain value of 30.
    QCOMPARE(tester.camera().minFov, 30.0);
    QCOMPARE(m_widget->cursor().shape(), Qt::ArrowCursor);

    QSignalSpy openRequested(m_widget.get(), &PanoramaWidget::openRequested);
    // Back at the start hint, a click has to ask for a file again and not begin a drag.
    QTest::mouseClick(m_widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QCOMPARE(openRequested.count(), 1);
    QTest::qWait(50);
    QCOMPARE(failed.count(), 1);
}

// Some tiles failed but others arrived: the load finishes and the loader's text stays unshown.
void TestPanoramaLoading::someTilesFailing()
{
    QVERIFY(hl::test::showAndInitialize(*m_widget, QSize(640, 360)));
    PanoramaWidgetTester tester(*m_widget);
    tester.maxTextureSize() = 256;
    m_widget->openPanorama(m_tiledPath, true);
    // With the real loader stopped, the tiles delivered by hand below are the only ones, and
    // exactly 3 of the 8 arrive.
    tester.loader()->cancel();
    QSignalSpy finished(m_widget.get(), &PanoramaWidget::loadFinished);
    QSignalSpy failed(m_widget.get(), &PanoramaWidget::loadFailed);

    const QImage tile = hl::test::makeEquirectImage(256, 256);
    for (int i : { 1, 2, 5 })
        tester.deliverTile(i, tile);
    tester.finishLoader("5 of 8 tiles could not be decoded.");
    // The finish waits for the three uploads. The five empty slots do not hold it up, and the text
    // given to finishLoader() is not raised as a failure.
    QTRY_COMPARE(finished.count(), 1);
    QVERIFY(failed.isEmpty());
    QCOMPARE(tester.tilesUploaded(), 3);
    QVERIFY(m_widget->hasPanorama());
}

void TestPanoramaLoading::movieWithFailedFaces_data()
{
    QTest::addColumn<bool>("firstFaceDecodes");

    QTest::newRow("no face decodes") << false;
    QTest::newRow("only the first face decodes") << true;
}

// An intact movie whose tile images no reader takes is a failed load, told as an image whose
// every tile failed; one face that decodes is enough to show the movie, the others black.
void TestPanoramaLoading::movieWithFailedFaces()
{
    QFETCH(bool, firstFaceDecodes);
    hl::test::MovieSpec plan = hl::test::cubicMovie(faces(64), 2);
    // A reference, so that the loop changes the plan itself before buildMovie() writes it.
    QList<QByteArray>& samples = plan.tracks[1].samples;
    // Two tiles a side make 4 samples a face and 24 in all. Starting at 4 leaves the first face
    // whole; starting at 0 spoils everything.
    for (qsizetype k = firstFaceDecodes ? 4 : 0; k < samples.size(); ++k)
        samples[k] = QByteArray(samples[k].size(), 'x');
    const QString path = write("faces.mov", hl::test::buildMovie(plan));
    QVERIFY(!path.isEmpty());

    QVERIFY(hl::test::showAndInitialize(*m_widget, QSize(640, 360)));
    PanoramaWidgetTester tester(*m_widget);
    QSignalSpy finished(m_widget.get(), &PanoramaWidget::loadFinished);
    QSignalSpy failed(m_widget.get(), &PanoramaWidget::loadFailed);
    m_widget->openPanorama(path, true);
    // Waits for whichever end comes, so that the wrong one fails the checks below at once and not
    // after the full timeout.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count() + failed.count(), 1, 20000);
    if (!firstFaceDecodes) {
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), path);
        QCOMPARE(failed.at(0).at(1).toString(), QString("The image could not be decoded."));
        QVERIFY(!m_widget->hasPanorama());
        QVERIFY(tester.startHint()->isVisible());
        return;
    }
    QCOMPARE(finished.count(), 1);
    QVERIFY(m_widget->hasPanorama());
    // Straight ahead is the first face; behind, a face that failed.
    tester.camera().setFov(60);
    tester.camera().setYaw(0);
    // Pixel (320, 180) is the centre of the 640 x 360 view, and so looks along the yaw just set.
    QColor seen = m_widget->grabFramebuffer().pixelColor(320, 180);
    QVERIFY2(seen != QColor(Qt::black), qPrintable(seen.name()));
    tester.camera().setYaw(180);
    seen = m_widget->grabFramebuffer().pixelColor(320, 180);
    QCOMPARE(seen, QColor(Qt::black));
}

void TestPanoramaLoading::deliveriesBeforeThePaint()
{
    PanoramaWidgetTester tester(*m_widget);
    m_widget->openPanorama(m_tiledPath, true);
    tester.loader()->cancel();
    // The widget is not initialized yet, so the tile side is 2048 and the 1024 x 512 picture is a
    // single tile.
    QCOMPARE(tester.tiles().size(), 1);
    QSignalSpy progress(m_widget.get(), &PanoramaWidget::loadProgress);

    QImage first(4, 4, QImage::Format_RGBA8888);
    first.fill(Qt::red);
    QImage second(4, 4, QImage::Format_RGBA8888);
    second.fill(Qt::green);
    tester.deliverTile(0, first);
    tester.deliverTile(0, second);
    // Images waiting for OpenGL are kept by tile index, so the second delivery for tile 0 replaces
    // the first and the newer, green one is uploaded.
    QCOMPARE(tester.pending().size(), 1);
    QCOMPARE(tester.pending().value(0).pixelColor(0, 0), QColor(Qt::green));
    // Progress counts deliveries and not distinct tiles: two for one tile are reported as 2 of 1.
    QCOMPARE(progress.count(), 2);
    QCOMPARE(progress.at(1).at(0).toInt(), 2);
    QCOMPARE(progress.at(1).at(1).toInt(), 1);

    // Null images and indices outside the slots are dropped without a count.
    tester.deliverTile(0, QImage());
    // The single slot has index 0, so 1 is the first index past the end and -1 the first before
    // it.
    tester.deliverTile(1, first);
    tester.deliverTile(-1, first);
    QCOMPARE(progress.count(), 2);
    QCOMPARE(tester.pending().size(), 1);

    // The loader finished while a tile still waits: the end comes only after its upload.
    QSignalSpy finished(m_widget.get(), &PanoramaWidget::loadFinished);
    tester.finishLoader(QString());
    // Even a direct request to end the load must be turned down while an image is still waiting.
    tester.maybeFinishLoad();
    QVERIFY(finished.isEmpty());
    QVERIFY(!tester.loadDone());
    // The first paint has a context, so the waiting tile can be uploaded and the finish follows.
    QVERIFY(hl::test::showAndInitialize(*m_widget, QSize(320, 200)));
    QTRY_COMPARE(finished.count(), 1);
    QVERIFY(tester.loadDone());
}

void TestPanoramaLoading::clearDuringLoad()
{
    const QString path = hl::test::writeEquirectPng(m_dir.path(), "large.png", 4096, 2048);
    QVERIFY(hl::test::showAndInitialize(*m_widget, QSize(640, 360)));
    PanoramaWidgetTester tester(*m_widget);
    tester.maxTextureSize() = 256;
    QSignalSpy progress(m_widget.get(), &PanoramaWidget::loadProgress);
    QSignalSpy finished(m_widget.get(), &PanoramaWidget::loadFinished);
    QSignalSpy failed(m_widget.get(), &PanoramaWidget::loadFailed);
    m_widget->openPanorama(path, true);
    // 4096 x 2048 in tiles of 256 is 16 x 8 = 128, enough work for the load to be caught in the
    // middle.
    QCOMPARE(tester.tiles().size(), 128);
    QTRY_VERIFY(progress.count() > 0);

    m_widget->clearPanorama();
    // Read after clearing, so any later increase comes from a tile that arrived for the abandoned
    // load. Fewer than 128 proves that the load really was cut short.
    const int received = progress.count();
    QVERIFY(received < 128);
    QVERIFY(!m_widget->hasPanorama());
    QVERIFY(m_widget->currentPath().isEmpty());
    QVERIFY(tester.startHint()->isVisible());
    QVERIFY(!tester.spinner()->isVisible());
    QVERIFY(tester.tiles().isEmpty());
    QVERIFY(tester.pending().isEmpty());
    QCOMPARE(m_widget->cursor().shape(), Qt::ArrowCursor);

    // Long enough for tiles already being decoded to arrive if they were going to; an abandoned
    // load reports neither an end nor a failure.
    QTest::qWait(400);
    QCOMPARE(progress.count(), received);
    QVERIFY(finished.isEmpty());
    QVERIFY(failed.isEmpty());
    QCOMPARE(QColor(m_widget->grabFramebuffer().pixel(320, 180)), QColor(Qt::black));
}

// The loader's workers may still be decoding when the widget goes; nothing reaches it after.
void TestPanoramaLoading::destroyDuringLoad()
{
    const QString path = hl::test::writeEquirectPng(m_dir.path(), "large.png", 4096, 2048);
    QVERIFY(hl::test::showAndInitialize(*m_widget, QSize(640, 360)));
    PanoramaWidgetTester(*m_widget).maxTextureSize() = 256;
    QSignalSpy progress(m_widget.get(), &PanoramaWidget::loadProgress);
    m_widget->openPanorama(path, true);
    // At least one tile has arrived, so the loader is at work when the widget is destroyed.
    QTRY_VERIFY(progress.count() > 0);
    m_widget.reset();
    // Runs the event loop after the widget is gone, so that a late delivery to it would show here.
    QTest::qWait(100);
}

void TestPanoramaLoading::openedBeforeInitializeGL()
{
    PanoramaWidgetTester tester(*m_widget);
    QSignalSpy started(m_widget.get(), &PanoramaWidget::loadStarted);
    QSignalSpy finished(m_widget.get(), &PanoramaWidget::loadFinished);
    m_widget->openPanorama(m_tiledPath, true);
    QCOMPARE(started.count(), 1);
    // The load starts without a context. The tile side is then 2048, as no texture limit is known
    // yet.
    QVERIFY(!tester.glInitialized());
    QCOMPARE(tester.grid().tileSize, 2048);
    // The loader can do all its work before the widget is shown; the decoded image is held back,
    // and so is the finish signal.
    QTRY_VERIFY(tester.loaderFinished());
    QCOMPARE(tester.pending().size(), 1);
    QVERIFY(finished.isEmpty());

    QVERIFY(hl::test::showAndInitialize(*m_widget, QSize(640, 360)));
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(tester.tilesUploaded(), 1);
    const QImage frame = m_widget->grabFramebuffer();
    // The test picture's colours encode directions, so the centre pixel tells where the view
    // looks. It must be straight ahead, along the negative z axis, as if the widget had been shown
    // first.
    QVERIFY(hl::test::angleBetween(
                hl::test::colorDirection(QColor(frame.pixel(320, 180))), QVector3D(0, 0, -1))
        < 1.5);
}

void TestPanoramaLoading::tileSideFollowsTextureLimit_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("tileSide");
    QTest::addColumn<int>("tiles");

    // The tile side is the texture limit kept between 256 and 2048. For 8000 x 4000 this gives 4 x
    // 2 tiles at 2048, 8 x 4 at 1024 and 32 x 16 at 256, the last although the limit says 128.
    QTest::newRow("16384") << 16384 << 2048 << 8;
    QTest::newRow("1024") << 1024 << 1024 << 32;
    QTest::newRow("128") << 128 << 256 << 512;
}

void TestPanoramaLoading::tileSideFollowsTextureLimit()
{
    QFETCH(int, limit);
    QFETCH(int, tileSide);
    QFETCH(int, tiles);
    const QString path = write("claims.png", pngClaiming(8000, 4000));
    PanoramaWidgetTester tester(*m_widget);
    tester.maxTextureSize() = limit;
    QSignalSpy progress(m_widget.get(), &PanoramaWidget::loadProgress);
    m_widget->openPanorama(path, true);
    tester.loader()->cancel();
    QCOMPARE(tester.grid().tileSize, tileSide);
    QCOMPARE(tester.tiles().size(), tiles);
    QCOMPARE(tester.mesh().patches.size(), tiles);
    // The last valid index is accepted, and the total in the progress signal matches the grid.
    tester.deliverTile(tiles - 1, QImage(4, 4, QImage::Format_RGBA8888));
    QCOMPARE(progress.last().at(1).toInt(), tiles);
}

void TestPanoramaLoading::cameraResetOnOpening()
{
    hl::test::PanoSampleOptions options;
    options.defaultPan = 30.0f;
    const QString moviePath
        = write("turned.mov", hl::test::buildMovie(hl::test::cubicMovie(faces(), 1, options)));
    hl::ViewSettings settings = hl::test::steadySettings();
    settings.defaultPitch = 10;
    settings.defaultFov = 75;
    m_widget->setSettings(settings);
    PanoramaWidgetTester tester(*m_widget);

    tester.camera().setYaw(100);
    m_widget->openPanorama(moviePath, true);
    QVERIFY(m_widget->hasPanorama());
    // The movie's pan and the camera's yaw turn in opposite directions, so a pan of 30 becomes 360
    // - 30 = 330. Pitch and field of view come from the settings.
    QCOMPARE(m_widget->viewState().yaw, 330.0);
    QCOMPARE(m_widget->viewState().pitch, 10.0);
    QCOMPARE(m_widget->viewState().fov, 75.0);

    // An image has no initial view of its own: the defaults alone.
    m_widget->openPanorama(m_smallPath, true);
    // The movie's 330 must not linger: opening an image resets the yaw to 0.
    QCOMPARE(m_widget->viewState().yaw, 0.0);
    QCOMPARE(m_widget->viewState().pitch, 10.0);

    // Without a reset the camera keeps its orientation and field of view.
    tester.camera().setYaw(123);
    tester.camera().setFov(100);
    // The second argument asks for the reset; with false, the movie's own pan is ignored as well.
    m_widget->openPanorama(moviePath, false);
    QCOMPARE(m_widget->viewState().yaw, 123.0);
    QCOMPARE(m_widget->viewState().fov, 100.0);
    // The setting outranks the argument: with it off, even an opening that asks for a reset leaves
    // the camera alone.
    settings.resetOrientation = false;
    m_widget->setSettings(settings);
    m_widget->openPanorama(m_smallPath, true);
    QCOMPARE(m_widget->viewState().yaw, 123.0);
    QCOMPARE(m_widget->viewState().fov, 100.0);
}

void TestPanoramaLoading::smallestFieldOfView_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<double>("magnification");
    QTest::addColumn<int>("imageHeight");
    QTest::addColumn<double>("minFov");

    // At 200 % an image pixel, 180 / 4000 degrees, covers 2 screen pixels, which puts the focal
    // length at 2 x 4000 / pi = 2546.5 pixels. The view angle is then 2 x atan(400 / 2546.5) =
    // 17.854 degrees.
    QTest::newRow("800 px, 200 %, 4000") << 800 << 200.0 << 4000 << 17.854;
    // The same sum gives 2 x atan(1000 / 318.3), about 144.7 degrees, which is cut to 130.
    QTest::newRow("2000 px, 100 %, 1000: limited to 130") << 2000 << 100.0 << 1000 << 130.0;
    QTest::newRow("no magnification") << 800 << 0.0 << 4000 << 30.0;
    // Height 0 stands for opening nothing; like a magnification of 0, it leaves the smallest field
    // of view at 30.
    QTest::newRow("no panorama") << 800 << 200.0 << 0 << 30.0;
}

void TestPanoramaLoading::smallestFieldOfView()
{
    QFETCH(int, height);
    QFETCH(double, magnification);
    QFETCH(int, imageHeight);
    QFETCH(double, minFov);
    hl::ViewSettings settings;
    settings.maxMagnification = magnification;
    m_widget->setSettings(settings);
    // The hidden widget takes the new height at once. It is set before opening, so the limit is
    // worked out for this height.
    m_widget->resize(400, height);
    if (imageHeight > 0) {
        m_widget->openPanorama(
            write("claims.png", pngClaiming(imageHeight * 2, imageHeight)), true);
        PanoramaWidgetTester(*m_widget).loader()->cancel();
    }
    QVERIFY(std::abs(m_widget->viewState().minFov - minFov) < 0.001);
    // The field of view must follow when the smallest one rises above it: in the row limited to
    // 130, it cannot stay below 130.
    QVERIFY(m_widget->viewState().fov >= m_widget->viewState().minFov);
}

void TestPanoramaLoading::spinnerAndHintPlacement()
{
    PanoramaWidgetTester tester(*m_widget);
    QVERIFY(hl::test::showAndInitialize(*m_widget, QSize(1000, 600)));
    QCOMPARE(tester.spinner()->size(), QSize(72, 72));
    // Centred: (1000 - 72) / 2 = 464 and (600 - 72) / 2 = 264. The hint covers the whole view
    // instead.
    QCOMPARE(tester.spinner()->pos(), QPoint(464, 264));
    QCOMPARE(tester.startHint()->geometry(), QRect(0, 0, 1000, 600));
    QCOMPARE(tester.startHint()->text(), QString("Click here to open a panorama..."));

    m_widget->resize(60, 300);
    QTRY_COMPARE(m_widget->width(), 60);
    // In a view narrower than the spinner, centring would give (60 - 72) / 2 = -6; the position
    // stops at 0, so the left edge is the one kept in sight. Vertically it is (300 - 72) / 2 =
    // 114.
    QCOMPARE(tester.spinner()->pos(), QPoint(0, 114));
    QCOMPARE(tester.startHint()->geometry(), QRect(0, 0, 60, 300));
}

// The spinner and the hint sit over the view's centre; a click there still reaches the view.
void TestPanoramaLoading::clicksPassThroughSpinnerAndHint()
{
    QVERIFY(hl::test::showAndInitialize(*m_widget, QSize(640, 360)));
    PanoramaWidgetTester tester(*m_widget);
    QSignalSpy open(m_widget.get(), &PanoramaWidget::openRequested);
    // Sent to the window and not to the widget, so Qt looks up which widget lies under the point.
    // An event sent straight to the widget would reach it even if the hint swallowed clicks.
    QTest::mouseClick(m_widget->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(320, 180));
    QCOMPARE(open.count(), 1);

    m_widget->openPanorama(m_smallPath, true);
    // Stopping the loader keeps the load unfinished, so the spinner is still over the centre when
    // the press comes.
    tester.loader()->cancel();
    QVERIFY(tester.spinner()->isVisible());
    QTest::mousePress(m_widget->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(320, 180));
    // With a panorama open, a press starts a drag and no longer asks for a file; the release must
    // end it through the same route.
    QVERIFY(tester.dragging());
    QTest::mouseRelease(m_widget->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(320, 180));
    QVERIFY(!tester.dragging());
}

int main(int argc, char** argv)
{
    return hl::test::runPanoramaTest<TestPanoramaLoading>(argc, argv);
}

#include "test_panorama_loading.moc"
