#include "sources/qtvr_reader.h"

#include "sources/image_formats.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutexLocker>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

// Processors with AVX2 resample four samples per step; the choice is made at run time, so the
// program still runs on processors without it.
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#define HL_RESAMPLE_AVX2 1
#include <immintrin.h>
#define HL_AVX2 __attribute__((target("avx2")))
#else
#define HL_RESAMPLE_AVX2 0
#endif

namespace hl {
namespace {

constexpr quint32 fourCc(const char (&code)[5])
{
    return (quint32(quint8(code[0])) << 24) | (quint32(quint8(code[1])) << 16)
        | (quint32(quint8(code[2])) << 8) | quint32(quint8(code[3]));
}

// Bounds a movie header read from the file and one inflated from a compressed header alike.
constexpr qint64 kMaxMovieHeader = 0x4000000;
constexpr qint64 kMaxPanoSample = 1024 * 1024;
// Real movie headers hold some hundreds of atoms. A forged one of millions, each level walked
// again for every track, would cost the folder scan seconds on the GUI thread.
constexpr int kMaxHeaderAtoms = 100000;

struct Atom
{
    quint32 type = 0;
    int offset = 0;
    int size = 0;
    int headerSize = 8;
};

struct MovieInfo
{
    QtvrPano pano;
    QList<qint64> sampleOffsets;
    QList<quint32> sampleSizes;
};

quint32 readU32(const QByteArray& buffer, int pos)
{
    return qFromBigEndian<quint32>(buffer.constData() + pos);
}

quint64 readU64(const QByteArray& buffer, int pos)
{
    return qFromBigEndian<quint64>(buffer.constData() + pos);
}

quint16 readU16(const QByteArray& buffer, int pos)
{
    return qFromBigEndian<quint16>(buffer.constData() + pos);
}

int payloadStart(const Atom& atom)
{
    return atom.offset + atom.headerSize;
}
int payloadLength(const Atom& atom)
{
    return atom.size - atom.headerSize;
}

bool parseAtoms(const QByteArray& buffer, int start, int end, QList<Atom>* atoms)
{
    if (start < 0 || end > buffer.size() || start > end)
        return false;
    int pos = start;
    while (pos < end) {
        const int remaining = end - pos;
        if (remaining < 8)
            return false;
        const quint32 size32 = readU32(buffer, pos);
        quint64 size = size32;
        int headerSize = 8;
        if (size32 == 1) {
            if (remaining < 16)
                return false;
            size = readU64(buffer, pos + 8);
            headerSize = 16;
        } else if (size32 == 0) {
            size = quint64(remaining);
        }
        if (size32 != 0 && (size < quint64(headerSize) || size > quint64(remaining)))
            return false;
        atoms->append(Atom { readU32(buffer, pos + 4), pos, int(size), headerSize });
        // One atom past the bound ends the level: no list grows to the millions.
        if (atoms->size() > kMaxHeaderAtoms)
            return false;
        pos += int(size);
    }
    return true;
}

const Atom* firstOfType(const QList<Atom>& atoms, quint32 type)
{
    for (const Atom& atom : atoms) {
        if (atom.type == type)
            return &atom;
    }
    return nullptr;
}

bool findNested(const QByteArray& buffer, const Atom& start, const QList<quint32>& path, Atom* out)
{
    Atom current = start;
    for (quint32 type : path) {
        QList<Atom> children;
        if (!parseAtoms(buffer, payloadStart(current), current.offset + current.size, &children)
            || children.isEmpty())
            return false;
        const Atom* child = firstOfType(children, type);
        if (!child)
            return false;
        current = *child;
    }
    *out = current;
    return true;
}

const QList<quint32>& sampleTablePath()
{
    static const QList<quint32> path { fourCc("mdia"), fourCc("minf"), fourCc("stbl") };
    return path;
}

const QList<quint32>& sampleDescriptionPath()
{
    static const QList<quint32> path { fourCc("mdia"), fourCc("minf"), fourCc("stbl"),
        fourCc("stsd") };
    return path;
}

quint32 trackHandlerType(const QByteArray& buffer, const Atom& trak)
{
    Atom mdia;
    if (!findNested(buffer, trak, { fourCc("mdia") }, &mdia))
        return 0;
    QList<Atom> children;
    if (!parseAtoms(buffer, payloadStart(mdia), mdia.offset + mdia.size, &children))
        return 0;
    const Atom* hdlr = firstOfType(children, fourCc("hdlr"));
    if (!hdlr || payloadLength(*hdlr) < 12)
        return 0;
    return readU32(buffer, payloadStart(*hdlr) + 8);
}

// The trak level may fail part-way; the atoms read before the fault still count.
QList<Atom> trakChildren(const QByteArray& buffer, const Atom& trak)
{
    QList<Atom> children;
    parseAtoms(buffer, payloadStart(trak), trak.offset + trak.size, &children);
    return children;
}

quint32 trackId(const QByteArray& buffer, const Atom& trak)
{
    const QList<Atom> children = trakChildren(buffer, trak);
    const Atom* tkhd = firstOfType(children, fourCc("tkhd"));
    if (!tkhd || payloadLength(*tkhd) < 4)
        return 0;
    const int p = payloadStart(*tkhd);
    const bool version1 = quint8(buffer.at(p)) == 1;
    const int fieldOffset = version1 ? 20 : 12;
    if (payloadLength(*tkhd) < fieldOffset + 4)
        return 0;
    return readU32(buffer, p + fieldOffset);
}

QList<quint32> referencedTrackIds(const QByteArray& buffer, const Atom& trak, quint32 referenceType)
{
    const QList<Atom> children = trakChildren(buffer, trak);
    const Atom* tref = firstOfType(children, fourCc("tref"));
    if (!tref)
        return {};
    QList<Atom> references;
    if (!parseAtoms(buffer, payloadStart(*tref), tref->offset + tref->size, &references)
        || references.isEmpty())
        return {};
    const Atom* reference = firstOfType(references, referenceType);
    if (!reference)
        return {};
    QList<quint32> ids;
    const int count = payloadLength(*reference) / 4;
    ids.reserve(count);
    for (int i = 0; i < count; ++i)
        ids.append(readU32(buffer, payloadStart(*reference) + 4 * i));
    return ids;
}

bool readVideoSampleDescription(
    const QByteArray& buffer, const Atom& trak, quint32* codec, QSize* size)
{
    Atom stsd;
    if (!findNested(buffer, trak, sampleDescriptionPath(), &stsd))
        return false;
    const int p = payloadStart(stsd);
    if (payloadLength(stsd) < 16 || readU32(buffer, p + 4) == 0)
        return false;
    const quint32 entrySize = readU32(buffer, p + 8);
    if (entrySize < 36 || qint64(p) + 8 + qint64(entrySize) > qint64(stsd.offset) + stsd.size)
        return false;
    *codec = readU32(buffer, p + 12);
    *size = QSize(readU16(buffer, p + 40), readU16(buffer, p + 42));
    return true;
}

// Without output lists only checks the table and counts its samples, in time linear in the
// size of its atoms: a small forged table can claim a million samples, and a movie header can
// hold a great many such tracks for the image track search to pass over.
bool walkSampleTable(const QByteArray& buffer, const Atom& trak, QList<qint64>* offsets,
    QList<quint32>* sizes, quint32* sampleCount)
{
    Atom stbl;
    if (!findNested(buffer, trak, sampleTablePath(), &stbl))
        return false;
    QList<Atom> children;
    if (!parseAtoms(buffer, payloadStart(stbl), stbl.offset + stbl.size, &children)
        || children.isEmpty())
        return false;
    const Atom* stsz = firstOfType(children, fourCc("stsz"));
    const Atom* stsc = firstOfType(children, fourCc("stsc"));
    const Atom* stco = firstOfType(children, fourCc("stco"));
    const Atom* co64 = firstOfType(children, fourCc("co64"));
    if (!stsz || !stsc || (!stco && !co64))
        return false;

    int p = payloadStart(*stsz);
    qint64 length = payloadLength(*stsz);
    if (length < 12)
        return false;
    const quint32 uniformSize = readU32(buffer, p + 4);
    const quint32 count = readU32(buffer, p + 8);
    if (count < 1 || count > 1000000)
        return false;
    if (uniformSize != 0) {
        if (sizes)
            sizes->fill(uniformSize, int(count));
    } else if (length < 12 + 4 * qint64(count)) {
        return false;
    } else if (sizes) {
        sizes->reserve(int(count));
        for (quint32 i = 0; i < count; ++i)
            sizes->append(readU32(buffer, p + 12 + 4 * int(i)));
    }

    QList<quint64> chunkOffsets;
    if (stco) {
        p = payloadStart(*stco);
        length = payloadLength(*stco);
        if (length >= 8) {
            const quint32 n = readU32(buffer, p + 4);
            if (8 + 4 * qint64(n) <= length) {
                chunkOffsets.reserve(int(n));
                for (quint32 i = 0; i < n; ++i)
                    chunkOffsets.append(readU32(buffer, p + 8 + 4 * int(i)));
            }
        }
    }
    if (chunkOffsets.isEmpty() && co64) {
        p = payloadStart(*co64);
        length = payloadLength(*co64);
        if (length < 8)
            return false;
        const quint32 n = readU32(buffer, p + 4);
        if (8 + 8 * qint64(n) > length)
            return false;
        chunkOffsets.reserve(int(n));
        for (quint32 i = 0; i < n; ++i)
            chunkOffsets.append(readU64(buffer, p + 8 + 8 * int(i)));
    }
    if (chunkOffsets.isEmpty())
        return false;

    struct StscEntry
    {
        quint32 firstChunk;
        quint32 samplesPerChunk;
    };
    p = payloadStart(*stsc);
    length = payloadLength(*stsc);
    if (length < 8)
        return false;
    const quint32 entryCount = readU32(buffer, p + 4);
    if (entryCount == 0 || 8 + 12 * qint64(entryCount) > length)
        return false;
    QList<StscEntry> entries;
    entries.reserve(int(entryCount));
    for (quint32 i = 0; i < entryCount; ++i) {
        const int e = p + 8 + 12 * int(i);
        entries.append(StscEntry { readU32(buffer, e), readU32(buffer, e + 4) });
    }
    if (entries.first().firstChunk != 1)
        return false;

    if (offsets)
        offsets->reserve(int(count));
    int e = 0;
    quint32 s = 0;
    for (qsizetype chunk = 1; chunk <= chunkOffsets.size() && s < count; ++chunk) {
        while (e + 1 < entries.size() && quint64(chunk) >= entries[e + 1].firstChunk)
            ++e;
        const quint32 inChunk = std::min(entries[e].samplesPerChunk, count - s);
        if (offsets) {
            quint64 o = chunkOffsets[chunk - 1];
            for (quint32 k = 0; k < inChunk; ++k) {
                offsets->append(qint64(o));
                o += sizes->at(int(s + k));
            }
        }
        s += inChunk;
    }
    *sampleCount = count;
    return s == count;
}

bool readSampleTable(
    const QByteArray& buffer, const Atom& trak, QList<qint64>* offsets, QList<quint32>* sizes)
{
    offsets->clear();
    sizes->clear();
    quint32 count = 0;
    return walkSampleTable(buffer, trak, offsets, sizes, &count);
}

struct Layout
{
    int start;
    int headerSize;
};
constexpr Layout kLayouts[] = { { 12, 20 }, { 0, 8 }, { 12, 8 }, { 0, 20 } };

bool findNodeAtom(const QByteArray& buffer, int start, int end, int headerSize, int depth,
    quint32 wanted, int* payloadOffset, int* payloadSize)
{
    if (depth >= 17 || start < 0 || start >= end || end > buffer.size())
        return false;
    int pos = start;
    while (pos < end) {
        const int remaining = end - pos;
        if (remaining < headerSize)
            return false;
        const quint32 size = readU32(buffer, pos);
        if (size < quint32(headerSize) || size > quint32(remaining))
            return false;
        const quint32 type = readU32(buffer, pos + 4);
        if (type == wanted) {
            *payloadOffset = pos + headerSize;
            *payloadSize = int(size) - headerSize;
            return true;
        }
        if (type == fourCc("sean")
            && findNodeAtom(buffer, pos + headerSize, pos + int(size), headerSize, depth + 1,
                wanted, payloadOffset, payloadSize))
            return true;
        pos += int(size);
    }
    return false;
}

bool findPanoSample(const QByteArray& sample, int* payloadOffset, int* payloadSize)
{
    for (const Layout& layout : kLayouts) {
        if (findNodeAtom(sample, layout.start, sample.size(), layout.headerSize, 0, fourCc("pdat"),
                payloadOffset, payloadSize))
            return true;
    }
    return false;
}

int childrenStart(const QByteArray& header)
{
    return readU32(header, 0) == 1 ? 16 : 8;
}

double angleField(const QByteArray& buffer, int pos)
{
    const quint32 bits = readU32(buffer, pos);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return std::isfinite(value) ? double(value) : 0.0;
}

// Inflates a zlib stream into at most statedSize bytes; a stream that would produce more, or that
// is corrupt or incomplete, gives false. The buffer grows with what the stream really produces,
// so a stream that states more than it holds costs only what it holds.
bool inflateBounded(const uchar* data, qsizetype length, qsizetype statedSize, QByteArray* out)
{
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return false;
    // zlib counts in 32 bits; the movie header bound keeps every size here far below that.
    stream.next_in = const_cast<uchar*>(data);
    stream.avail_in = uInt(length);
    QByteArray result(
        std::min(statedSize, std::max<qsizetype>(64 * 1024, length * 8)), Qt::Uninitialized);
    qsizetype produced = 0;
    uchar beyond = 0;
    int status = Z_OK;
    while (status == Z_OK) {
        if (produced == result.size() && produced < statedSize) {
            result.resize(std::min(statedSize, 2 * result.size()));
            continue;
        }
        // Full at the stated size, the stream may only end: one byte more is refused.
        const bool full = produced == result.size();
        stream.next_out = full ? &beyond : reinterpret_cast<uchar*>(result.data()) + produced;
        stream.avail_out = full ? 1 : uInt(result.size() - produced);
        status = inflate(&stream, Z_NO_FLUSH);
        if (full && stream.avail_out == 0)
            status = Z_DATA_ERROR;
        else if (!full)
            produced = result.size() - qsizetype(stream.avail_out);
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return false;
    result.truncate(produced);
    *out = std::move(result);
    return true;
}

// Whether the movie header holds at most kMaxHeaderAtoms atoms in the levels that the reader
// walks: the header's children and those of every atom of a container type, at any depth. Every
// later walk of the header then stays within that many atoms per pass.
bool withinAtomBound(const QByteArray& header)
{
    static const quint32 kContainers[] = { fourCc("trak"), fourCc("mdia"), fourCc("minf"),
        fourCc("stbl"), fourCc("tref"), fourCc("cmov") };
    qsizetype count = 0;
    // A list of ranges in place of recursion: the nesting can be as deep as the atoms are many.
    QList<std::pair<int, int>> pending { { childrenStart(header), int(header.size()) } };
    while (!pending.isEmpty()) {
        const auto [start, end] = pending.takeLast();
        QList<Atom> atoms;
        // A level that fails part-way counts with the atoms read before the fault.
        parseAtoms(header, start, end, &atoms);
        count += atoms.size();
        if (count > kMaxHeaderAtoms)
            return false;
        for (const Atom& atom : std::as_const(atoms)) {
            if (std::find(std::begin(kContainers), std::end(kContainers), atom.type)
                != std::end(kContainers))
                pending.append({ payloadStart(atom), atom.offset + atom.size });
        }
    }
    return true;
}

// Replaces a compressed movie header by its decompressed form.
QtvrResult decompressHeader(QByteArray* buffer, const QList<Atom>& children)
{
    const Atom* cmov = firstOfType(children, fourCc("cmov"));
    if (!cmov)
        return QtvrResult::Damaged;
    QList<Atom> parts;
    if (!parseAtoms(*buffer, payloadStart(*cmov), cmov->offset + cmov->size, &parts)
        || parts.isEmpty())
        return QtvrResult::Damaged;
    const Atom* cmvd = firstOfType(parts, fourCc("cmvd"));
    const Atom* dcom = firstOfType(parts, fourCc("dcom"));
    if (!cmvd || !dcom)
        return QtvrResult::Damaged;
    if (payloadLength(*dcom) < 4 || readU32(*buffer, payloadStart(*dcom)) != fourCc("zlib"))
        return QtvrResult::UnsupportedCompression;
    if (payloadLength(*cmvd) < 4)
        return QtvrResult::Damaged;
    const quint32 statedSize = readU32(*buffer, payloadStart(*cmvd));
    if (statedSize > kMaxMovieHeader)
        return QtvrResult::Damaged;
    QByteArray header;
    if (!inflateBounded(
            reinterpret_cast<const uchar*>(buffer->constData()) + payloadStart(*cmvd) + 4,
            payloadLength(*cmvd) - 4, statedSize, &header)
        || header.isEmpty())
        return QtvrResult::Damaged;
    if (header.size() > 7 && readU32(header, 0) == quint32(header.size())
        && readU32(header, 4) == fourCc("moov")) {
        *buffer = header;
    } else {
        QByteArray wrapped;
        wrapped.reserve(header.size() + 8);
        const quint32 prefix[2]
            = { qToBigEndian(quint32(header.size() + 8)), qToBigEndian(fourCc("moov")) };
        wrapped.append(reinterpret_cast<const char*>(prefix), sizeof prefix);
        wrapped.append(header);
        *buffer = wrapped;
    }
    return QtvrResult::Ok;
}

// Reads the top-level atoms until the movie header; on success *start and *size locate it.
QtvrResult findMovieHeader(QFile& file, qint64* start, qint64* size)
{
    const qint64 n = file.size();
    if (n < 8)
        return QtvrResult::NotReadable;
    qint64 pos = 0;
    for (;;) {
        char header[16];
        if (!file.seek(pos) || file.read(header, 8) != 8)
            return QtvrResult::NotReadable;
        quint64 atomSize = qFromBigEndian<quint32>(header);
        const quint32 type = qFromBigEndian<quint32>(header + 4);
        if (atomSize == 1) {
            if (file.read(header + 8, 8) != 8)
                return QtvrResult::NotReadable;
            atomSize = qFromBigEndian<quint64>(header + 8);
            if (atomSize < 16)
                return QtvrResult::NotReadable;
        } else if (atomSize == 0) {
            atomSize = quint64(n - pos);
        } else if (atomSize < 8) {
            return QtvrResult::NotReadable;
        }
        if (atomSize > quint64(n - pos))
            return QtvrResult::NotReadable;
        if (type == fourCc("moov")) {
            *start = pos;
            *size = qint64(atomSize);
            return QtvrResult::Ok;
        }
        pos += qint64(atomSize);
        if (n - pos < 8)
            return QtvrResult::NotReadable;
    }
}

QtvrResult parseMovieFile(QFile& file, MovieInfo* info)
{
    qint64 moovStart = 0;
    qint64 moovSize = 0;
    QtvrResult result = findMovieHeader(file, &moovStart, &moovSize);
    if (result != QtvrResult::Ok)
        return result;
    if (moovSize > kMaxMovieHeader)
        return QtvrResult::Damaged;
    if (!file.seek(moovStart))
        return QtvrResult::NotReadable;
    QByteArray buffer = file.read(moovSize);
    if (buffer.size() != moovSize)
        return QtvrResult::Damaged;

    QList<Atom> children;
    if (!withinAtomBound(buffer)
        || !parseAtoms(buffer, childrenStart(buffer), buffer.size(), &children)
        || children.isEmpty())
        return QtvrResult::Damaged;
    if (!firstOfType(children, fourCc("mvhd"))) {
        result = decompressHeader(&buffer, children);
        if (result != QtvrResult::Ok)
            return result;
        children.clear();
        if (!withinAtomBound(buffer)
            || !parseAtoms(buffer, childrenStart(buffer), buffer.size(), &children))
            return QtvrResult::Damaged;
    }

    QList<Atom> tracks;
    for (const Atom& child : std::as_const(children)) {
        if (child.type == fourCc("trak"))
            tracks.append(child);
    }
    if (tracks.isEmpty())
        return QtvrResult::NotReadable;

    const Atom* panoTrack = nullptr;
    for (const Atom& track : std::as_const(tracks)) {
        if (trackHandlerType(buffer, track) == fourCc("pano")) {
            panoTrack = &track;
            break;
        }
    }
    if (!panoTrack) {
        const bool objectTrack = std::any_of(tracks.cbegin(), tracks.cend(),
            [&](const Atom& track) { return trackHandlerType(buffer, track) == fourCc("obji"); });
        return objectTrack ? QtvrResult::ObjectMovie : QtvrResult::NotReadable;
    }

    QList<qint64> offsets;
    QList<quint32> sizes;
    if (!readSampleTable(buffer, *panoTrack, &offsets, &sizes))
        return QtvrResult::Damaged;
    if (sizes.first() < 1 || sizes.first() > kMaxPanoSample || offsets.first() < 0)
        return QtvrResult::Damaged;
    if (!file.seek(offsets.first()))
        return QtvrResult::Damaged;
    const QByteArray sample = file.read(sizes.first());
    if (sample.size() != qsizetype(sizes.first()))
        return QtvrResult::Damaged;

    int pdat = 0;
    int pdatSize = 0;
    if (!findPanoSample(sample, &pdat, &pdatSize) || pdatSize < 84)
        return QtvrResult::NotReadable;
    if (readU32(sample, pdat + 76) != fourCc("cube"))
        return QtvrResult::Cylindrical;
    const quint32 imageReferenceIndex = readU32(sample, pdat + 4);

    QList<quint32> ids = referencedTrackIds(buffer, *panoTrack, fourCc("imgt"));
    if (ids.isEmpty())
        ids = referencedTrackIds(buffer, *panoTrack, fourCc("pano"));
    const bool referenced = !ids.isEmpty();
    if (!referenced && imageReferenceIndex != 0)
        ids.append(imageReferenceIndex);

    const Atom* imageTrack = nullptr;
    quint32 codec = 0;
    QSize tileSize;
    if (!ids.isEmpty()) {
        // A forged header can hold millions of IDs and tracks: the video tracks by ID, the first
        // stored of each.
        QHash<quint32, const Atom*> videoTracks;
        for (const Atom& track : std::as_const(tracks)) {
            if (trackHandlerType(buffer, track) != fourCc("vide"))
                continue;
            const quint32 id = trackId(buffer, track);
            if (!videoTracks.contains(id))
                videoTracks.insert(id, &track);
        }
        // The index counts the reference's entries from 1; a preview track may be listed after
        // the full-resolution one but stored before it.
        const Atom* candidate = nullptr;
        if (referenced && imageReferenceIndex >= 1 && imageReferenceIndex <= quint32(ids.size()))
            candidate = videoTracks.value(ids[qsizetype(imageReferenceIndex) - 1]);
        for (qsizetype i = 0; !candidate && i < ids.size(); ++i)
            candidate = videoTracks.value(ids[i]);
        if (candidate) {
            if (!readVideoSampleDescription(buffer, *candidate, &codec, &tileSize))
                return QtvrResult::Damaged;
            if (codec != fourCc("jpeg"))
                return QtvrResult::UnsupportedCodec;
            imageTrack = candidate;
        }
    }
    if (!imageTrack) {
        for (const Atom& track : std::as_const(tracks)) {
            quint32 count = 0;
            if (trackHandlerType(buffer, track) == fourCc("vide")
                && readVideoSampleDescription(buffer, track, &codec, &tileSize)
                && codec == fourCc("jpeg")
                && walkSampleTable(buffer, track, nullptr, nullptr, &count) && count > 5
                && count % 6 == 0) {
                imageTrack = &track;
                break;
            }
        }
    }
    if (!imageTrack) {
        const bool otherCodec = std::any_of(tracks.cbegin(), tracks.cend(), [&](const Atom& track) {
            quint32 trackCodec = 0;
            QSize size;
            return trackHandlerType(buffer, track) == fourCc("vide")
                && readVideoSampleDescription(buffer, track, &trackCodec, &size)
                && trackCodec != fourCc("jpeg");
        });
        return otherCodec ? QtvrResult::UnsupportedCodec : QtvrResult::NotReadable;
    }

    if (!readSampleTable(buffer, *imageTrack, &offsets, &sizes))
        return QtvrResult::Damaged;
    const qsizetype n = sizes.size();
    if (n <= 5 || n % 6 != 0)
        return QtvrResult::Damaged;
    const qsizetype a = qsizetype(std::lround(std::sqrt(double(n / 6))));
    if (a < 1 || n != 6 * a * a || tileSize.width() <= 0 || tileSize.height() <= 0)
        return QtvrResult::Damaged;
    // A size is no damage: a panorama too large to show is refused by its viewer, with its size,
    // and the face cache bounds the faces it allocates. At most 10^6 samples of 16-bit tiles keep
    // four face widths within an int.
    info->pano.faceWidth = tileSize.width() * int(a);
    info->pano.faceHeight = tileSize.height() * int(a);
    info->pano.tilesPerSide = int(a);
    info->pano.defaultPan = angleField(sample, pdat + 36);
    info->pano.defaultTilt = angleField(sample, pdat + 40);
    info->pano.defaultFieldOfView = angleField(sample, pdat + 44);
    info->sampleOffsets = offsets;
    info->sampleSizes = sizes;
    return QtvrResult::Ok;
}

constexpr double kPi = 3.14159265358979323846;

struct FaceAxes
{
    double n[3];
    double r[3];
    double d[3];
};

double dot(const double (&a)[3], const double (&b)[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Rounds a channel value, which interpolation keeps within 0..255, half away from zero like
// std::round. Adding 0.5 is exact there except for the double just below 0.5, whose sum rounds
// up to 1.
inline int roundChannel(double value)
{
    const int rounded = int(value + 0.5) - int(value == 0.49999999999999994);
    return std::clamp(rounded, 0, 255);
}

// One face as the resampler reads it: straight from its bits when it is 32-bit RGB, through
// QImage::pixel otherwise, so that every format gives what QImage::pixel gives.
struct FaceView
{
    QImage image;
    const uchar* bits = nullptr;
    qsizetype bytesPerLine = 0;
    bool fetched = false;
    int width = 0;
    int height = 0;

    void take(QImage face)
    {
        // A missing face reads as one black pixel: its bilinear blend is exactly 0.
        static const QRgb kBlack = 0;
        image = std::move(face);
        fetched = true;
        width = image.width();
        height = image.height();
        if (image.isNull() || width <= 0 || height <= 0) {
            image = QImage();
            width = height = 1;
            bits = reinterpret_cast<const uchar*>(&kBlack);
        } else if (image.format() == QImage::Format_RGB32
            || image.format() == QImage::Format_ARGB32) {
            bits = image.constBits();
            bytesPerLine = image.bytesPerLine();
        }
    }
};

// The face choice and face coordinates of cubeSampleAt with the zero terms of the dot
// products left out: adding a zero product changes no sum, so the results are bit for bit the
// same.
inline CubeSample sampleDirectionFast(double dx, double dy, double dz)
{
    const double components[6] = { dx, dy, dz, -dx, -dy, -dz };
    // Per face: the component that is N . d, R . d and D . d.
    static constexpr int kNormal[6] = { 5, 0, 2, 3, 1, 4 };
    static constexpr int kRight[6] = { 0, 2, 3, 5, 0, 0 };
    static constexpr int kDown[6] = { 4, 4, 4, 4, 5, 2 };
    double best = -2.0;
    int face = 0;
    for (int f = 0; f < 6; ++f) {
        const double product = components[kNormal[f]];
        const bool greater = product > best;
        face = greater ? f : face;
        best = greater ? product : best;
    }
    const double m = std::max(best, 1e-9);
    const double s = 0.5 + 0.5 * components[kRight[face]] / m;
    const double t = 0.5 + 0.5 * components[kDown[face]] / m;
    return CubeSample { face, std::min(std::max(s, 0.0), 1.0), std::min(std::max(t, 0.0), 1.0) };
}

// Rows are resampled in chunks of this many pixels, so that the work buffers stay small and on
// the stack whatever the tile's width.
constexpr size_t kChunk = 256;

struct RowSamples
{
    int face[kChunk];
    double s[kChunk];
    double t[kChunk];
};

// Maps one row of directions to the cube, two pixels per step with SSE2. Each lane performs the
// same IEEE double operations as sampleDirectionFast, so both give the same bits.
void mapRow(const double* sinLambda, const double* cosLambda, double sinPhi, double cosPhi,
    RowSamples& out, size_t first, size_t count)
{
    size_t i = first;
#if defined(__SSE2__) || defined(_M_X64)
    const __m128d sign = _mm_set1_pd(-0.0);
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d zero = _mm_setzero_pd();
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d floor = _mm_set1_pd(1e-9);
    const __m128d cosPhis = _mm_set1_pd(cosPhi);
    const __m128d dy = _mm_set1_pd(sinPhi);
    const __m128d ndy = _mm_xor_pd(dy, sign);
    const auto select = [](__m128d mask, __m128d yes, __m128d no) {
        return _mm_or_pd(_mm_and_pd(mask, yes), _mm_andnot_pd(mask, no));
    };
    for (; i + 2 <= count; i += 2) {
        const __m128d dx = _mm_mul_pd(_mm_loadu_pd(sinLambda + i), cosPhis);
        const __m128d dz = _mm_mul_pd(_mm_xor_pd(_mm_loadu_pd(cosLambda + i), sign), cosPhis);
        const __m128d ndx = _mm_xor_pd(dx, sign);
        const __m128d ndz = _mm_xor_pd(dz, sign);
        const __m128d normal[6] = { ndz, dx, dz, ndx, dy, ndy };
        // MAXPD keeps its first operand only when it is strictly greater, like the scalar scan.
        __m128d best = _mm_set1_pd(-2.0);
        __m128d face = zero;
        for (int f = 0; f < 6; ++f) {
            face = select(_mm_cmpgt_pd(normal[f], best), _mm_set1_pd(f), face);
            best = _mm_max_pd(normal[f], best);
        }
        const auto is = [&face](double f) { return _mm_cmpeq_pd(face, _mm_set1_pd(f)); };
        __m128d r = select(is(1), dz, dx);
        r = select(is(2), ndx, r);
        r = select(is(3), ndz, r);
        const __m128d d = select(is(4), ndz, select(is(5), dz, ndy));
        const __m128d m = _mm_max_pd(best, floor);
        const __m128d sv = _mm_add_pd(half, _mm_div_pd(_mm_mul_pd(half, r), m));
        const __m128d tv = _mm_add_pd(half, _mm_div_pd(_mm_mul_pd(half, d), m));
        const __m128d sc = _mm_min_pd(_mm_max_pd(sv, zero), one);
        const __m128d tc = _mm_min_pd(_mm_max_pd(tv, zero), one);
        const __m128i faces = _mm_cvttpd_epi32(face);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out.face + i), faces);
        _mm_storeu_pd(out.s + i, sc);
        _mm_storeu_pd(out.t + i, tc);
    }
#endif
    for (; i < count; ++i) {
        const CubeSample sample
            = sampleDirectionFast(sinLambda[i] * cosPhi, sinPhi, -cosLambda[i] * cosPhi);
        out.face[i] = sample.face;
        out.s[i] = sample.s;
        out.t[i] = sample.t;
    }
}

inline int channel(QRgb c, int shift)
{
    return int((c >> shift) & 0xff);
}

// The four face pixels around each sample of a row and the weights between them.
struct RowNeighbours
{
    QRgb p00[kChunk], p10[kChunk], p01[kChunk], p11[kChunk];
    double wx[kChunk], wy[kChunk];
};

// The four face pixels and the weights between them for every sample of a chunk, two samples
// per step with SSE2. With s and t in 0..1, fx and fy lie in -0.5..size - 0.5, where truncation
// gives exactly what floor clamped to the face gives, and the lanes do the IEEE double
// operations of the scalar steps.
void faceCoordinates(const RowSamples& samples, const double* widths, const double* heights,
    size_t first, size_t count, RowNeighbours* n, int* x0, int* x1, int* y0, int* y1)
{
    size_t i = first;
#if defined(__SSE2__) || defined(_M_X64)
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d zero = _mm_setzero_pd();
    for (; i + 2 <= count; i += 2) {
        const int f0 = samples.face[i];
        const int f1 = samples.face[i + 1];
        const __m128d fw = _mm_set_pd(widths[f1], widths[f0]);
        const __m128d fh = _mm_set_pd(heights[f1], heights[f0]);
        const __m128d fx = _mm_sub_pd(_mm_mul_pd(_mm_loadu_pd(samples.s + i), fw), half);
        const __m128d fy = _mm_sub_pd(_mm_mul_pd(_mm_loadu_pd(samples.t + i), fh), half);
        const __m128i ix = _mm_cvttpd_epi32(fx);
        const __m128i iy = _mm_cvttpd_epi32(fy);
        const __m128d dx = _mm_cvtepi32_pd(ix);
        const __m128d dy = _mm_cvtepi32_pd(iy);
        // MAXPD and MINPD return their second operand on equality, as std::max and std::min
        // keep their first.
        _mm_storeu_pd(n->wx + i, _mm_max_pd(zero, _mm_sub_pd(fx, dx)));
        _mm_storeu_pd(n->wy + i, _mm_max_pd(zero, _mm_sub_pd(fy, dy)));
        const __m128i jx = _mm_cvttpd_epi32(_mm_min_pd(_mm_sub_pd(fw, one), _mm_add_pd(dx, one)));
        const __m128i jy = _mm_cvttpd_epi32(_mm_min_pd(_mm_sub_pd(fh, one), _mm_add_pd(dy, one)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(x0 + i), ix);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(y0 + i), iy);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(x1 + i), jx);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(y1 + i), jy);
    }
#endif
    for (; i < count; ++i) {
        const int width = int(widths[samples.face[i]]);
        const int height = int(heights[samples.face[i]]);
        const double fx = samples.s[i] * width - 0.5;
        const double fy = samples.t[i] * height - 0.5;
        x0[i] = int(fx);
        y0[i] = int(fy);
        x1[i] = std::min(x0[i] + 1, width - 1);
        y1[i] = std::min(y0[i] + 1, height - 1);
        n->wx[i] = std::max(fx - x0[i], 0.0);
        n->wy[i] = std::max(fy - y0[i], 0.0);
    }
}

inline quint32 blendPixel(const RowNeighbours& n, size_t i)
{
    quint32 rgba = 0xff000000u;
    for (int k = 0; k < 3; ++k) {
        const int shift = 16 - 8 * k;
        const double c00 = channel(n.p00[i], shift);
        const double c10 = channel(n.p10[i], shift);
        const double c01 = channel(n.p01[i], shift);
        const double c11 = channel(n.p11[i], shift);
        const double top = c00 + (c10 - c00) * n.wx[i];
        const double bottom = c01 + (c11 - c01) * n.wx[i];
        rgba |= quint32(roundChannel(top + (bottom - top) * n.wy[i])) << (8 * k);
    }
    return rgba;
}

// Writes count RGBA8888 pixels, four per step with SSE2; the lanes do the IEEE double
// operations of blendPixel in the same order, so both give the same bytes.
void blendRow(const RowNeighbours& n, size_t first, size_t count, uchar* out)
{
    size_t i = first;
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i byteMask = _mm_set1_epi32(0xff);
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d belowHalf = _mm_set1_pd(0.49999999999999994);
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
    for (; i + 4 <= count; i += 4) {
        const __m128i q00 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&n.p00[i]));
        const __m128i q10 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&n.p10[i]));
        const __m128i q01 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&n.p01[i]));
        const __m128i q11 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&n.p11[i]));
        const __m128d wx[2] = { _mm_loadu_pd(&n.wx[i]), _mm_loadu_pd(&n.wx[i + 2]) };
        const __m128d wy[2] = { _mm_loadu_pd(&n.wy[i]), _mm_loadu_pd(&n.wy[i + 2]) };
        __m128i rgba = opaque;
        for (int k = 0; k < 3; ++k) {
            const int shift = 16 - 8 * k;
            const __m128i a = _mm_and_si128(_mm_srli_epi32(q00, shift), byteMask);
            const __m128i b = _mm_and_si128(_mm_srli_epi32(q10, shift), byteMask);
            const __m128i c = _mm_and_si128(_mm_srli_epi32(q01, shift), byteMask);
            const __m128i d = _mm_and_si128(_mm_srli_epi32(q11, shift), byteMask);
            __m128i rounded[2];
            for (int h = 0; h < 2; ++h) {
                const auto lanes
                    = [h](__m128i v) { return _mm_cvtepi32_pd(h == 0 ? v : _mm_srli_si128(v, 8)); };
                const __m128d c00 = lanes(a);
                const __m128d c10 = lanes(b);
                const __m128d c01 = lanes(c);
                const __m128d c11 = lanes(d);
                const __m128d top = _mm_add_pd(c00, _mm_mul_pd(_mm_sub_pd(c10, c00), wx[h]));
                const __m128d bottom = _mm_add_pd(c01, _mm_mul_pd(_mm_sub_pd(c11, c01), wx[h]));
                const __m128d value = _mm_add_pd(top, _mm_mul_pd(_mm_sub_pd(bottom, top), wy[h]));
                const __m128i whole = _mm_cvttpd_epi32(_mm_add_pd(value, half));
                const __m128i exception = _mm_shuffle_epi32(
                    _mm_castpd_si128(_mm_cmpeq_pd(value, belowHalf)), _MM_SHUFFLE(3, 3, 2, 0));
                rounded[h] = _mm_add_epi32(whole, exception);
            }
            const __m128i channelValues = _mm_unpacklo_epi64(rounded[0], rounded[1]);
            rgba = _mm_or_si128(rgba, _mm_slli_epi32(channelValues, 8 * k));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), rgba);
    }
#endif
    for (; i < count; ++i) {
        const quint32 rgba = blendPixel(n, i);
        uchar* px = out + 4 * i;
        px[0] = uchar(rgba);
        px[1] = uchar(rgba >> 8);
        px[2] = uchar(rgba >> 16);
        px[3] = uchar(rgba >> 24);
    }
}

#if HL_RESAMPLE_AVX2
// The AVX2 forms of mapRow, faceCoordinates and blendRow: four lanes doing the same IEEE
// double operations as the scalar steps (no fused multiply-add is enabled), so every path gives
// the same bytes.

// HL_NO_AVX2=1 keeps the SSE2 steps, so that both paths can be compared on one machine.
bool useAvx2()
{
    return __builtin_cpu_supports("avx2") && qEnvironmentVariableIntValue("HL_NO_AVX2") == 0;
}

HL_AVX2 inline __m256d negated(__m256d v)
{
    return _mm256_xor_pd(v, _mm256_set1_pd(-0.0));
}

HL_AVX2 inline __m256d isFace(__m256d face, double f)
{
    return _mm256_cmp_pd(face, _mm256_set1_pd(f), _CMP_EQ_OQ);
}

HL_AVX2 void mapRowAvx2(const double* sinLambda, const double* cosLambda, double sinPhi,
    double cosPhi, RowSamples& out, size_t count)
{
    const __m256d half = _mm256_set1_pd(0.5);
    const __m256d zero = _mm256_setzero_pd();
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d floor = _mm256_set1_pd(1e-9);
    const __m256d cosPhis = _mm256_set1_pd(cosPhi);
    const __m256d dy = _mm256_set1_pd(sinPhi);
    const __m256d ndy = negated(dy);
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m256d dx = _mm256_mul_pd(_mm256_loadu_pd(sinLambda + i), cosPhis);
        const __m256d dz = _mm256_mul_pd(negated(_mm256_loadu_pd(cosLambda + i)), cosPhis);
        const __m256d ndx = negated(dx);
        const __m256d ndz = negated(dz);
        const __m256d normal[6] = { ndz, dx, dz, ndx, dy, ndy };
        __m256d best = _mm256_set1_pd(-2.0);
        __m256d face = zero;
        for (int f = 0; f < 6; ++f) {
            const __m256d greater = _mm256_cmp_pd(normal[f], best, _CMP_GT_OQ);
            face = _mm256_blendv_pd(face, _mm256_set1_pd(f), greater);
            best = _mm256_max_pd(normal[f], best);
        }
        __m256d r = _mm256_blendv_pd(dx, dz, isFace(face, 1));
        r = _mm256_blendv_pd(r, ndx, isFace(face, 2));
        r = _mm256_blendv_pd(r, ndz, isFace(face, 3));
        __m256d d = _mm256_blendv_pd(ndy, dz, isFace(face, 5));
        d = _mm256_blendv_pd(d, ndz, isFace(face, 4));
        const __m256d m = _mm256_max_pd(best, floor);
        const __m256d sv = _mm256_add_pd(half, _mm256_div_pd(_mm256_mul_pd(half, r), m));
        const __m256d tv = _mm256_add_pd(half, _mm256_div_pd(_mm256_mul_pd(half, d), m));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out.face + i), _mm256_cvttpd_epi32(face));
        _mm256_storeu_pd(out.s + i, _mm256_min_pd(_mm256_max_pd(sv, zero), one));
        _mm256_storeu_pd(out.t + i, _mm256_min_pd(_mm256_max_pd(tv, zero), one));
    }
    if (i < count)
        mapRow(sinLambda, cosLambda, sinPhi, cosPhi, out, i, count);
}

HL_AVX2 void faceCoordinatesAvx2(const RowSamples& samples, const double* widths,
    const double* heights, size_t count, RowNeighbours* n, int* x0, int* x1, int* y0, int* y1)
{
    const __m256d half = _mm256_set1_pd(0.5);
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d zero = _mm256_setzero_pd();
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const int* f = samples.face + i;
        const __m256d fw = _mm256_setr_pd(widths[f[0]], widths[f[1]], widths[f[2]], widths[f[3]]);
        const __m256d fh
            = _mm256_setr_pd(heights[f[0]], heights[f[1]], heights[f[2]], heights[f[3]]);
        const __m256d fx = _mm256_sub_pd(_mm256_mul_pd(_mm256_loadu_pd(samples.s + i), fw), half);
        const __m256d fy = _mm256_sub_pd(_mm256_mul_pd(_mm256_loadu_pd(samples.t + i), fh), half);
        const __m128i ix = _mm256_cvttpd_epi32(fx);
        const __m128i iy = _mm256_cvttpd_epi32(fy);
        const __m256d dx = _mm256_cvtepi32_pd(ix);
        const __m256d dy = _mm256_cvtepi32_pd(iy);
        _mm256_storeu_pd(n->wx + i, _mm256_max_pd(zero, _mm256_sub_pd(fx, dx)));
        _mm256_storeu_pd(n->wy + i, _mm256_max_pd(zero, _mm256_sub_pd(fy, dy)));
        const __m128i jx
            = _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_sub_pd(fw, one), _mm256_add_pd(dx, one)));
        const __m128i jy
            = _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_sub_pd(fh, one), _mm256_add_pd(dy, one)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(x0 + i), ix);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(y0 + i), iy);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(x1 + i), jx);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(y1 + i), jy);
    }
    if (i < count)
        faceCoordinates(samples, widths, heights, i, count, n, x0, x1, y0, y1);
}
// The double steps of blendPixel for samples first..count-1, four per step.
HL_AVX2 void blendExactAvx2(const RowNeighbours& n, size_t first, size_t count, uchar* out)
{
    const __m256d half = _mm256_set1_pd(0.5);
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d belowHalf = _mm256_set1_pd(0.49999999999999994);
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
    // Byte k of each pixel into the low byte of its 32-bit lane, zeros elsewhere.
    const __m128i channelBytes[3] = {
        _mm_setr_epi8(2, -1, -1, -1, 6, -1, -1, -1, 10, -1, -1, -1, 14, -1, -1, -1),
        _mm_setr_epi8(1, -1, -1, -1, 5, -1, -1, -1, 9, -1, -1, -1, 13, -1, -1, -1),
        _mm_setr_epi8(0, -1, -1, -1, 4, -1, -1, -1, 8, -1, -1, -1, 12, -1, -1, -1),
    };
    size_t i = first;
    for (; i + 4 <= count; i += 4) {
        const __m128i q00 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&n.p00[i]));
        const __m128i q10 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&n.p10[i]));
        const __m128i q01 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&n.p01[i]));
        const __m128i q11 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&n.p11[i]));
        const __m256d wx = _mm256_loadu_pd(&n.wx[i]);
        const __m256d wy = _mm256_loadu_pd(&n.wy[i]);
        __m128i rgba = opaque;
        for (int k = 0; k < 3; ++k) {
            const __m256d c00 = _mm256_cvtepi32_pd(_mm_shuffle_epi8(q00, channelBytes[k]));
            const __m256d c10 = _mm256_cvtepi32_pd(_mm_shuffle_epi8(q10, channelBytes[k]));
            const __m256d c01 = _mm256_cvtepi32_pd(_mm_shuffle_epi8(q01, channelBytes[k]));
            const __m256d c11 = _mm256_cvtepi32_pd(_mm_shuffle_epi8(q11, channelBytes[k]));
            const __m256d top = _mm256_add_pd(c00, _mm256_mul_pd(_mm256_sub_pd(c10, c00), wx));
            const __m256d bottom = _mm256_add_pd(c01, _mm256_mul_pd(_mm256_sub_pd(c11, c01), wx));
            const __m256d value = _mm256_add_pd(top, _mm256_mul_pd(_mm256_sub_pd(bottom, top), wy));
            // value + 0.5 rounds up to 1 only for the largest double below one half.
            const __m256d exception
                = _mm256_and_pd(_mm256_cmp_pd(value, belowHalf, _CMP_EQ_OQ), one);
            const __m128i rounded
                = _mm256_cvttpd_epi32(_mm256_sub_pd(_mm256_add_pd(value, half), exception));
            rgba = _mm_or_si128(rgba, _mm_slli_epi32(rounded, 8 * k));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), rgba);
    }
    if (i < count)
        blendRow(n, i, count, out);
}

// Eight weights in single precision.
HL_AVX2 inline __m256 singleWeights(const double* w)
{
    return _mm256_set_m128(
        _mm256_cvtpd_ps(_mm256_loadu_pd(w + 4)), _mm256_cvtpd_ps(_mm256_loadu_pd(w)));
}

// The channel at shift of eight pixels.
HL_AVX2 inline __m256 channelValues(__m256i pixels, int shift)
{
    const __m256i byteMask = _mm256_set1_epi32(0xff);
    return _mm256_cvtepi32_ps(
        _mm256_and_si256(_mm256_srl_epi32(pixels, _mm_cvtsi32_si128(shift)), byteMask));
}

// Writes count RGBA8888 pixels, eight per step in single precision, and redoes in double a step
// where any channel lies near a half, so that the bytes are those of blendPixel. From channels in
// 0..255 and weights in 0..1 the single-precision value is within 3315 * 2^-24 (< 2e-4) of the
// exact one, the double value within 1e-12: a value whose fraction lies more than 0.001 from one
// half rounds the same in both.
HL_AVX2 void blendRowAvx2(const RowNeighbours& n, size_t count, uchar* out)
{
    const __m256 nearHalf = _mm256_set1_ps(0.499f);
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    const __m256i opaque = _mm256_set1_epi32(int(0xff000000u));
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i q00 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&n.p00[i]));
        const __m256i q10 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&n.p10[i]));
        const __m256i q01 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&n.p01[i]));
        const __m256i q11 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&n.p11[i]));
        const __m256 wx = singleWeights(&n.wx[i]);
        const __m256 wy = singleWeights(&n.wy[i]);
        __m256i rgba = opaque;
        __m256 nearAHalf = _mm256_setzero_ps();
        for (int k = 0; k < 3; ++k) {
            const int shift = 16 - 8 * k;
            const __m256 c00 = channelValues(q00, shift);
            const __m256 c10 = channelValues(q10, shift);
            const __m256 c01 = channelValues(q01, shift);
            const __m256 c11 = channelValues(q11, shift);
            const __m256 top = _mm256_add_ps(c00, _mm256_mul_ps(_mm256_sub_ps(c10, c00), wx));
            const __m256 bottom = _mm256_add_ps(c01, _mm256_mul_ps(_mm256_sub_ps(c11, c01), wx));
            const __m256 value = _mm256_add_ps(top, _mm256_mul_ps(_mm256_sub_ps(bottom, top), wy));
            const __m256 nearest
                = _mm256_round_ps(value, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
            const __m256 distance = _mm256_and_ps(_mm256_sub_ps(value, nearest), magnitude);
            nearAHalf = _mm256_or_ps(nearAHalf, _mm256_cmp_ps(distance, nearHalf, _CMP_GT_OQ));
            rgba = _mm256_or_si256(rgba, _mm256_slli_epi32(_mm256_cvtps_epi32(nearest), 8 * k));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * i), rgba);
        if (_mm256_movemask_ps(nearAHalf) != 0)
            blendExactAvx2(n, i, i + 8, out);
    }
    if (i < count)
        blendExactAvx2(n, i, count, out);
}
#endif

// One chunk of samples to colour: face coordinates, face pixels, blend.
void resampleChunk(const RowSamples& samples, const FaceView* faces, const double* widths,
    const double* heights, size_t count, bool avx2, uchar* out)
{
    RowNeighbours n;
    int x0[kChunk], x1[kChunk], y0[kChunk], y1[kChunk];
#if HL_RESAMPLE_AVX2
    if (avx2)
        faceCoordinatesAvx2(samples, widths, heights, count, &n, x0, x1, y0, y1);
    else
#endif
        faceCoordinates(samples, widths, heights, 0, count, &n, x0, x1, y0, y1);
    for (size_t i = 0; i < count; ++i) {
        const FaceView& face = faces[samples.face[i]];
        if (face.bits) {
            const auto row0 = reinterpret_cast<const QRgb*>(face.bits + y0[i] * face.bytesPerLine);
            const auto row1 = reinterpret_cast<const QRgb*>(face.bits + y1[i] * face.bytesPerLine);
            n.p00[i] = row0[x0[i]];
            n.p10[i] = row0[x1[i]];
            n.p01[i] = row1[x0[i]];
            n.p11[i] = row1[x1[i]];
        } else {
            n.p00[i] = face.image.pixel(x0[i], y0[i]);
            n.p10[i] = face.image.pixel(x1[i], y0[i]);
            n.p01[i] = face.image.pixel(x0[i], y1[i]);
            n.p11[i] = face.image.pixel(x1[i], y1[i]);
        }
    }
#if HL_RESAMPLE_AVX2
    if (avx2)
        blendRowAvx2(n, count, out);
    else
#endif
        blendRow(n, 0, count, out);
}

} // namespace

QtvrResult readQtvrPano(const QString& path, QtvrPano* pano)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QtvrResult::NotReadable;
    MovieInfo info;
    const QtvrResult result = parseMovieFile(file, &info);
    if (result == QtvrResult::Ok && pano)
        *pano = info.pano;
    return result;
}

QSize qtvrEquirectSize(const QtvrPano& pano)
{
    // A forged face width must not overflow the width into a negative or wrapped size.
    if (pano.faceWidth <= 0 || pano.faceHeight <= 0
        || qint64(pano.faceWidth) * 4 > std::numeric_limits<int>::max())
        return QSize(-1, -1);
    return QSize(4 * pano.faceWidth, 2 * pano.faceWidth);
}

bool hasMovieExtension(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("mov") || suffix == QLatin1String("qtvr")
        || suffix == QLatin1String("qt");
}

bool qtvrFacesExceedAllocationLimit(const QtvrPano& pano)
{
    const qint64 faceWidth = std::max(pano.faceWidth, 0);
    const qint64 faceHeight = std::max(pano.faceHeight, 0);
    return exceedsAllocationLimit(faceWidth * std::max(faceWidth, faceHeight), 6);
}

QtvrResult QtvrFaceCache::open(const QString& path)
{
    QMutexLocker locker(&m_mutex);
    m_pano = QtvrPano();
    m_sampleOffsets.clear();
    m_sampleSizes.clear();
    m_faces.fill(QImage());
    m_faceStates.fill(NotDecoded);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QtvrResult::NotReadable;
    MovieInfo info;
    const QtvrResult result = parseMovieFile(file, &info);
    if (result != QtvrResult::Ok)
        return result;
    // A small file claiming large faces is refused before anything is allocated or decoded for it.
    if (qtvrFacesExceedAllocationLimit(info.pano))
        return QtvrResult::Damaged;
    m_path = path;
    m_pano = info.pano;
    m_sampleOffsets = info.sampleOffsets;
    m_sampleSizes = info.sampleSizes;
    return QtvrResult::Ok;
}

QImage QtvrFaceCache::face(int index)
{
    if (index < 0 || index > 5)
        return QImage();
    QMutexLocker locker(&m_mutex);
    for (;;) {
        switch (m_faceStates[index]) {
        case Ready:
            return m_faces[index];
        case Failed:
            return QImage();
        case Decoding:
            m_faceReady.wait(&m_mutex);
            break;
        case NotDecoded: {
            if (m_abandoned.loadAcquire())
                return QImage();
            m_faceStates[index] = Decoding;
            locker.unlock();
            QImage decoded = decodeFace(index);
            locker.relock();
            if (decoded.isNull() && m_abandoned.loadAcquire()) {
                // Stopped, not failed: the waiters look again and see the cache abandoned.
                m_faceStates[index] = NotDecoded;
            } else if (decoded.isNull()) {
                m_faceStates[index] = Failed;
            } else {
                m_faces[index] = decoded;
                m_faceStates[index] = Ready;
            }
            m_faceReady.wakeAll();
            break;
        }
        }
    }
}

void QtvrFaceCache::abandon()
{
    m_abandoned.storeRelease(1);
}

QImage QtvrFaceCache::decodeFace(int index) const
{
    QMutexLocker locker(&m_mutex);
    const QList<qint64> offsets = m_sampleOffsets;
    const QList<quint32> sizes = m_sampleSizes;
    const int faceWidth = m_pano.faceWidth;
    const int faceHeight = m_pano.faceHeight;
    const int t = m_pano.tilesPerSide;
    const QString path = m_path;
    locker.unlock();

    if (faceWidth <= 0 || faceHeight <= 0 || t <= 0 || index < 0 || index > 5)
        return QImage();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    const int tileWidth = faceWidth / t;
    const int tileHeight = faceHeight / t;
    if (tileWidth == 0 || tileHeight == 0)
        return QImage();

    // Reading the movie bounds the six faces together; this bounds each again, like the limit
    // that the image reader applies to every single image.
    if (exceedsAllocationLimit(qint64(faceWidth) * faceHeight))
        return QImage();
    QImage face(faceWidth, faceHeight, QImage::Format_RGB32);
    if (face.isNull())
        return QImage();
    face.fill(Qt::black);

    const qint64 fileSize = file.size();
    for (int r = 0; r < t; ++r) {
        for (int c = 0; c < t; ++c) {
            // A face can hold a million tile images: a load that is left must not wait for them.
            if (m_abandoned.loadAcquire())
                return QImage();
            const qint64 k = qint64(index) * t * t + qint64(r) * t + c;
            if (k >= offsets.size())
                return QImage();
            const qint64 offset = offsets[k];
            const quint32 length = sizes[k];
            // Checked before the bytes are allocated, so that a forged size costs nothing.
            if (offset < 0 || length == 0 || offset > fileSize || length > fileSize - offset)
                return QImage();
            if (!file.seek(offset))
                return QImage();
            QByteArray bytes = file.read(length);
            if (bytes.size() != qsizetype(length))
                return QImage();
            QBuffer buffer(&bytes);
            if (!buffer.open(QIODevice::ReadOnly))
                return QImage();
            QImageReader reader(&buffer, QByteArray());
            reader.setDecideFormatFromContent(true);
            // The track holds JPEG, and only a JPEG's frame header gives the size its decoder
            // honours: another container (an icon file around a huge PNG, an SVG document) can
            // claim one size, or none, and hold another. The first bytes name the format.
            if (reader.format() != "jpeg")
                return QImage();
            const QSize claimed = reader.size();
            if (!claimed.isValid())
                return QImage();
            // The six faces decode at once: a tile image whose header claims more than one face's
            // share of the limit is refused before it is decoded, whatever its few bytes hold.
            if (exceedsAllocationLimit(qint64(claimed.width()) * claimed.height(), 6))
                return QImage();
            // Decoding and scaling a tile image many times its slot would cost a face many times
            // its own pixels; a slightly off-size one is still scaled to fit.
            if (qint64(claimed.width()) > 2 * qint64(tileWidth)
                || qint64(claimed.height()) > 2 * qint64(tileHeight))
                return QImage();
            QImage tile = reader.read();
            if (tile.isNull())
                return QImage();
            if (tile.width() != tileWidth || tile.height() != tileHeight)
                tile = tile.scaled(
                    tileWidth, tileHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            if (tile.format() != QImage::Format_RGB32)
                tile = tile.convertToFormat(QImage::Format_RGB32);
            if (tile.isNull())
                return QImage();
            const qsizetype rowBytes = qsizetype(tileWidth) * 4;
            for (int y = 0; y < tileHeight; ++y) {
                std::memcpy(face.scanLine(r * tileHeight + y) + qsizetype(c) * rowBytes,
                    tile.constScanLine(y), size_t(rowBytes));
            }
        }
    }
    return face;
}

CubeSample cubeSampleAt(double u, double v)
{
    const double lambda = (u - 0.5) * 2.0 * kPi;
    const double phi = (0.5 - v) * kPi;
    const double d[3]
        = { std::sin(lambda) * std::cos(phi), std::sin(phi), -std::cos(lambda) * std::cos(phi) };

    // Normal, right and down axis of each face, in the order of the movie's samples.
    static constexpr FaceAxes kFaces[6] = {
        { { 0, 0, -1 }, { 1, 0, 0 }, { 0, -1, 0 } },
        { { 1, 0, 0 }, { 0, 0, 1 }, { 0, -1, 0 } },
        { { 0, 0, 1 }, { -1, 0, 0 }, { 0, -1, 0 } },
        { { -1, 0, 0 }, { 0, 0, -1 }, { 0, -1, 0 } },
        { { 0, 1, 0 }, { 1, 0, 0 }, { 0, 0, -1 } },
        { { 0, -1, 0 }, { 1, 0, 0 }, { 0, 0, 1 } },
    };
    double best = -2.0;
    int face = 0;
    for (int f = 0; f < 6; ++f) {
        const double product = dot(kFaces[f].n, d);
        if (product > best) {
            best = product;
            face = f;
        }
    }
    const double m = std::max(best, 1e-9);
    const double s = 0.5 + 0.5 * dot(kFaces[face].r, d) / m;
    const double t = 0.5 + 0.5 * dot(kFaces[face].d, d) / m;
    return CubeSample { face, std::clamp(s, 0.0, 1.0), std::clamp(t, 0.0, 1.0) };
}

QImage buildQtvrTile(
    const std::function<QImage(int)>& faceProvider, const QSize& equirectSize, const QRect& rect)
{
    const int W = equirectSize.width();
    const int H = equirectSize.height();
    // A zero size would divide by zero below; it describes no image either.
    if (W <= 0 || H <= 0 || !rect.isValid())
        return QImage();
    const qint64 w = std::min(qint64(W) - rect.x(), qint64(rect.width()));
    const qint64 h = std::min(qint64(H) - rect.y(), qint64(rect.height()));
    if (w <= 0 || h <= 0)
        return QImage();
    QImage tile(int(w), int(h), QImage::Format_RGBA8888);
    if (tile.isNull())
        return QImage();

    // The sines and cosines depend only on the column (longitude) or the row (latitude).
    const std::unique_ptr<double[]> sinLambda(new (std::nothrow) double[size_t(w)]);
    const std::unique_ptr<double[]> cosLambda(new (std::nothrow) double[size_t(w)]);
    if (!sinLambda || !cosLambda)
        return QImage();
    for (int i = 0; i < w; ++i) {
        const double u = (double(qint64(rect.x()) + i) + 0.5) / W;
        const double lambda = (u - 0.5) * 2.0 * kPi;
        sinLambda[size_t(i)] = std::sin(lambda);
        cosLambda[size_t(i)] = std::cos(lambda);
    }

    // Each row goes through short loops (to the cube, to the face pixels and weights, to the
    // colour) rather than one long chain per pixel, so that many pixels are in flight at once.
#if HL_RESAMPLE_AVX2
    static const bool avx2 = useAvx2();
#else
    const bool avx2 = false;
#endif
    RowSamples samples;
    FaceView faces[6];
    double widths[6] = {};
    double heights[6] = {};
    for (int j = 0; j < h; ++j) {
        const double v = (double(qint64(rect.y()) + j) + 0.5) / H;
        const double phi = (0.5 - v) * kPi;
        const double sinPhi = std::sin(phi);
        const double cosPhi = std::cos(phi);
        uchar* line = tile.scanLine(j);
        for (size_t start = 0; start < size_t(w); start += kChunk) {
            const size_t count = std::min(kChunk, size_t(w) - start);
            const double* sinRow = sinLambda.get() + start;
            const double* cosRow = cosLambda.get() + start;
#if HL_RESAMPLE_AVX2
            if (avx2)
                mapRowAvx2(sinRow, cosRow, sinPhi, cosPhi, samples, count);
            else
#endif
                mapRow(sinRow, cosRow, sinPhi, cosPhi, samples, 0, count);
            // A face is fetched when a sample first falls on it.
            unsigned touched = 0;
            for (size_t i = 0; i < count; ++i)
                touched |= 1u << samples.face[i];
            for (int f = 0; f < 6; ++f) {
                if ((touched >> f & 1u) && !faces[f].fetched) {
                    faces[f].take(faceProvider(f));
                    widths[f] = faces[f].width;
                    heights[f] = faces[f].height;
                }
            }
            resampleChunk(samples, faces, widths, heights, count, avx2, line + 4 * start);
        }
    }
    return tile;
}

} // namespace hl
