/*
 * Each timer tick advances one angle and requests a repaint; painting derives the picture from
 * that angle and the current widget size, while show and hide events start and stop the timer.
 */
#include "view/spinner_widget.h"

#include <QPainter>
#include <QPen>
#include <QRectF>
#include <algorithm>

namespace hl {

SpinnerWidget::SpinnerWidget(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    setAttribute(Qt::WA_NoSystemBackground, true);
    setAttribute(Qt::WA_TranslucentBackground, true);
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Sixty steps of 6 degrees make a turn, about 0.96 s at 16 ms each; 354 wraps exactly to
        // 0, so the arc never jumps.
        m_angle = (m_angle + 6) % 360;
        update();
    });
}

SpinnerWidget::~SpinnerWidget() = default;

QSize SpinnerWidget::sizeHint() const
{
    return QSize(64, 64);
}

void SpinnerWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(width() * 0.5, height() * 0.5);

    const double side = std::min(width(), height());
    const double penWidth = std::max(0.1 * side, 2.0);
    // The stroke straddles its path, so half the pen comes off: at 64 pixels the pen is 6.4, the
    // radius 28.3 and the outer edge 31.5, inside 32.
    const double radius = side * 0.5 - penWidth * 0.5 - 0.5;
    const QRectF circle(-radius, -radius, 2.0 * radius, 2.0 * radius);

    QPen pen;
    pen.setWidthF(penWidth);
    pen.setCapStyle(Qt::RoundCap);

    pen.setColor(QColor(255, 255, 255, 80));
    painter.setPen(pen);
    painter.drawEllipse(circle);

    // Negative angles run clockwise in Qt's arc convention; 1760 sixteenths are 110 degrees.
    pen.setColor(Qt::white);
    painter.setPen(pen);
    painter.drawArc(circle, -m_angle * 16, -1760);
}

void SpinnerWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Calling start() on a running QTimer would restart its interval.
    if (!m_timer.isActive())
        m_timer.start();
}

void SpinnerWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

} // namespace hl
