#pragma once

// Writer of QuickTime movies built byte by byte, for tests, fuzz seeds and the bundled sample.
// cubicMovie() describes a well-formed cubic QuickTime VR movie; its fields can then be bent to
// produce every structure and fault the reader must handle, and buildMovie() lays out the file.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <array>
#include <optional>
#include <utility>

namespace hl::test {

QByteArray be16(quint16 value);
QByteArray be32(quint32 value);
QByteArray be64(quint64 value);
QByteArray beFloat(float value);
// An atom with a 32-bit size, a 64-bit size (size field 1) or a size of 0 (runs to the end).
QByteArray atom(const char* type, const QByteArray& payload);
QByteArray atom64(const char* type, const QByteArray& payload);
QByteArray atomToEnd(const char* type, const QByteArray& payload);
// A QuickTime atom with the 20-byte header (size, type, atom ID, reserved, child count, reserved).
QByteArray qtAtom(
    const char* type, const QByteArray& payload, quint32 id = 1, quint16 children = 0);

enum class AtomSize { Bits32, Bits64, ToEnd };
enum class ChunkOffsets { Stco, Co64, BrokenStcoWithCo64, BrokenStco };
enum class HeaderCompression { None, Zlib, ZlibChildrenOnly, OtherMethod };

struct PanoSampleOptions
{
    int layout = 0; // row of the reader's search layouts, 0..3
    int seanDepth = 0; // sean atoms around pdat
    int pdatPayloadSize = 96; // at least 84 for a usable record
    QByteArray panoType = "cube";
    quint32 imageReferenceIndex = 0;
    float defaultPan = 0.0f;
    float defaultTilt = 0.0f;
    float defaultFieldOfView = 0.0f;
};
QByteArray panoSample(const PanoSampleOptions& options);

struct MovieTrack
{
    QByteArray handler = "vide"; // handler subtype: pano, vide, obji, soun ...
    quint32 trackId = 1;
    int tkhdVersion = 0;
    QList<std::pair<QByteArray, QList<quint32>>> references; // tref children
    QList<QByteArray> samples; // stored in the media data in this order
    QByteArray codec = "jpeg"; // video sample description of vide tracks
    QSize sampleSize;
    bool sampleDescription = true;
    ChunkOffsets chunkOffsets = ChunkOffsets::Stco;
    QList<int> samplesPerChunk; // samples in each chunk in turn; empty: one per chunk
    bool uniformSampleSize = false; // stsz with one size for all (the samples must be equal)
    QList<quint32> statedSizes; // sizes written to stsz in place of the real ones
    QByteArray secondHandler; // subtype of a second hdlr after the first (empty: none)
    bool secondStsz = false; // an stsz of no samples after the real one
    int referenceTail = 0; // stray bytes after the IDs of each tref child
    // Above 0: the one sample is stored once and the table names it this many times, each in a
    // chunk of its own, so that a small file holds up to a million tile images.
    int repeatSample = 0;
};

struct MovieSpec
{
    QList<MovieTrack> tracks;
    bool leadingFtyp = true;
    bool moovFirst = false;
    AtomSize moovSize = AtomSize::Bits32;
    AtomSize mdatSize = AtomSize::Bits32; // ToEnd only when the media data comes last
    HeaderCompression compression = HeaderCompression::None;
    bool mvhd = true; // left out of a compressed header unless mvhdBesideCmov
    bool mvhdBesideCmov = false; // an uncompressed header that also carries a cmov
    bool cmvd = true;
    std::optional<QByteArray> cmvdPayload; // forged compressed data
    int moovPadding = 0; // size of a free atom appended inside the movie header (0: none)
    int fillerAtoms = 0; // empty free atoms after the tracks, inside a compressed header too
    int truncateBy = 0; // bytes cut from the end of the file
};

// The 6 x t x t tile images of the faces in sample order, JPEG-encoded by QImage. encodeSize,
// when valid, is the size each tile image is scaled to before encoding (an off-size tile).
QList<QByteArray> encodeFaceTiles(const std::array<QImage, 6>& faces, int tilesPerSide,
    int quality = 90, bool greyscale = false, QSize encodeSize = QSize());

// The JPEG image with the size in its baseline frame header replaced (empty when it has none):
// a tile image whose header claims more pixels than its data holds.
QByteArray withClaimedJpegSize(const QByteArray& jpeg, QSize size);

// An SVG document of a 16 x 16 red square whose width and height claim the given size: a tile
// image of another format than its track's codec names, which the image reader still decodes.
QByteArray svgClaiming(QSize size);
// The bytes as a gzip file, the form of an .svgz document.
QByteArray gzipped(const QByteArray& bytes);

// Tile images whose container claims another size than the picture it holds, or none: an ICO
// file whose one directory entry claims the given size (at most 256 a side) around an embedded
// PNG, and an ICNS file of one PNG element, which claims no size at all.
QByteArray icoAround(const QByteArray& png, QSize claimed);
QByteArray icnsAround(const QByteArray& png);
// The image encoded in the given format by QImage (empty on failure).
QByteArray encodedImage(const QImage& image, const char* format);

// A cubic movie: track 1 is the panorama (one sample, imgt reference to track 2), track 2 the
// JPEG image track whose sample description gives the tile size.
MovieSpec cubicMovie(const std::array<QImage, 6>& faces, int tilesPerSide,
    const PanoSampleOptions& pano = PanoSampleOptions());

// A cubic movie of tilesPerSide x tilesPerSide one-pixel tiles a face, every one of its samples
// the given tile image, stored once: a small file whose faces hold up to a million tile images.
MovieSpec oneTileImageMovie(const QByteArray& tileImage, int tilesPerSide);

// A zlib stream (no size prefix) that inflates to count zero bytes, made a piece at a time, so
// that a stream of hundreds of megabytes costs only its compressed size.
QByteArray zlibZeros(qint64 count);
// Likewise, a zlib stream that inflates to count copies of unit.
QByteArray zlibRepeated(const QByteArray& unit, qint64 count);

QByteArray buildMovie(const MovieSpec& plan);
// The movie header of a file whose top-level atoms all have 32-bit sizes (empty when none).
QByteArray movieHeaderAtom(const QByteArray& file);
bool writeFile(const QString& path, const QByteArray& bytes);
bool writeMovie(const QString& path, const MovieSpec& plan);
bool writeCubicMovie(const QString& path, const std::array<QImage, 6>& faces, int tilesPerSide);

} // namespace hl::test
