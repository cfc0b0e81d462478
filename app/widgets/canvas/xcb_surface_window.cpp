/*
 * Composes frames into a client-side image and stores them as X server pixmaps, each holding only
 * its difference from one base. After open has vetted the window and place has sized the image,
 * showFrame does the work: its first call makes the whole image the base, and later calls replay a
 * kept pixmap or compose, compare with the base and put. A replay leaves the image untouched, so
 * m_behind gathers where it trails the window until the next compose. The helpers only queue
 * requests; showFrame and exposeEvent flush them.
 */
#include "widgets/canvas/xcb_surface_window.h"

#include "utils/images/pixel_bounds.h"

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

// xcb allocates replies with malloc, so they are released with free; a null reply gives an empty
// pointer and frees nothing.
template <typename Reply> ReplyPtr<Reply> owned(Reply* reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

// Widened before multiplying, so the product is not computed in int. A 400 x 300 window gives
// 480,000 bytes.
qsizetype bytesOf(QSize size)
{
    return qsizetype(size.width()) * size.height() * qsizetype(sizeof(std::uint32_t));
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
    // The native window must exist before pixelsFit can query it, and the connection is set first
    // because those queries use it.
    window->create();
    if (window->handle() == nullptr || window->winId() == 0 || !window->pixelsFit())
    {
        // No context or pixmap has been made yet, so the destructor sends no request of its own
        // here.
        delete window;
        return nullptr;
    }
    xcb_connection_t* connection = window->m_connection;
    window->m_gc = xcb_generate_id(connection);
    // Copies between the window and its pixmaps never lack a source: no
    // exposure events come back for them.
    const std::uint32_t noExposures = 0;
    xcb_create_gc(connection, window->m_gc, xcb_window_t(window->winId()), XCB_GC_GRAPHICS_EXPOSURES,
                  &noExposures);
    // xcb reports the limit in units of four bytes.
    window->m_maxRequestBytes = std::size_t(xcb_get_maximum_request_length(connection)) * 4;
    return window;
}

XcbSurfaceWindow::~XcbSurfaceWindow()
{
    dropFrames();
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
            // At 32 bits a pixel and a pad of at most 32, rows follow one another without filler,
            // the layout putRect sends.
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
                    // These masks match the layout of QImage::Format_RGB32, so pixels go out
                    // unconverted. The window's own visual decides; the search ends at its id.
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
    // The base and the kept rectangles describe the old image and placement, so they go even when
    // the size stays the same.
    dropFrames();
    if (m_pixels.size() != geometry.size())
    {
        m_pixels = QImage(geometry.size(), QImage::Format_RGB32);
        m_pixels.fill(Qt::black);
    }
    if (this->geometry() != geometry)
    {
        setGeometry(geometry);
    }
    // QWindow takes an empty region as no mask, so a shape equal to the full rectangle becomes
    // one.
    const QRegion mask = shape == QRegion(QRect(QPoint(), geometry.size())) ? QRegion() : shape;
    if (this->mask() != mask)
    {
        setMask(mask);
    }
}

void XcbSurfaceWindow::dropFrames()
{
    if (m_base != 0)
    {
        // Counted only when a base existed, so placing the window before its first frame is not a
        // drop.
        ++m_drops;
        xcb_free_pixmap(m_connection, m_base);
    }
    for (const Kept& kept : std::as_const(m_frames))
    {
        if (kept.pixmap != 0)
        {
            xcb_free_pixmap(m_connection, kept.pixmap);
        }
    }
    m_base = 0;
    m_baseImage = QImage();
    m_frames.clear();
    m_keptBytes = 0;
    m_shownRect = QRect();
    m_shownPixmap = 0;
    m_behind = QRegion(m_pixels.rect());
}

bool XcbSurfaceWindow::showFrame(int key, const QRect& changed, const Compose& compose)
{
    if (m_failed || m_pixels.isNull())
    {
        // A failure is permanent: neither place nor dropFrames clears m_failed. A null image has
        // nothing to show, which counts as success without calling compose.
        return !m_failed;
    }
    if (m_base == 0)
    {
        compose(QRegion(m_pixels.rect()));
        if (!makeBase())
        {
            return false;
        }
        if (key >= 0)
        {
            // The base frame is kept with an empty rectangle and no pixmap: showing it again only
            // restores the base where the last frame differed.
            m_frames.insert(key, Kept{});
        }
        xcb_flush(m_connection);
        return true;
    }
    const QRect inside = changed & m_pixels.rect();
    const auto found = key >= 0 ? m_frames.constFind(key) : m_frames.cend();
    if (found != m_frames.cend())
    {
        // The image stays as it was; the window changes where either frame
        // differs from the base.
        m_behind += QRegion(m_shownRect) + found->rect;
        showKept(*found);
        xcb_flush(m_connection);
        return true;
    }
    // The image shows the frame before but where the window went ahead of
    // it: composed there and where the frames differ, it is the new frame,
    // which differs from the base only where the frame before did or where
    // they differ.
    const QRegion composed = m_behind + inside;
    if (!composed.isEmpty())
    {
        compose(composed);
    }
    m_behind = QRegion();
    // The search area is the bounding box of both rectangles: 10 x 10 at (0,0) and 10 x 10 at
    // (20,0) give 30 x 10. The result may be smaller, or empty when the frame equals the base.
    const QRect rect = differenceBounds(m_pixels, m_baseImage, m_shownRect | inside);
    // The base counts towards the budget. With the default 41,943,040 bytes, a 400 x 300 base
    // leaves room for 1036 frames of 100 x 100 (40,000 bytes each). An empty difference costs
    // nothing and is kept regardless.
    if (key >= 0 && (rect.isEmpty() || m_keptBytes + bytesOf(rect.size()) <= m_budget))
    {
        Kept kept{0, rect};
        if (!rect.isEmpty())
        {
            kept.pixmap = createPixmap(rect.size());
            if (kept.pixmap == 0)
            {
                fail();
                return false;
            }
            putRect(kept.pixmap, rect, QPoint());
            m_keptBytes += bytesOf(rect.size());
        }
        // A key already present was handled above, so this never overwrites an entry and loses its
        // pixmap id.
        m_frames.insert(key, kept);
        showKept(kept);
    }
    else
    {
        // Beyond the budget: put as it changed.
        putRect(xcb_window_t(winId()), inside, inside.topLeft());
        m_shownRect = rect;
        m_shownPixmap = 0;
    }
    xcb_flush(m_connection);
    return true;
}

bool XcbSurfaceWindow::makeBase()
{
    m_base = createPixmap(m_pixels.size());
    if (m_base == 0)
    {
        fail();
        return false;
    }
    // The pixels are sent once, to the pixmap; the window is then filled by a copy on the server.
    putRect(m_base, m_pixels.rect(), QPoint());
    // A deep copy, because later frames are composed into m_pixels while differences are still
    // measured against this one.
    m_baseImage = m_pixels.copy();
    m_keptBytes = bytesOf(m_pixels.size());
    m_shownRect = QRect();
    m_shownPixmap = 0;
    m_behind = QRegion();
    copy(m_base, m_pixels.rect(), QPoint());
    return true;
}

void XcbSurfaceWindow::showKept(const Kept& kept)
{
    if (kept.pixmap != 0)
    {
        copy(kept.pixmap, kept.rect, QPoint());
    }
    // Only what the new frame does not cover goes back to the base. If the old frame spans x 0 to
    // 99 and the new one 50 to 149 on the same rows, just 0 to 49 is restored. The base has window
    // coordinates, while a kept pixmap starts at its rectangle's corner.
    for (const QRect& rect : QRegion(m_shownRect) - kept.rect)
    {
        copy(m_base, rect, rect.topLeft());
    }
    m_shownRect = kept.rect;
    m_shownPixmap = kept.pixmap;
}

std::uint32_t XcbSurfaceWindow::createPixmap(QSize size)
{
    const std::uint32_t pixmap = xcb_generate_id(m_connection);
    const xcb_void_cookie_t cookie =
        xcb_create_pixmap_checked(m_connection, m_depth, pixmap, xcb_window_t(winId()),
                                  std::uint16_t(size.width()), std::uint16_t(size.height()));
    // The check waits for the server's answer, so a refusal is known before anything is drawn into
    // the pixmap. The error is the caller's to free.
    if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie))
    {
        std::free(error);
        return 0;
    }
    return pixmap;
}

void XcbSurfaceWindow::fail()
{
    // Set along with dropping everything, so each later showFrame returns false at once and
    // exposeEvent finds no base to draw.
    m_failed = true;
    dropFrames();
}

void XcbSurfaceWindow::copy(std::uint32_t from, const QRect& rect, QPoint fromAt)
{
    if (rect.isEmpty())
    {
        return;
    }
    xcb_copy_area(m_connection, from, xcb_window_t(winId()), m_gc, std::int16_t(fromAt.x()),
                  std::int16_t(fromAt.y()), std::int16_t(rect.x()), std::int16_t(rect.y()),
                  std::uint16_t(rect.width()), std::uint16_t(rect.height()));
    ++m_copies;
}

void XcbSurfaceWindow::putRect(std::uint32_t drawable, const QRect& rect, QPoint to)
{
    if (rect.isEmpty())
    {
        return;
    }
    // A request holds whole rows of at most the widest part that fits.
    const int widest = int((m_maxRequestBytes - kPutHeaderBytes) / sizeof(std::uint32_t));
    // Splits the rectangle into columns no wider than a request holds, then each column into bands
    // of rows. With a limit of 262,140 bytes, a rectangle 1000 wide has 4000-byte rows, so 65 fit
    // in a put and 200 rows take four. As width never exceeds widest, rowsPerPut is at least 1 and
    // the loop advances.
    for (int x = rect.left(); x <= rect.right(); x += widest)
    {
        const int width = std::min(widest, rect.right() + 1 - x);
        const std::size_t rowBytes = std::size_t(width) * sizeof(std::uint32_t);
        const int rowsPerPut = int((m_maxRequestBytes - kPutHeaderBytes) / rowBytes);
        // Full-width rows lie contiguous in the image and can be sent straight from it; narrower
        // ones are packed into m_rows first, since the image's stride would not match.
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
            // The target is offset by the distance from the rectangle's corner, so each band lands
            // in its place relative to `to`.
            xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, m_gc, std::uint16_t(width),
                          std::uint16_t(rows), std::int16_t(to.x() + x - rect.left()),
                          std::int16_t(to.y() + y - rect.top()), 0, m_depth, std::uint32_t(bytes), data);
            ++m_requests;
            m_bytes += std::int64_t(bytes);
        }
    }
}

void XcbSurfaceWindow::exposeEvent(QExposeEvent* event)
{
    QWindow::exposeEvent(event);
    // Without a base there is nothing valid to restore; the next showFrame fills the window whole.
    if (!isExposed() || m_base == 0)
    {
        return;
    }
    // The window as it stood: the base, and the frame shown over it.
    copy(m_base, m_pixels.rect(), QPoint());
    if (m_shownPixmap != 0)
    {
        copy(m_shownPixmap, m_shownRect, QPoint());
    }
    else
    {
        // A frame beyond the budget exists only in the image, which still holds it because a
        // replay would have changed m_shownPixmap or m_shownRect. When the base itself is shown,
        // the rectangle is empty and nothing is put.
        putRect(xcb_window_t(winId()), m_shownRect, m_shownRect.topLeft());
    }
    xcb_flush(m_connection);
}

} // namespace kadenzo
