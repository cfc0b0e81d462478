/*
 * Shows one backend picture in a widget and loads it lazily: the first paint starts the request,
 * and a later repaint draws the result. The request passes two stages, first the backend's token
 * headers and then the image cache, and two flags keep repeated paints from starting either stage
 * twice.
 */
#include "widgets/highway/cover_art_image.h"

#include "services/api/backend_address.h"
#include "utils/context/app_context.h"
#include "utils/images/network_image_cache.h"
#include "utils/styles/theme.h"

#include <QPainter>
#include <QPainterPath>

namespace kadenzo
{

CoverArtImage::CoverArtImage(const QString& url, double radius, QWidget* parent)
    : QWidget(parent), m_url(url), m_radius(radius)
{
    setObjectName(QStringLiteral("coverArtImage"));
}

CoverArtImage::CoverArtImage(const Chapter& chapter, QWidget* parent)
    : CoverArtImage(chapterUrl(chapter), kChapterRadius, parent)
{
}

CoverArtImage::~CoverArtImage() = default;

QString CoverArtImage::chapterUrl(const Chapter& chapter)
{
    return BackendAddress::coverArt(appContext().backendUrl(), chapter.courseId, chapter.id);
}

void CoverArtImage::request()
{
    if (m_requested || m_awaitingTokenHeaders || m_url.isEmpty())
    {
        return;
    }
    // The plain box until the headers are read, then the picture: with the
    // token while signed in, without one for a guest.
    if (!appContext().backendTokenHeadersRead(this,
                                              [this]
                                              {
                                                  // Cleared before the retry, since request() returns
                                                  // at once while the flag is set.
                                                  m_awaitingTokenHeaders = false;
                                                  request();
                                              }))
    {
        // Without a backend no wait is recorded, so the next paint tries again.
        m_awaitingTokenHeaders = appContext().backend != nullptr;
        return;
    }
    // Nothing resets this, so a picture that fails to load is not asked for again by this widget.
    m_requested = true;
    const QUrl url(m_url);
    const QMap<QByteArray, QByteArray> headers =
        imageRequestHeaders(url, appContext().backendUrl(), appContext().backendTokenHeaders());
    NetworkImageCache& cache = *appContext().networkImages;
    cache.load(url, headers, this,
               [this](const QImage& image)
               {
                   m_image = image;
                   update();
                   emit imageChanged();
               });
}

void CoverArtImage::paintArt(QPainter& painter, const QRectF& box) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(box, m_radius, m_radius);
    if (m_image.isNull())
    {
        painter.fillPath(clip, Theme::divider);
    }
    else
    {
        // Intersecting keeps a clip the caller has already set on the painter, and restore()
        // brings the caller's state back.
        painter.setClipPath(clip, Qt::IntersectClip);
        painter.drawImage(box, m_image);
    }
    painter.restore();
}

void CoverArtImage::paintEvent(QPaintEvent*)
{
    request();
    QPainter painter(this);
    paintArt(painter, QRectF(rect()));
}

} // namespace kadenzo
