/*
 * Writes small panoramas and misleading files into temporary folders, scans them with an
 * ImageCatalog and compares what it lists, in which order, and which entry is current. A scan
 * comes first, since it fills the entries that setting and stepping work on, and it leaves no
 * entry current. writeImage() and writeImages() make plain inputs, the hl::test helpers make
 * movies and vector documents, and entryNames() reads the resulting order back. Some cases use
 * pipes, devices or hugely inflating headers, which the scan must pass over without hanging.
 */
#include "app/image_catalog.h"
#include "tests/support/face_images.h"
#include "tests/support/qtvr_writer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using hl::ImageCatalog;

namespace {

constexpr double kTolerance = 0.02;

// A tiny grey image: the catalog only reads its header size.
bool writeImage(const QDir& dir, const QString& name, QSize size, const char* format = "PNG")
{
    // The format comes from the argument, not from the suffix of the name, so a .txt file can hold
    // real PNG data.
    QImage image(size, QImage::Format_Grayscale8);
    image.fill(128);
    return image.save(dir.filePath(name), format, 10);
}

// 2 x 1 is the smallest image with the 2:1 ratio. An empty list succeeds without writing, which
// the "none" row of stepping() relies on.
bool writeImages(const QDir& dir, const QStringList& names)
{
    for (const QString& name : names) {
        if (!writeImage(dir, name, QSize(2, 1)))
            return false;
    }
    return true;
}

// The entries' file names in catalog order.
QStringList entryNames(ImageCatalog catalog)
{
    // The catalog is taken by value, so walking it leaves the caller's current entry alone. The
    // walk ends at the first index that setCurrentIndex() refuses, one past the last entry.
    QStringList names;
    for (int index = 0; catalog.setCurrentIndex(index); ++index)
        names << QFileInfo(catalog.currentFile()).fileName();
    return names;
}

} // namespace

// The cases share no fields. A temporary folder is local to its case and is deleted with its
// contents when the case returns, also after a failed check.
class TestImageCatalog : public QObject
{
    Q_OBJECT

private slots:
    void naturalOrder_data();
    void naturalOrder();
    void mixedScriptDigitsSortTerminates();
    void scanKeepsOnlyPanoramas();
    void panoramasOverTheMemoryLimitAreListed();
    void onlyRegularFilesAreOpened();
    void vectorImagesAreNotListed();
    void forgedMovieHeadersScanQuickly();
    void scanSortsNaturally();
    void missingFolder();
    void setCurrentFile_data();
    void setCurrentFile();
    void setCurrentIndexChecksRange();
    void stepping_data();
    void stepping();
    void steppingWrapsAround();
    void indexAfterRemoval_data();
    void indexAfterRemoval();
};

void TestImageCatalog::naturalOrder_data()
{
    // -1 means that a is listed before b, 1 after it, and 0 that both are the same name. Runs of
    // digits compare as numbers.
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected");

    // 7 is less than 10, although the character 7 sorts after 1.
    QTest::newRow("fewer significant digits") << "img7"
                                              << "img10" << -1;
    QTest::newRow("more significant digits") << "img10"
                                             << "img7" << 1;
    QTest::newRow("with suffix") << "img2.jpg"
                                 << "img10.jpg" << -1;
    // Equal values are told apart by their leading zeros: the name with more of them comes first.
    QTest::newRow("007 before 07") << "img007"
                                   << "img07" << -1;
    QTest::newRow("07 before 7") << "img07"
                                 << "img7" << -1;
    // A run of nothing but zeros goes the other way: the shorter one comes first.
    QTest::newRow("zeros only") << "a0"
                                << "a00" << -1;
    // Both runs are worth 1, and the leading zero settles it there and then; the later c against
    // b, which would say the opposite, is not reached.
    QTest::newRow("decided at the run") << "a01c"
                                        << "a1b" << -1;
    // 2021 ties completely, then 05 goes before 5.
    QTest::newRow("dates") << "2021-05-03"
                           << "2021-5-3" << -1;
    QTest::newRow("second run") << "a1b2"
                                << "a1b10" << -1;
    QTest::newRow("case folded") << "Img1"
                                 << "img2" << -1;
    // Names equal but for letter case still need a fixed order, so the upper case one goes first.
    QTest::newRow("upper case first") << "A1"
                                      << "a1" << -1;
    QTest::newRow("prefix") << "img"
                            << "img1" << -1;
    QTest::newRow("full stop below digit") << "img.jpg"
                                           << "img1.jpg" << -1;
    QTest::newRow("digit below low line") << "img1"
                                          << "img_1" << -1;
    // Letters compare in lower case: the low line (U+005F) lies below a (U+0061) but above A
    // (U+0041), so without folding this row would turn round.
    QTest::newRow("low line below folded A") << "_a"
                                             << "A" << -1;
    QTest::newRow("B folds to b") << "a"
                                  << "B" << -1;
    QTest::newRow("empty first") << ""
                                 << "a" << -1;
    QTest::newRow("identical") << "img01"
                               << "img01" << 0;

    // With the suffix added these are nimg.png and nimg.png.png: the first is a prefix of the
    // second and ends first.
    QTest::newRow("used up first") << "img"
                                   << "img.png" << -1;
    // U+0662 is the digit 2 and U+0661 U+0660 is 10, so the order follows the value in other
    // scripts too.
    QTest::newRow("arabic-indic digits by value")
        << QStringLiteral("x\u0662") << QStringLiteral("x\u0661\u0660") << -1;
    // Just the ASCII zero is skipped as a leading zero. Here the run keeps two digits against one
    // and so counts as larger.
    QTest::newRow("arabic-indic zero is significant")
        << QStringLiteral("x\u0660\u0661") << QStringLiteral("x\u0661") << 1;
    // Once the ASCII zero is skipped, one digit (3) stands against two (12).
    QTest::newRow("ascii zero skipped before arabic-indic")
        << QStringLiteral("x0\u0663") << QStringLiteral("x12") << -1;
}

// The names get a common prefix and an image suffix so that the catalog lists them; neither
// changes how a row is decided.
void TestImageCatalog::naturalOrder()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);

    // The prefix also keeps the row with the empty name usable: a bare .png would be a hidden
    // file, which the scan leaves out.
    const QString fileA = QStringLiteral("n") + a + QStringLiteral(".png");
    const QString fileB = QStringLiteral("n") + b + QStringLiteral(".png");
    // For a row expecting 0 both names are the same file, so one entry is listed.
    QStringList sorted = { fileA };
    if (expected < 0)
        sorted << fileB;
    else if (expected > 0)
        sorted.prepend(fileB);

    // Both creation orders, so that the folder's listing order cannot decide a tie.
    for (const QStringList& written :
        { QStringList { fileA, fileB }, QStringList { fileB, fileA } }) {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        QVERIFY(writeImages(QDir(temp.path()), written));
        ImageCatalog catalog;
        QCOMPARE(catalog.scanDirectory(temp.path(), kTolerance), int(sorted.size()));
        QCOMPARE(entryNames(catalog), sorted);
    }
}

// x50 < xa < x<ARABIC-INDIC ONE> < x50 is a cycle: whatever order comes out, every file must be
// listed exactly once.
void TestImageCatalog::mixedScriptDigitsSortTerminates()
{
    // In code order Latin letters lie above the ASCII digits and below the Arabic-Indic and
    // Devanagari ones, while two digit runs compare by value. Mixing the three kinds gives the
    // sort many such cycles.
    const QStringList digits = { QStringLiteral("50"), QStringLiteral("\u0661"),
        QStringLiteral("\u0966\u0967"), QStringLiteral("07"), QStringLiteral("\u0662\u0660") };
    const QStringList letters = { QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("_") };
    QStringList names;
    for (const QString& first : digits) {
        for (const QString& letter : letters) {
            names << QStringLiteral("x") + first + QStringLiteral(".png");
            names << QStringLiteral("x") + letter + first + QStringLiteral(".png");
            names << QStringLiteral("x") + first + letter + QStringLiteral(".png");
        }
    }
    // The name without a letter is added once per letter, three times in all. Of 45 names 35
    // remain: five digit strings with seven names apiece.
    names.removeDuplicates();

    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QVERIFY(writeImages(QDir(temp.path()), names));

    ImageCatalog catalog;
    QCOMPARE(catalog.scanDirectory(temp.path(), kTolerance), int(names.size()));
    // Both checks are needed: a set hides a name listed twice, and the size alone would miss one
    // name standing in for another.
    const QStringList listed = entryNames(catalog);
    QCOMPARE(listed.size(), names.size());
    QCOMPARE(
        QSet<QString>(listed.begin(), listed.end()), QSet<QString>(names.begin(), names.end()));
}

void TestImageCatalog::scanKeepsOnlyPanoramas()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QDir dir(temp.path());

    // Exactly 2:1, with an upper case suffix that must be recognised as well.
    QVERIFY(writeImage(dir, QStringLiteral("PANO.JPG"), QSize(4000, 2000), "JPG"));
    QVERIFY(writeImage(dir, QStringLiteral("wide.jpg"), QSize(4100, 2000), "JPG"));
    // This file and image.txt have the right ratio, so it is the leading dot here and the suffix
    // there that keep them out.
    QVERIFY(writeImage(dir, QStringLiteral(".hidden.png"), QSize(400, 200)));
    QVERIFY(writeImage(dir, QStringLiteral("near.png"), QSize(203, 100)));
    QVERIFY(writeImage(dir, QStringLiteral("image.txt"), QSize(400, 200)));
    // A folder with an image suffix must not be taken for a file.
    QVERIFY(dir.mkdir(QStringLiteral("folder.png")));
    QVERIFY(hl::test::writeFile(dir.filePath(QStringLiteral("broken.png")), "not an image"));

    const std::array<QImage, 6> faces = hl::test::makeFaceImages(16);
    QVERIFY(hl::test::writeCubicMovie(dir.filePath(QStringLiteral("CUBE.MOV")), faces, 1));
    hl::test::PanoSampleOptions cylinder;
    // The same faces as in CUBE.MOV with another panorama type, so that this field alone decides.
    cylinder.panoType = "cyl1";
    QVERIFY(hl::test::writeMovie(
        dir.filePath(QStringLiteral("cylinder.mov")), hl::test::cubicMovie(faces, 1, cylinder)));
    hl::test::MovieSpec object = hl::test::cubicMovie(faces, 1);
    // Again a valid cube movie in which a single field, the handler of the first track, differs.
    object.tracks[0].handler = "obji";
    QVERIFY(hl::test::writeMovie(dir.filePath(QStringLiteral("object.qt")), object));
    // Four bytes cannot hold even the size and type that begin a QuickTime atom.
    QVERIFY(hl::test::writeFile(dir.filePath(QStringLiteral("garbage.qtvr")), "moov"));

    ImageCatalog catalog;
    QCOMPARE(catalog.scanDirectory(temp.path(), kTolerance), 3);
    // Letter case is folded: near.png stands before PANO.JPG, which plain code order would put
    // first.
    QCOMPARE(entryNames(catalog),
        (QStringList {
            QStringLiteral("CUBE.MOV"), QStringLiteral("near.png"), QStringLiteral("PANO.JPG") }));
    QCOMPARE(catalog.directory(), QDir::cleanPath(temp.path()));
    QVERIFY(catalog.setCurrentIndex(2));
    QCOMPARE(catalog.currentFile(), QFileInfo(dir.filePath("PANO.JPG")).absoluteFilePath());

    // The tolerance is the caller's: near.png (ratio 2.03) passes 0.02 but not 0.
    QCOMPARE(catalog.scanDirectory(temp.path(), 0.0), 2);
    // The cube movie stays at zero tolerance, as the 2:1 ratio is a test for flat images.
    QCOMPARE(entryNames(catalog),
        (QStringList { QStringLiteral("CUBE.MOV"), QStringLiteral("PANO.JPG") }));
}

// Being too large to show is said when a panorama is opened: the folder lists a movie over the
// image memory limit as it lists an image over it.
void TestImageCatalog::panoramasOverTheMemoryLimitAreListed()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QDir dir(temp.path());
    // At 32 bits a pixel this image takes 2 MiB and the six 256-pixel faces of the movie 1.5 MiB,
    // both over the 1 MiB limit set below.
    QVERIFY(writeImage(dir, QStringLiteral("image.jpg"), QSize(1024, 512), "JPG"));
    QVERIFY(hl::test::writeCubicMovie(
        dir.filePath(QStringLiteral("movie.mov")), hl::test::makeFaceImages(256), 1));

    const int previousLimit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1);
    ImageCatalog catalog;
    const int count = catalog.scanDirectory(temp.path(), kTolerance);
    // The limit holds for the whole process. It is restored before the checks, because a failing
    // QCOMPARE returns at once and would leave 1 MiB to the cases that follow.
    QImageReader::setAllocationLimit(previousLimit);
    QCOMPARE(count, 2);
    QCOMPARE(entryNames(catalog),
        (QStringList { QStringLiteral("image.jpg"), QStringLiteral("movie.mov") }));
}

// Links to pipes and devices pass for files by their names, but opening a pipe waits for a writer
// and a device never ends: the scan must not open them at all.
void TestImageCatalog::onlyRegularFilesAreOpened()
{
    // The link targets live in a second folder, so the scanned one holds nothing but a.jpg and the
    // links.
    QTemporaryDir temp;
    QTemporaryDir elsewhere;
    QVERIFY(temp.isValid() && elsewhere.isValid());
    const QDir dir(temp.path());
    const QDir other(elsewhere.path());
    QVERIFY(writeImage(dir, QStringLiteral("a.jpg"), QSize(64, 32), "JPG"));
    QVERIFY(writeImage(other, QStringLiteral("target.jpg"), QSize(64, 32), "JPG"));
    QVERIFY(other.mkdir(QStringLiteral("folder")));
    const QByteArray pipe = QFile::encodeName(other.filePath(QStringLiteral("pipe")));
    QCOMPARE(mkfifo(pipe.constData(), 0600), 0);

    const auto link = [&](const QString& target, const QString& name) {
        return QFile::link(target, dir.filePath(name));
    };
    // The links carry suffixes that are listed for ordinary files, so what they point to has to
    // rule them out.
    QVERIFY(link(QFile::decodeName(pipe), QStringLiteral("zz.jpg")));
    QVERIFY(link(QFile::decodeName(pipe), QStringLiteral("pipe.mov")));
    QVERIFY(link(QStringLiteral("/dev/zero"), QStringLiteral("zero.png")));
    QVERIFY(link(QStringLiteral("/dev/urandom"), QStringLiteral("random.qtvr")));
    QVERIFY(link(other.filePath(QStringLiteral("folder")), QStringLiteral("folder.jpg")));
    // A link to a regular file must still be listed: skipping links altogether would be wrong too.
    QVERIFY(link(other.filePath(QStringLiteral("target.jpg")), QStringLiteral("linked.jpg")));

    ImageCatalog catalog;
    int count = -1;
    QElapsedTimer timer;
    timer.start();
    // The scan runs in its own thread so that the wait can be cut off after ten seconds. count is
    // written there and read here after the thread has finished, so it needs no lock.
    QThread* scan
        = QThread::create([&] { count = catalog.scanDirectory(temp.path(), kTolerance); });
    scan->start();
    const bool returned = scan->wait(10000);
    // Whatever waits on the pipe is let go, so that a failure does not hang the test.
    while (!scan->isFinished()) {
        // Opening the pipe for both reading and writing supplies the missing writer, which lets a
        // blocked open return; closing it then ends the read. It is repeated because two links
        // lead to this pipe and the scan may block on the second one next.
        const int fd = ::open(pipe.constData(), O_RDWR | O_NONBLOCK);
        QThread::msleep(50);
        if (fd >= 0)
            ::close(fd);
    }
    // A QThread must not be destroyed while it runs; the loop above has made sure that it has
    // ended.
    delete scan;
    // Checked after the clean-up, since a failure returns from the case at once.
    QVERIFY2(returned, "the scan waited on a pipe");
    qInfo("The scan took %lld ms", timer.elapsed());
    QCOMPARE(count, 2);
    QCOMPARE(entryNames(catalog),
        (QStringList { QStringLiteral("a.jpg"), QStringLiteral("linked.jpg") }));
}

// Vector documents have no header to stop at: sizing one parses all of it. Whatever the name,
// a document the image reader takes for SVG is no panorama.
void TestImageCatalog::vectorImagesAreNotListed()
{
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    // Without the plugin the reader could not size these files, and they would be left out for the
    // wrong reason.
    QVERIFY2(formats.contains("svg") && formats.contains("svgz"), "Qt's SVG plugin is missing");

    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QDir dir(temp.path());
    QVERIFY(writeImage(dir, QStringLiteral("a.jpg"), QSize(64, 32), "JPG"));
    // The claimed size is 2:1, so the size alone would let the document into the list.
    const QByteArray svg = hl::test::svgClaiming(QSize(400, 200));
    const QByteArray svgz = hl::test::gzipped(svg);
    QVERIFY(!svgz.isEmpty());
    QVERIFY(hl::test::writeFile(dir.filePath(QStringLiteral("vector.svg")), svg));
    QVERIFY(hl::test::writeFile(dir.filePath(QStringLiteral("VECTOR2.SVG")), svg));
    QVERIFY(hl::test::writeFile(dir.filePath(QStringLiteral("packed.svgz")), svgz));
    // SVG content under image names: choosing by suffix would let these two through.
    QVERIFY(hl::test::writeFile(dir.filePath(QStringLiteral("disguised.png")), svg));
    QVERIFY(hl::test::writeFile(dir.filePath(QStringLiteral("packed.jpg")), svgz));
    // The reader does size them: only the catalog leaves them out.
    QCOMPARE(QImageReader(dir.filePath(QStringLiteral("vector.svg"))).size(), QSize(400, 200));
    QCOMPARE(QImageReader(dir.filePath(QStringLiteral("disguised.png"))).size(), QSize(400, 200));

    ImageCatalog catalog;
    QCOMPARE(catalog.scanDirectory(temp.path(), kTolerance), 1);
    QCOMPARE(entryNames(catalog), QStringList { QStringLiteral("a.jpg") });
}

// Ten small movies whose compressed headers inflate to 64 MiB of empty trak atoms each.
void TestImageCatalog::forgedMovieHeadersScanQuickly()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QDir dir(temp.path());
    QVERIFY(writeImage(dir, QStringLiteral("a.jpg"), QSize(64, 32), "JPG"));
    // An empty atom is 8 bytes, its size and type, so 64 MiB holds 8,388,608 of them.
    const qint64 traks = 64 * 1024 * 1024 / 8;
    hl::test::MovieSpec plan = hl::test::cubicMovie(hl::test::makeFaceImages(16), 1);
    plan.compression = hl::test::HeaderCompression::Zlib;
    // The payload starts with the inflated size, 67,108,864, as a big-endian 32-bit number,
    // followed by the zlib data. The two agree, so the header cannot be turned down for a wrong
    // length.
    plan.cmvdPayload = hl::test::be32(quint32(traks * 8))
        + hl::test::zlibRepeated(hl::test::atom("trak", QByteArray()), traks);
    const QByteArray movie = hl::test::buildMovie(plan);
    // Repeated atoms pack so well that the file stays below 128 KiB, which means that the size on
    // disk gives no hint of the inflated size.
    QVERIFY(movie.size() < 128 * 1024);
    for (int i = 0; i < 10; ++i)
        QVERIFY(hl::test::writeFile(dir.filePath(QStringLiteral("m%1.mov").arg(i)), movie));

    ImageCatalog catalog;
    QElapsedTimer timer;
    timer.start();
    const int count = catalog.scanDirectory(temp.path(), kTolerance);
    qInfo("Scanning a folder of ten %lld-byte movies with 8-byte-atom headers took %lld ms",
        qint64(movie.size()), timer.elapsed());
    // The image alone is listed; the ten movies are not.
    QCOMPARE(count, 1);
}

void TestImageCatalog::scanSortsNaturally()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QDir dir(temp.path());
    for (const char* name : { "img10.jpg", "img2.jpg", "Img3.jpg", "img1.jpg" })
        QVERIFY(writeImage(dir, QString::fromLatin1(name), QSize(64, 32), "JPG"));

    ImageCatalog catalog;
    // The trailing separator must not change what is found.
    QCOMPARE(catalog.scanDirectory(temp.path() + QStringLiteral("/"), kTolerance), 4);
    QCOMPARE(entryNames(catalog),
        (QStringList { QStringLiteral("img1.jpg"), QStringLiteral("img2.jpg"),
            QStringLiteral("Img3.jpg"), QStringLiteral("img10.jpg") }));
    // entryNames() walked a copy, so this still shows the state right after the scan.
    QCOMPARE(catalog.currentIndex(), -1);
    QVERIFY(catalog.currentFile().isNull());

    QVERIFY(catalog.setCurrentFile(dir.filePath(QStringLiteral("img2.jpg"))));
    // Scanning the same folder again drops the current entry even though its file is still there.
    QCOMPARE(catalog.scanDirectory(temp.path(), kTolerance), 4);
    QCOMPARE(catalog.currentIndex(), -1);

    // Assigning a new catalog is the way back to the empty state, in which next() returns a null
    // string.
    catalog = ImageCatalog();
    QVERIFY(catalog.isEmpty());
    QCOMPARE(catalog.count(), 0);
    QVERIFY(catalog.directory().isNull());
    QVERIFY(catalog.next().isNull());
}

void TestImageCatalog::missingFolder()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    ImageCatalog catalog;
    QCOMPARE(
        catalog.scanDirectory(temp.path() + QStringLiteral("//missing/./sub/.."), kTolerance), 0);
    // The folder is remembered although it does not exist. The path is cleaned as text: the
    // doubled separator shrinks to one, the dot goes, and sub/.. cancels out.
    QCOMPARE(catalog.directory(), temp.path() + QStringLiteral("/missing"));
    QVERIFY(catalog.isEmpty());
    QCOMPARE(catalog.currentIndex(), -1);
    QVERIFY(catalog.currentFile().isNull());
}

// The path is appended to the folder's own; expected is the index among the three images, or -1
// for a miss.
void TestImageCatalog::setCurrentFile_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<int>("expected");

    QTest::newRow("as listed") << "/img2.png" << 1;
    // Looking up a file is case-sensitive, unlike the sort order.
    QTest::newRow("other letter case") << "/IMG2.png" << -1;
    QTest::newRow("doubled separators") << "//img3.png" << 2;
    QTest::newRow("dot segment") << "/./img1.png" << 0;
    // There is no folder sub, so this matches just because the path is cleaned as text.
    QTest::newRow("dot-dot segment") << "/sub/../img3.png" << 2;
    QTest::newRow("not listed") << "/img4.png" << -1;
}

void TestImageCatalog::setCurrentFile()
{
    QFETCH(QString, relative);
    QFETCH(int, expected);

    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QVERIFY(writeImages(QDir(temp.path()), { "img1.png", "img2.png", "img3.png" }));
    ImageCatalog catalog;
    QCOMPARE(catalog.scanDirectory(temp.path(), kTolerance), 3);

    QCOMPARE(catalog.setCurrentFile(temp.path() + relative), expected >= 0);
    QCOMPARE(catalog.currentIndex(), expected);
    // indexOf() must agree with setCurrentFile() about what matches.
    QCOMPARE(catalog.indexOf(temp.path() + relative), expected);

    // A miss leaves an existing current entry alone.
    QVERIFY(catalog.setCurrentIndex(1));
    QCOMPARE(catalog.setCurrentFile(temp.path() + relative), expected >= 0);
    QCOMPARE(catalog.currentIndex(), expected >= 0 ? expected : 1);

    // Neither side is resolved against the file system.
    QCOMPARE(catalog.indexOf(QStringLiteral("img1.png")), -1);
}

void TestImageCatalog::setCurrentIndexChecksRange()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QVERIFY(writeImages(QDir(temp.path()), { "a.png", "b.png" }));
    ImageCatalog catalog;
    QCOMPARE(catalog.scanDirectory(temp.path(), kTolerance), 2);

    // Valid indexes run from 0 to count - 1, here 0 and 1.
    QVERIFY(!catalog.setCurrentIndex(-1));
    QVERIFY(!catalog.setCurrentIndex(2));
    QCOMPARE(catalog.currentIndex(), -1);
    QVERIFY(catalog.setCurrentIndex(1));
    // A refused index keeps the entry chosen before instead of clearing it.
    QVERIFY(!catalog.setCurrentIndex(2));
    QCOMPARE(catalog.currentIndex(), 1);
    QCOMPARE(QFileInfo(catalog.currentFile()).fileName(), QStringLiteral("b.png"));
}

void TestImageCatalog::stepping_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("firstNext");
    QTest::addColumn<int>("firstPrevious");

    // Stepping back from -1 gives -2, taken modulo the count: 3 for five entries, 1 for three, 0
    // for two or one. An empty catalog stays at -1.
    QTest::newRow("five") << 5 << 0 << 3;
    QTest::newRow("three") << 3 << 0 << 1;
    QTest::newRow("two") << 2 << 0 << 0;
    QTest::newRow("one") << 1 << 0 << 0;
    QTest::newRow("none") << 0 << -1 << -1;
}

// From no current entry: next takes the first entry, previous the last but one.
void TestImageCatalog::stepping()
{
    QFETCH(int, entries);
    QFETCH(int, firstNext);
    QFETCH(int, firstPrevious);

    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QStringList names;
    for (int index = 1; index <= entries; ++index)
        names << QStringLiteral("p%1.png").arg(index);
    QVERIFY(writeImages(QDir(temp.path()), names));

    ImageCatalog catalog;
    QCOMPARE(catalog.scanDirectory(temp.path(), kTolerance), entries);
    // Keeps the state without a current entry, so that previous() starts from there too and not
    // from where next() ended.
    const ImageCatalog fresh = catalog;

    const QString afterNext = catalog.next();
    QCOMPARE(catalog.currentIndex(), firstNext);
    QCOMPARE(afterNext.isNull(), entries == 0);
    QCOMPARE(afterNext, catalog.currentFile());

    catalog = fresh;
    const QString afterPrevious = catalog.previous();
    QCOMPARE(catalog.currentIndex(), firstPrevious);
    QCOMPARE(afterPrevious.isNull(), entries == 0);
    QCOMPARE(afterPrevious, catalog.currentFile());
    // Stepping one catalog must not move a copy of it.
    QCOMPARE(fresh.currentIndex(), -1);
}

void TestImageCatalog::steppingWrapsAround()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QVERIFY(writeImages(QDir(temp.path()), { "p1.png", "p2.png", "p3.png" }));
    ImageCatalog catalog;
    QCOMPARE(catalog.scanDirectory(temp.path(), kTolerance), 3);

    QList<int> forward;
    for (int step = 0; step < 4; ++step) {
        catalog.next();
        forward << catalog.currentIndex();
    }
    // The fourth step passes the last entry and starts over at 0.
    QCOMPARE(forward, (QList<int> { 0, 1, 2, 0 }));
    // From index 0 backwards the first stop is the last entry.
    QCOMPARE(QFileInfo(catalog.previous()).fileName(), QStringLiteral("p3.png"));
    QCOMPARE(QFileInfo(catalog.previous()).fileName(), QStringLiteral("p2.png"));

    QTemporaryDir single;
    QVERIFY(single.isValid());
    QVERIFY(writeImages(QDir(single.path()), { "only.png" }));
    // Scanning another folder with the same catalog replaces the old entries.
    QCOMPARE(catalog.scanDirectory(single.path(), kTolerance), 1);
    const QString only = QDir(single.path()).absoluteFilePath(QStringLiteral("only.png"));
    // With a single entry, both directions come back to it.
    for (int step = 0; step < 3; ++step) {
        QCOMPARE(catalog.next(), only);
        QCOMPARE(catalog.previous(), only);
    }
}

// removed is the index the lost entry had and count the number of entries left, so the result is
// removed modulo count, the place where its follower now stands.
void TestImageCatalog::indexAfterRemoval_data()
{
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("expected");

    QTest::newRow("follower moves up") << 2 << 5 << 2;
    // The last of six is gone and five are left: 5 modulo 5 is 0, the first entry.
    QTest::newRow("last removed wraps") << 5 << 5 << 0;
    QTest::newRow("modulo") << 7 << 3 << 1;
    // -1 stands for no noted index and leads to the first entry.
    QTest::newRow("none noted") << -1 << 3 << 0;
    // With nothing left, or a negative count, there is no entry to go to; this has to be settled
    // before any division by the count.
    QTest::newRow("folder empty") << 0 << 0 << -1;
    QTest::newRow("negative count") << 1 << -1 << -1;
}

void TestImageCatalog::indexAfterRemoval()
{
    QFETCH(int, removed);
    QFETCH(int, count);
    QFETCH(int, expected);
    QCOMPARE(ImageCatalog::indexAfterRemoval(removed, count), expected);
}

// Reading and writing QImage files needs no window system, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestImageCatalog)
#include "test_image_catalog.moc"
