#pragma once

// Keeps the main window's background black until the panorama's first frame, so that no light
// flash shows at start-up. On Windows it paints WM_ERASEBKGND of the main window; elsewhere it
// sees no native events and the window's own background is made black instead.

#include <QAbstractNativeEventFilter>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

class QWidget;

namespace hl {

class StartupEraseFilter : public QAbstractNativeEventFilter
{
public:
    ~StartupEraseFilter() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // Hands over the main window once its native window exists.
    void setWindow(QWidget* window);

private:
#ifdef Q_OS_WIN
    HWND m_window = nullptr;
#endif
};

} // namespace hl
