/*
 * Draws four rows of four drum pads, with blank pads beside them, and lets the mouse play them.
 * Placement is recomputed from m_windowHeight and the widget's width, so painting and hit-testing
 * agree. A press plays the pad's note and calls startFlash, as does a pad's key found in
 * notesChanged; tick then moves the flash level between 0 and 1, and paintEvent turns it into glow
 * and shadow. m_direction says whether a flash rises (1), falls (-1) or stands still (0), and the
 * ticker runs until all stand still.
 */
#include "widgets/drum_kit/finger_drum_pad_desktop.h"

#include "models/provider/model_registry.h"
#include "models/state/drum_kit_model.h"
#include "models/state/notes_model.h"
#include "services/clock/frame_ticker.h"
#include "services/kadenzo_interop_sender.h"
#include "utils/context/app_context.h"
#include "utils/geometry/drum_pad_row_geometry.h"
#include "utils/images/asset_image_service.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace kadenzo
{

namespace
{
constexpr double kFlashMs = 100.0;

// The kind's icon scaled to `pixels` and tinted white, kept by the asset
// image service per file and pixel size. Always the 3.0x file (exact): it
// is scaled down to the pad's pixels, so the largest one is read whatever
// the display.
QImage whiteIcon(ColoredDrumKitItemType type, int pixels)
{
    const AssetImageService::Asset asset{appContext().assetsPath,
                                         QStringLiteral("assets/images/highway/3.0x/") +
                                             coloredDrumKitItemIcon(type).section(QLatin1Char('/'), -1),
                                         1.0, AssetImageService::Density::exact,
                                         QImage::Format_ARGB32_Premultiplied};
    AssetImageService& service = *appContext().images;
    // The prefix keeps these white icons apart from other pictures in the shared service; size,
    // root and path make each variant its own entry.
    const QByteArray key = QByteArrayLiteral("pad-icon:") + QByteArray::number(pixels) + '|' +
                           asset.root.toUtf8() + '/' + asset.path.toUtf8();
    if (const std::optional<AssetImageService::Picture> kept = service.find(key))
    {
        return kept->image;
    }
    QImage icon = service.image(asset);
    // A failed load is not stored, so the next paint asks again.
    if (!icon.isNull())
    {
        icon = icon.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter tint(&icon);
        // SourceIn keeps the icon's alpha and replaces its colours, so the full white rectangle
        // takes the icon's shape.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(icon.rect(), Qt::white);
        tint.end();
        service.insert(key, {icon, {}, {}});
    }
    return icon;
}

QColor withLightness(QColor color, double lightness)
{
    const QColor hsl = color.toHsl();
    return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), std::clamp(lightness, 0.0, 1.0),
                            hsl.alphaF());
}
} // namespace

FingerDrumPadDesktop::FingerDrumPadDesktop(ModelRegistry& models, QWidget* parent)
    : FingerDrumPadDesktop(models, nullptr, parent)
{
}

// A ticker passed in is used but not owned; otherwise the widget makes its own. m_ticker reads
// m_ownTicker, so the class must declare m_ownTicker first.
FingerDrumPadDesktop::FingerDrumPadDesktop(ModelRegistry& models, FrameTicker* ticker, QWidget* parent)
    : QWidget(parent), m_ownTicker(ticker ? nullptr : createAnimationFrameTicker()),
      m_ticker(ticker ? ticker : m_ownTicker.get())
{
    setObjectName(QStringLiteral("fingerDrumPadDesktop"));
    m_drumKit = models.get<DrumKitModel>();
    m_notes = models.get<NotesModel>();
    if (m_drumKit)
    {
        m_shownPads = m_drumKit->getFingerDrummingPads();
        m_shownKeys = m_drumKit->keyboardKeys();
        connect(m_drumKit, &StateModel::changed, this, &FingerDrumPadDesktop::kitChanged);
    }
    if (m_notes)
    {
        connect(m_notes, &StateModel::changed, this, &FingerDrumPadDesktop::notesChanged);
    }
    connect(m_ticker, &FrameTicker::frame, this, &FingerDrumPadDesktop::tick);
}

FingerDrumPadDesktop::~FingerDrumPadDesktop() = default;

void FingerDrumPadDesktop::kitChanged()
{
    QVector<FingerDrummingPad> pads = m_drumKit->getFingerDrummingPads();
    QStringList keys = m_drumKit->keyboardKeys();
    if (pads == m_shownPads && keys == m_shownKeys)
    {
        return;
    }
    m_shownPads = std::move(pads);
    m_shownKeys = std::move(keys);
    update();
}

// Must cover everything painted for a pad, since flashes repaint this area and paintEvent skips
// pads by it. One spare pixel is added to the shadow's reach: 2.5 + 2 + 1 = 5.5 below.
QRect FingerDrumPadDesktop::padArea(int index) const
{
    // The shadow reaches 2.5 px around the pad, 2 px lower.
    return padRect(index).adjusted(-3.5, -3.5, 3.5, 5.5).toAlignedRect();
}

void FingerDrumPadDesktop::setWindowHeight(double height)
{
    m_windowHeight = height;
    fitHeight();
    update();
}

void FingerDrumPadDesktop::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitHeight();
}

// Asks for room for four rows, rounded up: a slot of 80.3 gives 322. The geometry does not use the
// widget's own height, so a resize caused by this minimum leaves the result unchanged.
void FingerDrumPadDesktop::fitHeight()
{
    const auto g = DrumPadRowGeometry::compute(m_windowHeight, width());
    setMinimumHeight(g.drawable() ? int(std::ceil(4 * g.slot())) : 0);
}

// Index 6 is row 1, column 2: two slots right of its row's first pad and one slot down. Even and
// odd rows can start at different offsets through shift().
QRectF FingerDrumPadDesktop::padRect(int index) const
{
    const auto g = DrumPadRowGeometry::compute(m_windowHeight, width());
    const int row = index / 4;
    const int column = index % 4;
    const double left = g.side + g.shift(row % 2 == 0) + column * g.slot() + g.margin;
    const double top = row * g.slot() + g.margin;
    return QRectF(left, top, g.size, g.size);
}

// The margins between pads give -1; rounded corners still count, as the whole square is tested.
int FingerDrumPadDesktop::padAt(const QPointF& point) const
{
    for (int i = 0; i < 16; ++i)
    {
        if (padRect(i).contains(point))
        {
            return i;
        }
    }
    return -1;
}

void FingerDrumPadDesktop::paintEvent(QPaintEvent* event)
{
    const auto g = DrumPadRowGeometry::compute(m_windowHeight, width());
    if (!g.drawable() || !m_drumKit)
    {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QVector<FingerDrummingPad> pads = m_drumKit->getFingerDrummingPads();
    const QStringList keys = m_drumKit->keyboardKeys();
    QFont font = painter.font();
    font.setPixelSize(std::max(10, g.size / 8));
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    for (int row = 0; row < 4; ++row)
    {
        const double top = row * g.slot() + g.margin;
        // Must match padRect's left edge for column 0, or the blanks drift out of line with the
        // pads.
        const double firstLeft = g.side + g.shift(row % 2 == 0) + g.margin;
        // Blank pads to both edges.
        for (int k = 1; k <= g.blanks; ++k)
        {
            for (const double left : {firstLeft - k * g.slot(), firstLeft + (3 + k) * g.slot()})
            {
                painter.setPen(QPen(QColor(0xF8, 0xF8, 0xF8), 1));
                painter.setBrush(QColor(0xEB, 0xEB, 0xEB));
                painter.drawRoundedRect(QRectF(left, top, g.size, g.size), 5, 5);
            }
        }
        for (int column = 0; column < 4; ++column)
        {
            const int index = row * 4 + column;
            if (!event->rect().intersects(padArea(index)))
            {
                continue;
            }
            const QRectF pad = padRect(index);
            // A pad past the end of the list and a pad with nothing assigned both become -1 and
            // are drawn grey, with just their key label.
            const int kindIndex = index < pads.size() && pads.at(index) ? int(*pads.at(index)) : -1;
            const QString label = keys.value(index);
            if (kindIndex < 0)
            {
                painter.setPen(QPen(QColor(0xF8, 0xF8, 0xF8), 1));
                painter.setBrush(QColor(0xEB, 0xEB, 0xEB));
                painter.drawRoundedRect(pad, 5, 5);
                painter.setPen(QColor(0x46, 0x46, 0x46));
                painter.drawText(pad.adjusted(0, 0, 0, -g.size * 0.08), Qt::AlignHCenter | Qt::AlignBottom,
                                 label);
                continue;
            }
            const double flash = m_flash.at(std::size_t(index));
            const auto kind = ColoredDrumKitItemType(kindIndex);
            const QColor color = QColor::fromRgba(coloredDrumKitItemColor(kind));
            const double lightness = color.toHsl().lightnessF();
            // The shadow fades as the pad lights.
            painter.setPen(Qt::NoPen);
            // Five translucent layers, largest first, add up to a soft edge. At rest each has
            // alpha int(255 * 0.16 / 5) = 8; at full flash it is 0.
            for (int blur = 5; blur >= 1; --blur)
            {
                painter.setBrush(QColor(0, 0, 0, int(255 * (1.0 - flash) * 0.16 / 5)));
                painter.drawRoundedRect(
                    pad.translated(0, 2).adjusted(-blur / 2.0, -blur / 2.0, blur / 2.0, blur / 2.0),
                    5 + blur / 2.0, 5 + blur / 2.0);
            }
            // The touch point is stored relative to the pad, so it is moved back to widget
            // coordinates; a keyboard flash has none and glows from the centre.
            const QPointF focus =
                m_touch.at(std::size_t(index)).value_or(pad.center() - pad.topLeft()) + pad.topLeft();
            QRadialGradient fill(pad.center(), pad.width() * 1.5 / 2.0 * 2.0, focus, pad.width() * 0.2);
            // A colour of lightness 0.5 glows at 0.55 at rest and at the cap of 0.8 when fully
            // lit; the rim stays at 0.45.
            fill.setColorAt(0.0, withLightness(color, std::min(lightness + 0.05 + 0.3 * flash, 0.8)));
            fill.setColorAt(1.0, withLightness(color, lightness - 0.05));
            painter.setPen(QPen(Qt::white, 1));
            painter.setBrush(fill);
            painter.drawRoundedRect(pad, 5, 5);
            const int box = g.size > 69 ? 40 : 20;
            const double iconScale = g.size > 59 ? 0.9 : 0.8;
            // A pad of 80 gets a 36 px icon, one of 65 gets 18, one of 50 gets 16.
            const int pixels = std::max(1, int(box * iconScale));
            const QImage icon = whiteIcon(kind, pixels * 2);
            if (!icon.isNull())
            {
                QRectF target(0, 0, pixels, pixels);
                if (g.size > 59)
                {
                    target.moveCenter(pad.center());
                }
                else
                {
                    target.moveCenter(QPointF(pad.center().x(), pad.bottom() - pixels / 2.0 - 2));
                }
                painter.drawImage(target, icon);
            }
            painter.setPen(Qt::white);
            painter.drawText(pad.adjusted(0, 0, 0, -g.size * 0.08), Qt::AlignHCenter | Qt::AlignBottom,
                             label);
        }
    }
}

void FingerDrumPadDesktop::mousePressEvent(QMouseEvent* event)
{
    const int index = padAt(event->position());
    if (index < 0 || !m_drumKit || !DrumPadRowGeometry::compute(m_windowHeight, width()).drawable())
    {
        return;
    }
    const QVector<FingerDrummingPad> pads = m_drumKit->getFingerDrummingPads();
    if (index >= pads.size() || !pads.at(index))
    {
        return;
    }
    const int note = generalMidiNote(*pads.at(index));
    playNoteByHand(appContext().sender ? appContext().sender() : nullptr, m_notes, 0, note);
    // Set before the flash starts, as tick reads it to hold the pad lit.
    m_pressed = index;
    startFlash(index, event->position() - padRect(index).topLeft());
}

void FingerDrumPadDesktop::mouseReleaseEvent(QMouseEvent*)
{
    // Only a fully lit pad needs turning here. One still rising turns by itself in tick, because
    // m_pressed no longer names it when it reaches 1.
    if (m_pressed >= 0 && m_flash.at(std::size_t(m_pressed)) >= 1.0)
    {
        m_direction.at(std::size_t(m_pressed)) = -1;
        // The ticker may have stopped while the pad was held, as a held pad does not count as
        // running.
        if (!m_ticker->isActive())
        {
            m_lastFrameMs = m_ticker->nowMs();
            m_ticker->start();
        }
    }
    m_pressed = -1;
}

void FingerDrumPadDesktop::notesChanged()
{
    if (!m_notes || !m_drumKit)
    {
        return;
    }
    const QStringList keys = m_drumKit->keyboardKeys();
    for (int i = 0; i < 16 && i < keys.size(); ++i)
    {
        // The position of a key in the list is its pad's index. remove() returns true when the key
        // was present, so testing and taking it out are one step.
        if (m_notes->pressedKeys().remove(keys.at(i)))
        {
            startFlash(i, std::nullopt);
        }
    }
}

// The level is left as it is: a pad struck while fading at 0.4 rises from there and is full after
// 60 ms.
void FingerDrumPadDesktop::startFlash(int index, std::optional<QPointF> touch)
{
    m_touch.at(std::size_t(index)) = touch;
    m_direction.at(std::size_t(index)) = 1;
    if (!m_ticker->isActive())
    {
        m_lastFrameMs = m_ticker->nowMs();
        m_ticker->start();
    }
    update(padArea(index));
}

// A 16 ms frame moves a level by 0.16, so a flash is full on the seventh frame.
void FingerDrumPadDesktop::tick()
{
    const double now = m_ticker->nowMs();
    const double step = (now - m_lastFrameMs) / kFlashMs;
    m_lastFrameMs = now;
    bool running = false;
    for (std::size_t i = 0; i < 16; ++i)
    {
        const double before = m_flash[i];
        if (m_direction[i] > 0)
        {
            m_flash[i] = std::min(1.0, m_flash[i] + step);
            if (m_flash[i] >= 1.0)
            {
                // A held pad stays lit until it is released.
                m_direction[i] = int(i) == m_pressed ? 0 : -1;
            }
        }
        else if (m_direction[i] < 0)
        {
            m_flash[i] = std::max(0.0, m_flash[i] - step);
            if (m_flash[i] <= 0.0)
            {
                m_direction[i] = 0;
            }
        }
        // Read after the direction is updated, so the ticker stops on the same frame that the last
        // pad comes to rest.
        running = running || m_direction[i] != 0;
        if (m_flash[i] != before)
        {
            update(padArea(int(i)));
        }
    }
    if (!running)
    {
        m_ticker->stop();
    }
}

} // namespace kadenzo
