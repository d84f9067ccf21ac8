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
    MovieSpec spec = cubicMovie(faces, 2);
    spec.tracks[1].samplesPerChunk = { 4, 4, 16 };
    spec.tracks[1].chunkOffsets = ChunkOffsets::Co64;
    seeds.append({ QStringLiteral("tiled-co64"), spec });
    spec = cubicMovie(faces, 1);
    spec.compression = HeaderCompression::Zlib;
    seeds.append({ QStringLiteral("zlib"), spec });
    spec.compression = HeaderCompression::ZlibChildrenOnly;
    spec.moovSize = AtomSize::Bits64;
    spec.moovFirst = true;
    seeds.append({ QStringLiteral("zlib-children-64"), spec });
    for (int layout = 0; layout < 4; ++layout) {
        PanoSampleOptions pano;
        pano.layout = layout;
        pano.seanDepth = 1 + layout % 2;
        pano.defaultPan = 45.0f;
        spec = cubicMovie(faces, 1, pano);
        spec.tracks[0].references.clear();
        if (layout == 2) {
            spec.tracks[0].samples = { panoSample([&] {
                PanoSampleOptions indexed = pano;
                indexed.imageReferenceIndex = 2;
                return indexed;
            }()) };
        }
        seeds.append({ QStringLiteral("layout-%1").arg(layout), spec });
    }
    spec = cubicMovie(faces, 1);
    spec.tracks[1].samples = encodeFaceTiles(faces, 1, 80, true, QSize(12, 12));
    spec.tracks[1].tkhdVersion = 1;
    seeds.append({ QStringLiteral("grey-offsize"), spec });
    spec = cubicMovie(faces, 1);
    spec.tracks[0].handler = "obji";
    seeds.append({ QStringLiteral("object"), spec });
    PanoSampleOptions cylinder;
    cylinder.panoType = "cyl1";
    seeds.append({ QStringLiteral("cylinder"), cubicMovie(faces, 1, cylinder) });

    for (const auto& [name, movie] : std::as_const(seeds)) {
        if (!writeMovie(dir.filePath(name + QStringLiteral(".mov")), movie))
            return 1;
    }
    return 0;
}
