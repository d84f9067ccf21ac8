/*
 * Cuts the unit sphere into one triangle patch per grid tile, then joins the patches into flat
 * streams for drawing. SphereMesh::build asks the grid for each tile's UV range and appends
 * patches row by row, so a patch's place is column + row * columns. buildDrawData keeps that order
 * and leaves every patch's indices local to it. A reader must therefore add the patch's base
 * vertex, as resolvedVertex does.
 */
#include "model/sphere_mesh.h"

#include "model/tile_grid.h"

#include <algorithm>
#include <cmath>

namespace hl {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDefaultStep = 3.0;
constexpr double kRadiusMargin = 0.05;

MeshPatch buildPatch(QRectF const& range, double step)
{
    double const uL = range.left();
    double const uR = range.left() + range.width();
    double const vT = range.top();
    double const vB = range.top() + range.height();
    double const du = uR - uL;
    double const dv = vB - vT;
    // The step is in degrees, and the full u range spans 360 of them, the full v range 180. With
    // du = 0.25 and step 3 this gives 30 segments. An empty range still gives one, which keeps the
    // divisions by nx and ny below valid.
    int const nx = std::max(1, int(std::ceil(360.0 * du / step)));
    int const ny = std::max(1, int(std::ceil(180.0 * dv / step)));

    MeshPatch patch;
    patch.vertices.reserve((nx + 1) * (ny + 1));
    for (int k = 0; k <= ny; ++k) {
        double const t = double(k) / ny;
        for (int s = 0; s <= nx; ++s) {
            double const f = double(s) / nx;
            MeshVertex vertex;
            SphereMesh::uvToDirection(uL + du * f, vT + dv * t, vertex.x, vertex.y, vertex.z);
            // Texture coordinates run from 0 to 1 within the patch, not across the panorama.
            vertex.u = float(f);
            vertex.v = float(t);
            patch.vertices.append(vertex);
        }
    }

    patch.indices.reserve(6 * nx * ny);
    unsigned int const stride = unsigned(nx) + 1;
    for (int l = 0; l < ny; ++l) {
        for (int s = 0; s < nx; ++s) {
            // Vertices lie row by row, nx + 1 to a row. With nx = 30, the first cell of the second
            // row has a = 31, b = 32, c = 62 and d = 63. Both triangles are wound the same way.
            unsigned int const a = unsigned(l) * stride + unsigned(s);
            unsigned int const b = a + 1;
            unsigned int const c = a + stride;
            unsigned int const d = c + 1;
            for (unsigned int const index : { a, c, b, b, c, d })
                patch.indices.append(index);
        }
    }

    SphereMesh::uvToDirection(
        (uL + uR) * 0.5, (vT + vB) * 0.5, patch.centerX, patch.centerY, patch.centerZ);
    // The radius is an angle in radians. Meridians only draw closer towards the poles, so the flat
    // diagonal is never shorter than the true angle to a corner. For du = 0.25 and dv = 0.5 it is
    // about 1.11, plus the margin.
    double const halfLongitude = kPi * du;
    double const halfLatitude = kPi * dv * 0.5;
    patch.radius = float(
        std::sqrt(halfLongitude * halfLongitude + halfLatitude * halfLatitude) + kRadiusMargin);
    return patch;
}

} // namespace

// The image centre (0.5, 0.5) maps to (0, 0, -1), u = 0.75 at mid-height to +x, and v = 0 to +y.
void SphereMesh::uvToDirection(double u, double v, float& x, float& y, float& z)
{
    double const longitude = (u - 0.5) * 2.0 * kPi;
    double const latitude = (0.5 - v) * kPi;
    x = float(std::sin(longitude) * std::cos(latitude));
    y = float(std::sin(latitude));
    z = float(-std::cos(longitude) * std::cos(latitude));
}

void SphereMesh::build(TileGrid const& grid, double stepDegrees)
{
    // Cleared before the size check, so an empty grid leaves an empty mesh, not the previous one.
    patches.clear();
    columns = 0;
    rows = 0;
    if (grid.width <= 0 || grid.height <= 0)
        return;

    columns = grid.columns;
    rows = grid.rows;
    patches.reserve(rows * columns);
    double const step = stepDegrees > 0.0 ? stepDegrees : kDefaultStep;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            patches.append(buildPatch(grid.uvRange(c, r), step));
    }
}

int MeshDrawData::resolvedVertex(int patch, int position) const
{
    if (patch < 0 || patch >= baseVertices.size() || patch >= indexOffsets.size()
        || patch >= indexCounts.size())
        return 0;
    if (position < 0 || position >= indexCounts[patch])
        return 0;
    // Offsets are stored in bytes, four per index: after a first patch of 6 indices the second
    // starts at 24, which is slot 6.
    qsizetype const slot = indexOffsets[patch] / 4 + position;
    if (slot >= indices.size())
        return 0;
    return int(indices[slot]) + baseVertices[patch];
}

MeshDrawData buildDrawData(SphereMesh const& mesh)
{
    MeshDrawData data;
    qsizetype const patchCount = mesh.patches.size();
    data.indexCounts.reserve(patchCount);
    data.indexOffsets.reserve(patchCount);
    data.baseVertices.reserve(patchCount);

    qsizetype vertexTotal = 0;
    qsizetype indexTotal = 0;
    for (MeshPatch const& patch : mesh.patches) {
        vertexTotal += patch.vertices.size();
        indexTotal += patch.indices.size();
    }
    data.vertices.reserve(5 * vertexTotal);
    data.indices.reserve(indexTotal);

    int verticesSoFar = 0;
    int indicesSoFar = 0;
    for (MeshPatch const& patch : mesh.patches) {
        for (MeshVertex const& vertex : patch.vertices) {
            for (float const component : { vertex.x, vertex.y, vertex.z, vertex.u, vertex.v })
                data.vertices.append(component);
        }
        data.indices.append(patch.indices);
        data.indexOffsets.append(4 * indicesSoFar);
        data.indexCounts.append(int(patch.indices.size()));
        data.baseVertices.append(verticesSoFar);
        verticesSoFar += int(patch.vertices.size());
        indicesSoFar += int(patch.indices.size());
    }
    return data;
}

} // namespace hl
