// The busy spinner drawn for real into an image: ring, arc and their geometry, the timer that
// turns the arc only while the spinner is shown.

#include "view/spinner_widget.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace hl {

class SpinnerWidgetTester
{
public:
    explicit SpinnerWidgetTester(SpinnerWidget& spinner)
        : s(spinner)
    { }
    int& angle() { return s.m_angle; }
    const QTimer& timer() const { return s.m_timer; }

private:
    SpinnerWidget& s;
};

} // namespace hl

using hl::SpinnerWidget;
using hl::SpinnerWidgetTester;

namespace {

QImage drawn(SpinnerWidget& spinner)
{
    QImage image(spinner.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    spinner.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

class TestPanoramaSpinner : public QObject
{
    Q_OBJECT

private slots:
    void ringAndArc_data();
    void ringAndArc();
    void sideIsTheSmallerDimension();
    void turnsOnlyWhileShown();
    void sizeHint();
};

void TestPanoramaSpinner::ringAndArc_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<QPoint>("arcPoint");
    QTest::addColumn<QPoint>("ringPoint");

    // At 72 x 72 the stroke is 7.2 wide on a circle of radius 31.9 around (36, 36). The arc
    // starts at the angle, clockwise from three o'clock, and runs 110 degrees further clockwise.
    QTest::newRow("0: three to about seven o'clock") << 0 << QPoint(67, 36) << QPoint(36, 4);
    QTest::newRow("0: six o'clock inside the arc") << 0 << QPoint(36, 67) << QPoint(4, 36);
    QTest::newRow("90: six to about ten o'clock") << 90 << QPoint(4, 36) << QPoint(67, 36);
    QTest::newRow("270: twelve to about four o'clock") << 270 << QPoint(36, 4) << QPoint(36, 67);
}

void TestPanoramaSpinner::ringAndArc()
{
    QFETCH(int, angle);
    QFETCH(QPoint, arcPoint);
    QFETCH(QPoint, ringPoint);
    SpinnerWidget spinner(nullptr);
    spinner.setFixedSize(72, 72);
    SpinnerWidgetTester(spinner).angle() = angle;
    const QImage image = drawn(spinner);

    const QColor arc = image.pixelColor(arcPoint);
    QCOMPARE(arc.alpha(), 255);
    QCOMPARE(arc.red(), 255);
    const QColor ring = image.pixelColor(ringPoint);
    QVERIFY2(std::abs(ring.alpha() - 80) <= 3, qPrintable(QString::number(ring.alpha())));
    // The middle and the corners let the view show through.
    QCOMPARE(image.pixelColor(36, 36).alpha(), 0);
    QCOMPARE(image.pixelColor(1, 1).alpha(), 0);
    QCOMPARE(image.pixelColor(70, 70).alpha(), 0);
    // The stroke stays inside the widget: its outer edge, at 31.9 + 3.6, half covers the first
    // pixel row.
    QVERIFY(image.pixelColor(36, 0).alpha() > 0);
    QVERIFY(image.pixelColor(36, 0).alpha() < image.pixelColor(36, 2).alpha());
}

void TestPanoramaSpinner::sideIsTheSmallerDimension()
{
    SpinnerWidget spinner(nullptr);
    spinner.setFixedSize(100, 40);
    SpinnerWidgetTester(spinner).angle() = 0;
    const QImage image = drawn(spinner);
    // Side 40: pen 4, radius 17.5 around (50, 20).
    QCOMPARE(image.pixelColor(67, 20).alpha(), 255);
    QVERIFY(std::abs(image.pixelColor(50, 3).alpha() - 80) <= 3);
    QCOMPARE(image.pixelColor(20, 20).alpha(), 0);
    QCOMPARE(image.pixelColor(50, 20).alpha(), 0);

    // A tiny spinner keeps a pen of at least 2 pixels: at 10 x 10 the radius is 3.5.
    spinner.setFixedSize(10, 10);
    const QImage tiny = drawn(spinner);
    QCOMPARE(tiny.pixelColor(8, 5).alpha(), 255);
    QCOMPARE(tiny.pixelColor(5, 5).alpha(), 0);
}

void TestPanoramaSpinner::turnsOnlyWhileShown()
{
    SpinnerWidget spinner(nullptr);
    SpinnerWidgetTester tester(spinner);
    QVERIFY(!tester.timer().isActive());
    QCOMPARE(tester.timer().interval(), 16);

    spinner.show();
    QVERIFY(tester.timer().isActive());
    QTRY_VERIFY(tester.angle() >= 12);
    spinner.hide();
    QVERIFY(!tester.timer().isActive());
    const int angle = tester.angle();
    QCOMPARE(angle % 6, 0);
    QTest::qWait(60);
    QCOMPARE(tester.angle(), angle);

    // Showing again resumes where it stopped; 354 wraps to 0.
    tester.angle() = 354;
    spinner.show();
    QTRY_VERIFY(tester.angle() < 354);
    QVERIFY(tester.angle() % 6 == 0);
}

void TestPanoramaSpinner::sizeHint()
{
    SpinnerWidget spinner(nullptr);
    QCOMPARE(spinner.sizeHint(), QSize(64, 64));
}

QTEST_MAIN(TestPanoramaSpinner)
#include "test_panorama_spinner.moc"
