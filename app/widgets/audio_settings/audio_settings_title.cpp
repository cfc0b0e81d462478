/*
 * Paints a section title and its info image as one custom button and reports where the image lies
 * when clicked. sizeHint(), infoImageRect() and paintEvent() rely on the same font, text and gap,
 * so a change to one of these measures must reach the others. The image position is worked out on
 * demand and never stored.
 */
#include "widgets/audio_settings/audio_settings_title.h"

#include "utils/styles/theme.h"

#include <QPainter>

#include <cmath>

namespace kadenzo
{
namespace
{
constexpr int kGap = 8;
} // namespace

AudioSettingsTitle::AudioSettingsTitle(const QString& title, const QImage& infoImage,
                                       std::function<void(const QRect&)> onInfo, QWidget* parent)
    : QAbstractButton(parent), m_infoImage(infoImage)
{
    setObjectName(QStringLiteral("audioSettingsTitle"));
    setText(title);
    setCursor(Qt::PointingHandCursor);
    // The section headings of every settings page: medium title, dark grey.
    setFont(Theme::font(Theme::TextStyle::titleMedium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this,
            [this, onInfo = std::move(onInfo)]
            {
                // With an empty callback a click does nothing.
                if (onInfo)
                {
                    const QRect image = infoImageRect();
                    // Only the corner needs mapping to the window, since the size is the same in
                    // both coordinate systems.
                    onInfo(QRect(mapTo(window(), image.topLeft()), image.size()));
                }
            });
}

QRect AudioSettingsTitle::infoImageRect() const
{
    // Rounded up so that the image never touches the text: a text 100.2 wide counts as 101, which
    // puts the image at 109.
    const int textWidth = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text())));
    return {textWidth + kGap, (height() - kInfoSize) / 2, kInfoSize, kInfoSize};
}

QSize AudioSettingsTitle::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return {int(std::ceil(metrics.horizontalAdvance(text()))) + kGap + kInfoSize,
            std::max(kInfoSize, int(std::ceil(metrics.height())))};
}

void AudioSettingsTitle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(isDown() ? 0.7 : 1.0);
    painter.setPen(Theme::darkText);
    painter.drawText(QRectF(0, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    if (!m_infoImage.isNull())
    {
        painter.drawImage(QRectF(infoImageRect()), m_infoImage);
    }
}

} // namespace kadenzo
