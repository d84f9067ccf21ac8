// Writes the fuzzer's seed corpus: small movies of every structure the reader accepts and a
// few it rejects, made by the test suite's movie writer.
// Usage: qtvr_seeds <folder>

#include "tests/support/face_images.h"
#include "tests/support/qtvr_writer.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

using namespace hl::test;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: qtvr_seeds <folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral(".")))
        return 1;
    const std::array<QImage, 6> faces = makeFaceImages(16);

    QList<std::pair<QString, MovieSpec>> seeds;
    seeds.append({ QStringLiteral("cubic"), cubicMovie(faces, 1) });
    MovieSpec plan = cubicMovie(faces, 2);
    plan.tracks[1].samplesPerChunk = { 4, 4, 16 };
    plan.tracks[1].chunkOffsets = ChunkOffsets::Co64;
    seeds.append({ QStringLiteral("tiled-co64"), plan });
    plan = cubicMovie(faces, 1);
    plan.compression = HeaderCompression::Zlib;
    seeds.append({ QStringLiteral("zlib"), plan });
    plan.compression = HeaderCompression::ZlibChildrenOnly;
    plan.moovSize = AtomSize::Bits64;
    plan.moovFirst = true;
    seeds.append({ QStringLiteral("zlib-children-64"), plan });
    for (int layout = 0; layout < 4; ++layout) {
        PanoSampleOptions pano;
        pano.layout = layout;
        pano.seanDepth = 1 + layout % 2;
        pano.defaultPan = 45.0f;
        plan = cubicMovie(faces, 1, pano);
        plan.tracks[0].references.clear();
        if (layout == 2) {
            plan.tracks[0].samples = { panoSample([&] {
                PanoSampleOptions indexed = pano;
                indexed.imageReferenceIndex = 2;
                return indexed;
            }()) };
        }
        seeds.append({ QStringLiteral("layout-%1").arg(layout), plan });
    }
    plan = cubicMovie(faces, 1);
    plan.tracks[1].samples = encodeFaceTiles(faces, 1, 80, true, QSize(12, 12));
    plan.tracks[1].tkhdVersion = 1;
    seeds.append({ QStringLiteral("grey-offsize"), plan });
    plan = cubicMovie(faces, 1);
    plan.tracks[0].handler = "obji";
    seeds.append({ QStringLiteral("object"), plan });
    PanoSampleOptions cylinder;
    cylinder.panoType = "cyl1";
    seeds.append({ QStringLiteral("cylinder"), cubicMovie(faces, 1, cylinder) });

    // Compressed headers that state less or more than they inflate to, one that inflates far past
    // what it states, one of too many atoms, faces too large for the allocation limit together,
    // tile images whose headers claim more than their share of it (SVG ones up to the largest
    // int), and a preview track.
    const QByteArray plain = movieHeaderAtom(buildMovie(cubicMovie(faces, 1)));
    const QByteArray stream = qCompress(plain, 9).mid(4);
    plan = cubicMovie(faces, 1);
    plan.compression = HeaderCompression::Zlib;
    plan.cmvdPayload = be32(quint32(plain.size() - 1)) + stream;
    seeds.append({ QStringLiteral("zlib-states-less"), plan });
    plan.cmvdPayload = be32(quint32(plain.size() + 100)) + stream;
    seeds.append({ QStringLiteral("zlib-states-more"), plan });
    plan.cmvdPayload = be32(1000) + zlibZeros(4 * 1024 * 1024);
    seeds.append({ QStringLiteral("zlib-inflates-past"), plan });
    // A compressed header of a few hundred bytes that inflates to just more atoms than the bound.
    plan = cubicMovie(faces, 1);
    plan.compression = HeaderCompression::Zlib;
    plan.fillerAtoms = 100000;
    seeds.append({ QStringLiteral("zlib-many-atoms"), plan });
    plan = cubicMovie(faces, 1);
    plan.tracks[1].sampleSize = QSize(16384, 16384);
    seeds.append({ QStringLiteral("faces-over-limit"), plan });
    plan.tracks[1].sampleSize = QSize(65535, 1);
    seeds.append({ QStringLiteral("flat-faces"), plan });
    plan = cubicMovie(faces, 1);
    for (QByteArray& tile : plan.tracks[1].samples)
        tile = withClaimedJpegSize(tile, QSize(4000, 4000));
    seeds.append({ QStringLiteral("tiles-claim-more"), plan });
    for (QByteArray& tile : plan.tracks[1].samples)
        tile = svgClaiming(QSize(2147483647, 2147483647));
    seeds.append({ QStringLiteral("svg-tiles-claim-most"), plan });
    PanoSampleOptions firstListed;
    firstListed.imageReferenceIndex = 1;
    plan = cubicMovie(makeFaceImages(32), 1, firstListed);
    MovieTrack preview = cubicMovie(faces, 1).tracks[1];
    preview.trackId = 3;
    plan.tracks.insert(1, preview);
    plan.tracks[0].references = { { "imgt", { 2, 3 } } };
    seeds.append({ QStringLiteral("preview-listed-second"), plan });

    for (const auto& [name, movie] : std::as_const(seeds)) {
        if (!writeMovie(dir.filePath(name + QStringLiteral(".mov")), movie))
            return 1;
    }
    return 0;
}
