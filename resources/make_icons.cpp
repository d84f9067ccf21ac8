// Draws Halvora's icon at every size it ships in and writes the PNG images and the Windows icon
// file (PNG entries) into the folder given on the command line. Run by hand when the artwork
// changes; the results are committed.

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// A globe seen slightly from above: sky over ground, the horizon, and a few meridians and
// parallels, on a dark rounded tile. Thin lines are dropped at the smallest sizes.
QImage drawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const double s = size;
    const QRectF tile(s * 0.03, s * 0.03, s * 0.94, s * 0.94);
    QLinearGradient tileFill(tile.topLeft(), tile.bottomRight());
    tileFill.setColorAt(0, QColor(34, 44, 74));
    tileFill.setColorAt(1, QColor(12, 16, 32));
    p.setPen(Qt::NoPen);
    p.setBrush(tileFill);
    p.drawRoundedRect(tile, s * 0.2, s * 0.2);

    const QRectF globe(s * 0.14, s * 0.14, s * 0.72, s * 0.72);
    const QPointF centre = globe.center();
    const double r = globe.width() / 2;
    QPainterPath disc;
    disc.addEllipse(globe);
    p.save();
    p.setClipPath(disc);
    QLinearGradient sky(0, globe.top(), 0, centre.y());
    sky.setColorAt(0, QColor(40, 110, 200));
    sky.setColorAt(1, QColor(150, 205, 250));
    p.fillRect(QRectF(globe.left(), globe.top(), globe.width(), r), sky);
    QLinearGradient ground(0, centre.y(), 0, globe.bottom());
    ground.setColorAt(0, QColor(96, 150, 70));
    ground.setColorAt(1, QColor(52, 88, 40));
    p.fillRect(QRectF(globe.left(), centre.y(), globe.width(), r), ground);

    const double line = std::max(1.0, s / 64.0);
    if (size >= 24) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 255, 255, 130), line * 0.8));
        for (double k : { 0.35, 0.72 }) {
            const double w = r * k;
            p.drawEllipse(QRectF(centre.x() - w, globe.top(), 2 * w, globe.height()));
        }
        p.drawLine(QPointF(centre.x(), globe.top()), QPointF(centre.x(), globe.bottom()));
        for (double lat : { -0.5, 0.5 }) {
            const double y = centre.y() - r * lat;
            const double half = r * std::sqrt(1 - lat * lat);
            p.drawLine(QPointF(centre.x() - half, y), QPointF(centre.x() + half, y));
        }
    }
    QRadialGradient shade(centre - QPointF(r * 0.35, r * 0.35), r * 1.4);
    shade.setColorAt(0, QColor(255, 255, 255, 60));
    shade.setColorAt(0.6, QColor(255, 255, 255, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 90));
    p.fillRect(globe, shade);
    p.restore();

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(250, 240, 200), std::max(1.0, s / 40.0)));
    p.drawLine(QPointF(globe.left(), centre.y()), QPointF(globe.right(), centre.y()));
    p.setPen(QPen(QColor(230, 236, 250), std::max(1.0, s / 48.0)));
    p.drawEllipse(globe);
    p.end();
    return image;
}

QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    b[0] = char(v & 0xff);
    b[1] = char(v >> 8);
    return b;
}

QByteArray le32(quint32 v)
{
    return le16(quint16(v & 0xffff)) + le16(quint16(v >> 16));
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const int sizes[] = { 16, 24, 32, 48, 64, 128, 256 };

    QList<QByteArray> pngs;
    for (int size : sizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!drawIcon(size).save(&buffer, "PNG"))
            return 1;
        QFile file(out.filePath(QStringLiteral("icon_%1.png").arg(size)));
        if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size())
            return 1;
        pngs << png;
    }

    // ICONDIR, one ICONDIRENTRY per size (32 bits per pixel, a width of 256 written as 0), then
    // the PNG images themselves.
    QByteArray ico = le16(0) + le16(1) + le16(quint16(pngs.size()));
    quint32 offset = 6 + 16 * quint32(pngs.size());
    for (int i = 0; i < pngs.size(); ++i) {
        const char side = char(sizes[i] >= 256 ? 0 : sizes[i]);
        ico += QByteArray(1, side) + QByteArray(1, side) + QByteArray(2, '\0');
        ico += le16(1) + le16(32) + le32(quint32(pngs[i].size())) + le32(offset);
        offset += quint32(pngs[i].size());
    }
    for (const QByteArray& png : pngs)
        ico += png;
    QFile icoFile(out.filePath(QStringLiteral("halvora.ico")));
    if (!icoFile.open(QIODevice::WriteOnly) || icoFile.write(ico) != ico.size())
        return 1;
    return 0;
}
