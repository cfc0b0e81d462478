#pragma once

#include <QImage>
#include <QRegion>
#include <QWindow>

#include <cstdint>
#include <vector>

struct xcb_connection_t;

namespace kadenzo
{

// A native child window of a top-level window on an X server, showing
// pixels its owner keeps in an image of the window's size: the owner draws
// into pixels() and hands the changed part to put(), which sends it to the
// server with plain image puts (32-bit pixels in the server's byte order,
// no shared memory: nothing waits on the server before the next frame) and
// flushes the connection once. An expose puts the whole image again. It
// takes no input: clicks go to what lies beneath. Made only where the
// platform is xcb and the window's pixels are what the image holds
// (depth 24 or 32 of true colour 0xRRGGBB, 32 bits a pixel, the
// host's byte order) at a device pixel ratio of 1. UI thread.
class XcbSurfaceWindow : public QWindow
{
public:
    // A child of `parent` (which owns it), not yet shown; null where the
    // platform or the window's pixels are not the ones it writes.
    static XcbSurfaceWindow* open(QWindow* parent);
    ~XcbSurfaceWindow() override;

    // Places the window in its parent (logical pixels) with the part of it
    // that shows (its own coordinates; all of it when that is the whole
    // rectangle). The image takes the new size; its pixels are then to be
    // drawn whole.
    void place(const QRect& geometry, const QRegion& shape);
    QImage& pixels() { return m_pixels; }
    // Sends `region` (window coordinates) of the image to the server, when
    // the window is shown.
    void put(const QRegion& region);

    // What went to the server: image put requests and their pixel bytes.
    std::int64_t putRequests() const { return m_requests; }
    std::int64_t putBytes() const { return m_bytes; }

protected:
    void exposeEvent(QExposeEvent* event) override;

private:
    explicit XcbSurfaceWindow(QWindow* parent);
    // Whether the server takes the image's pixels as they are.
    bool pixelsFit();
    void putRect(const QRect& rect);

    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_gc = 0;
    std::uint8_t m_depth = 0;
    // The largest request the server takes, in bytes.
    std::size_t m_maxRequestBytes = 0;
    QImage m_pixels;
    // The rows of a rectangle narrower than the image, packed for a put.
    std::vector<std::uint32_t> m_rows;
    std::int64_t m_requests = 0;
    std::int64_t m_bytes = 0;
};

} // namespace kadenzo
