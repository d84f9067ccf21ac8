/*
 * Checks how an image cut into tiles is bent onto the inside of a unit sphere. SphereMesh::build()
 * turns each TileGrid tile into one patch of vertices, triangle indices and a bounding cone, and
 * buildDrawData() joins the patches into flat lists for drawing. The tests follow that path: first
 * the mapping from image point to direction, then the subdivision and geometry of the patches,
 * then the joined lists and their index lookup. Each test builds its own mesh, so the order in
 * which they run does not matter.
 */
#include "model/sphere_mesh.h"
#include "model/tile_grid.h"

#include <QTest>
#include <QVector3D>

#include <cmath>

using hl::MeshDrawData;
using hl::MeshPatch;
using hl::SphereMesh;
using hl::TileGrid;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Data columns hold plain lists: QVector3D's metatype lives in Qt Gui, which a guiless test
// may never load.
QVector3D toVector(QList<double> const& xyz)
{
    // The list must hold at least three numbers; nothing checks its length. Narrowing to float
    // here matches the precision of the mesh.
    return QVector3D(float(xyz[0]), float(xyz[1]), float(xyz[2]));
}

QVector3D position(hl::MeshVertex const& v)
{
    return QVector3D(v.x, v.y, v.z);
}

// The step is the largest angle in degrees that one segment may span, and 3 is the value most of
// the expected counts are worked out for.
SphereMesh meshFor(int width, int height, int side, double step = 3.0)
{
    SphereMesh mesh;
    mesh.build(TileGrid(width, height, side), step);
    return mesh;
}

// Segments across and down, read back from the vertex grid: the first row ends where v turns > 0.
int segmentsAcross(MeshPatch const& patch)
{
    // Vertices are stored row by row, and the first row has v exactly 0. With 60 segments,
    // vertices 0 to 60 have v = 0 and vertex 61 starts the next row, so the count stops at 60. The
    // size check ends the loop if no second row exists.
    int n = 0;
    while (n + 1 < patch.vertices.size() && patch.vertices[n + 1].v == 0.0f)
        ++n;
    return n;
}

int segmentsDown(MeshPatch const& patch)
{
    // A row has one vertex more than it has segments, and so does a column: 3721 vertices / 61 per
    // row = 61 rows, or 60 segments.
    return int(patch.vertices.size() / (segmentsAcross(patch) + 1)) - 1;
}

} // namespace

class TestSphereMesh : public QObject
{
    Q_OBJECT

private slots:
    void uvToDirection_data();
    void uvToDirection();
    void cameraLooksAtItsImagePoint_data();
    void cameraLooksAtItsImagePoint();
    void patchCounts_data();
    void patchCounts();
    void patchCentresAndRadii_data();
    void patchCentresAndRadii();
    void nonPositiveStepUsesThreeDegrees_data();
    void nonPositiveStepUsesThreeDegrees();
    void emptyGridGivesEmptyMesh_data();
    void emptyGridGivesEmptyMesh();
    void rebuildReplaces();
    void verticesMapBackToTheirImagePoint_data();
    void verticesMapBackToTheirImagePoint();
    void trianglesFaceTheCentre();
    void patchesContainedInTheirCone();
    void drawDataOfTwoTiles();
    void drawDataResolvesEveryIndex();
    void resolvedVertexOutOfRange();
};

// The image centre looks along -z, u grows towards +x, and both side edges meet at +z. At the
// poles u has no effect, which is why arbitrary values of it are used there. For v = 0.25 the
// latitude is (0.5 - 0.25) * 180 = 45 degrees, so y and -z are both sqrt(0.5).
void TestSphereMesh::uvToDirection_data()
{
    QTest::addColumn<double>("u");
    QTest::addColumn<double>("v");
    QTest::addColumn<QList<double>>("direction");
    QTest::newRow("centre") << 0.5 << 0.5 << QList<double> { 0, 0, -1 };
    QTest::newRow("right quarter") << 0.75 << 0.5 << QList<double> { 1, 0, 0 };
    QTest::newRow("left quarter") << 0.25 << 0.5 << QList<double> { -1, 0, 0 };
    QTest::newRow("left edge") << 0.0 << 0.5 << QList<double> { 0, 0, 1 };
    QTest::newRow("north pole") << 0.3 << 0.0 << QList<double> { 0, 1, 0 };
    QTest::newRow("south pole") << 0.9 << 1.0 << QList<double> { 0, -1, 0 };
    QTest::newRow("up 45 at centre")
        << 0.5 << 0.25 << QList<double> { 0, std::sqrt(0.5), -std::sqrt(0.5) };
}

void TestSphereMesh::uvToDirection()
{
    QFETCH(double, u);
    QFETCH(double, v);
    QFETCH(QList<double>, direction);
    float x, y, z;
    SphereMesh::uvToDirection(u, v, x, y, z);
    // Exact equality would fail, because the sine or cosine of a rounded multiple of pi leaves a
    // tiny remainder where 0 is expected.
    QVERIFY2((QVector3D(x, y, z) - toVector(direction)).length() < 1e-6f,
        qPrintable(QStringLiteral("(%1, %2, %3)").arg(x).arg(y).arg(z)));
}

// The camera's direction for (yaw, pitch) must be the sphere point of the image column and row
// that the camera is said to centre, or the view would show a mirrored or shifted panorama.
void TestSphereMesh::cameraLooksAtItsImagePoint_data()
{
    QTest::addColumn<double>("yaw");
    QTest::addColumn<double>("pitch");
    QTest::newRow("0, 0") << 0.0 << 0.0;
    QTest::newRow("90, 0") << 90.0 << 0.0;
    QTest::newRow("270, 30") << 270.0 << 30.0;
    QTest::newRow("10, -60") << 10.0 << -60.0;
}

void TestSphereMesh::cameraLooksAtItsImagePoint()
{
    QFETCH(double, yaw);
    QFETCH(double, pitch);
    double const y = yaw * kPi / 180.0;
    double const p = pitch * kPi / 180.0;
    // Yaw turns the view to the left: at 90 degrees this is (-1, 0, 0), the direction of the
    // image's left quarter.
    QVector3D const view(
        float(-std::sin(y) * std::cos(p)), float(std::sin(p)), float(-std::cos(y) * std::cos(p)));
    // Since yaw turns left, u falls as yaw grows. fmod keeps the sign of its first argument, so
    // the result may need lifting by one: yaw 270 gives 0.5 - 0.75 = -0.25, which becomes 0.75.
    double u = std::fmod(0.5 - yaw / 360.0, 1.0);
    if (u < 0)
        u += 1.0;
    float x, yy, z;
    SphereMesh::uvToDirection(u, 0.5 - pitch / 180.0, x, yy, z);
    QVERIFY((QVector3D(x, yy, z) - view).length() < 1e-6f);
}

// Segment counts are the tile's angle divided by the step, rounded up. For 5000x2500, patch 0
// spans 2048 / 5000 * 360 = 147.5 degrees, and 49.2 becomes 50. Patch 5 is the remainder of 904 by
// 452 pixels: 65.1 degrees across and 32.5 down give 22 and 11. A tile one pixel wide still gets
// one segment.
void TestSphereMesh::patchCounts_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("patch");
    QTest::addColumn<int>("nx");
    QTest::addColumn<int>("ny");
    QTest::newRow("one tile") << 2048 << 1024 << 2048 << 0 << 120 << 60;
    QTest::newRow("two tiles, first") << 4096 << 2048 << 2048 << 0 << 60 << 60;
    QTest::newRow("two tiles, second") << 4096 << 2048 << 2048 << 1 << 60 << 60;
    QTest::newRow("5000x2500 patch 0") << 5000 << 2500 << 2048 << 0 << 50 << 50;
    QTest::newRow("5000x2500 corner") << 5000 << 2500 << 2048 << 5 << 22 << 11;
    QTest::newRow("sliver is one segment") << 4097 << 2048 << 2048 << 2 << 1 << 60;
}

void TestSphereMesh::patchCounts()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, side);
    QFETCH(int, patch);
    QFETCH(int, nx);
    QFETCH(int, ny);

    TileGrid const grid(width, height, side);
    SphereMesh const mesh = meshFor(width, height, side);
    QCOMPARE(mesh.columns, grid.columns);
    QCOMPARE(mesh.rows, grid.rows);
    QCOMPARE(mesh.patches.size(), qsizetype(grid.columns * grid.rows));

    MeshPatch const& p = mesh.patches[patch];
    QCOMPARE(p.vertices.size(), qsizetype((nx + 1) * (ny + 1)));
    QCOMPARE(p.indices.size(), qsizetype(6 * nx * ny));
    QCOMPARE(segmentsAcross(p), nx);
    QCOMPARE(segmentsDown(p), ny);
    // Lists are reserved at their final size, so nothing was reallocated or over-reserved.
    QCOMPARE(p.vertices.capacity(), p.vertices.size());
    QCOMPARE(p.indices.capacity(), p.indices.size());

    // The first cell's triangle runs top left, bottom left, top right. With 60 segments across,
    // the two triangles are (0, 61, 1) and (1, 61, 62). This order decides which side faces the
    // camera.
    QCOMPARE(p.indices[0], 0u);
    QCOMPARE(p.indices[1], unsigned(nx + 1));
    QCOMPARE(p.indices[2], 1u);
    // Second triangle of the first cell: top right, bottom left, bottom right.
    QCOMPARE(p.indices[3], 1u);
    QCOMPARE(p.indices[4], unsigned(nx + 1));
    QCOMPARE(p.indices[5], unsigned(nx + 2));
    QCOMPARE(p.indices.last(), unsigned(p.vertices.size() - 1));

    // Texture coordinates are local to the tile and reach both ends exactly, so neighbouring
    // patches meet without a strip left out.
    QCOMPARE(p.vertices.first().u, 0.0f);
    QCOMPARE(p.vertices.first().v, 0.0f);
    QCOMPARE(p.vertices.last().u, 1.0f);
    QCOMPARE(p.vertices.last().v, 1.0f);
}

// The radius is an angle in radians: the diagonal of half the tile's width and half its height,
// plus 0.05. The whole image has half sizes pi and pi / 2, which gives 3.5124 + 0.05 = 3.5624. One
// of two tiles has pi / 2 both ways, which gives 2.2214 + 0.05 = 2.2714.
void TestSphereMesh::patchCentresAndRadii_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("patch");
    QTest::addColumn<QList<double>>("centre");
    QTest::addColumn<double>("radius");
    QTest::newRow("one tile") << 2048 << 1024 << 0 << QList<double> { 0, 0, -1 }
                              << std::sqrt(kPi * kPi + kPi * kPi / 4) + 0.05;
    QTest::newRow("two tiles, left") << 4096 << 2048 << 0 << QList<double> { -1, 0, 0 }
                                     << std::sqrt(kPi * kPi / 4 + kPi * kPi / 4) + 0.05;
    QTest::newRow("two tiles, right") << 4096 << 2048 << 1 << QList<double> { 1, 0, 0 }
                                      << std::sqrt(kPi * kPi / 4 + kPi * kPi / 4) + 0.05;
}

void TestSphereMesh::patchCentresAndRadii()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, patch);
    QFETCH(QList<double>, centre);
    QFETCH(double, radius);
    // The patch is copied because the mesh is a temporary that is gone after this statement; a
    // reference would be left dangling.
    MeshPatch const p = meshFor(width, height, 2048).patches[patch];
    QVERIFY((QVector3D(p.centerX, p.centerY, p.centerZ) - toVector(centre)).length() < 1e-6f);
    QVERIFY(std::abs(p.radius - radius) < 1e-5);
    if (width == 2048) {
        QVERIFY(std::abs(p.radius - 3.5624) < 1e-4);
        // No two directions are more than pi apart, so a radius above pi makes the cone cover the
        // whole sphere, as the only tile of an image must.
        QVERIFY(p.radius > kPi);
    } else {
        QVERIFY(std::abs(p.radius - 2.2714) < 1e-4);
    }
}

void TestSphereMesh::nonPositiveStepUsesThreeDegrees_data()
{
    QTest::addColumn<double>("step");
    QTest::newRow("0") << 0.0;
    QTest::newRow("-10") << -10.0;
}

// The expected sizes are those of a 3 degree step: 121 * 61 = 7381 vertices and 6 * 120 * 60 =
// 43200 indices.
void TestSphereMesh::nonPositiveStepUsesThreeDegrees()
{
    QFETCH(double, step);
    SphereMesh const mesh = meshFor(2048, 1024, 2048, step);
    QCOMPARE(mesh.patches.size(), 1);
    QCOMPARE(mesh.patches[0].vertices.size(), 7381);
    QCOMPARE(mesh.patches[0].indices.size(), 43200);

    // A coarser step really changes the subdivision: 360/10 by 180/10 segments.
    SphereMesh const coarse = meshFor(2048, 1024, 2048, 10.0);
    QCOMPARE(coarse.patches[0].vertices.size(), 37 * 19);
}

void TestSphereMesh::emptyGridGivesEmptyMesh_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("zero width") << 0 << 1024;
    QTest::newRow("zero height") << 2048 << 0;
    QTest::newRow("negative") << -2048 << -1024;
}

void TestSphereMesh::emptyGridGivesEmptyMesh()
{
    QFETCH(int, width);
    QFETCH(int, height);
    // Starts from a filled mesh, so the test also proves that building from an empty grid removes
    // the old patches and resets the counts.
    SphereMesh mesh = meshFor(4096, 2048, 2048);
    QCOMPARE(mesh.patches.size(), 2);
    mesh.build(TileGrid(width, height, 2048), 3.0);
    QCOMPARE(mesh.columns, 0);
    QCOMPARE(mesh.rows, 0);
    QVERIFY(mesh.patches.isEmpty());

    MeshDrawData const data = hl::buildDrawData(mesh);
    QVERIFY(data.vertices.isEmpty());
    QVERIFY(data.indices.isEmpty());
    QVERIFY(data.indexCounts.isEmpty());
    QVERIFY(data.indexOffsets.isEmpty());
    QVERIFY(data.baseVertices.isEmpty());

    SphereMesh const fresh;
    QCOMPARE(fresh.columns, 0);
    QCOMPARE(fresh.rows, 0);
    QVERIFY(fresh.patches.isEmpty());
}

// 5000x2500 gives 3 by 2 tiles. Building again on the same object must replace those six patches,
// not add to them.
void TestSphereMesh::rebuildReplaces()
{
    SphereMesh mesh = meshFor(5000, 2500, 2048);
    QCOMPARE(mesh.patches.size(), 6);
    mesh.build(TileGrid(2048, 1024, 2048), 3.0);
    QCOMPARE(mesh.columns, 1);
    QCOMPARE(mesh.rows, 1);
    QCOMPARE(mesh.patches.size(), 1);
    QCOMPARE(mesh.patches[0].vertices.size(), 7381);
}

// The sizes cover partial tiles at the right and bottom edges, an image that divides evenly, and a
// coarse step on small tiles.
void TestSphereMesh::verticesMapBackToTheirImagePoint_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("side");
    QTest::addColumn<double>("step");
    QTest::newRow("5000x2500") << 5000 << 2500 << 2048 << 3.0;
    QTest::newRow("8192x4096") << 8192 << 4096 << 2048 << 3.0;
    QTest::newRow("small tiles, coarse step") << 1000 << 500 << 128 << 7.0;
}

// Every vertex is a unit vector whose longitude and latitude are those of the image point that
// its tile-local (u, v) names: the texture lands where the image says.
void TestSphereMesh::verticesMapBackToTheirImagePoint()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, side);
    QFETCH(double, step);
    TileGrid const grid(width, height, side);
    SphereMesh const mesh = meshFor(width, height, side, step);

    for (int index = 0; index < mesh.patches.size(); ++index) {
        // Patches are stored row by row: with 3 columns, index 5 is column 2, row 1. The range
        // gives that tile's place in the whole image.
        QRectF const range = grid.uvRange(index % grid.columns, index / grid.columns);
        for (hl::MeshVertex const& vertex : mesh.patches[index].vertices) {
            QVERIFY(std::abs(position(vertex).length() - 1.0f) < 1e-5f);
            QVERIFY(vertex.u >= 0.0f && vertex.u <= 1.0f);
            QVERIFY(vertex.v >= 0.0f && vertex.v <= 1.0f);

            double const imageU = range.left() + range.width() * vertex.u;
            double const imageV = range.top() + range.height() * vertex.v;
            // Float rounding can push y slightly past 1, where asin would return NaN and the
            // comparison would fail.
            double const latitude = std::asin(std::clamp(double(vertex.y), -1.0, 1.0));
            QVERIFY(std::abs((0.5 - latitude / kPi) - imageV) < 1e-5);
            // Latitude is checked before this skip, so pole vertices are still tested for it. The
            // limit lies about a quarter of a degree from the pole, and at these step sizes no
            // other vertex row comes that close.
            if (std::abs(vertex.y) > 0.99999f)
                continue; // longitude is undefined at the poles
            // Inverse of the forward mapping: the centre has x = 0 and -z = 1, angle 0, so u is
            // 0.5; the direction +x has angle pi / 2, so u is 0.75.
            double backU = std::atan2(double(vertex.x), -double(vertex.z)) / (2 * kPi) + 0.5;
            // The left and right image edges meet on the seam.
            double gap = std::abs(backU - imageU);
            // A vertex at u = 1 may come back as 0. The plain difference is then 1, and measured
            // around the circle it is 0.
            gap = std::min(gap, 1.0 - gap);
            QVERIFY2(gap < 1e-5,
                qPrintable(
                    QStringLiteral("patch %1 u %2 back %3").arg(index).arg(imageU).arg(backU)));
        }
    }
}

// Counter-clockwise seen from the centre: the face normal points back at the camera.
void TestSphereMesh::trianglesFaceTheCentre()
{
    SphereMesh const mesh = meshFor(5000, 2500, 2048);
    for (MeshPatch const& patch : mesh.patches) {
        int degenerate = 0;
        for (qsizetype i = 0; i < patch.indices.size(); i += 3) {
            QVector3D const a = position(patch.vertices[patch.indices[i]]);
            QVector3D const b = position(patch.vertices[patch.indices[i + 1]]);
            QVector3D const c = position(patch.vertices[patch.indices[i + 2]]);
            QVector3D const normal = QVector3D::crossProduct(b - a, c - a);
            // At a pole a whole vertex row falls on one point, so one triangle of each cell
            // touching it has no area and no usable normal.
            if (normal.length() < 1e-9f) {
                ++degenerate;
                continue;
            }
            // The sum of the corners points outwards from the sphere's centre, so a negative
            // product means that the normal points inwards.
            QVERIFY(QVector3D::dotProduct(normal, a + b + c) < 0.0f);
        }
        // Only the pole rows collapse; the rest of the patch has area.
        QVERIFY(degenerate < patch.indices.size() / 6);
    }
}

// A vertex outside its patch's cone could let culling by that cone drop a patch that is still
// partly in view. The angle between the centre and each vertex is compared with the radius, both
// in radians.
void TestSphereMesh::patchesContainedInTheirCone()
{
    SphereMesh const mesh = meshFor(8192, 4096, 1024);
    for (MeshPatch const& patch : mesh.patches) {
        QVector3D const centre(patch.centerX, patch.centerY, patch.centerZ);
        QVERIFY(std::abs(centre.length() - 1.0f) < 1e-5f);
        for (hl::MeshVertex const& vertex : patch.vertices) {
            // Rounding can carry the product of two unit vectors just past 1, and acos would then
            // return NaN.
            double const cosine
                = std::clamp(double(QVector3D::dotProduct(centre, position(vertex))), -1.0, 1.0);
            QVERIFY(std::acos(cosine) <= patch.radius);
        }
    }
}

void TestSphereMesh::drawDataOfTwoTiles()
{
    SphereMesh const mesh = meshFor(4096, 2048, 2048);
    MeshDrawData const data = hl::buildDrawData(mesh);
    // Three lists, three units. Vertices count floats: 2 * 3721 * 5 = 37210. Index offsets are in
    // bytes: 21600 indices of 4 bytes put the second patch at 86400. Base vertices count whole
    // vertices, so the second patch starts at 3721.
    QCOMPARE(data.vertices.size(), 37210);
    QCOMPARE(data.indices.size(), 43200);
    QCOMPARE(data.indexCounts, QList<int>({ 21600, 21600 }));
    QCOMPARE(data.indexOffsets, QList<int>({ 0, 86400 }));
    QCOMPARE(data.baseVertices, QList<int>({ 0, 3721 }));

    // Indices stay counted from their own patch; the base vertex does the shifting.
    QCOMPARE(data.indices.mid(21600), mesh.patches[1].indices);
    hl::MeshVertex const& v = mesh.patches[1].vertices[7];
    qsizetype const at = (3721 + 7) * 5;
    QCOMPARE(data.vertices.mid(at, 5), QList<float>({ v.x, v.y, v.z, v.u, v.v }));
}

void TestSphereMesh::drawDataResolvesEveryIndex()
{
    SphereMesh const mesh = meshFor(5000, 2500, 2048);
    MeshDrawData const data = hl::buildDrawData(mesh);
    QCOMPARE(data.indexCounts.size(), mesh.patches.size());
    QCOMPARE(data.indexOffsets.size(), mesh.patches.size());
    QCOMPARE(data.baseVertices.size(), mesh.patches.size());

    qsizetype vertexCount = 0;
    for (MeshPatch const& patch : mesh.patches)
        vertexCount += patch.vertices.size();
    QCOMPARE(data.vertices.size(), 5 * vertexCount);

    for (int p = 0; p < mesh.patches.size(); ++p) {
        MeshPatch const& patch = mesh.patches[p];
        QCOMPARE(data.indexCounts[p], int(patch.indices.size()));
        // 97 leaves a remainder of 1 when divided by 6, so successive samples pass through all six
        // index positions of a cell without testing every index.
        for (int k = 0; k < patch.indices.size(); k += 97) {
            int const resolved = data.resolvedVertex(p, k);
            hl::MeshVertex const& expected = patch.vertices[patch.indices[k]];
            // Checks the last of the vertex's five floats, so that the reads below stay inside the
            // list.
            QVERIFY(resolved >= 0 && qsizetype(resolved) * 5 + 4 < data.vertices.size());
            QCOMPARE(data.vertices[resolved * 5 + 0], expected.x);
            QCOMPARE(data.vertices[resolved * 5 + 1], expected.y);
            QCOMPARE(data.vertices[resolved * 5 + 2], expected.z);
            QCOMPARE(data.vertices[resolved * 5 + 3], expected.u);
            QCOMPARE(data.vertices[resolved * 5 + 4], expected.v);
        }
    }
}

void TestSphereMesh::resolvedVertexOutOfRange()
{
    MeshDrawData const data = hl::buildDrawData(meshFor(4096, 2048, 2048));
    QCOMPARE(data.resolvedVertex(1, 0), 3721);
    // The last index of patch 1 is its local vertex 3720, shifted by the 3721 vertices of patch 0.
    QCOMPARE(data.resolvedVertex(1, 21599), 3720 + 3721);
    // An invalid patch or index gives 0. That is also the ordinary answer for patch 0, index 0, so
    // the result alone does not tell the two apart.
    QCOMPARE(data.resolvedVertex(-1, 0), 0);
    QCOMPARE(data.resolvedVertex(2, 0), 0);
    QCOMPARE(data.resolvedVertex(1, -1), 0);
    QCOMPARE(data.resolvedVertex(1, 21600), 0);
    QCOMPARE(MeshDrawData().resolvedVertex(0, 0), 0);

    // A record whose lists disagree must not read past its index stream.
    MeshDrawData broken = data;
    // The counts still promise 21600 indices for patch 1, but its data would start at index 21600
    // of a list now holding 10. An intact record gives 3721 here, so 0 shows that the real list
    // size was consulted.
    broken.indices.resize(10);
    QCOMPARE(broken.resolvedVertex(1, 0), 0);
    broken.indexCounts.clear();
    QCOMPARE(broken.resolvedVertex(0, 0), 0);
}

// Runs with a QCoreApplication only, so no display or Qt Gui application is needed; this is what
// rules out QVector3D as a column type.
QTEST_GUILESS_MAIN(TestSphereMesh)
#include "test_sphere_mesh.moc"
