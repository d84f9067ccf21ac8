/*
 * Divides an image into square tiles whose last column and row are cut short at the image edge.
 * The constructor fixes the tile counts that the other methods rely on. Public lookups check the
 * tile first and return an empty rectangle for one outside the grid, because tileRight and
 * tileBottom do no checking themselves.
 */
#include "model/tile_grid.h"

#include <algorithm>
#include <cmath>

namespace hl {

TileGrid::TileGrid(int w, int h, int side)
    : width(w)
    , height(h)
    , tileSize(side > 0 ? side : 1)
{
    if (w > 0 && h > 0) {
        // In 64 bits, so that a side near INT_MAX cannot overflow the rounding-up sum.
        qint64 const t = tileSize;
        // Rounds up: a width of 5000 with side 2048 gives 7047 / 2048, so 3 columns.
        columns = int((qint64(w) + t - 1) / t);
        rows = int((qint64(h) + t - 1) / t);
    }
}

bool TileGrid::isValidTile(int column, int row) const
{
    return width > 0 && height > 0 && column >= 0 && column < columns && row >= 0 && row < rows;
}

int TileGrid::tileRight(int column) const
{
    // The edge is exclusive. The sum is taken in 64 bits because it can pass INT_MAX before the
    // image width trims it: column 2 above ends at 5000, not 6144.
    return int(std::min<qint64>(width, qint64(column) * tileSize + tileSize));
}

int TileGrid::tileBottom(int row) const
{
    return int(std::min<qint64>(height, qint64(row) * tileSize + tileSize));
}

QRectF TileGrid::uvRange(int column, int row) const
{
    if (!isValidTile(column, row))
        return QRectF(0.0, 0.0, 0.0, 0.0);
    int const left = column * tileSize;
    int const top = row * tileSize;
    double const w = width;
    double const h = height;
    return QRectF(left / w, top / h, (tileRight(column) - left) / w, (tileBottom(row) - top) / h);
}

QRect TileGrid::clipRect(int column, int row) const
{
    if (!isValidTile(column, row))
        return QRect();
    // This QRect constructor takes inclusive corners, hence the - 1: that column covers pixels
    // 4096 to 4999.
    return QRect(QPoint(column * tileSize, row * tileSize),
        QPoint(tileRight(column) - 1, tileBottom(row) - 1));
}

QList<int> TileGrid::centerOutOrder() const
{
    if (width <= 0 || height <= 0)
        return {};

    struct Entry
    {
        double distance;
        int index;
    };

    int const count = rows * columns;
    QList<Entry> entries;
    entries.reserve(count);
    double const midX = width * 0.5;
    double const midY = height * 0.5;
    for (int r = 0; r < rows; ++r) {
        int const top = r * tileSize;
        double const cy = top + (tileBottom(r) - top) * 0.5;
        for (int c = 0; c < columns; ++c) {
            int const left = c * tileSize;
            double const cx = left + (tileRight(c) - left) * 0.5;
            double const dx = cx - midX;
            double const dy = cy - midY;
            // Squared distances sort the same way as true ones, so no root is needed.
            entries.append(Entry { dx * dx + dy * dy, c + r * columns });
        }
    }
    std::sort(entries.begin(), entries.end(), [](Entry const& a, Entry const& b) {
        // Equal distances fall back to the index, since std::sort does not keep ties in order.
        // Four equal tiles come out as 0, 1, 2, 3.
        return a.distance < b.distance || (a.distance == b.distance && a.index < b.index);
    });

    QList<int> order;
    order.reserve(count);
    for (Entry const& entry : entries)
        order.append(entry.index);
    return order;
}

bool isEquirectangular(QSize const& size, double tolerance)
{
    if (size.width() <= 0 || size.height() <= 0)
        return false;
    double const ratio = double(size.width()) / double(size.height());
    // The tolerance is a fraction of 2, so 0.01 accepts ratios from about 1.98 to 2.02.
    return std::abs(ratio - 2.0) <= 2.0 * tolerance;
}

} // namespace hl
