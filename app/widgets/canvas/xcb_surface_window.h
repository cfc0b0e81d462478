#pragma once

#include <QHash>
#include <QImage>
#include <QRegion>
#include <QWindow>

#include <cstdint>
#include <functional>
#include <vector>

struct xcb_connection_t;

namespace kadenzo
{

// A native child window of a top-level window on an X server, showing
// pixels its owner composes into an image of the window's size, and keeping
// on the server the frames it has shown: a frame shown again is a copy
// there, with nothing drawn or sent but the copy requests.
//
// The first pixels composed after the window was placed (or its frames
// dropped) go whole into a server pixmap, the base. Each frame the owner
// shows under a key (showFrame) is then kept as the rectangle where it
// differs from the base, in a pixmap of its own, put once with plain image
// puts (32-bit pixels in the server's byte order, no shared memory: nothing
// waits on the server). Showing a kept frame copies its rectangle to the
// window and restores from the base what the frame shown before changed and
// this one does not; one flush a frame. The kept pixmaps stay within a
// byte budget; frames beyond it are composed and put each time. The kept
// frames are valid while nothing but the keyed frames changes what the
// owner composes: the owner drops them (dropFrames) on any other change.
// An expose restores the window from the server's pixmaps.
//
// It takes no input: clicks go to what lies beneath. Made only where the
// platform is xcb and the window's pixels are what the image holds (depth
// 24 or 32 of true colour 0xRRGGBB, 32 bits a pixel, the host's byte
// order) at a device pixel ratio of 1. UI thread.
class XcbSurfaceWindow : public QWindow
{
public:
    // Server memory the kept frames may take, the base's included.
    static constexpr qsizetype kDefaultBudgetBytes = qsizetype(40) * 1024 * 1024;

    // Composes `region` (window coordinates) into the image as the frame
    // shown now.
    using Compose = std::function<void(const QRegion& region)>;

    // A child of `parent` (which owns it), not yet shown; null where the
    // platform or the window's pixels are not the ones it writes.
    static XcbSurfaceWindow* open(QWindow* parent);
    ~XcbSurfaceWindow() override;

    // Places the window in its parent (logical pixels) with the part of it
    // that shows (its own coordinates; all of it when that is the whole
    // rectangle). Drops the kept frames: the next frame is composed whole.
    void place(const QRect& geometry, const QRegion& shape);
    QImage& pixels() { return m_pixels; }

    // Shows the frame `key` (a key below 0: one that is not kept), which
    // differs from the frame shown before only on `changed` (window
    // coordinates): from the server when it was kept, else composed by
    // `compose`, kept when the budget lets it and put. False when the
    // server refused a pixmap: the window then shows nothing of its own
    // any more, and its owner draws another way.
    bool showFrame(int key, const QRect& changed, const Compose& compose);
    // Frees the kept frames: the next frame is composed whole.
    void dropFrames();
    bool hasFrames() const { return m_base != 0; }

    void setBudgetBytes(qsizetype bytes) { m_budget = bytes; }

    // What went to the server: image put requests and their pixel bytes,
    // copies from kept frames, and the bytes the kept frames take there.
    std::int64_t putRequests() const { return m_requests; }
    std::int64_t putBytes() const { return m_bytes; }
    std::int64_t copyRequests() const { return m_copies; }
    qsizetype keptBytes() const { return m_keptBytes; }
    int keptFrames() const { return int(m_frames.size()); }
    // How often the kept frames were dropped.
    int drops() const { return m_drops; }

protected:
    void exposeEvent(QExposeEvent* event) override;

private:
    struct Kept
    {
        std::uint32_t pixmap = 0; // none: the frame is the base there
        QRect rect;               // where the frame differs from the base
    };

    explicit XcbSurfaceWindow(QWindow* parent);
    // Whether the server takes the image's pixels as they are.
    bool pixelsFit();
    // A pixmap of the window's depth, or 0 when the server refused it.
    std::uint32_t createPixmap(QSize size);
    // Puts `rect` of the image into `drawable` at `to`.
    void putRect(std::uint32_t drawable, const QRect& rect, QPoint to);
    void copy(std::uint32_t from, const QRect& rect, QPoint fromAt);
    // Brings the window from the frame shown to `kept`.
    void showKept(const Kept& kept);
    // Takes the image, composed whole, as the base.
    bool makeBase();
    void fail();

    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_gc = 0;
    std::uint8_t m_depth = 0;
    // The largest request the server takes, in bytes.
    std::size_t m_maxRequestBytes = 0;
    QImage m_pixels;
    // The rows of a rectangle narrower than the image, packed for a put.
    std::vector<std::uint32_t> m_rows;

    // The base on the server and in the image it was put from; the frames
    // kept by key.
    std::uint32_t m_base = 0;
    QImage m_baseImage;
    QHash<int, Kept> m_frames;
    qsizetype m_budget = kDefaultBudgetBytes;
    qsizetype m_keptBytes = 0;
    // The frame the window shows: where it differs from the base, and its
    // pixmap (none when it is not kept).
    QRect m_shownRect;
    std::uint32_t m_shownPixmap = 0;
    // Where the image may differ from what the window shows (frames shown
    // from the server leave it behind).
    QRegion m_behind;
    bool m_failed = false;

    std::int64_t m_requests = 0;
    std::int64_t m_bytes = 0;
    std::int64_t m_copies = 0;
    int m_drops = 0;
};

} // namespace kadenzo
