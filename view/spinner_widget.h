#pragma once

// The busy indicator that the panorama view centres over itself while a panorama loads: a faint
// ring with a bright arc that turns clockwise. It animates only while shown and lets the mouse
// through to the view beneath it.

#include <QTimer>
#include <QWidget>

namespace hl {

class SpinnerWidget : public QWidget
{
public:
    explicit SpinnerWidget(QWidget* parent = nullptr);
    ~SpinnerWidget() override;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer m_timer;
    int m_angle = 0;

    friend class SpinnerWidgetTester;
};

} // namespace hl
