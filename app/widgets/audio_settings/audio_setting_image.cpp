/*
 * Paints a picture card with an optional outline and badge, and calls back when it is clicked. The
 * tap callback decides whether the card is interactive: without one there is no hand cursor, no
 * shadow and no reaction to the mouse. The card is smaller than the widget by a fixed margin,
 * which cardRect() takes off and heightForWidth() adds back.
 */
#include "widgets/audio_settings/audio_setting_image.h"

#include "widgets/page/widget_colors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kadenzo
{
namespace
{
constexpr double kShadowRoom = 6.0;
constexpr int kBadgePixelSize = 12;
constexpr double kPictureAspect = 180.0 / 320.0;
} // namespace

AudioSettingImage::AudioSettingImage(const QString& key, const QImage& picture, std::function<void()> onTap,
                                     bool selected, bool recommended, const QString& badgeText,
                                     QWidget* parent)
    : QWidget(parent), m_key(key), m_picture(picture), m_onTap(std::move(onTap)), m_selected(selected),
      m_recommended(recommended), m_badgeText(badgeText)
{
    setObjectName(key);
    if (m_onTap)
    {
        setCursor(Qt::PointingHandCursor);
    }
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Layouts ask heightForWidth() only when the policy carries this flag.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QString AudioSettingImage::picturePath(const QString& key)
{
    return QStringLiteral("assets/images/info/") + key + QStringLiteral("-desktop.png");
}

QSize AudioSettingImage::sizeHint() const
{
    return {340, heightForWidth(340)};
}

// The aspect applies to the card alone: width 340 gives (340 - 12) * 0.5625 + 12 = 196.5, cut to
// 196.
int AudioSettingImage::heightForWidth(int width) const
{
    return int((width - 2 * kShadowRoom) * kPictureAspect + 2 * kShadowRoom);
}

QRectF AudioSettingImage::cardRect() const
{
    return QRectF(rect()).adjusted(kShadowRoom, kShadowRoom, -kShadowRoom, -kShadowRoom);
}

void AudioSettingImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF card = cardRect();

    if (m_onTap)
    {
        painter.setPen(Qt::NoPen);
        // Four shapes, from the widest and faintest to the narrowest, build up a soft shadow. Step
        // 4 is moved down 2 and grown by 2, so it ends 4 below the card, within the margin of 6;
        // the card is then painted over them.
        for (int step = 4; step >= 1; --step)
        {
            QColor shade = widget_colors::stripDarkShadow;
            shade.setAlphaF(shade.alphaF() / step);
            painter.setBrush(shade);
            painter.drawRoundedRect(
                card.translated(0, step / 2.0).adjusted(-step / 2.0, 0, step / 2.0, step / 2.0),
                kRadius + step / 2.0, kRadius + step / 2.0);
        }
    }
    QPainterPath shape;
    shape.addRoundedRect(card, kRadius, kRadius);
    painter.fillPath(shape, widget_colors::stripFace);
    if (!m_picture.isNull())
    {
        painter.save();
        painter.setClipPath(shape);
        painter.drawImage(card, m_picture);
        painter.restore();
    }
    if (m_selected)
    {
        painter.setPen(QPen(widget_colors::sliderTrack, 1.5));
        painter.setBrush(Qt::NoBrush);
        // Moved in by half the pen's 1.5, so the outline stays within the card.
        painter.drawRoundedRect(card.adjusted(0.75, 0.75, -0.75, -0.75), kRadius, kRadius);
    }
    if (m_recommended)
    {
        QFont font = painter.font();
        font.setPixelSize(kBadgePixelSize);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        const double textWidth = QFontMetricsF(font).horizontalAdvance(m_badgeText);
        // The text gets 12 on each side, and the badge sits 10 from the card's top and right
        // edges, growing to the left with longer text.
        const QRectF badge(card.right() - textWidth - 24 - 10, card.top() + 10, textWidth + 24, 24);
        painter.setPen(Qt::NoPen);
        painter.setBrush(widget_colors::sliderTrack);
        painter.drawRoundedRect(badge, 12, 12);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, m_badgeText);
    }
}

void AudioSettingImage::mouseReleaseEvent(QMouseEvent* event)
{
    // A tap counts on release and inside the widget, so dragging off before letting go cancels it.
    if (m_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    {
        m_onTap();
    }
}

} // namespace kadenzo
