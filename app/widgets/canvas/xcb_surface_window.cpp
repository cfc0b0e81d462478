#include "widgets/canvas/xcb_surface_window.h"

#include <QExposeEvent>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace kadenzo
{

namespace
{
// The fixed part of an image put request, in bytes.
constexpr std::size_t kPutHeaderBytes = 24;

template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply> ReplyPtr<Reply> owned(Reply* reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}
} // namespace

XcbSurfaceWindow::XcbSurfaceWindow(QWindow* parent) : QWindow(parent)
{
    setObjectName(QStringLiteral("xcbSurfaceWindow"));
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
             Qt::WindowDoesNotAcceptFocus);
}

XcbSurfaceWindow* XcbSurfaceWindow::open(QWindow* parent)
{
    if (parent == nullptr || QGuiApplication::platformName() != QLatin1String("xcb") ||
        parent->devicePixelRatio() != 1.0)
    {
        return nullptr;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr)
    {
        return nullptr;
    }
    auto* window = new XcbSurfaceWindow(parent);
    window->m_connection = x11->connection();
    window->create();
    if (window->handle() == nullptr || window->winId() == 0 || !window->pixelsFit())
    {
        delete window;
        return nullptr;
    }
    xcb_connection_t* connection = window->m_connection;
    window->m_gc = xcb_generate_id(connection);
    xcb_create_gc(connection, window->m_gc, xcb_window_t(window->winId()), 0, nullptr);
    window->m_maxRequestBytes = std::size_t(xcb_get_maximum_request_length(connection)) * 4;
    return window;
}

XcbSurfaceWindow::~XcbSurfaceWindow()
{
    if (m_gc != 0)
    {
        xcb_free_gc(m_connection, m_gc);
        xcb_flush(m_connection);
    }
}

bool XcbSurfaceWindow::pixelsFit()
{
    const auto id = xcb_window_t(winId());
    const auto geometry =
        owned(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, id), nullptr));
    const auto attributes = owned(
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, id), nullptr));
    if (!geometry || !attributes || (geometry->depth != 24 && geometry->depth != 32))
    {
        return false;
    }
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    const std::uint8_t hostOrder =
        Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST;
    if (setup->image_byte_order != hostOrder)
    {
        return false;
    }
    bool format = false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0; xcb_format_next(&it))
    {
        if (it.data->depth == geometry->depth)
        {
            format = it.data->bits_per_pixel == 32 && it.data->scanline_pad <= 32;
        }
    }
    if (!format)
    {
        return false;
    }
    m_depth = geometry->depth;
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem > 0; xcb_screen_next(&screen))
    {
        for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem > 0;
             xcb_depth_next(&depth))
        {
            for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem > 0;
                 xcb_visualtype_next(&visual))
            {
                if (visual.data->visual_id == attributes->visual)
                {
                    return depth.data->depth == geometry->depth &&
                           visual.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                           visual.data->red_mask == 0xFF0000 && visual.data->green_mask == 0xFF00 &&
                           visual.data->blue_mask == 0xFF;
                }
            }
        }
    }
    return false;
}

void XcbSurfaceWindow::place(const QRect& geometry, const QRegion& shape)
{
    if (m_pixels.size() != geometry.size())
    {
        m_pixels = QImage(geometry.size(), QImage::Format_RGB32);
    }
    if (this->geometry() != geometry)
    {
        setGeometry(geometry);
    }
    const QRegion mask = shape == QRegion(QRect(QPoint(), geometry.size())) ? QRegion() : shape;
    if (this->mask() != mask)
    {
        setMask(mask);
    }
}

void XcbSurfaceWindow::put(const QRegion& region)
{
    if (!isVisible() || m_pixels.isNull())
    {
        return;
    }
    for (const QRect& rect : region)
    {
        putRect(rect & m_pixels.rect());
    }
    xcb_flush(m_connection);
}

void XcbSurfaceWindow::putRect(const QRect& rect)
{
    if (rect.isEmpty())
    {
        return;
    }
    // A request holds whole rows of at most the widest part that fits.
    const int widest = int((m_maxRequestBytes - kPutHeaderBytes) / sizeof(std::uint32_t));
    for (int x = rect.left(); x <= rect.right(); x += widest)
    {
        const int width = std::min(widest, rect.right() + 1 - x);
        const std::size_t rowBytes = std::size_t(width) * sizeof(std::uint32_t);
        const int rowsPerPut = int((m_maxRequestBytes - kPutHeaderBytes) / rowBytes);
        const bool whole = x == 0 && width == m_pixels.width();
        for (int y = rect.top(); y <= rect.bottom(); y += rowsPerPut)
        {
            const int rows = std::min(rowsPerPut, rect.bottom() + 1 - y);
            const std::size_t bytes = rowBytes * std::size_t(rows);
            const std::uint8_t* data = nullptr;
            if (whole)
            {
                data = m_pixels.constScanLine(y);
            }
            else
            {
                m_rows.resize(std::size_t(width) * std::size_t(rows));
                for (int row = 0; row < rows; ++row)
                {
                    std::memcpy(m_rows.data() + std::size_t(row) * std::size_t(width),
                                m_pixels.constScanLine(y + row) + std::size_t(x) * sizeof(std::uint32_t),
                                rowBytes);
                }
                data = reinterpret_cast<const std::uint8_t*>(m_rows.data());
            }
            xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_window_t(winId()), m_gc,
                          std::uint16_t(width), std::uint16_t(rows), std::int16_t(x), std::int16_t(y), 0,
                          m_depth, std::uint32_t(bytes), data);
            ++m_requests;
            m_bytes += std::int64_t(bytes);
        }
    }
}

void XcbSurfaceWindow::exposeEvent(QExposeEvent* event)
{
    QWindow::exposeEvent(event);
    if (isExposed())
    {
        put(QRegion(m_pixels.rect()));
    }
}

} // namespace kadenzo
