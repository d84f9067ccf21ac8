/*
 * Builds QuickTime VR movies in memory, writes them to a temporary directory and checks what the
 * panorama reader and the face cache make of them. Nearly every movie starts as the same valid
 * cubic plan with one property changed, so a wrong result points at that property. Data functions
 * build the rows, and the test of the same name writes a row's movie, reads it and compares the
 * result code, the face geometry and, for some, the decoded faces. Further tests bound header
 * size, inflation, atom count and face memory, partly by watching the process's peak memory.
 */
#include "sources/qtvr_reader.h"
#include "tests/support/face_images.h"
#include "tests/support/qtvr_writer.h"

#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

using hl::QtvrPano;
using hl::QtvrResult;
using namespace hl::test;

// Lets a result code sit in a QVariant, which is how the data rows carry it to QFETCH. It has to
// stand outside any namespace.
Q_DECLARE_METATYPE(hl::QtvrResult)

namespace {

const std::array<QImage, 6>& faces()
{
    // Built on the first call and shared by the rows after that. The side of 32 pixels divides
    // evenly into 1 or 2 tiles; with 3 tiles per side the faces shrink to 30 pixels.
    static const std::array<QImage, 6> images = makeFaceImages(32);
    return images;
}

// Reads the movie, printing nothing; one that reads is the cube of faces().
void expectRead(const QString& path, QtvrResult expected)
{
    // The pattern matches any message with at least one character, so a single warning fails the
    // running test, for instance one that Qt's own decompression prints for corrupt data.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    QtvrPano pano;
    // A failing QCOMPARE returns from this helper alone, not from the test that called it. The
    // callers therefore make it their last statement.
    QCOMPARE(hl::readQtvrPano(path, &pano), expected);
    if (expected == QtvrResult::Ok)
        QCOMPARE(pano.faceWidth, faces()[0].width());
}

// Returns a fresh plan by value, so callers may change it freely. Track 0 is the panorama track
// and track 1 the JPEG image track with ID 2; the rows rely on both positions.
MovieSpec cubic(int tilesPerSide = 1, const PanoSampleOptions& pano = PanoSampleOptions())
{
    return cubicMovie(faces(), tilesPerSide, pano);
}

// The layout (0 to 3) selects how the sample is arranged, seanDepth how many sean atoms are nested
// around the record, and payload the byte count of pdat, which the rows lower to find the smallest
// one accepted.
PanoSampleOptions panoOptions(int layout, int seanDepth, int payload = 96)
{
    PanoSampleOptions options;
    options.layout = layout;
    options.seanDepth = seanDepth;
    options.pdatPayloadSize = payload;
    options.defaultPan = 30.5f;
    options.defaultTilt = -12.0f;
    options.defaultFieldOfView = 65.0f;
    return options;
}

// Holds only while the panorama track is first and nothing has been inserted before the image
// track. Rows therefore change the image track first and insert or remove tracks afterwards.
MovieTrack& imageTrack(MovieSpec& plan)
{
    return plan.tracks[1];
}

// A second JPEG image track with the given ID and number of samples.
MovieTrack extraImageTrack(quint32 id, int samples)
{
    MovieTrack track = cubic().tracks[1];
    track.trackId = id;
    // Keeps one encoded tile and repeats it, so the samples are identical and just their number
    // matters. The loop only adds: a count of 0 still leaves one sample, which a caller wanting
    // none must clear itself.
    track.samples = encodeFaceTiles(faces(), 1).mid(0, 1);
    while (track.samples.size() < samples)
        track.samples.append(track.samples.first());
    return track;
}

// A preview image track with the given ID: six tiles of 16 x 16 pixels.
MovieTrack previewTrack(quint32 id)
{
    // The smaller faces make the choice of track visible: a face width of 16 in the result means
    // the preview was read, 32 the full track.
    MovieTrack track = cubicMovie(makeFaceImages(16), 1).tracks[1];
    track.trackId = id;
    return track;
}

// Peak resident memory of this process since the last reset, in KiB, or -1 where the system
// does not keep it.
qint64 peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // A line such as "VmHWM:   12345 kB" loses its six-character label, is trimmed and split
        // at the space, which leaves 12345.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

bool resetPeakResident()
{
    // On Linux, writing 5 here sets the recorded peak back to the current resident size, so a
    // later reading shows growth since this call. The result is false where the file cannot be
    // opened, and callers then leave out their memory check.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// A cubic movie whose compressed header carries the given cmvd payload.
QByteArray compressedMovie(const QByteArray& cmvdPayload)
{
    // The payload is the inflated size as a 32-bit big-endian number followed by the zlib stream.
    // Callers pass both parts joined, which lets a row state a size that the stream does not have.
    MovieSpec plan = cubicMovie(faces(), 1);
    plan.compression = HeaderCompression::Zlib;
    plan.cmvdPayload = cmvdPayload;
    return buildMovie(plan);
}

// The movie with a 32-bit value written into the image track's atom of the given type (the
// second of its type in the movie header, after the panorama track's), at offset from its start.
QByteArray patchImageTrack(QByteArray file, const char* type, int offset, quint32 value)
{
    const QByteArray moov = movieHeaderAtom(file);
    // Assumes that the movie header is the last atom of the file, as in the plain cubic movie.
    // With the header first, the patch would land in the wrong place.
    const qsizetype base = file.size() - moov.size();
    const qsizetype first = moov.indexOf(type);
    // The search resumes after the four characters of the first match. An empty array comes back
    // unless the type occurs twice, so no other atom is patched by mistake.
    const qsizetype second = moov.indexOf(type, first + 4);
    if (first < 0 || second < 0)
        return QByteArray();
    // The match is at the type field, four bytes into the atom, so 4 is taken off to reach the
    // atom's start. Offset 16 then skips size, type, version with flags, and one more 32-bit
    // field.
    file.replace(base + second - 4 + offset, 4, be32(value));
    return file;
}

} // namespace

// Qt Test runs the private slots as tests and finds the rows of a test through the slot with the
// same name plus _data, so the order of the declarations does not pair them.
class TestQtvrReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void resultCodes_data();
    void resultCodes();
    void acceptedStructures_data();
    void acceptedStructures();
    void angles_data();
    void angles();
    void movieHeaderSizeLimit();
    void compressedHeaderBound_data();
    void compressedHeaderBound();
    void inflationPastStatedSize();
    void atomCountBound_data();
    void atomCountBound();
    void faceMemoryBudget_data();
    void imageTrackByIndex_data();
    void imageTrackByIndex();
    void faceMemoryBudget();
    void untouchedOnFailure();
    void equirectSize_data();
    void equirectSize();
    void movieExtension_data();
    void movieExtension();

private:
    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("movie.mov"));

    // Outlives every test of the object and removes its files on destruction, so no test has to
    // clean up.
    QTemporaryDir m_dir;
};

// Qt Test calls this before the other slots and runs none of them if it fails, so the tests can
// take a usable directory for granted.
void TestQtvrReader::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// With the default name, each call replaces the movie of the call before, so a path returned
// earlier then leads to the new content. An empty path means that writing failed.
QString TestQtvrReader::write(const QByteArray& bytes, const QString& name)
{
    const QString path = m_dir.filePath(name);
    if (!writeFile(path, bytes))
        return QString();
    return path;
}

// Assigning cubic() to the plan again drops the changes of earlier rows. Where that assignment is
// left out, the next row builds on the previous one on purpose, as with the missing cmvd after the
// unknown compression method.
void TestQtvrReader::resultCodes_data()
{
    QTest::addColumn<QByteArray>("movie");
    QTest::addColumn<QtvrResult>("expected");

    // The intact movie also serves as the tail behind malformed atoms below. Those rows show that
    // the reader gives up at the bad atom instead of searching on for the valid header after it.
    const QByteArray good = buildMovie(cubic());
    QTest::newRow("cubic movie") << good << QtvrResult::Ok;

    // The container's top level.
    QTest::newRow("7-byte file") << good.left(7) << QtvrResult::NotReadable;
    // An atom that runs to the end leaves no room for a movie header after it, so the walk ends
    // without finding one.
    QTest::newRow("only atom runs to the end, not moov")
        << atomToEnd("free", QByteArray(100, 'x')) << QtvrResult::NotReadable;
    // A 32-bit size of 1 means that the real size follows the type as 64 bits. This one wraps to 0
    // when 16 is added to it, so a bounds check that adds before comparing would let it through.
    QTest::newRow("64-bit size past the end")
        << QByteArray(be32(1) + "wide" + be64(0xfffffffffffffff0ull) + good)
        << QtvrResult::NotReadable;
    // With its 64-bit size field the atom header alone takes 16 bytes, so an atom of 12 would end
    // inside its own header. The next row does the same to the 8-byte header with a size of 5.
    QTest::newRow("64-bit size below 16")
        << QByteArray(be32(1) + "wide" + be64(12) + good) << QtvrResult::NotReadable;
    QTest::newRow("atom size 5") << QByteArray(be32(5) + "free" + good) << QtvrResult::NotReadable;
    // The first atom is sound; the second states 4096 bytes where just its 8-byte header is left.
    QTest::newRow("32-bit size past the end")
        << QByteArray(atom("free", QByteArray(16, 'x')) + be32(4096) + "moov")
        << QtvrResult::NotReadable;
    QTest::newRow("no movie header")
        << QByteArray(atom("ftyp", "qt  ") + atom("mdat", "xxxx")) << QtvrResult::NotReadable;
    QTest::newRow("fewer than 8 bytes after the last atom")
        << QByteArray(atom("ftyp", "qt  ") + "abc") << QtvrResult::NotReadable;

    // The movie header.
    MovieSpec plan = cubic();
    // A well-formed header without tracks is no panorama and gives NotReadable. A header with
    // neither mvhd nor cmov, as in the rows that follow, gives Damaged.
    plan.tracks.clear();
    QTest::newRow("no tracks") << buildMovie(plan) << QtvrResult::NotReadable;
    QTest::newRow("empty movie header") << atom("moov", {}) << QtvrResult::Damaged;
    QTest::newRow("stray bytes in the movie header")
        << atom("moov", atom("mvhd", QByteArray(100, '\0')) + "abc") << QtvrResult::Damaged;
    plan = cubic();
    plan.mvhd = false;
    QTest::newRow("neither mvhd nor cmov") << buildMovie(plan) << QtvrResult::Damaged;

    // Compressed movie headers.
    plan = cubic();
    plan.compression = HeaderCompression::OtherMethod;
    QTest::newRow("other compression") << buildMovie(plan) << QtvrResult::UnsupportedCompression;
    // The absent data outranks the unknown method: the same movie that gave UnsupportedCompression
    // now gives Damaged.
    plan.cmvd = false;
    QTest::newRow("other compression, no cmvd") << buildMovie(plan) << QtvrResult::Damaged;
    plan = cubic();
    plan.compression = HeaderCompression::Zlib;
    plan.cmvd = false;
    QTest::newRow("zlib without cmvd") << buildMovie(plan) << QtvrResult::Damaged;
    plan.cmvd = true;
    plan.cmvdPayload = QByteArray("ab");
    QTest::newRow("cmvd shorter than 4 bytes") << buildMovie(plan) << QtvrResult::Damaged;
    plan.cmvdPayload = be32(4000) + QByteArray(64, 'z');
    QTest::newRow("corrupt zlib stream") << buildMovie(plan) << QtvrResult::Damaged;
    {
        // Genuine data that states more than the 64 MiB a movie header may hold: refused
        // before it is inflated.
        const QByteArray compressed = qCompress(movieHeaderAtom(buildMovie(cubic())), 9);
        plan.cmvdPayload = be32(256u * 1024 * 1024 + 1) + compressed.mid(4);
        QTest::newRow("stated size above 256 MiB") << buildMovie(plan) << QtvrResult::Damaged;
        plan.cmvdPayload = be32(256u * 1024 * 1024) + compressed.mid(4);
        QTest::newRow("stated size of 256 MiB") << buildMovie(plan) << QtvrResult::Damaged;
    }

    // The panorama track and its sample.
    plan = cubic();
    plan.tracks.removeFirst();
    QTest::newRow("no panorama track") << buildMovie(plan) << QtvrResult::NotReadable;
    // The panorama track is gone, so first() is now the former image track, which becomes an
    // object track here.
    plan.tracks.first().handler = "obji";
    QTest::newRow("object movie") << buildMovie(plan) << QtvrResult::ObjectMovie;
    plan = cubic();
    // The object track is placed ahead of the panorama track and gets an unused ID, so the
    // reference to track 2 stays unambiguous. Finding an object track first must not end the
    // search for a panorama.
    plan.tracks.prepend(plan.tracks[1]);
    plan.tracks.first().handler = "obji";
    plan.tracks.first().trackId = 7;
    QTest::newRow("object and panorama tracks") << buildMovie(plan) << QtvrResult::Ok;
    plan = cubic();
    plan.tracks[0].chunkOffsets = ChunkOffsets::BrokenStco;
    QTest::newRow("panorama sample table fails") << buildMovie(plan) << QtvrResult::Damaged;
    plan = cubic();
    // Stated sizes replace those in the sample table while the stored bytes stay as they are, so
    // table and data can disagree.
    plan.tracks[0].statedSizes = { 0 };
    QTest::newRow("empty panorama sample") << buildMovie(plan) << QtvrResult::Damaged;
    plan.tracks[0].statedSizes = { 1024 * 1024 + 1 };
    QTest::newRow("panorama sample above 1 MiB") << buildMovie(plan) << QtvrResult::Damaged;
    // Exactly 1 MiB is within the limit, but the small file ends long before that many bytes, so
    // here it is the read that fails.
    plan.tracks[0].statedSizes = { 1024 * 1024 };
    QTest::newRow("panorama sample read short") << buildMovie(plan) << QtvrResult::Damaged;
    plan = cubic();
    plan.tracks[0].samples = { QByteArray(200, 'q') };
    QTest::newRow("no pdat") << buildMovie(plan) << QtvrResult::NotReadable;
    // The smallest usable record has 84 bytes of payload. One byte less counts as no panorama
    // record at all, hence NotReadable and not Damaged.
    QTest::newRow("pdat of 83 bytes")
        << buildMovie(cubic(1, panoOptions(1, 0, 83))) << QtvrResult::NotReadable;
    QTest::newRow("pdat of 84 bytes")
        << buildMovie(cubic(1, panoOptions(1, 0, 84))) << QtvrResult::Ok;
    {
        // The first layout finds a short record; the complete one further on is not looked for.
        plan = cubic(1, panoOptions(0, 0, 80));
        plan.tracks[0].samples.first() += panoSample(panoOptions(1, 0));
        QTest::newRow("short pdat under the first layout")
            << buildMovie(plan) << QtvrResult::NotReadable;
    }
    // Sixteen levels are the deepest nesting that is followed. One more hides the record, with the
    // same result as a sample without pdat.
    QTest::newRow("16 nested sean") << buildMovie(cubic(1, panoOptions(0, 16))) << QtvrResult::Ok;
    QTest::newRow("17 nested sean")
        << buildMovie(cubic(1, panoOptions(0, 17))) << QtvrResult::NotReadable;
    PanoSampleOptions cylinder;
    cylinder.panoType = "cyl1";
    QTest::newRow("cylindrical") << buildMovie(cubic(1, cylinder)) << QtvrResult::Cylindrical;
    // The type of panorama is decided before an image track is chosen, so an unsuitable codec must
    // not mask the Cylindrical result.
    plan = cubic(1, cylinder);
    imageTrack(plan).codec = "rle ";
    QTest::newRow("cylindrical without image track") << buildMovie(plan) << QtvrResult::Cylindrical;

    // Choosing the image track.
    plan = cubic();
    // The first handler atom of a track decides what it is. A later vide does not make this sound
    // track an image track, and the movie has no other. The accepted structures hold the opposite
    // case.
    imageTrack(plan).handler = "soun";
    imageTrack(plan).secondHandler = "vide";
    QTest::newRow("first of two hdlr is not vide") << buildMovie(plan) << QtvrResult::NotReadable;
    plan = cubic();
    imageTrack(plan).codec = "rle ";
    QTest::newRow("referenced track not JPEG") << buildMovie(plan) << QtvrResult::UnsupportedCodec;
    // The added track is JPEG with six samples, just what a search would accept. The unchanged
    // result shows that a reference to an existing image track is final.
    plan.tracks.append(extraImageTrack(3, 6));
    QTest::newRow("referenced track not JPEG, no other tried")
        << buildMovie(plan) << QtvrResult::UnsupportedCodec;
    plan = cubic();
    imageTrack(plan).sampleDescription = false;
    QTest::newRow("referenced description unreadable") << buildMovie(plan) << QtvrResult::Damaged;
    plan = cubic();
    // Without a reference the reader searches the tracks for a JPEG one whose sample count is a
    // multiple of six. Another codec is reported as such; five JPEG samples make no candidate,
    // which gives NotReadable.
    plan.tracks[0].references.clear();
    imageTrack(plan).codec = "rle ";
    QTest::newRow("no reference, only another codec")
        << buildMovie(plan) << QtvrResult::UnsupportedCodec;
    imageTrack(plan).samples = imageTrack(plan).samples.mid(0, 5);
    imageTrack(plan).codec = "jpeg";
    QTest::newRow("no reference, no track of 6n samples")
        << buildMovie(plan) << QtvrResult::NotReadable;
    plan = cubic();
    plan.tracks[0].references.clear();
    // Twelve samples are a multiple of six, so the search settles on this track, although the good
    // one follows. Two tiles per face form no square grid (1, 4 and 9 tiles do), and the movie is
    // refused.
    plan.tracks.insert(1, extraImageTrack(5, 12));
    QTest::newRow("no reference, first 6n track has 12") << buildMovie(plan) << QtvrResult::Damaged;
    plan = cubic();
    imageTrack(plan).samples.append(imageTrack(plan).samples.mid(0, 6));
    QTest::newRow("12 samples") << buildMovie(plan) << QtvrResult::Damaged;
    plan = cubic();
    imageTrack(plan).sampleSize = QSize(0, 32);
    QTest::newRow("tile width 0") << buildMovie(plan) << QtvrResult::Damaged;
    plan = cubic();
    imageTrack(plan).chunkOffsets = ChunkOffsets::BrokenStco;
    QTest::newRow("stco does not fit, no co64") << buildMovie(plan) << QtvrResult::Damaged;
    plan = cubic();
    // Two chunks of two samples have room for four, while a cube needs at least six.
    imageTrack(plan).samplesPerChunk = { 2, 2 };
    QTest::newRow("chunks hold too few samples") << buildMovie(plan) << QtvrResult::Damaged;
    // Offset 16 in stsc is the first chunk number of its first entry. A table that starts at chunk
    // 2 leaves the sample count of chunk 1 undefined.
    QTest::newRow("first chunk of stsc is 2")
        << patchImageTrack(buildMovie(cubic()), "stsc", 16, 2) << QtvrResult::Damaged;
    // In stsz the same offset holds the number of samples.
    QTest::newRow("stsz of 0 samples")
        << patchImageTrack(buildMovie(cubic()), "stsz", 16, 0) << QtvrResult::Damaged;
    // In stsd offset 16 is the size of the first entry. Width and height are its bytes 32 to 35,
    // so 36 is the smallest entry that contains both, and 35 cuts the height in half.
    QTest::newRow("sample description entry of 35 bytes")
        << patchImageTrack(buildMovie(cubic()), "stsd", 16, 35) << QtvrResult::Damaged;
    QTest::newRow("sample description entry of 36 bytes")
        << patchImageTrack(buildMovie(cubic()), "stsd", 16, 36) << QtvrResult::Ok;
    QTest::newRow("sample description entry past its atom")
        << patchImageTrack(buildMovie(cubic()), "stsd", 16, 1000) << QtvrResult::Damaged;
    plan = cubic();
    // The sizes describe seven samples, one more than the chunks have places for.
    imageTrack(plan).statedSizes = QList<quint32>(6, 100);
    imageTrack(plan).statedSizes.append(100);
    QTest::newRow("7 sizes for 6 chunks") << buildMovie(plan) << QtvrResult::Damaged;
}

// Reading the description and opening the face cache must agree on the result code in each of
// these rows, although they are separate entry points.
void TestQtvrReader::resultCodes()
{
    QFETCH(QByteArray, movie);
    QFETCH(QtvrResult, expected);
    const QString path = write(movie);
    QVERIFY(!path.isEmpty());
    QtvrPano pano;
    QCOMPARE(hl::readQtvrPano(path, &pano), expected);
    hl::QtvrFaceCache cache;
    QCOMPARE(cache.open(path), expected);
    if (expected == QtvrResult::Ok) {
        QCOMPARE(pano.faceWidth, 32);
        QCOMPARE(pano.faceHeight, 32);
        QCOMPARE(pano.tilesPerSide, 1);
    }
}

// Each row pairs a valid but less usual structure with the number of tiles per side that the
// reader should find.
void TestQtvrReader::acceptedStructures_data()
{
    QTest::addColumn<QByteArray>("movie");
    QTest::addColumn<int>("tilesPerSide");

    MovieSpec plan = cubic();
    plan.moovFirst = true;
    QTest::newRow("movie header first") << buildMovie(plan) << 1;
    // Just the last atom of a file can run to its end. The media data comes last here because
    // moovFirst is still set from the row above.
    plan.mdatSize = AtomSize::ToEnd;
    QTest::newRow("media data runs to the end") << buildMovie(plan) << 1;
    plan = cubic();
    plan.moovSize = AtomSize::Bits64;
    plan.mdatSize = AtomSize::Bits64;
    QTest::newRow("64-bit sizes") << buildMovie(plan) << 1;
    plan = cubic();
    plan.moovSize = AtomSize::ToEnd;
    plan.leadingFtyp = false;
    QTest::newRow("movie header runs to the end") << buildMovie(plan) << 1;

    plan = cubic(2);
    plan.compression = HeaderCompression::Zlib;
    QTest::newRow("zlib, whole movie header") << buildMovie(plan) << 2;
    // Here the inflated bytes are the children of the movie header without a moov atom around
    // them. The reader has to accept both forms.
    plan.compression = HeaderCompression::ZlibChildrenOnly;
    QTest::newRow("zlib, children only") << buildMovie(plan) << 2;
    plan.moovSize = AtomSize::Bits64;
    QTest::newRow("zlib, children only, 64-bit header") << buildMovie(plan) << 2;
    plan.compression = HeaderCompression::Zlib;
    plan.moovFirst = true;
    QTest::newRow("zlib, 64-bit header first") << buildMovie(plan) << 2;
    plan = cubic();
    plan.compression = HeaderCompression::Zlib;
    // With an mvhd present the header counts as uncompressed, so the unusable cmvd payload does no
    // harm.
    plan.mvhdBesideCmov = true;
    plan.cmvdPayload = QByteArray("garbage");
    QTest::newRow("mvhd beside a broken cmov") << buildMovie(plan) << 1;

    for (int layout = 0; layout < 4; ++layout) {
        QTest::addRow("layout %d in sean", layout)
            << buildMovie(cubic(1, panoOptions(layout, 1))) << 1;
    }
    QTest::newRow("layout 0 bare") << buildMovie(cubic(1, panoOptions(0, 0))) << 1;
    QTest::newRow("layout 1 bare") << buildMovie(cubic(1, panoOptions(1, 0))) << 1;

    plan = cubic();
    plan.tracks[0].references = { { "pano", { 2 } } };
    QTest::newRow("pano reference") << buildMovie(plan) << 1;
    // The hint reference is passed over, and of the three listed IDs 0 and 4 belong to no track,
    // which leaves 2.
    plan.tracks[0].references = { { "hint", { 9 } }, { "imgt", { 0, 4, 2 } } };
    QTest::newRow("imgt after another reference, several IDs") << buildMovie(plan) << 1;
    {
        QList<quint32> many;
        // These 200,000 IDs, 100 to 200,099, match no track, so the lookup has to go through the
        // whole list to reach the 2 at its end.
        for (quint32 id = 100; id < 200100; ++id)
            many.append(id);
        many.append(2);
        plan.tracks[0].references = { { "imgt", many } };
        QTest::newRow("200001 image track IDs, the last one used") << buildMovie(plan) << 1;
    }
    PanoSampleOptions byIndex;
    byIndex.imageReferenceIndex = 2;
    plan = cubic(1, byIndex);
    plan.tracks[0].references.clear();
    // The inserted track has twelve samples and comes first, so a plain search would pick it and
    // fail. The row passes only if the index in the panorama record leads to the six-sample track.
    plan.tracks.insert(1, extraImageTrack(5, 12));
    QTest::newRow("image reference index") << buildMovie(plan) << 1;
    plan = cubic();
    plan.tracks[0].references = { { "imgt", { 9, 2 } } };
    // Two IDs take 8 bytes and the tail adds 2, too few for a third ID. The surplus must be
    // ignored without discarding the list; otherwise the search would take the twelve-sample track
    // inserted below.
    plan.tracks[0].referenceTail = 2;
    plan.tracks.insert(1, extraImageTrack(5, 12));
    QTest::newRow("imgt of 10 bytes, two IDs") << buildMovie(plan) << 1;
    plan = cubic();
    imageTrack(plan).secondHandler = "soun";
    QTest::newRow("first of two hdlr is vide") << buildMovie(plan) << 1;
    plan = cubic();
    imageTrack(plan).secondStsz = true;
    QTest::newRow("second stsz of no samples") << buildMovie(plan) << 1;
    plan = cubic();
    plan.tracks[0].references.clear();
    // Seven is no multiple of six, so this track is skipped and the search goes on to the good
    // one, unlike with twelve samples.
    plan.tracks.insert(1, extraImageTrack(5, 7));
    QTest::newRow("no reference, search skips 7 samples") << buildMovie(plan) << 1;
    {
        // Small tables that each claim a million samples, which their one chunk cannot hold:
        // the search passes over them without walking their samples.
        MovieTrack forged = extraImageTrack(7, 0);
        forged.samples.clear();
        forged.uniformSampleSize = true;
        // 999,996 is 6 x 166,666, so the count alone would pass as a cube. The single chunk is
        // stated to hold 999,995, one too few, which is enough to dismiss the track.
        forged.statedSizes = QList<quint32>(999996, 100);
        forged.samplesPerChunk = { 999995 };
        plan = cubic();
        plan.tracks[0].references.clear();
        for (int i = 0; i < 1000; ++i)
            plan.tracks.insert(1, forged);
        QTest::newRow("search past 1000 tracks that claim a million samples")
            << buildMovie(plan) << 1;
    }
    plan = cubic();
    // A reference whose IDs match no track counts as no reference: the reader falls back to the
    // search and finds the image track.
    plan.tracks[0].references = { { "imgt", { 9 } } };
    QTest::newRow("reference to no track, search") << buildMovie(plan) << 1;
    plan = cubic();
    imageTrack(plan).tkhdVersion = 1;
    // Version 1 stores its times in 64 bits, which moves the track ID from byte 12 to byte 20 of
    // the payload. Four different bytes in the ID make a read from a wrong place or in a wrong
    // byte order miss the reference.
    imageTrack(plan).trackId = 0x01020304;
    plan.tracks[0].references = { { "imgt", { 0x01020304 } } };
    QTest::newRow("version 1 track header") << buildMovie(plan) << 1;

    plan = cubic(2);
    imageTrack(plan).chunkOffsets = ChunkOffsets::Co64;
    QTest::newRow("co64") << buildMovie(plan) << 2;
    // The fallback works in one direction: a stco that does not fit is fatal alone, but not when a
    // co64 is there to replace it.
    imageTrack(plan).chunkOffsets = ChunkOffsets::BrokenStcoWithCo64;
    QTest::newRow("stco does not fit, co64 used") << buildMovie(plan) << 2;
    imageTrack(plan).chunkOffsets = ChunkOffsets::Stco;
    imageTrack(plan).samplesPerChunk = { 24 };
    QTest::newRow("one chunk") << buildMovie(plan) << 2;
    // The counts add up to 24, the six faces of 2 x 2 tiles. Sample offsets now depend on the
    // sizes of the preceding samples in the same chunk.
    imageTrack(plan).samplesPerChunk = { 1, 1, 4, 4, 4, 10 };
    QTest::newRow("chunks of several sizes") << buildMovie(plan) << 2;
    // There is room for 30 samples and 24 exist: four full chunks take 20, the fifth holds the
    // last 4, and the sixth stays unused.
    imageTrack(plan).samplesPerChunk = { 5, 5, 5, 5, 5, 5 };
    QTest::newRow("last chunk partly used, surplus chunk") << buildMovie(plan) << 2;
    // The chunk in the middle holds nothing, so the fifth sample must be located at the start of
    // the third chunk.
    imageTrack(plan).samplesPerChunk = { 4, 0, 20 };
    QTest::newRow("empty chunk") << buildMovie(plan) << 2;
    plan = cubic(3);
    QList<QByteArray>& samples = imageTrack(plan).samples;
    qsizetype longest = 0;
    for (const QByteArray& bytes : std::as_const(samples))
        longest = std::max(longest, bytes.size());
    // A table with one common size needs samples of equal length. Zeros after the end of a JPEG
    // image do not change what it decodes to, so the shorter ones are padded to the longest.
    for (QByteArray& bytes : samples)
        bytes.append(QByteArray(longest - bytes.size(), '\0'));
    imageTrack(plan).uniformSampleSize = true;
    QTest::newRow("one size for all samples, 3 per side") << buildMovie(plan) << 3;
}

// Structures the reader accepts; the faces must also decode, which checks every sample offset.
void TestQtvrReader::acceptedStructures()
{
    QFETCH(QByteArray, movie);
    QFETCH(int, tilesPerSide);
    const QString path = write(movie);
    QtvrPano pano;
    QCOMPARE(hl::readQtvrPano(path, &pano), QtvrResult::Ok);
    // The integer division comes first on purpose: 32 / 3 is 10, and 10 x 3 gives faces of 30
    // pixels, since tiles have whole pixels.
    const int faceSize = 32 / tilesPerSide * tilesPerSide;
    QCOMPARE(pano.tilesPerSide, tilesPerSide);
    QCOMPARE(pano.faceWidth, faceSize);
    QCOMPARE(pano.faceHeight, faceSize);

    hl::QtvrFaceCache cache;
    QCOMPARE(cache.open(path), QtvrResult::Ok);
    for (int f = 0; f < 6; ++f) {
        const QImage face = cache.face(f);
        QVERIFY2(!face.isNull(), qPrintable(QStringLiteral("face %1").arg(f)));
        // The pixel compared lies three in from the bottom right corner, in the face's last tile.
        // A wrong offset or tile order would show another colour there; the margin of 12 allows
        // for JPEG loss.
        const QColor expected = faceQuadrantColor(f, 3);
        const QColor got = face.pixelColor(faceSize - 3, faceSize - 3);
        QVERIFY2(std::abs(got.red() - expected.red()) < 12
                && std::abs(got.green() - expected.green()) < 12,
            qPrintable(QStringLiteral("face %1").arg(f)));
    }
}

void TestQtvrReader::angles_data()
{
    QTest::addColumn<float>("pan");
    QTest::addColumn<float>("tilt");
    QTest::addColumn<float>("fov");
    QTest::addColumn<double>("expectedPan");

    const float inf = std::numeric_limits<float>::infinity();
    QTest::newRow("plain") << 30.5f << -12.0f << 65.0f << 30.5;
    // A pan that is not a finite number is replaced by 0, while tilt and field of view of the same
    // record must still come through as stored.
    QTest::newRow("NaN pan") << std::numeric_limits<float>::quiet_NaN() << 10.0f << 50.0f << 0.0;
    QTest::newRow("infinite pan") << inf << 10.0f << 50.0f << 0.0;
    QTest::newRow("negative infinite pan") << -inf << 10.0f << 50.0f << 0.0;
}

// Runs the same angles through the four layouts, because the record sits at a different place in
// the sample in each of them.
void TestQtvrReader::angles()
{
    QFETCH(float, pan);
    QFETCH(float, tilt);
    QFETCH(float, fov);
    QFETCH(double, expectedPan);
    for (int layout = 0; layout < 4; ++layout) {
        PanoSampleOptions options = panoOptions(layout, 1);
        options.defaultPan = pan;
        options.defaultTilt = tilt;
        options.defaultFieldOfView = fov;
        QtvrPano pano;
        QCOMPARE(hl::readQtvrPano(write(buildMovie(cubic(1, options))), &pano), QtvrResult::Ok);
        QCOMPARE(pano.defaultPan, expectedPan);
        QCOMPARE(pano.defaultTilt, double(tilt));
        QCOMPARE(pano.defaultFieldOfView, double(fov));
    }
}

void TestQtvrReader::movieHeaderSizeLimit()
{
    MovieSpec plan = cubic();
    // The padding is the difference between 64 MiB and the size of the unpadded header. The
    // comparison two lines below confirms that this lands exactly on the limit.
    plan.moovPadding = 64 * 1024 * 1024 - int(movieHeaderAtom(buildMovie(plan)).size());
    QByteArray movie = buildMovie(plan);
    QCOMPARE(movieHeaderAtom(movie).size(), 64 * 1024 * 1024);
    // The result pointer may be null when just the code is wanted.
    QCOMPARE(hl::readQtvrPano(write(movie), nullptr), QtvrResult::Ok);
    // One byte more crosses the limit, so the two reads pin it to exactly 64 MiB.
    plan.moovPadding += 1;
    movie = buildMovie(plan);
    QCOMPARE(hl::readQtvrPano(write(movie), nullptr), QtvrResult::Damaged);
}

void TestQtvrReader::compressedHeaderBound_data()
{
    QTest::addColumn<QByteArray>("movie");
    QTest::addColumn<QtvrResult>("expected");

    const QByteArray header = movieHeaderAtom(buildMovie(cubic()));
    const QByteArray stream = qCompress(header, 9).mid(4);
    const quint32 size = quint32(header.size());
    QTest::newRow("states its size") << compressedMovie(be32(size) + stream) << QtvrResult::Ok;
    // The stated size is an upper bound, not an exact length: more than the stream yields is
    // accepted, while one byte less makes it overrun and fail.
    QTest::newRow("states more than its size")
        << compressedMovie(be32(size + 1000) + stream) << QtvrResult::Ok;
    QTest::newRow("states 64 MiB")
        << compressedMovie(be32(64u * 1024 * 1024) + stream) << QtvrResult::Ok;
    QTest::newRow("states 64 MiB + 1")
        << compressedMovie(be32(64u * 1024 * 1024 + 1) + stream) << QtvrResult::Damaged;
    QTest::newRow("states one byte less than its size")
        << compressedMovie(be32(size - 1) + stream) << QtvrResult::Damaged;
    QTest::newRow("states 0") << compressedMovie(be32(0) + stream) << QtvrResult::Damaged;
    // The last four bytes of a zlib stream are its checksum, so cutting six also removes the end
    // of the compressed data. The stream never finishes and the header is refused.
    QTest::newRow("stream cut short")
        << compressedMovie(be32(size) + stream.left(stream.size() - 6)) << QtvrResult::Damaged;
    QTest::newRow("no stream") << compressedMovie(be32(size)) << QtvrResult::Damaged;
    QByteArray corrupt = stream;
    // Two neighbouring bytes in the middle are altered, while the zlib header and the stated size
    // stay valid. The damage can thus be noticed only during or after inflation.
    corrupt[corrupt.size() / 2] = char(corrupt[corrupt.size() / 2] ^ 0x55);
    corrupt[corrupt.size() / 2 + 1] = char(corrupt[corrupt.size() / 2 + 1] ^ 0xaa);
    QTest::newRow("corrupt stream") << compressedMovie(be32(size) + corrupt) << QtvrResult::Damaged;
    QTest::newRow("not a zlib stream")
        << compressedMovie(be32(size) + QByteArray(64, 'z')) << QtvrResult::Damaged;
}

// Whatever the stream, nothing is printed.
void TestQtvrReader::compressedHeaderBound()
{
    QFETCH(QByteArray, movie);
    QFETCH(QtvrResult, expected);
    expectRead(write(movie), expected);
}

// A header that states 1,000 bytes but inflates to 256 MiB is refused as soon as it passes its
// stated size, long before the rest is inflated.
void TestQtvrReader::inflationPastStatedSize()
{
    const QByteArray stream = zlibZeros(256 * 1024 * 1024);
    QVERIFY(!stream.isEmpty());
    // Keeps the file itself small, so that loading it cannot account for the memory growth
    // measured below.
    QVERIFY(stream.size() < 1024 * 1024);
    const QString path = write(compressedMovie(be32(1000) + stream), QStringLiteral("bomb.mov"));
    if (!resetPeakResident())
        QSKIP("The system keeps no resettable peak of resident memory");
    // Read after the movie has been built and written, so the memory used for that is part of the
    // starting point and not of the growth.
    const qint64 before = peakResidentKb();
    const QtvrResult result = hl::readQtvrPano(path, nullptr);
    const qint64 growth = peakResidentKb() - before;
    qInfo("Peak resident memory grew by %lld KiB", growth);
    QCOMPARE(result, QtvrResult::Damaged);
    // The limit is 16 MiB in KiB. Inflating the full 256 MiB would exceed it many times over.
    QVERIFY2(growth < 16 * 1024, qPrintable(QString::number(growth)));
}

void TestQtvrReader::atomCountBound_data()
{
    QTest::addColumn<QByteArray>("movie");
    QTest::addColumn<QtvrResult>("expected");

    // The cubic movie's own header holds a few dozen atoms; empty free atoms fill it up to just
    // under 100,000 or to just over.
    for (const bool compressed : { false, true }) {
        // Both counts run with a plain and a compressed header, since the bound has to hold for
        // the inflated atoms as well.
        for (const int filler : { 99900, 100000 }) {
            MovieSpec plan = cubic();
            if (compressed)
                plan.compression = HeaderCompression::Zlib;
            plan.fillerAtoms = filler;
            QTest::addRow("%s header, %d filler atoms", compressed ? "compressed" : "plain", filler)
                << buildMovie(plan) << (filler < 100000 ? QtvrResult::Ok : QtvrResult::Damaged);
        }
    }

    // The atoms count in all levels together, not one level at a time.
    const QByteArray header = movieHeaderAtom(buildMovie(cubic()));
    // Three tracks of 33,000 atoms plus their own trak and mdia make 99,006; with 34,000 they make
    // 102,006. No single level comes near 100,000, so a count that restarted at each level would
    // accept both.
    for (const int perTrack : { 33000, 34000 }) {
        QByteArray tracks;
        for (int i = 0; i < 3; ++i)
            tracks += atom("trak", atom("mdia", atom("free", QByteArray()).repeated(perTrack)));
        // The first eight bytes, size and type, are cut off so that the original children and the
        // added tracks can be wrapped in one new moov atom.
        const QByteArray nested = atom("moov", header.mid(8) + tracks);
        QTest::addRow("three more tracks of %d atoms each", perTrack)
            << compressedMovie(be32(quint32(nested.size())) + qCompress(nested, 9).mid(4))
            << (perTrack < 34000 ? QtvrResult::Ok : QtvrResult::Damaged);
    }

    // A 98 KB movie whose header inflates to 64 MiB of nothing but empty trak atoms.
    const qint64 traks = 64 * 1024 * 1024 / 8;
    QTest::newRow("64 MiB of empty trak atoms")
        << compressedMovie(be32(quint32(traks * 8)) + zlibRepeated(atom("trak", {}), traks))
        << QtvrResult::Damaged;
}

void TestQtvrReader::atomCountBound()
{
    QFETCH(QByteArray, movie);
    QFETCH(QtvrResult, expected);
    expectRead(write(movie), expected);
}

// A pixel takes 4 bytes, so six faces need 24 times their area. For 13377 pixels per side that is
// 4,294,659,096 bytes, just under the 4,294,967,296 of 4096 MiB; for 13378 it is 4,295,301,216,
// just over.
void TestQtvrReader::faceMemoryBudget_data()
{
    QTest::addColumn<int>("limitMb");
    QTest::addColumn<int>("tilesPerSide");
    QTest::addColumn<QSize>("claimedTile");
    QTest::addColumn<QtvrResult>("expected");

    // The program's limit, the fuzzer's, and none; the tile images are 32 x 32 pixels.
    QTest::newRow("16384 faces, 4096 MiB")
        << 4096 << 1 << QSize(16384, 16384) << QtvrResult::Damaged;
    QTest::newRow("32768 faces, 4096 MiB")
        << 4096 << 1 << QSize(32768, 32768) << QtvrResult::Damaged;
    QTest::newRow("16384 faces, 256 MiB") << 256 << 1 << QSize(16384, 16384) << QtvrResult::Damaged;
    // QImageReader takes a limit of 0 as no limit, and the face cache has to follow the same
    // convention.
    QTest::newRow("16384 faces, no limit") << 0 << 1 << QSize(16384, 16384) << QtvrResult::Ok;
    QTest::newRow("13377 faces, 4096 MiB") << 4096 << 1 << QSize(13377, 13377) << QtvrResult::Ok;
    QTest::newRow("13378 faces, 4096 MiB")
        << 4096 << 1 << QSize(13378, 13378) << QtvrResult::Damaged;
    // Six faces of 208 x 210 take 1,048,320 bytes, of 209 x 210 take 1,053,360: 1 MiB lies between.
    QTest::newRow("just inside 1 MiB") << 1 << 1 << QSize(208, 210) << QtvrResult::Ok;
    // Two tiles of 104 x 105 per side form the same 208 x 210 face, so the budget goes by the
    // whole face and not by the tile.
    QTest::newRow("just inside 1 MiB, 2 tiles per side")
        << 1 << 2 << QSize(104, 105) << QtvrResult::Ok;
    QTest::newRow("just outside 1 MiB") << 1 << 1 << QSize(209, 210) << QtvrResult::Damaged;
    QTest::newRow("just outside 1 MiB, 2 tiles per side")
        << 1 << 2 << QSize(105, 105) << QtvrResult::Damaged;
    QTest::newRow("just outside 1 MiB, no limit") << 0 << 1 << QSize(209, 210) << QtvrResult::Ok;
    // The panorama is sized from the face width alone (4 x 2 widths), so a face counts as at
    // least as tall as it is wide: flat faces cannot claim a vast panorama for little memory.
    QTest::newRow("65535 x 1 faces, 4096 MiB")
        << 4096 << 1 << QSize(65535, 1) << QtvrResult::Damaged;
    QTest::newRow("65535 x 1 faces, no limit") << 0 << 1 << QSize(65535, 1) << QtvrResult::Ok;
    // Counted as 208 x 208, six faces take 1,038,336 bytes and fit; 210 x 210 would take 1,058,400
    // and do not. Faces taller than wide keep their real height: 100 x 436 takes 1,046,400 bytes.
    QTest::newRow("208 x 100 faces, 1 MiB") << 1 << 1 << QSize(208, 100) << QtvrResult::Ok;
    QTest::newRow("210 x 100 faces, 1 MiB") << 1 << 1 << QSize(210, 100) << QtvrResult::Damaged;
    QTest::newRow("100 x 436 faces, 1 MiB") << 1 << 1 << QSize(100, 436) << QtvrResult::Ok;
}

// The six faces of a movie together must fit the image allocation limit, decided when the face
// cache opens the movie, before anything is allocated for them. Its description reads whatever
// its size: refusing a panorama too large to show is the view's.
void TestQtvrReader::faceMemoryBudget()
{
    QFETCH(int, limitMb);
    QFETCH(int, tilesPerSide);
    QFETCH(QSize, claimedTile);
    QFETCH(QtvrResult, expected);

    MovieSpec plan = cubic(tilesPerSide);
    // Changes just the size stated in the sample description; the JPEG tiles stay small. The movie
    // can thus claim huge faces while the file stays tiny.
    imageTrack(plan).sampleSize = claimedTile;
    const QString path = write(buildMovie(plan), QStringLiteral("budget.mov"));
    const int previousLimit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(limitMb);
    // The limit belongs to the whole process, and a failing comparison returns at once. The guard
    // puts the old value back on every way out, so later tests are not affected.
    const auto restore = qScopeGuard([&] { QImageReader::setAllocationLimit(previousLimit); });

    const QSize face = claimedTile * tilesPerSide;
    QtvrPano pano;
    QCOMPARE(hl::readQtvrPano(path, &pano), QtvrResult::Ok);
    QCOMPARE(QSize(pano.faceWidth, pano.faceHeight), face);
    const bool peakResets = resetPeakResident();
    const qint64 before = peakResidentKb();
    hl::QtvrFaceCache cache;
    QCOMPARE(cache.open(path), expected);
    if (expected != QtvrResult::Ok) {
        // After a refusal the cache holds no movie: its description has the face width of -1 and
        // its faces are null images.
        QCOMPARE(cache.pano().faceWidth, -1);
        for (int f = 0; f < 6; ++f)
            QVERIFY(cache.face(f).isNull());
        if (peakResets) {
            const qint64 growth = peakResidentKb() - before;
            QVERIFY2(growth < 16 * 1024, qPrintable(QString::number(growth)));
        }
        return;
    }
    // Faces of a few megapixels at most are decoded too: each is the claimed size, unless the
    // tile images are more than twice their slots, which fails every face.
    const int encodedTile = faces()[0].width() / tilesPerSide;
    // A slot is the claimed tile size. Tiles of 32 pixels fit the 208 x 100 slots, but for 65535 x
    // 1 the height of 32 exceeds twice 1, so the faces come back null, with size 0 x 0.
    const bool fitSlots
        = encodedTile <= 2 * claimedTile.width() && encodedTile <= 2 * claimedTile.height();
    if (qint64(face.width()) * face.height() <= 1024 * 1024) {
        for (int f = 0; f < 6; ++f)
            QCOMPARE(cache.face(f).size(), fitSlots ? face : QSize(0, 0));
    }
}

// The rows vary the order in the reference, the index and the order in the file independently.
// This tells an index into the reference apart from one that counts stored tracks.
void TestQtvrReader::imageTrackByIndex_data()
{
    QTest::addColumn<QByteArray>("reference");
    QTest::addColumn<QList<quint32>>("ids");
    QTest::addColumn<quint32>("index");
    QTest::addColumn<bool>("previewFirst");
    QTest::addColumn<QByteArray>("previewCodec");
    QTest::addColumn<QtvrResult>("expected");
    QTest::addColumn<int>("faceWidth");

    // The full track has ID 2 and 32-pixel faces, the preview ID 3 and 16-pixel faces.
    const QList<quint32> fullFirst { 2, 3 };
    const QList<quint32> previewListedFirst { 3, 2 };
    QTest::newRow("[full, preview], index 1, preview stored first")
        << QByteArray("imgt") << fullFirst << 1u << true << QByteArray("jpeg") << QtvrResult::Ok
        << 32;
    // Index 2 means the second listed ID, the full track, although the preview comes first both in
    // the list and in the file. The next row swaps the file order and expects the same.
    QTest::newRow("[preview, full], index 2, preview stored first")
        << QByteArray("imgt") << previewListedFirst << 2u << true << QByteArray("jpeg")
        << QtvrResult::Ok << 32;
    QTest::newRow("[preview, full], index 2, full stored first")
        << QByteArray("imgt") << previewListedFirst << 2u << false << QByteArray("jpeg")
        << QtvrResult::Ok << 32;
    QTest::newRow("[preview, full], index 1")
        << QByteArray("imgt") << previewListedFirst << 1u << false << QByteArray("jpeg")
        << QtvrResult::Ok << 16;
    QTest::newRow("[preview, full], index 0: the first listed")
        << QByteArray("imgt") << previewListedFirst << 0u << false << QByteArray("jpeg")
        << QtvrResult::Ok << 16;
    QTest::newRow("[full, preview], index 0: the first listed")
        << QByteArray("imgt") << fullFirst << 0u << true << QByteArray("jpeg") << QtvrResult::Ok
        << 32;
    // An index beyond the list is treated like 0 and does not fail the movie.
    QTest::newRow("[full, preview], index 3 out of range: the first listed")
        << QByteArray("imgt") << fullFirst << 3u << true << QByteArray("jpeg") << QtvrResult::Ok
        << 32;
    // Index 1 points at ID 9, which no track has. The reader then takes the first entry that does
    // name an image track, here ID 2.
    QTest::newRow("[no track, full, preview], index 1: the first listed that names one")
        << QByteArray("imgt") << QList<quint32> { 9, 2, 3 } << 1u << true << QByteArray("jpeg")
        << QtvrResult::Ok << 32;
    // ID 1 exists but is the panorama track itself, so it does not count as an image track and the
    // choice moves on to ID 2.
    QTest::newRow("[panorama track, full], index 1: the first listed image track")
        << QByteArray("imgt") << QList<quint32> { 1, 2 } << 1u << true << QByteArray("jpeg")
        << QtvrResult::Ok << 32;
    QTest::newRow("pano reference [preview, full], index 2")
        << QByteArray("pano") << previewListedFirst << 2u << true << QByteArray("jpeg")
        << QtvrResult::Ok << 32;
    // The chosen track must be JPEG; no other track is tried.
    QTest::newRow("[full, preview], index 2, preview not JPEG")
        << QByteArray("imgt") << fullFirst << 2u << false << QByteArray("rle ")
        << QtvrResult::UnsupportedCodec << 0;
    // The codec matters just for the chosen track: an unsupported preview beside it does no harm.
    QTest::newRow("[full, preview], index 1, preview not JPEG")
        << QByteArray("imgt") << fullFirst << 1u << true << QByteArray("rle ") << QtvrResult::Ok
        << 32;
}

// A movie with a full-resolution image track and a preview: the panorama record's image
// reference track index counts the entries of the track reference, from 1.
void TestQtvrReader::imageTrackByIndex()
{
    QFETCH(QByteArray, reference);
    QFETCH(QList<quint32>, ids);
    QFETCH(quint32, index);
    QFETCH(bool, previewFirst);
    QFETCH(QByteArray, previewCodec);
    QFETCH(QtvrResult, expected);
    QFETCH(int, faceWidth);

    PanoSampleOptions options;
    options.imageReferenceIndex = index;
    MovieSpec plan = cubic(1, options);
    plan.tracks[0].references = { { reference, ids } };
    MovieTrack preview = previewTrack(3);
    preview.codec = previewCodec;
    // Position 1 puts the preview between the panorama and the full track, position 2 after both.
    plan.tracks.insert(previewFirst ? 1 : 2, preview);
    const QString path = write(buildMovie(plan));

    QtvrPano pano;
    QCOMPARE(hl::readQtvrPano(path, &pano), expected);
    // The expected face width of a refused movie is a placeholder, so the comparisons below are
    // left out.
    if (expected != QtvrResult::Ok)
        return;
    QCOMPARE(pano.faceWidth, faceWidth);
    QCOMPARE(pano.faceHeight, faceWidth);
    // The faces decode from the chosen track's own samples.
    hl::QtvrFaceCache cache;
    QCOMPARE(cache.open(path), QtvrResult::Ok);
    for (int f = 0; f < 6; ++f)
        QCOMPARE(cache.face(f).size(), QSize(faceWidth, faceWidth));
}

// Covers two opposite rules: a failed read leaves the caller's description as it was, while a
// failed open of the cache drops the movie it held before.
void TestQtvrReader::untouchedOnFailure()
{
    QtvrPano pano;
    // Values that no movie here would produce, so that any write to the description shows.
    pano.faceWidth = 7;
    pano.defaultPan = 3.0;
    QCOMPARE(hl::readQtvrPano(m_dir.filePath(QStringLiteral("missing.mov")), &pano),
        QtvrResult::NotReadable);
    MovieSpec plan = cubic();
    imageTrack(plan).codec = "rle ";
    QCOMPARE(hl::readQtvrPano(write(buildMovie(plan)), &pano), QtvrResult::UnsupportedCodec);
    QCOMPARE(pano.faceWidth, 7);
    QCOMPARE(pano.defaultPan, 3.0);

    hl::QtvrFaceCache cache;
    QCOMPARE(cache.open(write(buildMovie(cubic()))), QtvrResult::Ok);
    QCOMPARE(cache.pano().faceWidth, 32);
    QVERIFY(!cache.face(0).isNull());
    // The cache has already decoded a face of the good movie. After the failed open neither that
    // face nor the old description may still be returned.
    QCOMPARE(cache.open(write(buildMovie(plan))), QtvrResult::UnsupportedCodec);
    QCOMPARE(cache.pano().faceWidth, -1);
    QCOMPARE(cache.pano().tilesPerSide, 1);
    QVERIFY(cache.face(0).isNull());
}

// The panorama is 4 face widths wide and 2 high. The face height does not enter the result but
// must be positive; otherwise the size is invalid, -1 x -1.
void TestQtvrReader::equirectSize_data()
{
    QTest::addColumn<int>("faceWidth");
    QTest::addColumn<int>("faceHeight");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("square") << 1024 << 1024 << QSize(4096, 2048);
    QTest::newRow("taller than wide") << 1000 << 900 << QSize(4000, 2000);
    QTest::newRow("height 0") << 1000 << 0 << QSize(-1, -1);
    QTest::newRow("width -1") << -1 << 100 << QSize(-1, -1);
    // 536,870,911 x 4 is 2,147,483,644, the largest multiple of four that a 32-bit int can hold.
    // One pixel more gives 2,147,483,648, which overflows and must yield the invalid size.
    QTest::newRow("largest width") << 536870911 << 1 << QSize(2147483644, 1073741822);
    QTest::newRow("width overflows") << 536870912 << 1 << QSize(-1, -1);
}

void TestQtvrReader::equirectSize()
{
    QFETCH(int, faceWidth);
    QFETCH(int, faceHeight);
    QFETCH(QSize, expected);
    QtvrPano pano;
    pano.faceWidth = faceWidth;
    pano.faceHeight = faceHeight;
    QCOMPARE(hl::qtvrEquirectSize(pano), expected);
}

// What counts is the last suffix of the file name, in upper or lower case. An earlier suffix as in
// pano.mov.jpg does not count, nor does one in a directory name.
void TestQtvrReader::movieExtension_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("movie");
    QTest::newRow("mov") << "/a/b/pano.mov" << true;
    QTest::newRow("MOV") << "/a/b/PANO.MOV" << true;
    QTest::newRow("QT") << "c:/x/pano.QT" << true;
    QTest::newRow("qtvr") << "pano.qtvr" << true;
    QTest::newRow("mp4") << "pano.mp4" << false;
    QTest::newRow("mov.jpg") << "pano.mov.jpg" << false;
    QTest::newRow("no suffix") << "/dir.mov/pano" << false;
}

void TestQtvrReader::movieExtension()
{
    QFETCH(QString, path);
    QFETCH(bool, movie);
    QCOMPARE(hl::hasMovieExtension(path), movie);
}

// Starts a core application without a GUI, so the tests run without a display; decoding into
// QImage needs none. The moc output is included below because the class with Q_OBJECT is defined
// in this source file.
QTEST_GUILESS_MAIN(TestQtvrReader)
#include "test_qtvr_reader.moc"
