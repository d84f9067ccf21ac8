/*
 * Builds QuickTime bytes from the inside out: leaf payloads become atoms, atoms become the payload
 * of their parents, and each size field follows from the finished payload. A MovieSpec goes
 * through buildMovie(), which joins the samples of all tracks into one mdat and tells
 * movieHeader() where the first of them lies; sampleTable() derives the chunk offsets from that
 * position. Both paths walk tracks and samples in the same order, and the offsets are right only
 * as long as they do. The functions keep no state between calls, and the zlib helpers return an
 * empty array when a stream does not finish.
 */
#include "tests/support/qtvr_writer.h"

#include "tests/support/face_images.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace hl::test {

// The value is swapped in memory first and its bytes are copied as they lie, so be16(1) gives 00
// 01 on a host of either byte order.
QByteArray be16(quint16 value)
{
    const quint16 big = qToBigEndian(value);
    return QByteArray(reinterpret_cast<const char*>(&big), 2);
}

QByteArray be32(quint32 value)
{
    const quint32 big = qToBigEndian(value);
    return QByteArray(reinterpret_cast<const char*>(&big), 4);
}

QByteArray be64(quint64 value)
{
    const quint64 big = qToBigEndian(value);
    return QByteArray(reinterpret_cast<const char*>(&big), 8);
}

// The bit pattern is taken over with memcpy, which is defined behaviour where a pointer cast is
// not; 1.0f becomes 3f 80 00 00.
QByteArray beFloat(float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return be32(bits);
}

namespace {

// Reads exactly four bytes and looks for no terminator, so callers pad or cut a name of variable
// length to four characters first.
QByteArray code(const char* type)
{
    return QByteArray(type, 4);
}

QByteArray zeros(int count)
{
    return QByteArray(count, '\0');
}

} // namespace

// The size counts the 8-byte header too: an empty payload gives an atom of size 8.
QByteArray atom(const char* type, const QByteArray& payload)
{
    return be32(quint32(payload.size() + 8)) + code(type) + payload;
}

// A 32-bit size of 1 says that the real size follows the type as 64 bits, which makes the header
// 16 bytes long.
QByteArray atom64(const char* type, const QByteArray& payload)
{
    return be32(1) + code(type) + be64(quint64(payload.size()) + 16) + payload;
}

QByteArray atomToEnd(const char* type, const QByteArray& payload)
{
    return be32(0) + code(type) + payload;
}

// The header is 4 + 4 + 4 + 2 + 2 + 4 = 20 bytes, and the size counts it.
QByteArray qtAtom(const char* type, const QByteArray& payload, quint32 id, quint16 children)
{
    return be32(quint32(payload.size() + 20)) + code(type) + be32(id) + be16(0) + be16(children)
        + be32(0) + payload;
}

// Writes the pdat record, wraps it in the wished number of sean atoms and puts a container header
// in front where the layout has one.
QByteArray panoSample(const PanoSampleOptions& options)
{
    // Built with at least 80 bytes so that the last field, at 76 to 79, fits, and cut to the
    // wished size afterwards. A size of 40 thus keeps the pan at 36 to 39 and loses everything
    // after it.
    QByteArray record = zeros(qMax(options.pdatPayloadSize, 80));
    auto put = [&record](int pos, const QByteArray& bytes) {
        // A field that would pass the end is dropped whole; replace() would otherwise lengthen the
        // record.
        if (pos + bytes.size() <= record.size())
            record.replace(pos, bytes.size(), bytes);
    };
    put(0, be16(2) + be16(0)); // major and minor version
    put(4, be32(options.imageReferenceIndex));
    put(36, beFloat(options.defaultPan));
    put(40, beFloat(options.defaultTilt));
    put(44, beFloat(options.defaultFieldOfView));
    put(76, options.panoType.left(4).leftJustified(4, ' '));
    record.truncate(options.pdatPayloadSize);

    // Layout 0 is QuickTime atoms after a container header, 1 plain atoms, 2 plain atoms after a
    // container header and 3 QuickTime atoms alone. Values outside 0 to 3 are clamped to the
    // nearest one.
    const int layout = qBound(0, options.layout, 3);
    const bool qtHeader = layout == 0 || layout == 3;
    const auto wrap = [qtHeader](const char* type, const QByteArray& payload) {
        return qtHeader ? qtAtom(type, payload) : atom(type, payload);
    };
    // Wrapped from the inside: a seanDepth of 2 gives sean(sean(pdat)), and 0 leaves pdat at the
    // top.
    QByteArray node = wrap("pdat", record);
    for (int i = 0; i < options.seanDepth; ++i)
        node = wrap("sean", node);
    // Layouts 0 and 2 start after the 12-byte header of a QuickTime atom container.
    if (layout == 0 || layout == 2)
        node.prepend(zeros(10) + be16(1));
    return node;
}

namespace {

// 16.16 fixed point, the form of the track's width and height: 64 becomes 0x00400000.
QByteArray fixed32(int value)
{
    return be32(quint32(value) << 16);
}

// Version 1 stores both times and the duration in 64 bits. Its payload is 96 bytes against the 84
// of version 0, and width and height lie 12 bytes further on.
QByteArray trackHeader(const MovieTrack& track)
{
    if (track.tkhdVersion == 1) {
        return atom("tkhd",
            be32(0x01000003) + be64(0) + be64(0) + be32(track.trackId) + be32(0) + be64(0)
                + zeros(52) + fixed32(track.sampleSize.width())
                + fixed32(track.sampleSize.height()));
    }
    return atom("tkhd",
        be32(0x00000003) + be32(0) + be32(0) + be32(track.trackId) + be32(0) + be32(0) + zeros(52)
            + fixed32(track.sampleSize.width()) + fixed32(track.sampleSize.height()));
}

QByteArray handler(const QByteArray& subtype)
{
    // The subtype is padded or cut to four characters. The name is a Pascal string, a length byte
    // of 7 and then seven letters.
    return atom("hdlr",
        be32(0) + code("mhlr") + subtype.leftJustified(4, ' ').left(4) + zeros(12)
            + QByteArray("\x07Halvora", 8));
}

QByteArray sampleDescription(const MovieTrack& track)
{
    // An stsd with an entry count of 0 is still a well-formed atom; it just describes no sample.
    if (!track.sampleDescription)
        return atom("stsd", be32(0) + be32(0));
    // The fields add up to 82 bytes. Resolution is 72 dpi in 16.16 fixed point (0x00480000), and
    // the depth is 24 with no colour table (0xffff).
    QByteArray entry = code(track.codec.leftJustified(4, ' ').left(4).constData()) + zeros(6)
        + be16(1) // data reference index
        + be16(0) + be16(0) + code("hlvr") + be32(0) + be32(512)
        + be16(quint16(track.sampleSize.width())) + be16(quint16(track.sampleSize.height()))
        + be32(0x00480000) + be32(0x00480000) + be32(0) + be16(1) + zeros(32) + be16(24)
        + be16(0xffff);
    // The entry's size field counts itself, hence the 4 added: 82 + 4 = 86 bytes.
    return atom("stsd", be32(0) + be32(1) + be32(quint32(entry.size() + 4)) + entry);
}

// The sample table of one track whose samples start at mediaOffset, one after another.
QByteArray sampleTable(const MovieTrack& track, quint64 mediaOffset)
{
    // Without an explicit division each sample becomes a chunk of its own.
    QList<int> perChunk = track.samplesPerChunk;
    if (perChunk.isEmpty())
        perChunk.fill(1, track.samples.size());

    // Notes where each chunk begins while walking over its samples. Sizes 10, 20 and 30 in chunks
    // of 2 and 1 from offset 100 give the offsets 100 and 130. A chunk left without samples gets
    // the end position of those before it.
    QList<quint64> chunkOffsets;
    quint64 pos = mediaOffset;
    int sample = 0;
    for (int count : std::as_const(perChunk)) {
        chunkOffsets.append(pos);
        for (int k = 0; k < count && sample < track.samples.size(); ++k, ++sample)
            pos += quint64(track.samples[sample].size());
    }
    // Repetition needs exactly one stored sample; with more of them repeatSample has no effect.
    const bool repeated = track.repeatSample > 0 && track.samples.size() == 1;
    const quint32 sampleCount
        = repeated ? quint32(track.repeatSample) : quint32(track.samples.size());
    if (repeated) {
        // Replaces any division into chunks: a repeatSample of 6 gives six chunks with the same
        // offset, one sample in each, so a single stsc entry covers them.
        perChunk = { 1 };
        chunkOffsets.fill(mediaOffset, track.repeatSample);
    }

    QByteArray stscEntries;
    int entries = 0;
    for (int chunk = 0; chunk < perChunk.size(); ++chunk) {
        // An stsc entry holds until the first chunk of the next one, so an entry is written only
        // where the count changes. Chunks of 2, 2 and 1 samples give (1, 2) and (3, 1), chunk
        // numbers counting from 1.
        if (chunk == 0 || perChunk[chunk] != perChunk[chunk - 1]) {
            stscEntries += be32(quint32(chunk + 1)) + be32(quint32(perChunk[chunk])) + be32(1);
            ++entries;
        }
    }
    const QByteArray stsc = atom("stsc", be32(0) + be32(quint32(entries)) + stscEntries);

    // Stated sizes reach this table alone; the chunk offsets and the media data keep to the real
    // ones, which is how the two can be made to disagree.
    QList<quint32> sizes = track.statedSizes;
    if (sizes.isEmpty()) {
        for (const QByteArray& bytes : track.samples)
            sizes.append(quint32(bytes.size()));
    }
    QByteArray stsz;
    if (repeated) {
        // A common size in the second field stands for all samples, so no table follows, even for
        // a million of them.
        stsz = atom("stsz", be32(0) + be32(sizes.constFirst()) + be32(sampleCount));
    } else if (track.uniformSampleSize && !sizes.isEmpty()) {
        stsz = atom("stsz", be32(0) + be32(sizes.constFirst()) + be32(quint32(sizes.size())));
    } else {
        // A common size of 0 announces a table with one size for each sample.
        QByteArray table;
        for (quint32 size : std::as_const(sizes))
            table += be32(size);
        stsz = atom("stsz", be32(0) + be32(0) + be32(quint32(sizes.size())) + table);
    }
    if (track.secondStsz)
        stsz += atom("stsz", be32(0) + be32(0) + be32(0));

    QByteArray stco;
    QByteArray co64;
    // Both tables are filled side by side, and the switch picks which are written. The narrow one
    // holds the low 32 bits of an offset.
    for (quint64 offset : std::as_const(chunkOffsets)) {
        stco += be32(quint32(offset));
        co64 += be64(offset);
    }
    const quint32 n = quint32(chunkOffsets.size());
    QByteArray offsets;
    switch (track.chunkOffsets) {
    case ChunkOffsets::Stco:
        offsets = atom("stco", be32(0) + be32(n) + stco);
        break;
    case ChunkOffsets::Co64:
        offsets = atom("co64", be32(0) + be32(n) + co64);
        break;
    case ChunkOffsets::BrokenStcoWithCo64:
        // The count names 1000 entries more than follow it, so the table runs past the end of its
        // atom; the co64 beside it states the true count.
        offsets = atom("stco", be32(0) + be32(n + 1000) + stco)
            + atom("co64", be32(0) + be32(n) + co64);
        break;
    case ChunkOffsets::BrokenStco:
        offsets = atom("stco", be32(0) + be32(n + 1000) + stco);
        break;
    }

    // One run covers all samples, each lasting one time unit.
    const QByteArray stts = atom("stts", be32(0) + be32(1) + be32(sampleCount) + be32(1));
    return atom("stbl", sampleDescription(track) + stts + stsc + stsz + offsets);
}

QByteArray trackAtom(const MovieTrack& track, quint64 mediaOffset)
{
    QByteArray tref;
    for (const auto& [type, ids] : track.references) {
        QByteArray list;
        for (quint32 id : ids)
            list += be32(id);
        // A tail whose length is no multiple of four leaves an incomplete ID at the end of the
        // list.
        list += zeros(track.referenceTail);
        tref += atom(type.leftJustified(4, ' ').left(4).constData(), list);
    }
    // A track without references gets no tref atom at all, not an empty one.
    if (!tref.isEmpty())
        tref = atom("tref", tref);
    const QByteArray mdhd
        = atom("mdhd", be32(0) + be32(0) + be32(0) + be32(600) + be32(600) + be16(0) + be16(0));
    const QByteArray minf
        = atom("minf", atom("vmhd", be32(1) + zeros(8)) + sampleTable(track, mediaOffset));
    QByteArray handlers = handler(track.handler);
    if (!track.secondHandler.isEmpty())
        handlers += handler(track.secondHandler);
    return atom("trak", trackHeader(track) + tref + atom("mdia", mdhd + handlers + minf));
}

// Builds what stands inside moov: the movie header, the tracks, then the filler atoms. mediaStart
// is the file position of the first byte of sample data, not of the mdat atom.
QByteArray movieHeaderChildren(const MovieSpec& plan, quint64 mediaStart, bool padding)
{
    QByteArray children;
    if (plan.mvhd) {
        // Rate and volume are both 1.0, as 16.16 and 8.8 fixed point. The last field is the next
        // free track ID, which fits tracks numbered from 1 without gaps.
        children += atom("mvhd",
            be32(0) + be32(0) + be32(0) + be32(600) + be32(600) + be32(0x00010000) + be16(0x0100)
                + zeros(10) + zeros(36) + zeros(24) + be32(quint32(plan.tracks.size() + 1)));
    }
    // Each track's data begins where the data of the one before it ends. A repeated sample counts
    // once here, as it is stored once.
    quint64 offset = mediaStart;
    for (const MovieTrack& track : plan.tracks) {
        children += trackAtom(track, offset);
        for (const QByteArray& bytes : track.samples)
            offset += quint64(bytes.size());
    }
    const QByteArray filler = atom("free", QByteArray());
    // Reserved in one go, as the filler may be a great many 8-byte atoms. The count is widened
    // before the multiplication so that the product does not overflow an int.
    children.reserve(children.size() + qsizetype(plan.fillerAtoms) * filler.size());
    for (int i = 0; i < plan.fillerAtoms; ++i)
        children += filler;
    // A free atom needs 8 bytes for its header, so a smaller padding writes nothing and 8 writes
    // an empty atom.
    if (padding && plan.moovPadding >= 8)
        children += atom("free", zeros(plan.moovPadding - 8));
    return children;
}

QByteArray wrapAtom(AtomSize size, const char* type, const QByteArray& payload)
{
    switch (size) {
    case AtomSize::Bits64:
        return atom64(type, payload);
    case AtomSize::ToEnd:
        return atomToEnd(type, payload);
    case AtomSize::Bits32:
        break;
    }
    return atom(type, payload);
}

// Gives the moov atom, plain or with its children packed into a cmov. A compressed result can
// change in length with mediaStart, which buildMovie() has to allow for.
QByteArray movieHeader(const MovieSpec& plan, quint64 mediaStart)
{
    if (plan.compression == HeaderCompression::None)
        return wrapAtom(plan.moovSize, "moov", movieHeaderChildren(plan, mediaStart, true));

    // Padding is left out here because deflate would shrink it to almost nothing; it goes beside
    // the cmov instead, where it keeps its size.
    const QByteArray children = movieHeaderChildren(plan, mediaStart, false);

    // Zlib packs a whole moov atom, header included; the other compressed forms pack its children
    // bare.
    QByteArray plain
        = plan.compression == HeaderCompression::Zlib ? atom("moov", children) : children;
    // qCompress() puts the unpacked size in front of the zlib stream as 32 bits, big-endian, which
    // is just how a cmvd begins. A forged payload replaces that size as well as the stream.
    QByteArray cmvd = plan.cmvdPayload ? *plan.cmvdPayload : qCompress(plain, 9);
    // Only the name of the method changes: the data behind it is still a zlib stream.
    const char* method = plan.compression == HeaderCompression::OtherMethod ? "lzo " : "zlib";
    QByteArray cmov = atom("dcom", code(method));
    if (plan.cmvd)
        cmov += atom("cmvd", cmvd);
    QByteArray outer;
    // The children then stand in the file twice, plain here and packed in the cmov, and the
    // padding is not written.
    if (plan.mvhdBesideCmov)
        outer = children;
    else if (plan.moovPadding >= 8)
        outer = atom("free", zeros(plan.moovPadding - 8));
    outer += atom("cmov", cmov);
    return wrapAtom(plan.moovSize, "moov", outer);
}

// Has to agree with wrapAtom(): a size of 0 takes the same 8-byte header as a 32-bit size.
int mediaHeaderSize(AtomSize size)
{
    return size == AtomSize::Bits64 ? 16 : 8;
}

} // namespace

QByteArray zlibZeros(qint64 count)
{
    return zlibRepeated(QByteArray(1, '\0'), count);
}

QByteArray zlibRepeated(const QByteArray& unit, qint64 count)
{
    if (unit.isEmpty())
        return QByteArray();
    z_stream stream {};
    if (deflateInit(&stream, 9) != Z_OK)
        return QByteArray();
    // Whole copies of the unit, about 64 KiB of them, fed again and again.
    const qint64 perPiece = std::max<qint64>(1, 64 * 1024 / unit.size());
    // A unit of 3 bytes is repeated 21845 times to 65535 bytes; a unit above 64 KiB is taken once.
    // As a piece holds whole copies, each round starts again at the beginning of a unit.
    const QByteArray piece = unit.repeated(qsizetype(perPiece));
    qint64 bytes = count * unit.size();
    QByteArray out;
    unsigned char chunk[16 * 1024];
    int status = Z_OK;
    // Z_BUF_ERROR only says that a call had nothing left to do, for example after the output
    // filled the buffer exactly, so the loop goes on until the stream ends or truly fails.
    while (status == Z_OK || status == Z_BUF_ERROR) {
        const qint64 length = std::min<qint64>(bytes, piece.size());
        bytes -= length;
        stream.next_in = reinterpret_cast<unsigned char*>(const_cast<char*>(piece.constData()));
        stream.avail_in = uInt(length);
        // The last piece is sent with Z_FINISH. A count of 0 reaches it in the first round and
        // gives a valid stream of no bytes.
        const int flush = bytes == 0 ? Z_FINISH : Z_NO_FLUSH;
        // A full buffer means that more output may be waiting, so the same input is drained before
        // the next piece replaces it.
        do {
            stream.next_out = chunk;
            stream.avail_out = sizeof chunk;
            status = deflate(&stream, flush);
            out.append(
                reinterpret_cast<const char*>(chunk), qsizetype(sizeof chunk - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return status == Z_STREAM_END ? out : QByteArray();
}

QByteArray svgClaiming(QSize size)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">"
                          "<rect width=\"16\" height=\"16\" fill=\"#ff0000\"/></svg>")
        .arg(size.width())
        .arg(size.height())
        .toUtf8();
}

QByteArray gzipped(const QByteArray& bytes)
{
    z_stream stream {};
    // Window bits 15 + 16: a gzip header and trailer around the deflate stream.
    if (deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    // The whole stream is made by a single call, so the buffer must hold the worst case from the
    // start; it is cut to the real length afterwards.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(bytes.size()))) + 32, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<unsigned char*>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return status == Z_STREAM_END ? out : QByteArray();
}

QByteArray icoAround(const QByteArray& png, QSize claimed)
{
    // ICO fields are little-endian, unlike everything else written here.
    const auto le16 = [](quint16 value) {
        const quint16 little = qToLittleEndian(value);
        return QByteArray(reinterpret_cast<const char*>(&little), 2);
    };
    const auto le32 = [](quint32 value) {
        const quint32 little = qToLittleEndian(value);
        return QByteArray(reinterpret_cast<const char*>(&little), 4);
    };
    // A side of 256 is written as 0.
    const auto side = [](int pixels) { return QByteArray(1, char(quint8(pixels & 0xff))); };
    // The file header of 6 bytes and one directory entry of 16 stand before the picture, which
    // therefore starts at 22.
    constexpr quint32 kDataOffset = 6 + 16;
    return le16(0) + le16(1) + le16(1) // reserved, type icon, one image
        + side(claimed.width()) + side(claimed.height()) + QByteArray(2, '\0') // no palette
        + le16(1) + le16(32) + le32(quint32(png.size())) + le32(kDataOffset) + png;
}

QByteArray icnsAround(const QByteArray& png)
{
    // ic08 is the 256-pixel element, stored as PNG data.
    const QByteArray element = QByteArray("ic08") + be32(quint32(8 + png.size())) + png;
    return QByteArray("icns") + be32(quint32(8 + element.size())) + element;
}

QByteArray encodedImage(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, format))
        return QByteArray();
    return bytes;
}

QByteArray withClaimedJpegSize(const QByteArray& jpeg, QSize size)
{
    // Marker, length, precision, then height and width.
    const qsizetype sof = jpeg.indexOf("\xff\xc0");
    // The height lies at 5 and 6 and the width at 7 and 8 from the marker, so nine bytes must be
    // there.
    if (sof < 0 || sof + 9 > jpeg.size())
        return QByteArray();
    QByteArray claimed = jpeg;
    claimed.replace(sof + 5, 4, be16(quint16(size.height())) + be16(quint16(size.width())));
    return claimed;
}

// Samples run face by face, then row by row, then by column. With 2 tiles a side, face 1, row 1,
// column 0 is sample 4 + 2 + 0 = 6.
QList<QByteArray> encodeFaceTiles(const std::array<QImage, 6>& faces, int tilesPerSide, int quality,
    bool greyscale, QSize encodeSize)
{
    QList<QByteArray> tiles;
    for (const QImage& face : faces) {
        // Integer division: pixels left over at the right and lower edges belong to no tile.
        const int tileWidth = face.width() / tilesPerSide;
        const int tileHeight = face.height() / tilesPerSide;
        for (int r = 0; r < tilesPerSide; ++r) {
            for (int c = 0; c < tilesPerSide; ++c) {
                QImage tile = face.copy(c * tileWidth, r * tileHeight, tileWidth, tileHeight);
                // A default QSize is invalid, which leaves the tile at its own size.
                if (encodeSize.isValid())
                    tile = tile.scaled(encodeSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                if (greyscale)
                    tile = tile.convertToFormat(QImage::Format_Grayscale8);
                QByteArray bytes;
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::WriteOnly);
                tile.save(&buffer, "JPEG", quality);
                tiles.append(bytes);
            }
        }
    }
    return tiles;
}

MovieSpec cubicMovie(
    const std::array<QImage, 6>& faces, int tilesPerSide, const PanoSampleOptions& pano)
{
    MovieSpec plan;
    MovieTrack panoTrack;
    panoTrack.handler = "pano";
    panoTrack.trackId = 1;
    // The reference holds the ID of the image track below; changing one of the two means changing
    // the other.
    panoTrack.references = { { "imgt", { 2 } } };
    panoTrack.samples = { panoSample(pano) };
    panoTrack.codec = "pano";

    MovieTrack imageTrack;
    imageTrack.handler = "vide";
    imageTrack.trackId = 2;
    imageTrack.samples = encodeFaceTiles(faces, tilesPerSide);
    // Taken from the first face, so all six faces must have the same size.
    imageTrack.sampleSize
        = QSize(faces[0].width() / tilesPerSide, faces[0].height() / tilesPerSide);
    // The image track stands at index 1, where oneTileImageMovie() expects it.
    plan.tracks = { panoTrack, imageTrack };
    return plan;
}

MovieSpec oneTileImageMovie(const QByteArray& tileImage, int tilesPerSide)
{
    // The small faces only supply a complete movie to start from; their encoded tiles are replaced
    // on the next line.
    MovieSpec plan = cubicMovie(makeFaceImages(16), 1);
    plan.tracks[1].samples = { tileImage };
    // 400 tiles a side give 6 x 400 x 400 = 960000 table entries for one stored image.
    plan.tracks[1].repeatSample = 6 * tilesPerSide * tilesPerSide;
    plan.tracks[1].sampleSize = QSize(1, 1);
    return plan;
}

QByteArray buildMovie(const MovieSpec& plan)
{
    const QByteArray ftyp = plan.leadingFtyp
        ? atom("ftyp", code("qt  ") + be32(0x20050300) + code("qt  "))
        : QByteArray();
    QByteArray media;
    for (const MovieTrack& track : plan.tracks) {
        for (const QByteArray& bytes : track.samples)
            media += bytes;
    }
    const QByteArray mdat = wrapAtom(plan.mdatSize, "mdat", media);

    QByteArray file;
    if (plan.moovFirst) {
        // The offsets have a fixed width, but a compressed header changes length with them: aim
        // the media data a little further on and fill the gap with a free atom.
        const int mdatHeader = mediaHeaderSize(plan.mdatSize);
        // A first build with a rough position only serves to learn the header's length.
        const qsizetype estimate = movieHeader(plan, quint64(ftyp.size())).size();
        for (qsizetype slack = 16;; slack *= 2) {
            const quint64 mediaStart = quint64(ftyp.size() + estimate + slack + mdatHeader);
            const QByteArray moov = movieHeader(plan, mediaStart);
            // What remains between the end of moov and the mdat. It must be 0 or at least 8, the
            // smallest free atom; a negative gap means the header outgrew the slack. A header that
            // keeps its length leaves 16 in the first round, filled by a free atom with 8 zero
            // bytes.
            const qint64 gap = qint64(mediaStart) - ftyp.size() - moov.size() - mdatHeader;
            if (gap == 0 || gap >= 8) {
                file
                    = ftyp + moov + (gap ? atom("free", zeros(int(gap) - 8)) : QByteArray()) + mdat;
                break;
            }
        }
    } else {
        // With an ftyp of 20 bytes and an mdat header of 8, the first sample lies at 28.
        const quint64 mediaStart = quint64(ftyp.size() + mediaHeaderSize(plan.mdatSize));
        file = ftyp + mdat + movieHeader(plan, mediaStart);
    }
    if (plan.truncateBy > 0)
        file.chop(plan.truncateBy);
    return file;
}

QByteArray movieHeaderAtom(const QByteArray& file)
{
    // Steps from atom to atom by their sizes. A moov cut short by the end of the file is returned
    // as far as it goes.
    qsizetype pos = 0;
    while (pos + 8 <= file.size()) {
        const qsizetype size = qFromBigEndian<quint32>(file.constData() + pos);
        if (file.mid(pos + 4, 4) == "moov")
            return file.mid(pos, size);
        // Less than a header cannot be stepped over; the special sizes 0 and 1 end the search here
        // as well.
        if (size < 8)
            break;
        pos += size;
    }
    return QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // The flush makes a write error that QFile's buffer would hide until closing count as a
    // failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size() && file.flush();
}

bool writeMovie(const QString& path, const MovieSpec& plan)
{
    return writeFile(path, buildMovie(plan));
}

bool writeCubicMovie(const QString& path, const std::array<QImage, 6>& faces, int tilesPerSide)
{
    return writeMovie(path, cubicMovie(faces, tilesPerSide));
}

} // namespace hl::test
