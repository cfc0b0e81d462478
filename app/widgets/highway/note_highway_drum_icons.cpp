#include "widgets/highway/note_highway_drum_icons.h"

#include "models/state/drum_kit_model.h"
#include "models/state/sensors_model.h"
#include "widgets/highway/dynamic_consistency_meter_widget.h"
#include "widgets/page/asset_image.h"

#include <QPainter>

namespace kadenzo
{
namespace
{
constexpr double kFreeTop = 20.0;
constexpr double kIconSize = 24.0;
} // namespace

NoteHighwayDrumIcons::NoteHighwayDrumIcons(SensorsModel* sensors, DrumKitModel* drumKit, QWidget* parent,
                                           const SessionModels& session, NotesModel* notes, Clock* clock)
    : QWidget(parent), m_sensors(sensors), m_session(session), m_notes(notes), m_clock(clock)
{
    setObjectName(QStringLiteral("noteHighwayDrumIcons"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (m_sensors)
    {
        connect(m_sensors, &StateModel::changed, this, &NoteHighwayDrumIcons::rebuild);
    }
    if (drumKit)
    {
        connect(drumKit, &StateModel::changed, this, &NoteHighwayDrumIcons::rebuild);
    }
    rebuild();
}

NoteHighwayDrumIcons::~NoteHighwayDrumIcons() = default;

const QList<NoteHighwayDrumIcons::Lane>& NoteHighwayDrumIcons::lanes()
{
    static const QList<Lane> table{
        {DrumKitItemType::crash1, QStringLiteral("crash")},
        {DrumKitItemType::hiHat, QStringLiteral("hi-hat-closed")},
        {DrumKitItemType::snare, QStringLiteral("snare")},
        {DrumKitItemType::kick, QStringLiteral("kick")},
        {DrumKitItemType::hiTom, QStringLiteral("high-tom")},
        {DrumKitItemType::lowTom, QStringLiteral("low-tom")},
        {DrumKitItemType::lowFloorTom, QStringLiteral("floor-tom")},
        {DrumKitItemType::ride, QStringLiteral("ride")},
    };
    return table;
}

QString NoteHighwayDrumIcons::iconAsset(int lane)
{
    return QStringLiteral("assets/images/highway/gradient-") + lanes().at(lane).iconWord +
           QStringLiteral(".png");
}

void NoteHighwayDrumIcons::setScale(double scale)
{
    m_scale = scale;
    placeMeters();
    update();
}

void NoteHighwayDrumIcons::rebuild()
{
    const bool connected = m_sensors && m_sensors->volantixSensors().has_value();
    if (connected == !m_meters.isEmpty())
    {
        return;
    }
    qDeleteAll(m_meters);
    m_meters.clear();
    if (connected)
    {
        for (const Lane& lane : lanes())
        {
            DynamicConsistencyMeterWidget::Inputs inputs;
            inputs.session = m_session;
            inputs.notes = m_notes;
            inputs.clock = m_clock;
            auto* meter = new DynamicConsistencyMeterWidget(lane.piece, true, inputs, this);
            meter->show();
            m_meters.append(meter);
        }
    }
    placeMeters();
    update();
}

QRectF NoteHighwayDrumIcons::cell(int lane) const
{
    const double width = kWidth / 8.0;
    return QRectF(lane * width, kFreeTop, width, kHeight - kFreeTop);
}

void NoteHighwayDrumIcons::placeMeters()
{
    for (int i = 0; i < m_meters.size(); ++i)
    {
        // A 2 x 20 track in a slot of 4 x 20, right of the icon.
        const QRectF c = cell(i);
        const QRectF slot(c.center().x() + kIconSize / 2 + 1, c.center().y() - 10.0, 4.0, 20.0);
        m_meters.at(i)->setGeometry(QRectF(slot.topLeft() * m_scale, slot.size() * m_scale).toRect());
    }
}

void NoteHighwayDrumIcons::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeMeters();
}

void NoteHighwayDrumIcons::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(m_scale, m_scale);
    const double ratio = devicePixelRatioF() * m_scale;
    for (int i = 0; i < lanes().size(); ++i)
    {
        const QRectF c = cell(i);
        const QPixmap icon = assetPixmap(iconAsset(i), ratio);
        if (icon.isNull())
        {
            continue;
        }
        const QRectF box(c.center().x() - kIconSize / 2, c.center().y() - kIconSize / 2, kIconSize,
                         kIconSize);
        painter.drawPixmap(box, icon, QRectF(icon.rect()));
    }
}

} // namespace kadenzo
