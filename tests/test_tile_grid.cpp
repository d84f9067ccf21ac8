/*
 * Checks how an image is cut into tiles and whether its proportions are close to two to one. Data
 * functions supply rows of inputs and expected values, and the matching test builds a fresh grid
 * from each row, so the tests share no state. Hand-worked tables pin tile counts, pixel
 * rectangles, uv ranges and the centre-out order. Two further tests check rules instead of listed
 * results: that the tiles partition the image, and that the order is a sorted permutation, for
 * which a local distance function recomputes the sort key.
 */
#include "model/tile_grid.h"

#include <QTest>

#include <cmath>

using hl::TileGrid;

namespace {

// Squared distance from a tile's centre to the image's centre. Indices run row by row, so with 3
// columns index 5 is column 2, row 1. Leaving out the square root keeps the ranking and keeps the
// values exact, as the centres are multiples of a half; the tie test with == below relies on that.
// The grid must have at least one column, or the modulo divides by zero.
double tileDistance(TileGrid const& grid, int index)
{
    QRect const r = grid.clipRect(index % grid.columns, index / grid.columns);
    // QRect's centre is integer; take the exact midpoint of the pixel span.
    double const cx = r.left() + r.width() * 0.5;
    double const cy = r.top() + r.height() * 0.5;
    double const dx = cx - grid.width * 0.5;
    double const dy = cy - grid.height * 0.5;
    return dx * dx + dy * dy;
}

} // namespace

// QtTest runs each private slot as a test and pairs it by name with the slot of the same name plus
// "_data", so the two must be renamed together.
class TestTileGrid : public QObject
{
    Q_OBJECT

private slots:
    void defaultGrid();
    void dimensions_data();
    void dimensions();
    void tileRectangles_data();
    void tileRectangles();
    void tilesCoverImageOnce_data();
    void tilesCoverImageOnce();
    void invalidTiles_data();
    void invalidTiles();
    void centerOutOrder_data();
    void centerOutOrder();
    void centerOutOrderIsSortedPermutation_data();
    void centerOutOrderIsSortedPermutation();
    void isEquirectangular_data();
    void isEquirectangular();
};

void TestTileGrid::defaultGrid()
{
    TileGrid const grid;
    QCOMPARE(grid.width, 0);
    QCOMPARE(grid.height, 0);
    // The tile size is set even though a default grid has no tiles, so emptiness shows in the
    // column and row counts.
    QCOMPARE(grid.tileSize, 2048);
    QCOMPARE(grid.columns, 0);
    QCOMPARE(grid.rows, 0);
    QVERIFY(grid.centerOutOrder().isEmpty());
    QCOMPARE(grid.clipRect(0, 0), QRect());
}

void TestTileGrid::dimensions_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("tileSize");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    // Counts round up: 5000 / 2048 is 2.44, giving 3 columns, and 2500 / 2048 is 1.22, giving 2
    // rows.
    QTest::newRow("5000x2500/2048") << 5000 << 2500 << 2048 << 2048 << 3 << 2;
    QTest::newRow("8192x4096/2048") << 8192 << 4096 << 2048 << 2048 << 4 << 2;
    QTest::newRow("exact fit") << 4096 << 2048 << 2048 << 2048 << 2 << 1;
    QTest::newRow("one pixel over") << 4097 << 2049 << 2048 << 2048 << 3 << 2;
    QTest::newRow("smaller than a tile") << 100 << 50 << 256 << 256 << 1 << 1;
    // A side below one is raised to one pixel, so a 7 x 3 image gets 7 columns and 3 rows and
    // nothing divides by zero.
    QTest::newRow("side 0 is one pixel") << 7 << 3 << 0 << 1 << 7 << 3;
    QTest::newRow("negative side") << 4 << 2 << -5 << 1 << 4 << 2;
    // One unusable dimension empties both counts, while the grid still reports the width and
    // height it was given.
    QTest::newRow("zero width") << 0 << 100 << 256 << 256 << 0 << 0;
    QTest::newRow("negative height") << 100 << -1 << 256 << 256 << 0 << 0;
    // Rounding up as (width + side - 1) / side would overflow an int here.
    QTest::newRow("huge side") << 1000 << 500 << 2147483647 << 2147483647 << 1 << 1;
}

void TestTileGrid::dimensions()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, side);
    TileGrid const grid(width, height, side);
    QCOMPARE(grid.width, width);
    QCOMPARE(grid.height, height);
    // QTEST compares with the named column of the current data row, which is why these three need
    // no QFETCH.
    QTEST(grid.tileSize, "tileSize");
    QTEST(grid.columns, "columns");
    QTEST(grid.rows, "rows");
}

void TestTileGrid::tileRectangles_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<QRect>("clip");
    QTest::addColumn<QRectF>("uv");
    // The two QPoints are inclusive corners: 4096 to 4999 is 904 pixels, and 904 / 5000 gives the
    // uv width 0.1808. Edge tiles are cut to the image, not padded to 2048.
    QTest::newRow("corner tile") << 5000 << 2500 << 2048 << 2 << 1
                                 << QRect(QPoint(4096, 2048), QPoint(4999, 2499))
                                 << QRectF(0.8192, 0.8192, 0.1808, 0.1808);
    QTest::newRow("first tile") << 5000 << 2500 << 2048 << 0 << 0
                                << QRect(QPoint(0, 0), QPoint(2047, 2047))
                                << QRectF(0.0, 0.0, 0.4096, 0.8192);
    QTest::newRow("last column, first row")
        << 5000 << 2500 << 2048 << 2 << 0 << QRect(QPoint(4096, 0), QPoint(4999, 2047))
        << QRectF(0.8192, 0.0, 0.1808, 0.8192);
    QTest::newRow("whole image") << 2048 << 1024 << 2048 << 0 << 0
                                 << QRect(QPoint(0, 0), QPoint(2047, 1023))
                                 << QRectF(0.0, 0.0, 1.0, 1.0);
    QTest::newRow("one-pixel last column")
        << 4097 << 2048 << 2048 << 2 << 0 << QRect(QPoint(4096, 0), QPoint(4096, 2047))
        << QRectF(4096.0 / 4097, 0.0, 1.0 / 4097, 1.0);
}

void TestTileGrid::tileRectangles()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, side);
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(QRect, clip);
    QFETCH(QRectF, uv);

    TileGrid const grid(width, height, side);
    QCOMPARE(grid.clipRect(column, row), clip);
    QRectF const range = grid.uvRange(column, row);
    QVERIFY(std::abs(range.left() - uv.left()) < 1e-12);
    QVERIFY(std::abs(range.top() - uv.top()) < 1e-12);
    QVERIFY(std::abs(range.width() - uv.width()) < 1e-12);
    QVERIFY(std::abs(range.height() - uv.height()) < 1e-12);
}

void TestTileGrid::tilesCoverImageOnce_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("side");
    // 53 x 27 at 16 gives 4 x 2 tiles, the last column 5 pixels wide and the last row 11 high.
    QTest::newRow("uneven") << 53 << 27 << 16;
    QTest::newRow("even") << 64 << 32 << 16;
    QTest::newRow("single tile") << 10 << 5 << 256;
    QTest::newRow("per pixel") << 6 << 3 << 0;
}

// Every pixel belongs to exactly one tile, and each uv range is its clip rectangle scaled down.
void TestTileGrid::tilesCoverImageOnce()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, side);
    TileGrid const grid(width, height, side);

    QList<int> hits(width * height, 0);
    for (int r = 0; r < grid.rows; ++r) {
        for (int c = 0; c < grid.columns; ++c) {
            QRect const clip = grid.clipRect(c, r);
            // An empty tile would skip the pixel loops and leave no trace in the hit counts, so it
            // has to be caught here.
            QVERIFY(!clip.isEmpty());
            QVERIFY(clip.width() <= grid.tileSize && clip.height() <= grid.tileSize);
            for (int y = clip.top(); y <= clip.bottom(); ++y) {
                for (int x = clip.left(); x <= clip.right(); ++x) {
                    // Must come before the increment, which would otherwise write outside the list
                    // or into a neighbouring row.
                    QVERIFY(x >= 0 && x < width && y >= 0 && y < height);
                    ++hits[y * width + x];
                }
            }
            QRectF const uv = grid.uvRange(c, r);
            QVERIFY(std::abs(uv.left() * width - clip.left()) < 1e-9);
            QVERIFY(std::abs(uv.top() * height - clip.top()) < 1e-9);
            QVERIFY(std::abs(uv.width() * width - clip.width()) < 1e-9);
            QVERIFY(std::abs(uv.height() * height - clip.height()) < 1e-9);
        }
    }
    // A 0 would mean a gap between tiles, a 2 an overlap.
    QCOMPARE(hits, QList<int>(width * height, 1));
}

void TestTileGrid::invalidTiles_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::newRow("negative column") << 5000 << 2500 << -1 << 0;
    QTest::newRow("negative row") << 5000 << 2500 << 0 << -1;
    // With 3 columns and 2 rows the valid indices end at column 2 and row 1, so these two rows sit
    // just past the end.
    QTest::newRow("column past end") << 5000 << 2500 << 3 << 0;
    QTest::newRow("row past end") << 5000 << 2500 << 0 << 2;
    QTest::newRow("empty grid") << 0 << 2500 << 0 << 0;
    QTest::newRow("negative size") << -10 << -10 << 0 << 0;
}

void TestTileGrid::invalidTiles()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, column);
    QFETCH(int, row);
    TileGrid const grid(width, height, 2048);
    QRectF const uv = grid.uvRange(column, row);
    QCOMPARE(uv.left(), 0.0);
    QCOMPARE(uv.top(), 0.0);
    QCOMPARE(uv.width(), 0.0);
    QCOMPARE(uv.height(), 0.0);
    QRect const clip = grid.clipRect(column, row);
    QVERIFY(clip.isNull());
    // isNull() looks at the size alone; this also pins the position to that of a default QRect.
    QCOMPARE(clip, QRect(QPoint(0, 0), QPoint(-1, -1)));
}

void TestTileGrid::centerOutOrder_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("side");
    QTest::addColumn<QList<int>>("order");
    // The image centre is (2500, 1250). Tile 1 is centred at (3072, 1024), 572 and 226 away; tile
    // 4 shares its column but lies 1024 below the centre, so it comes second.
    QTest::newRow("5000x2500") << 5000 << 2500 << 2048 << QList<int> { 1, 4, 0, 3, 2, 5 };
    QTest::newRow("8192x4096") << 8192 << 4096 << 2048 << QList<int> { 1, 2, 5, 6, 0, 3, 4, 7 };
    // Both centres lie 1024 pixels from the middle, and the lower index wins the tie.
    QTest::newRow("4096x2048 tie") << 4096 << 2048 << 2048 << QList<int> { 0, 1 };
    QTest::newRow("single tile") << 2048 << 1024 << 2048 << QList<int> { 0 };
    // 3x3 grid of even tiles: the middle, then the four edge centres, then the corners.
    QTest::newRow("3x3") << 30 << 30 << 10 << QList<int> { 4, 1, 3, 5, 7, 0, 2, 6, 8 };
    QTest::newRow("empty") << 0 << 0 << 2048 << QList<int> {};
}

void TestTileGrid::centerOutOrder()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, side);
    QTEST(TileGrid(width, height, side).centerOutOrder(), "order");
}

void TestTileGrid::centerOutOrderIsSortedPermutation_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("side");
    QTest::newRow("uneven") << 1000 << 500 << 64;
    QTest::newRow("even") << 1024 << 512 << 64;
    // Gives 3 x 8 tiles with a last row just 4 pixels high, which shifts the centres of the cut
    // tiles.
    QTest::newRow("tall") << 300 << 900 << 128;
}

void TestTileGrid::centerOutOrderIsSortedPermutation()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, side);
    TileGrid const grid(width, height, side);
    QList<int> const order = grid.centerOutOrder();
    QCOMPARE(order.size(), grid.columns * grid.rows);

    QList<bool> seen(order.size(), false);
    for (int i = 0; i < order.size(); ++i) {
        int const index = order[i];
        QVERIFY(index >= 0 && index < order.size());
        // The right length, indices in range and no repeats together prove that each tile occurs
        // exactly once.
        QVERIFY(!seen[index]);
        seen[index] = true;
        if (i > 0) {
            double const before = tileDistance(grid, order[i - 1]);
            double const here = tileDistance(grid, index);
            // Comparing neighbours is enough, since the order by distance and then index is
            // transitive.
            QVERIFY(before < here || (before == here && order[i - 1] < index));
        }
    }
}

void TestTileGrid::isEquirectangular_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("4000x2000") << QSize(4000, 2000) << 0.02 << true;
    // The tolerance is relative to the ratio 2, so 0.02 allows 0.04 either way: 4078 / 2000 is
    // 2.039 and passes.
    QTest::newRow("4078x2000") << QSize(4078, 2000) << 0.02 << true;
    QTest::newRow("3922x2000") << QSize(3922, 2000) << 0.02 << true;
    // On the nominal limit, but in doubles 2.04 - 2 comes out slightly above 0.04. The last row,
    // whose ratio of 3 is exactly 1 away, shows that an exact hit is accepted.
    QTest::newRow("4080x2000") << QSize(4080, 2000) << 0.02 << false;
    QTest::newRow("3920x2000") << QSize(3920, 2000) << 0.02 << false;
    QTest::newRow("4100x2000") << QSize(4100, 2000) << 0.02 << false;
    QTest::newRow("square") << QSize(2000, 2000) << 0.02 << false;
    QTest::newRow("2000x1000 exact") << QSize(2000, 1000) << 0.0 << true;
    QTest::newRow("2001x1000 exact") << QSize(2001, 1000) << 0.0 << false;
    QTest::newRow("zero width") << QSize(0, 1000) << 0.02 << false;
    QTest::newRow("zero height") << QSize(2000, 0) << 0.02 << false;
    // The ratio alone would be a perfect 2, so the signs have to be checked as well.
    QTest::newRow("negative") << QSize(-4000, -2000) << 0.02 << false;
    QTest::newRow("wide tolerance") << QSize(3000, 1000) << 0.5 << true;
}

void TestTileGrid::isEquirectangular()
{
    QFETCH(QSize, size);
    QFETCH(double, tolerance);
    QTEST(hl::isEquirectangular(size, tolerance), "accepted");
}

// Rectangles and sizes need no GUI application, so this test runs without a display.
QTEST_GUILESS_MAIN(TestTileGrid)
#include "test_tile_grid.moc"
