#pragma once

// The division of a panorama image into square tiles, numbered row-major. The tile index is
// also the mesh patch index, the GPU tile slot and the loader's delivery index. The loader
// decodes tiles in centreOutOrder; the folder catalog uses isEquirectangular.

#include <QList>
#include <QRect>
#include <QRectF>
#include <QSize>

namespace hl {

class TileGrid
{
public:
    TileGrid() = default;
    TileGrid(int width, int height, int tileSize);

    QRectF uvRange(int column, int row) const;
    QRect clipRect(int column, int row) const;
    QList<int> centerOutOrder() const;

    int width = 0;
    int height = 0;
    int tileSize = 2048;
    int columns = 0;
    int rows = 0;

private:
    bool isValidTile(int column, int row) const;
    int tileRight(int column) const;
    int tileBottom(int row) const;
};

bool isEquirectangular(QSize const& size, double tolerance);

} // namespace hl
