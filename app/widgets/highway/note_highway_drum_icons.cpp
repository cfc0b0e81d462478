/*
 * Paints a row of eight drum icons and lays a consistency meter beside each one while sensors are
 * present. Icons and meters share the geometry of cell(), in logical pixels: the painter scales
 * the icons, while placeMeters() scales the meters itself because they are real child widgets.
 * rebuild() creates or deletes the meters as the connection comes and goes. Painting first tries
 * the images kept by drawKept() and falls back to drawing the pixmaps directly.
 */
#include "widgets/highway/note_highway_drum_icons.h"

#include "models/state/drum_kit_model.h"
#include "models/state/sensors_model.h"
#include "utils/painters/raster_runs.h"
#include "widgets/highway/dynamic_consistency_meter_widget.h"
#include "widgets/page/asset_image.h"

#include <QPainter>

#include <cmath>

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
    // The position in this table is the lane number used by cell(), iconAsset() and m_meters, so
    // reordering moves icon and meter together. cell() divides the row by a fixed 8, so the number
    // of entries must stay at that.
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
    // `lane` must be a valid index into lanes(); lane 1 gives
    // "assets/images/highway/gradient-hi-hat-closed.png".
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
    // Meters exist exactly while connected, so when the two already agree the existing meters are
    // kept and nothing is recreated.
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
            // A child added to a parent that is already visible stays hidden until it is shown
            // explicitly.
            meter->show();
            m_meters.append(meter);
        }
    }
    placeMeters();
    update();
}

QRectF NoteHighwayDrumIcons::cell(int lane) const
{
    // Each lane is 375 / 8 = 46.875 wide; lane 3 starts at 140.625 and its centre is (164.0625,
    // 32).
    const double width = kWidth / 8.0;
    return QRectF(lane * width, kFreeTop, width, kHeight - kFreeTop);
}

void NoteHighwayDrumIcons::placeMeters()
{
    for (int i = 0; i < m_meters.size(); ++i)
    {
        // A 2 x 20 track in a slot of 4 x 20, right of the icon.
        const QRectF c = cell(i);
        // For lane 3 the slot starts at 164.0625 + 12 + 1 = 177.0625 and runs from y 22 to 42,
        // ending before the next cell at 187.5. At scale 2 the meter lands at (354, 44), sized 8 x
        // 40.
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
    if (drawKept(painter))
    {
        return;
    }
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

bool NoteHighwayDrumIcons::drawKept(QPainter& painter)
{
    // The icons repaint with every frame of the highway beneath them: each
    // is scaled once into an image on the same pixel grid, then copied.
    const QTransform device = painter.transform();
    // A rotated, sheared or mirrored painter cannot reuse upright images, so the caller draws the
    // icons directly.
    if (device.type() > QTransform::TxScale || device.m11() <= 0.0 || device.m22() <= 0.0)
    {
        return false;
    }
    // Splits the translation into whole pixels and a remainder from 0 up to 1: dx 10.25 gives 10
    // and 0.25, dx -3.25 gives -4 and 0.75. Moving by whole pixels leaves `within` unchanged, so
    // the kept images still fit.
    const QPoint whole(int(std::floor(device.dx())), int(std::floor(device.dy())));
    const QTransform within = device * QTransform::fromTranslate(-whole.x(), -whole.y());
    const double ratio = devicePixelRatioF() * m_scale;
    if (within != m_iconsTransform || ratio != m_iconsRatio || m_icons.size() != lanes().size())
    {
        // Fresh entries hold null images, which makes the loop below render each icon again.
        m_icons = QList<KeptIcon>(lanes().size());
        m_iconsTransform = within;
        m_iconsRatio = ratio;
    }
    for (int i = 0; i < lanes().size(); ++i)
    {
        KeptIcon& kept = m_icons[i];
        // An icon drawn from its picture stays as it is: a picture of the
        // app's assets does not change.
        const QString asset = iconAsset(i);
        if (!kept.image.isNull() && kept.asset == asset)
        {
            continue;
        }
        const QPixmap icon = assetPixmap(asset, ratio);
        if (icon.isNull())
        {
            // The entry stays null, so the next paint asks for this asset again.
            kept = {};
            continue;
        }
        if (kept.image.isNull() || kept.sourceKey != icon.cacheKey())
        {
            const QRectF c = cell(i);
            const QRectF box(c.center().x() - kIconSize / 2, c.center().y() - kIconSize / 2, kIconSize,
                             kIconSize);
            // Rounded outward, so pixels the icon covers only partly at its edges are kept too.
            const QRect pixels = within.mapRect(box).toAlignedRect();
            kept.offset = pixels.topLeft();
            kept.sourceKey = icon.cacheKey();
            kept.asset = asset;
            kept.image = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
            kept.image.fill(Qt::transparent);
            QPainter p(&kept.image);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            // Same scale and sub-pixel shift as on the target, moved so that the icon's top left
            // pixel falls on the image's origin.
            p.setTransform(within * QTransform::fromTranslate(-pixels.left(), -pixels.top()));
            p.drawPixmap(box, icon, QRectF(icon.rect()));
        }
    }
    // The kept images already include the scale, so they are copied with no transform; the
    // caller's transform is put back afterwards.
    painter.setWorldTransform(QTransform());
    for (const KeptIcon& kept : std::as_const(m_icons))
    {
        if (!kept.image.isNull())
        {
            RasterRuns::drawImage(painter, QPointF(whole + kept.offset), kept.image);
        }
    }
    painter.setWorldTransform(device);
    return true;
}

} // namespace kadenzo
