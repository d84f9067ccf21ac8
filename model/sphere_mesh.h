#pragma once

// The panorama sphere as one patch per tile, each with a bounding cone for culling, and its
// flattened GPU-ready form (one vertex stream, one index stream, per-patch ranges and base
// vertices). Built by the panorama widget when it opens a panorama; uploaded by the renderer.

#include <QList>

namespace hl {

class TileGrid;

struct MeshVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
};

struct MeshPatch
{
    QList<MeshVertex> vertices;
    QList<unsigned int> indices;
    float centerX = 0.0f;
    float centerY = 0.0f;
    float centerZ = 0.0f;
    float radius = 0.0f;
};

class SphereMesh
{
public:
    void build(TileGrid const& grid, double stepDegrees);
    static void uvToDirection(double u, double v, float& x, float& y, float& z);

    int columns = 0;
    int rows = 0;
    QList<MeshPatch> patches;
};

struct MeshDrawData
{
    QList<float> vertices;
    QList<unsigned int> indices;
    QList<int> indexCounts;
    QList<int> indexOffsets;
    QList<int> baseVertices;

    int resolvedVertex(int patch, int position) const;
};

MeshDrawData buildDrawData(SphereMesh const& mesh);

} // namespace hl
