#include "widgets/drum_kit/finger_drum_pad_desktop.h"

#include "models/provider/model_registry.h"
#include "models/state/drum_kit_model.h"
#include "models/state/notes_model.h"
#include "services/kadenzo_interop_sender.h"
#include "utils/app_context.h"
#include "utils/drum_pad_row_geometry.h"

#include <QHash>
#include <QMouseEvent>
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

// The kind's icon tinted white, cached by kind and pixel size.
QImage whiteIcon(ColoredDrumKitItemType type, int pixels)
{
    static QHash<QString, QImage> cache;
    const QString key = QStringLiteral("%1/%2").arg(int(type)).arg(pixels);
    auto found = cache.constFind(key);
    if (found != cache.constEnd())
    {
        return *found;
    }
    QImage icon(appContext().assetsPath + QStringLiteral("/assets/images/highway/3.0x/") +
                coloredDrumKitItemIcon(type).section(QLatin1Char('/'), -1));
    if (!icon.isNull())
    {
        icon = icon.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                   .scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter tint(&icon);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(icon.rect(), Qt::white);
    }
    cache.insert(key, icon);
    return icon;
}

QColor withLightness(QColor color, double lightness)
{
    const QColor hsl = color.toHsl();
    return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), std::clamp(lightness, 0.0, 1.0),
                            hsl.alphaF());
}
} // namespace

FingerDrumPadDesktop::FingerDrumPadDesktop(ModelRegistry& models, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fingerDrumPadDesktop"));
    m_drumKit = models.get<DrumKitModel>();
    m_notes = models.get<NotesModel>();
    if (m_drumKit)
    {
        connect(m_drumKit, &StateModel::changed, this, qOverload<>(&QWidget::update));
    }
    if (m_notes)
    {
        connect(m_notes, &StateModel::changed, this, &FingerDrumPadDesktop::notesChanged);
    }
    m_timer.setInterval(8);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &FingerDrumPadDesktop::tick);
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

void FingerDrumPadDesktop::fitHeight()
{
    const auto g = DrumPadRowGeometry::compute(m_windowHeight, width());
    setMinimumHeight(g.drawable() ? int(std::ceil(4 * g.slot())) : 0);
}

QRectF FingerDrumPadDesktop::padRect(int index) const
{
    const auto g = DrumPadRowGeometry::compute(m_windowHeight, width());
    const int row = index / 4;
    const int column = index % 4;
    const double left = g.side + g.shift(row % 2 == 0) + column * g.slot() + g.margin;
    const double top = row * g.slot() + g.margin;
    return QRectF(left, top, g.size, g.size);
}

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

void FingerDrumPadDesktop::paintEvent(QPaintEvent*)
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
            const QRectF pad = padRect(index);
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
            for (int blur = 5; blur >= 1; --blur)
            {
                painter.setBrush(QColor(0, 0, 0, int(255 * (1.0 - flash) * 0.16 / 5)));
                painter.drawRoundedRect(
                    pad.translated(0, 2).adjusted(-blur / 2.0, -blur / 2.0, blur / 2.0, blur / 2.0),
                    5 + blur / 2.0, 5 + blur / 2.0);
            }
            const QPointF focus =
                m_touch.at(std::size_t(index)).value_or(pad.center() - pad.topLeft()) + pad.topLeft();
            QRadialGradient fill(pad.center(), pad.width() * 1.5 / 2.0 * 2.0, focus, pad.width() * 0.2);
            fill.setColorAt(0.0, withLightness(color, std::min(lightness + 0.05 + 0.3 * flash, 0.8)));
            fill.setColorAt(1.0, withLightness(color, lightness - 0.05));
            painter.setPen(QPen(Qt::white, 1));
            painter.setBrush(fill);
            painter.drawRoundedRect(pad, 5, 5);
            const int box = g.size > 69 ? 40 : 20;
            const double iconScale = g.size > 59 ? 0.9 : 0.8;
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
    if (m_notes)
    {
        m_notes->playNoteManually(0, note);
    }
    if (KadenzoInteropSender* sender = appContext().sender ? appContext().sender() : nullptr)
    {
        sender->playNote(note);
    }
    m_pressed = index;
    startFlash(index, event->position() - padRect(index).topLeft());
}

void FingerDrumPadDesktop::mouseReleaseEvent(QMouseEvent*)
{
    if (m_pressed >= 0 && m_flash.at(std::size_t(m_pressed)) >= 1.0)
    {
        m_direction.at(std::size_t(m_pressed)) = -1;
        m_timer.start();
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
        if (m_notes->pressedKeys().remove(keys.at(i)))
        {
            startFlash(i, std::nullopt);
        }
    }
}

void FingerDrumPadDesktop::startFlash(int index, std::optional<QPointF> touch)
{
    m_touch.at(std::size_t(index)) = touch;
    m_direction.at(std::size_t(index)) = 1;
    if (!m_timer.isActive())
    {
        m_clock.start();
        m_lastTick = 0;
        m_timer.start();
    }
}

void FingerDrumPadDesktop::tick()
{
    const qint64 now = m_clock.elapsed();
    const double step = double(now - m_lastTick) / kFlashMs;
    m_lastTick = now;
    bool running = false;
    for (std::size_t i = 0; i < 16; ++i)
    {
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
        running = running || m_direction[i] != 0;
    }
    if (!running)
    {
        m_timer.stop();
    }
    update();
}

} // namespace kadenzo
