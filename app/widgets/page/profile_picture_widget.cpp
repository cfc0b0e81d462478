/*
 * Shows a user's picture as a circle and opens it in a full window on a tap. The constructor asks
 * the image cache for the picture; the callback stores it and starts the fade, whose steps each
 * ask for a repaint. Painting goes through a cached image of the finished circle, rebuilt only
 * when something it was made from has changed. A tap hands the URL and the same cache to the
 * detail page, which loads its own larger copy and pops itself on a click.
 */
#include "widgets/page/profile_picture_widget.h"

#include "utils/context/app_context.h"
#include "utils/images/network_image_cache.h"
#include "utils/styles/theme.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/asset_image.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QUrl>
#include <QVariantAnimation>

#include <cmath>

namespace kadenzo
{

namespace
{
const QString kPlaceholder = QStringLiteral("assets/images/account/profile-picture-placeholder.png");
constexpr int kFadeMs = 100;

// `image` scaled to fit inside `box`, centred.
QRectF fitted(const QImage& image, const QRectF& box)
{
    // Small images are enlarged too. A 200 × 100 image in an 80 × 80 box becomes 80 × 40, starting
    // 20 below the box's top.
    QSizeF size = image.size();
    size.scale(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
}
} // namespace

QString profilePictureOverlayAsset(ProfilePictureOverlay overlay)
{
    return overlay == ProfilePictureOverlay::mute
               ? QStringLiteral("assets/images/profile/mute-big-icon.png")
               : QStringLiteral("assets/images/profile/block-big-icon.png");
}

// An empty URL counts as none, so the widget then shows the placeholder, loads nothing and cannot
// be tapped.
ProfilePictureWidget::ProfilePictureWidget(const std::optional<QString>& url, double radius,
                                           const QString& heroTag, bool tappable,
                                           std::optional<ProfilePictureOverlay> overlay, QWidget* parent,
                                           NetworkImageCache* cache)
    : QWidget(parent), m_url(url && !url->isEmpty() ? url : std::nullopt), m_radius(radius),
      m_heroTag(heroTag), m_tappable(tappable), m_overlay(overlay), m_cache(cache),
      m_fade(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("profilePictureWidget"));
    // Rounded up so the circle is not cut: a radius of 20.3 gives a side of 41, and the circle is
    // centred in it.
    const int side = int(std::ceil(2 * radius));
    setFixedSize(side, side);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    m_fade->setDuration(kFadeMs);
    connect(m_fade, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    if (isTappable())
    {
        setCursor(Qt::PointingHandCursor);
    }
    if (m_url)
    {
        if (!m_cache)
        {
            m_cache = appContext().networkImages;
        }
        // Only the picture as large as the circle is kept, never the whole.
        const int shown = int(std::ceil(2 * radius * devicePixelRatioF()));
        m_cache->load(QUrl(*m_url), {}, this,
                      [this](const QImage& image)
                      {
                          // Only the first picture fades in; one delivered later replaces it at
                          // once, and a null image leaves the placeholder standing.
                          const bool first = m_picture.isNull();
                          m_picture = image;
                          if (first && !image.isNull())
                          {
                              m_fade->start();
                          }
                          update();
                      },
                      {QSize(shown, shown), Qt::KeepAspectRatio});
    }
}

double ProfilePictureWidget::overlayIconSize() const
{
    if (!m_overlay)
    {
        return 0;
    }
    // The limit itself counts as small: a radius of 50 gives an icon of 25, one of 51 an icon of
    // 50.
    return m_radius > 50 ? kOverlayIconSize : kOverlayIconSize / 2;
}

QSize ProfilePictureWidget::sizeHint() const
{
    return size();
}

void ProfilePictureWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double dpr = devicePixelRatioF();
    // Without a picture the share is 0 whatever the animation says, so paintCircle does not try to
    // draw a null image.
    const double shown = m_picture.isNull() ? 0 : m_fade->currentValue().toDouble();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    // These are the inputs that can change between paints; radius and overlay are fixed at
    // construction and need no check. During the fade the share changes and the circle is made
    // anew; afterwards repaints reuse it.
    if (m_circle.size() != pixels || m_circle.devicePixelRatio() != dpr ||
        m_circlePicture != m_picture.cacheKey() || m_circleShown != shown)
    {
        // A clip on the window would cost a mask as large as the window.
        m_circle = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        // Set before the painter is opened, so paintCircle can work in the widget's own
        // coordinates: at a ratio of 1.5 a side of 40 is painted onto 60 × 60 pixels.
        m_circle.setDevicePixelRatio(dpr);
        m_circle.fill(Qt::transparent);
        QPainter circle(&m_circle);
        paintCircle(circle, dpr, shown);
        m_circlePicture = m_picture.cacheKey();
        m_circleShown = shown;
    }
    painter.drawImage(QPointF(0, 0), m_circle);
}

// Layers go from back to front inside one circular clip: placeholder, picture, veil, icon. `shown`
// is the picture's opacity, from 0 to 1.
void ProfilePictureWidget::paintCircle(QPainter& painter, double dpr, double shown) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(QPointF(width() / 2.0 - m_radius, height() / 2.0 - m_radius),
                     QSizeF(2 * m_radius, 2 * m_radius));
    QPainterPath circle;
    circle.addEllipse(box);
    painter.setClipPath(circle);
    // The placeholder stays fully opaque during the fade and is dropped at 1; otherwise it would
    // show through a transparent picture or beside one that is not square.
    if (shown < 1)
    {
        painter.drawPixmap(box, assetPixmap(kPlaceholder, dpr), QRectF());
    }
    if (shown > 0)
    {
        painter.setOpacity(shown);
        painter.drawImage(fitted(m_picture, box), m_picture);
        // Back to full opacity, or the veil and icon would fade along with the picture.
        painter.setOpacity(1);
    }
    if (m_overlay)
    {
        QColor veil = Theme::darkText;
        veil.setAlphaF(0.5);
        painter.fillRect(box, veil);
        const double side = overlayIconSize();
        const QRectF icon(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
        painter.drawPixmap(icon, tintedAssetPixmap(profilePictureOverlayAsset(*m_overlay), dpr, Qt::white),
                           QRectF());
    }
}

void ProfilePictureWidget::mousePressEvent(QMouseEvent* event)
{
    if (isTappable() && event->button() == Qt::LeftButton)
    {
        m_down = true;
        // Returning without the base call keeps the event accepted, so the release comes here too.
        // The base class ignores a press, which lets a parent handle clicks on a picture that is
        // not tappable.
        return;
    }
    QWidget::mousePressEvent(event);
}

void ProfilePictureWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasDown = m_down;
    m_down = false;
    // The release must fall inside the widget's square, so dragging off it cancels the tap.
    // isTappable() also guarantees that m_url has a value to read.
    if (wasDown && isTappable() && rect().contains(event->position().toPoint()))
    {
        KadenzoNavigator::pushFadePage(this,
                                       new ProfilePictureDetailWidget(*m_url, m_heroTag, nullptr, m_cache));
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

ProfilePictureDetailWidget::ProfilePictureDetailWidget(const QString& url, const QString& heroTag,
                                                       QWidget* parent, NetworkImageCache* cache)
    : QWidget(parent), m_url(url), m_heroTag(heroTag)
{
    setObjectName(QStringLiteral("ProfilePictureDetailWidget"));
    // The page fills the window: the picture is at most as large as the screen.
    const QScreen* display = screen() ? screen() : QGuiApplication::primaryScreen();
    // The screen's size is in logical pixels, so it is multiplied up to device pixels: 1920 × 1080
    // at 1.5 asks for 2880 × 1620.
    const QSize shown = display ? display->size() * devicePixelRatioF() : QSize();
    (cache ? cache : appContext().networkImages)
        ->load(QUrl(url), {}, this,
               [this](const QImage& image)
               {
                   m_picture = image;
                   update();
               },
               {shown, Qt::KeepAspectRatio});
}

void ProfilePictureDetailWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // Until the picture arrives, or if it comes back null, the page is plain black and can still
    // be closed.
    if (!m_picture.isNull())
    {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(fitted(m_picture, QRectF(rect())), m_picture);
    }
}

void ProfilePictureDetailWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // A click, or the end of a drag that started anywhere on the page.
    if (event->button() == Qt::LeftButton)
    {
        if (Navigator* navigator = Navigator::of(this))
        {
            // The pop may end this page, so the handler returns without touching it again.
            navigator->pop();
        }
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace kadenzo
