#include "app/startup_erase_filter.h"

#include <QByteArray>
#include <QPalette>
#include <QWidget>

namespace hl {

StartupEraseFilter::~StartupEraseFilter() = default;

bool StartupEraseFilter::nativeEventFilter(
    const QByteArray& eventType, void* message, qintptr* result)
{
    Q_UNUSED(result)
#ifdef Q_OS_WIN
    if (eventType != QByteArrayLiteral("windows_generic_MSG"))
        return false;
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message != WM_ERASEBKGND)
        return false;
    if (GetAncestor(msg->hwnd, GA_ROOT) != msg->hwnd)
        return false;
    // Erase messages can arrive before the handle is handed over (a maximized restore shows the
    // window inside its constructor), so the first top-level window asking is adopted.
    if (!m_window)
        m_window = msg->hwnd;
    else if (m_window != msg->hwnd)
        return false;
    RECT rect {};
    GetClientRect(msg->hwnd, &rect);
    FillRect(reinterpret_cast<HDC>(msg->wParam), &rect,
        static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    return true;
#else
    Q_UNUSED(eventType)
    Q_UNUSED(message)
    return false;
#endif
}

void StartupEraseFilter::setWindow(QWidget* window)
{
#ifdef Q_OS_WIN
    if (!m_window)
        m_window = reinterpret_cast<HWND>(window->winId());
#else
    // Without erase messages, the window's own background is what shows before the first frame.
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Qt::black);
    window->setPalette(palette);
#endif
}

} // namespace hl
