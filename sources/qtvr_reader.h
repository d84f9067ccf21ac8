#pragma once

// Reader of cubic QuickTime VR movies: recognises movie files, reads the panorama description and
// the positions of the JPEG tile images, decodes the six cube faces once per load (shared by the
// tile loader's workers) and resamples them into equirectangular tiles.

#include <QAtomicInt>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWaitCondition>

#include <array>
#include <functional>

namespace hl {

struct QtvrPano
{
    int faceWidth = -1;
    int faceHeight = -1;
    int tilesPerSide = 1;
    double defaultPan = 0.0;
    double defaultTilt = 0.0;
    double defaultFieldOfView = 0.0;
};

enum class QtvrResult : int {
    Ok = 0,
    NotReadable = 1,
    Damaged = 2,
    Cylindrical = 3,
    ObjectMovie = 4,
    UnsupportedCodec = 5,
    UnsupportedCompression = 6,
};

// Reads the panorama description of a movie; on Ok copies it into pano when pano is not null.
QtvrResult readQtvrPano(const QString& path, QtvrPano* pano);

// Size of the equirectangular image the cube is resampled into: 4 x 2 face widths, or (-1, -1).
QSize qtvrEquirectSize(const QtvrPano& pano);

// Whether the file name's last suffix marks a movie (mov, qt, qtvr, any case).
bool hasMovieExtension(const QString& path);

// Whether the six faces of the movie, decoded together, would exceed the image allocation limit.
// Its panorama is sized from the face width alone, so a face counts at least as tall as wide.
bool qtvrFacesExceedAllocationLimit(const QtvrPano& pano);

// The six faces of one movie, each decoded at most once however many threads ask for it.
// One cache per QuickTime VR load, shared through a std::shared_ptr by the loader and its jobs.
class QtvrFaceCache
{
public:
    enum FaceState { NotDecoded = 0, Decoding = 1, Ready = 2, Failed = 3 };

    QtvrFaceCache() = default;
    QtvrFaceCache(const QtvrFaceCache&) = delete;
    QtvrFaceCache& operator=(const QtvrFaceCache&) = delete;

    // Reads the movie as readQtvrPano does, and also refuses (Damaged) one whose six faces would
    // exceed the image allocation limit, before anything is allocated for them.
    QtvrResult open(const QString& path);
    const QtvrPano& pano() const { return m_pano; }
    // Face 0..5 in Format_RGB32, or a null image when it cannot be decoded. Thread-safe.
    QImage face(int index);
    // For a load that is left: a face decode under way stops before its next tile image, and
    // every face not yet decoded comes back null at once, without counting as failed.
    void abandon();

private:
    QImage decodeFace(int index) const;

    mutable QMutex m_mutex;
    QWaitCondition m_faceReady;
    QString m_path;
    QtvrPano m_pano;
    QList<qint64> m_sampleOffsets;
    QList<quint32> m_sampleSizes;
    std::array<QImage, 6> m_faces;
    std::array<FaceState, 6> m_faceStates { NotDecoded, NotDecoded, NotDecoded, NotDecoded,
        NotDecoded, NotDecoded };
    QAtomicInt m_abandoned { 0 };
};

struct CubeSample
{
    int face = 0;
    double s = 0.0;
    double t = 0.0;
};

// Maps normalised equirectangular coordinates (u left to right, v top to bottom) to a cube face
// (0 front, 1 right, 2 back, 3 left, 4 up, 5 down) and a position on it.
CubeSample cubeSampleAt(double u, double v);

// Renders the given rectangle of an equirectangular image of the given size from the cube faces
// handed out by faceProvider (asked at most once per face), in Format_RGBA8888; a face that is
// null paints opaque black. Null for an invalid size or rectangle or one outside the image.
QImage buildQtvrTile(
    const std::function<QImage(int)>& faceProvider, const QSize& equirectSize, const QRect& rect);

} // namespace hl
