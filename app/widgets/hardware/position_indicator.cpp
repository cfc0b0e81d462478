/*
 * Draws markers over the sensor drawing and fades them in and out. PositionIndicatorPainter
 * measures its label, gets label box, line and circle from PositionIndicatorGeometry::of() and
 * paints them in frame units. FadingOverlay renders a subclass's paintContent() into an image and
 * draws that image at the fade's current opacity, so a fade step needs no new rendering. The image
 * is rebuilt after contentChanged(), or when its pixel size, scale or subpixel offset on the
 * device differs.
 */
#include "widgets/hardware/position_indicator.h"

#include "utils/images/pixel_bounds.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace kadenzo
{

namespace
{
const QColor kOrange(0xFF, 0x7F, 0x00);
constexpr double kLabelWidth = 100;
const QString kDot = QStringLiteral("\u25CF");
} // namespace

PositionIndicatorGeometry PositionIndicatorGeometry::of(PositionIndicatorItem item, double labelHeight)
{
    PositionIndicatorGeometry geometry;
    if (item == PositionIndicatorItem::stickSensor)
    {
        geometry.label = QRectF(16, 152, kLabelWidth, labelHeight);
        geometry.line = {QPointF(16, 200), QPointF(120, 200), QPointF(162, 287)};
        geometry.circle = QRectF(145, 270, 34, 34);
    }
    else
    {
        const double right = PositionIndicatorPainter::kFrame.width();
        geometry.label = QRectF(right - kLabelWidth, 182, kLabelWidth, labelHeight);
        geometry.line = {QPointF(375, 230), QPointF(300, 230), QPointF(277, 307)};
        geometry.circle = QRectF(260, 290, 34, 34);
    }
    return geometry;
}

QFont PositionIndicatorPainter::labelFont()
{
    return Theme::font(Theme::TextStyle::bodySmall);
}

QString PositionIndicatorPainter::title() const
{
    const AppLocalizations& texts = AppLocalization::instance();
    return m_item == PositionIndicatorItem::stickSensor ? texts.stickSensorSetup() : texts.kneeSensorSetup();
}

PositionIndicatorGeometry PositionIndicatorPainter::geometry() const
{
    const QFontMetricsF metrics(labelFont());
    // The height of 1000 only leaves room for wrapping; the text's measured height is what counts.
    const QRectF text =
        metrics.boundingRect(QRectF(0, 0, kLabelWidth, 1000), Qt::AlignRight | Qt::TextWordWrap,
                             title() + QLatin1Char(' ') + kDot);
    return PositionIndicatorGeometry::of(m_item, text.height());
}

void PositionIndicatorPainter::paint(QPainter& painter) const
{
    const PositionIndicatorGeometry shape = geometry();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // The label: the title, a space and a heavier orange dot, right-aligned.
    const QFont font = labelFont();
    QFont dotFont = font;
    dotFont.setWeight(QFont::Bold);
    const QFontMetricsF metrics(font);
    const QFontMetricsF dotMetrics(dotFont);
    const double dotWidth = dotMetrics.horizontalAdvance(kDot);
    // Keeps the dot's width free at the right edge: a dot 10 wide leaves the title 90 to wrap and
    // align in.
    QRectF titleBox = shape.label.adjusted(0, 0, -dotWidth, 0);
    painter.setFont(font);
    painter.setPen(Theme::darkText);
    // The bottom of the wrapped title places the dot beside its last line, however many lines
    // there are.
    const QRectF drawn =
        metrics.boundingRect(titleBox, Qt::AlignRight | Qt::TextWordWrap, title() + QLatin1Char(' '));
    painter.drawText(titleBox, Qt::AlignRight | Qt::TextWordWrap, title() + QLatin1Char(' '));
    painter.setFont(dotFont);
    painter.setPen(kOrange);
    painter.drawText(QRectF(shape.label.right() - dotWidth, drawn.bottom() - dotMetrics.height(), dotWidth,
                            dotMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, kDot);

    painter.setPen(QPen(kOrange, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(shape.line.data(), int(shape.line.size()));

    // Multiplies the painter's opacity instead of replacing it, so a caller's 0.6 becomes 0.3. The
    // circle's fill, with its own alpha of 0.2, ends at a tenth of full strength under an opaque
    // painter.
    painter.setOpacity(painter.opacity() * 0.5);
    painter.setPen(QPen(Qt::white, 1.5));
    QColor fill(0xFF, 0x9D, 0x00);
    fill.setAlphaF(0.2);
    painter.setBrush(fill);
    painter.drawEllipse(shape.circle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFD, 0xDF, 0xAF));
    painter.drawEllipse(shape.circle.center(), 7, 7);
    painter.restore();
}

FadingOverlay::FadingOverlay(bool visible, QWidget* parent)
    : QWidget(parent), m_shown(visible), m_opacity(visible ? 1.0 : 0.0), m_fade(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_fade->setDuration(kFadeMs);
    connect(m_fade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value)
            {
                m_opacity = value.toDouble();
                update();
            });
}

void FadingOverlay::setShown(bool visible)
{
    if (visible == m_shown)
    {
        return;
    }
    m_shown = visible;
    m_fade->stop();
    m_fade->setStartValue(m_opacity);
    m_fade->setEndValue(visible ? 1.0 : 0.0);
    m_fade->start();
}

void FadingOverlay::contentChanged()
{
    // A null image has size 0 × 0, which paintEvent() never asks for, so the next visible paint
    // renders anew.
    m_picture = QImage();
    update();
}

void FadingOverlay::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The picture may hold text in the old language or font.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::FontChange)
    {
        contentChanged();
    }
}

void FadingOverlay::paintEvent(QPaintEvent*)
{
    if (m_opacity <= 0.0 || size().isEmpty())
    {
        return;
    }
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    const QTransform device = painter.deviceTransform();
    // Only a shift with a positive scale can be copied pixel for pixel. Under rotation, shear,
    // perspective or mirroring the content is painted directly each time.
    if (device.type() > QTransform::TxScale || device.m11() <= 0.0 || device.m22() <= 0.0)
    {
        paintContent(painter);
        return;
    }
    const QTransform scale = QTransform::fromScale(device.m11(), device.m22());
    // The fraction of a device pixel at which the widget starts, 0.25 for an offset of 10.25.
    // Moving the widget by whole pixels keeps the phase, and so the picture.
    const QPointF phase(device.dx() - std::floor(device.dx()), device.dy() - std::floor(device.dy()));
    // Rounded up so that the last partly covered pixel fits: 24 wide at scale 1.5 and phase 0.25
    // is 36.25, so 37 pixels.
    const QSize pixels(int(std::ceil(width() * device.m11() + phase.x())),
                       int(std::ceil(height() * device.m22() + phase.y())));
    if (m_picture.size() != pixels || m_pictureScale != scale || m_phase != phase)
    {
        m_picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_picture.fill(Qt::transparent);
        m_pictureScale = scale;
        m_phase = phase;
        QPainter content(&m_picture);
        content.setRenderHints(painter.renderHints());
        content.setTransform(scale * QTransform::fromTranslate(phase.x(), phase.y()));
        paintContent(content);
        content.end();
        // The mask covers the alpha byte of an ARGB32 pixel.
        m_drawn = pixelBounds(m_picture, 0xFF000000);
    }
    if (m_drawn.isEmpty())
    {
        return;
    }
    // Pixel for pixel onto the device, only where the picture has any.
    const QRectF drawn(m_drawn);
    // Undoes phase and scale so that the painter's transform lands on whole device pixels. At
    // scale 2 and offset 10.25, picture column 100 becomes (100 - 0.25) / 2 = 49.875, which maps
    // to 49.875 × 2 + 10.25 = 110.
    painter.drawImage(QRectF((drawn.x() - phase.x()) / device.m11(), (drawn.y() - phase.y()) / device.m22(),
                             drawn.width() / device.m11(), drawn.height() / device.m22()),
                      m_picture, drawn);
}

PositionIndicator::PositionIndicator(PositionIndicatorItem item, bool visible, QWidget* parent)
    : FadingOverlay(visible, parent), m_item(item)
{
    setObjectName(QStringLiteral("PositionIndicator"));
    resize(PositionIndicatorPainter::kFrame.toSize());
}

void PositionIndicator::setScale(double scale)
{
    if (scale != m_scale)
    {
        m_scale = scale;
        resize((PositionIndicatorPainter::kFrame * scale).toSize());
        // This scale is applied inside paintContent() and is no part of the device transform the
        // picture is checked against. A small change may also round to the same widget size, so
        // the picture has to be dropped explicitly.
        contentChanged();
    }
}

void PositionIndicator::paintContent(QPainter& painter)
{
    painter.scale(m_scale, m_scale);
    PositionIndicatorPainter(m_item).paint(painter);
}

LocationIndicator::LocationIndicator(const QString& text, bool visible, QWidget* parent)
    : FadingOverlay(visible, parent), m_text(text)
{
    setObjectName(QStringLiteral("LocationIndicator"));
    setFixedSize(kSide, kSide);
}

void LocationIndicator::paintContent(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(QColor(0xF2, 0xF2, 0xF4));
    // Inset by half the pen's width, so the border's outer edge meets the 24 × 24 bounds without
    // being cut.
    painter.drawEllipse(QRectF(0.75, 0.75, kSide - 1.5, kSide - 1.5));
    QFont font = Theme::font(Theme::TextStyle::titleSmall);
    // Needs a font sized in pixels: pixelSize() is -1 for one sized in points.
    font.setPixelSize(font.pixelSize() - 1);
    painter.setFont(font);
    painter.setPen(Theme::darkText);
    painter.drawText(QRectF(0, 0, kSide, kSide), Qt::AlignCenter, m_text);
}

} // namespace kadenzo
