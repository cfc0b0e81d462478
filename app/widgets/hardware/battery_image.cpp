/*
 * Draws a small battery glyph and wraps it in a widget that can show a percentage above it. State
 * changes go through refresh(), which updates the label, cursor and size and asks for a repaint;
 * paintEvent() then hands the stored level and charging flag to a short-lived BatteryPainter. The
 * level is a fraction, not a percentage. One test, showsWarning(), decides the icon, its extra
 * width, the cursor and whether a press counts.
 */
#include "widgets/hardware/battery_image.h"

#include "utils/context/app_context.h"
#include "utils/styles/theme.h"
#include "utils/styles/widget_resources.h"
#include "utils/text/percent_format.h"
#include "widgets/feedback/kadenzo_notification.h"
#include "widgets/page/styled_label.h"

#include <QMouseEvent>
#include <QPainterPath>

namespace kadenzo
{

namespace
{
const QString kWarningIcon = QStringLiteral("assets/images/general/icon-warning.png");
constexpr int kWarningHeight = 16;
constexpr int kPercentageGap = 4;

struct Bar
{
    double above;
    double from;
    double to;
};
constexpr Bar kBars[] = {{0.01, 2, 6.5}, {0.25, 7.5, 12}, {0.5, 13, 17.5}, {0.75, 18.5, 23}};
} // namespace

// The comparison is strict, so 0.25 gives one bar and 0.26 two; 0.01 or less gives none. paint()
// repeats the test on the same table, so both must change together.
int BatteryPainter::barCount(double level)
{
    int count = 0;
    for (const Bar& bar : kBars)
    {
        count += level > bar.above ? 1 : 0;
    }
    return count;
}

// The bounds are inclusive here but exclusive in kBars, so colour and bar count change at the same
// level: 0.25 is one red bar, 0.75 three green ones, anything above four dark green.
QColor BatteryPainter::fillColor(double level)
{
    if (level <= 0.25)
    {
        return QColor(0xC9, 0x00, 0x27);
    }
    return level <= 0.75 ? QColor(0x49, 0xBE, 0x00) : QColor(0x2E, 0x84, 0x00);
}

void BatteryPainter::paint(QPainter& painter, QSizeF size) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPen outline(QColor(0xAC, 0xAC, 0xAC), 1);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(0, 0, 25, 12), 2, 2);
    painter.drawLine(QPointF(27, 4), QPointF(27, 8));

    painter.setPen(Qt::NoPen);
    painter.setBrush(fillColor(m_level));
    for (const Bar& bar : kBars)
    {
        if (m_level > bar.above)
        {
            painter.drawRect(QRectF(QPointF(bar.from, 2), QPointF(bar.to, 10)));
        }
    }

    if (m_charging)
    {
        QPainterPath bolt;
        bolt.moveTo(15, -3);
        bolt.lineTo(15, 5);
        bolt.lineTo(18, 5);
        bolt.lineTo(12, 15);
        bolt.lineTo(12, 7);
        bolt.lineTo(9, 7);
        bolt.closeSubpath();
        const double w = size.width();
        QTransform halo;
        // QTransform applies the step added last first, so the shift precedes the scaling. At
        // width 28 the factor is 36/28, about 1.29: the tip (15, -3) shifts to (12, -4) and lands
        // near (15.4, -5.1), just beyond the bolt.
        halo.scale((8 + w) / w, (8 + w) / w);
        halo.translate(-3, -1);
        painter.setBrush(QColor(0xF8, 0xF8, 0xF8));
        painter.drawPath(halo.map(bolt));
        painter.setBrush(QColor(0xFF, 0x76, 0x00));
        painter.drawPath(bolt);
    }
    painter.restore();
}

BatteryImage::BatteryImage(double level, bool charging, bool showsPercentage, QWidget* parent)
    : QWidget(parent), m_level(level), m_charging(charging), m_showsPercentage(showsPercentage)
{
    setObjectName(QStringLiteral("BatteryImage"));
    if (m_showsPercentage)
    {
        m_percentage = new StyledLabel(Theme::TextStyle::titleSmall, this);
        m_percentage->setObjectName(QStringLiteral("batteryPercentage"));
        m_percentage->setColor(Theme::darkText);
        m_percentage->move(0, 0);
    }
    refresh();
}

void BatteryImage::setState(double level, bool charging)
{
    m_level = level;
    m_charging = charging;
    refresh();
}

QString BatteryImage::percentageText() const
{
    return formatPercent(m_level, appContext().locale());
}

bool BatteryImage::showsWarning() const
{
    // Only an exact zero counts: 0.005 also draws no bars but gives no warning.
    return m_level == 0.0 && !m_charging;
}

QString BatteryImage::warningTitle()
{
    return QStringLiteral("Battery Status");
}

QString BatteryImage::warningText()
{
    return QStringLiteral(
        "Your device may be fully operational, but unfortunately, we currently cannot display "
        "the battery status correctly.");
}

void BatteryImage::refresh()
{
    // The label needs its new text before sizeHint() runs below, since the widget's size is
    // derived from the label's.
    if (m_percentage)
    {
        m_percentage->setText(percentageText());
        m_percentage->adjustSize();
    }
    setCursor(isPressable() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    updateGeometry();
    resize(sizeHint());
    update();
}

double BatteryImage::glyphTop() const
{
    if (!m_percentage)
    {
        return 0.0;
    }
    // Taking the larger of label and icon height keeps the glyph in place whether or not the icon
    // shows: a label 20 high gives 20 + 4 = 24.
    return std::max(m_percentage->sizeHint().height(), kWarningHeight) + kPercentageGap;
}

QSize BatteryImage::sizeHint() const
{
    int width = int(BatteryPainter::kSize.width());
    if (m_percentage)
    {
        // Reserves 20 beside the text: the gap of 2 left by paintEvent(), 16 for a square icon and
        // 2 over.
        const int warning = showsWarning() ? kWarningHeight + 4 : 0;
        width = std::max(width, m_percentage->sizeHint().width() + warning);
    }
    return {width, int(glyphTop() + BatteryPainter::kSize.height() + 4)};
}

void BatteryImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Dims the icon and glyph only; the percentage is a child widget that paints itself.
    if (m_pressed)
    {
        painter.setOpacity(0.6);
    }
    if (m_percentage && showsWarning())
    {
        const QImage icon = loadAssetImage(kWarningIcon, devicePixelRatioF());
        if (!icon.isNull())
        {
            const double height = kWarningHeight;
            const double width = height * icon.width() / std::max(1, icon.height());
            // Beside the text, 2 right and 2 up.
            const double x = m_percentage->sizeHint().width() + 2;
            const double y = (m_percentage->sizeHint().height() - height) / 2.0 - 2;
            painter.drawImage(QRectF(x, y, width, height), icon);
        }
    }
    painter.translate(0, glyphTop() + 1); // the bolt reaches 3 above the glyph
    BatteryPainter(m_level, m_charging).paint(painter, BatteryPainter::kSize);
}

void BatteryImage::mousePressEvent(QMouseEvent* event)
{
    if (isPressable() && event->button() == Qt::LeftButton)
    {
        m_pressed = true;
        update();
    }
}

void BatteryImage::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    update();
    // The warning is tested again because setState() may have changed the level while the button
    // was held. Releasing outside the widget cancels the press.
    if (wasPressed && isPressable() && rect().contains(event->position().toPoint()))
    {
        KadenzoNotification::show(this, warningTitle(), warningText(), [] {});
    }
}

} // namespace kadenzo
