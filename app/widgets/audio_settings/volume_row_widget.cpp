/*
 * Lays out and paints one volume strip and turns its mute button and slider into callbacks. User
 * input does not change the stored level or mute flag: it goes out through the callbacks, and the
 * new values come back through setChannel(), which updates the icon, the slider and the percentage
 * together. pillRect() is the common base for layout and painting, so the child widgets stay
 * aligned with the painted pill.
 */
#include "widgets/audio_settings/volume_row_widget.h"

#include "utils/geometry/volume_strip_values.h"
#include "utils/text/percent_format.h"
#include "widgets/buttons/image_button.h"
#include "widgets/inputs/kadenzo_slider.h"
#include "widgets/page/widget_colors.h"

#include <QPainter>
#include <QPainterPath>

namespace kadenzo
{
namespace
{
// Gives 266, which leaves 8 units above and below the pill.
constexpr int kSlotHeight = VolumeRowWidget::kPillHeight + 16; // room for shadows and the frame
constexpr double kPercentHeight = 34.0;
constexpr double kButtonSize = 44.0;
constexpr double kPercentPixelSize = 13.0;
} // namespace

VolumeRowWidget::VolumeRowWidget(QWidget* parent)
    : QWidget(parent), m_slider(new KadenzoSlider(this)), m_muteButton(new ImageButton(this))
{
    setObjectName(QStringLiteral("volumeRow"));
    m_slider->setUpright(true);
    m_muteButton->setObjectName(QStringLiteral("muteButton"));
    connect(m_muteButton, &QAbstractButton::clicked, this,
            [this]
            {
                if (m_onMuteChanged)
                {
                    // Asks for the opposite of the last flag passed to setChannel(). The button's
                    // icon stays as it is until the owner passes the new state in.
                    m_onMuteChanged(!m_muted);
                }
            });
    m_slider->setOnChanged(
        [this](double value)
        {
            // Unmuting is reported before the level, and on every slider change, even when the
            // channel is not muted. The owner must therefore accept a repeated "not muted".
            if (m_onMuteChanged)
            {
                m_onMuteChanged(false);
            }
            if (m_onLevelChanged)
            {
                m_onLevelChanged(volumeLevelForStripSlider(value));
            }
        });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize VolumeRowWidget::sizeHint() const
{
    return {kSlotWidth, kSlotHeight};
}

void VolumeRowWidget::setChannel(const QImage& icon, double level, bool muted)
{
    m_level = level;
    m_muted = muted;
    // The cast holds because the constructor creates this button as an ImageButton; the member is
    // only declared as the base class. Creating another type there would break it.
    static_cast<ImageButton*>(m_muteButton)->setImage(icon);
    m_slider->setValue(volumeStripSliderValue(level, muted));
    update();
}

void VolumeRowWidget::setThumbImage(const QImage& image)
{
    m_slider->setThumbImage(image);
}

void VolumeRowWidget::setLocale(const QLocale& locale)
{
    m_locale = locale;
    update();
}

void VolumeRowWidget::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    update();
}

QString VolumeRowWidget::percentText() const
{
    return formatPercent(volumeStripPercentFraction(m_level, m_muted), m_locale);
}

QRectF VolumeRowWidget::pillRect() const
{
    return QRectF((width() - kPillWidth) / 2.0, (height() - kPillHeight) / 2.0, kPillWidth, kPillHeight);
}

// In the 64 × 266 slot the pill spans 8 to 258 vertically. The button then starts at 258 - 44 - 4
// = 210, and the slider fills the space from 42 to 206, between the percentage and the button.
void VolumeRowWidget::resizeEvent(QResizeEvent*)
{
    const QRectF pill = pillRect();
    const QRectF button(pill.center().x() - kButtonSize / 2, pill.bottom() - kButtonSize - 4, kButtonSize,
                        kButtonSize);
    m_muteButton->setGeometry(button.toRect());
    const QRectF slider(pill.left(), pill.top() + kPercentHeight, pill.width(),
                        button.top() - 4 - (pill.top() + kPercentHeight));
    m_slider->setGeometry(slider.toRect());
}

void VolumeRowWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = pillRect();
    const double radius = kPillWidth / 2.0;

    // Raised: soft light to the upper left, a soft shade to the lower right.
    painter.setPen(Qt::NoPen);
    // Goes from the widest, faintest copy to the narrowest, strongest one, so the overlapping
    // layers fade outwards. At step 4 a copy reaches 4 + 2 = 6 units past the pill, within the 8
    // units the slot leaves on each side.
    for (int step = 4; step >= 1; --step)
    {
        QColor light = widget_colors::stripLightShadow;
        light.setAlphaF(light.alphaF() / (step + 1));
        painter.setBrush(light);
        painter.drawRoundedRect(pill.translated(-step, -step).adjusted(-step / 2.0, -step / 2.0, 0, 0),
                                radius, radius);
        QColor dark = widget_colors::stripDarkShadow;
        dark.setAlphaF(dark.alphaF() / step);
        painter.setBrush(dark);
        painter.drawRoundedRect(pill.translated(step, step).adjusted(0, 0, step / 2.0, step / 2.0), radius,
                                radius);
    }
    painter.setBrush(widget_colors::stripFace);
    painter.drawRoundedRect(pill, radius, radius);

    if (m_highlighted)
    {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(widget_colors::highlightFrame, 2.0));
        // The radius grows with the rectangle, keeping the frame parallel to the pill. The pen is
        // 2 wide and centred 2 units out, so it covers 1 to 3 units outside the edge.
        painter.drawRoundedRect(pill.adjusted(-2, -2, 2, 2), radius + 2, radius + 2);
    }

    QFont font = painter.font();
    font.setPixelSize(int(kPercentPixelSize));
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(widget_colors::stripText);
    painter.drawText(QRectF(pill.left(), pill.top() + 8, pill.width(), kPercentHeight - 8), Qt::AlignCenter,
                     percentText());
}

} // namespace kadenzo
