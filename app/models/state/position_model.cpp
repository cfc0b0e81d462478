/*
 * Turns the events of two sticks into the pad each one points at and a list of counted hits. Moves
 * and rotations are stored per stick, in the slot that stickIndex picks. A hit event then reads
 * what they left, either the last move or the pointed pad, to decide whether it counts. Hit and
 * button events also set sticksSwapped, which changes the slot a sensor uses from then on. The
 * pads come from a JSON layout, read at construction, handed to setupDrumKit or fetched by a
 * rotation that finds none.
 */
#include "models/state/position_model.h"

#include "models/state/drum_kit_model.h"
#include "models/state/hover_model.h"
#include "services/async_helpers.h"
#include "services/database/drum_kit_database_service.h"
#include "services/interop_log.h"
#include "services/kadenzo_interop_sender.h"
#include "services/native_event_arguments.h"

#include <QPointer>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace kadenzo
{

namespace
{
constexpr double kTwoPi = 6.283185307179586;
constexpr double kFortyDegrees = 0.6981317007977318;

// On 0 up to 360.
double degreesOnCircle(double degrees)
{
    // fmod keeps the sign of its input, so -30 stays -30 and needs the added turn to become 330.
    const double value = std::fmod(degrees, 360.0);
    return value < 0 ? value + 360.0 : value;
}
} // namespace

QPointF DebugDrumPosition::point(const std::array<int, 3>& triple)
{
    // Folds the second and third values into one length, which loses their signs. The triple
    // {-100, 0, 100} becomes (-100, 76.6).
    const double b = triple[1];
    const double c = triple[2];
    return {double(triple[0]), std::sqrt(b * b + c * c) * std::cos(kFortyDegrees)};
}

const std::array<DebugDrumPosition, 7>& PositionModel::referencePositions()
{
    // Each row holds the note, the left stick's triple and the right stick's triple, in that
    // order.
    static const std::array<DebugDrumPosition, 7> table{{
        {42, {-311, -301, 311}, {-224, -246, 279}},
        {38, {-100, 0, 100}, {100, 0, 100}},
        {41, {340, -148, 0}, {435, -246, 0}},
        {49, {-257, 355, 497}, {-191, 377, 519}},
        {50, {-82, 355, 388}, {90, 355, 388}},
        {45, {279, 311, 333}, {371, 246, 290}},
        {51, {510, -322, 246}, {574, -366, 246}},
    }};
    return table;
}

PositionModel::PositionModel(DeviceServices services) : m_services(std::move(services))
{
    if (!m_services.kits)
    {
        return;
    }
    // The layout arrives later, when the model may already be gone; self is null then.
    QPointer<PositionModel> self(this);
    whenFinished(
        this, m_services.kits->getSelectedDrumKit(),
        [self](QString layout)
        {
            if (!self)
            {
                return;
            }
            self->setupDrumKit(layout);
            if (KadenzoInteropSender* sender = self->m_services.currentSender())
            {
                // The library gets the text even if setupDrumKit could not read it and kept its
                // earlier pads.
                sender->setupDrumKit(layout);
            }
        },
        [](std::exception_ptr) { qCWarning(lcInterop) << "the selected kit could not be read"; });
}

PositionModel::~PositionModel() = default;

std::optional<int> PositionModel::stickIndex(int sensor) const
{
    if (sensor != 1 && sensor != 2)
    {
        return std::nullopt;
    }
    // Sensor 1 takes slot 1 and sensor 2 slot 0; swapped sticks trade these slots.
    const int index = sensor == 1 ? 1 : 0;
    return sticksSwapped ? 1 - index : index;
}

QVector<ConfigurationItem> PositionModel::readLayout(const QString& kitLayout)
{
    const QByteArray text = kitLayout.toUtf8();
    // With exceptions turned off, malformed text gives a discarded value, which is not an array
    // and so fails the check below like any other wrong layout.
    const auto layout =
        nlohmann::json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    if (!layout.is_array())
    {
        throw std::invalid_argument("kit layout: not a list");
    }
    QVector<ConfigurationItem> pads;
    for (const auto& entry : layout)
    {
        if (!entry.is_object())
        {
            throw std::invalid_argument("kit layout: an entry is not an object");
        }
        const auto type = entry.find("type");
        // Foot entries are skipped before the checks below, so they may lack angles or a note.
        if (type != entry.end() && type->is_string() && type->get<std::string>() == "Foot")
        {
            continue;
        }
        const auto pitch = entry.find("pitch");
        const auto yaw = entry.find("yaw");
        const auto note = entry.find("note_normal");
        // Angles may be whole or fractional numbers, but the note must be written as an integer:
        // 38.0 is refused. One bad pad rejects the whole layout.
        if (pitch == entry.end() || !pitch->is_number() || yaw == entry.end() || !yaw->is_number() ||
            note == entry.end() || !note->is_number_integer())
        {
            throw std::invalid_argument("kit layout: a pad without angles or note");
        }
        pads.append(ConfigurationItem{pitch->get<double>(), yaw->get<double>(), note->get<int>()});
    }
    return pads;
}

void PositionModel::setupDrumKit(const QString& kitLayout)
{
    try
    {
        // The assignment happens only after the whole text has been read, so a failure leaves the
        // previous pads in place.
        m_kitPads = readLayout(kitLayout);
    }
    catch (const std::exception& error)
    {
        qCWarning(lcInterop) << "kit layout ignored:" << error.what();
    }
}

void PositionModel::setPosition(int sensor, int x, int y, int z)
{
    const std::optional<int> index = stickIndex(sensor);
    if (!index)
    {
        return;
    }
    m_lastMoves[*index] = {float(x), float(y), float(z)};
    // Listeners hear only of the left stick's moves; the right stick's are stored silently.
    if (*index == 1)
    {
        notifyListeners();
    }
}

// Averages the stick's last four samples, or fewer at the start, and hands the angles in degrees
// to pointAt. While no pads are known it fetches the selected kit first and finishes the event
// when that arrives.
void PositionModel::onRotateEvent(int sensor, HoverModel* hover, DrumKitModel* drumKit, double yaw,
                                  double pitch)
{
    const std::optional<int> found = stickIndex(sensor);
    if (!found)
    {
        return;
    }
    const int index = *found;
    QList<Rotation>& window = m_rotationWindows[index];
    // The yaw is stored mirrored, as a full turn minus the event's value.
    window.append(Rotation{kTwoPi - yaw, pitch});
    while (window.size() > kRotationWindow)
    {
        window.removeFirst();
    }
    double yaws = 0.0;
    double pitches = 0.0;
    for (const Rotation& sample : std::as_const(window))
    {
        yaws += sample.yaw;
        pitches += sample.pitch;
    }
    m_angles[index] = yaws / window.size();
    m_reaches[index] = pitches / window.size();
    // The half turn added here is also added to the pads' angles in pointAt, and both must change
    // together. A yaw of 0.5 rad is stored as 331.35 degrees and ends at 151.35, matching a pad
    // with a yaw of -28.65.
    const double p = degreesOnCircle(m_reaches[index] * 180.0 / M_PI + 180.0);
    const double y = degreesOnCircle(m_angles[index] * 180.0 / M_PI + 180.0);

    // Without a kit service there is nothing to fetch, so pointAt runs even with no pads and then
    // clears the pointed pad.
    if (!m_kitPads.isEmpty() || !m_services.kits)
    {
        pointAt(index, sensor, p, y, hover, drumKit);
        return;
    }
    QPointer<PositionModel> self(this);
    // Either model may be destroyed before the layout arrives; pointAt then gets null and skips
    // the hover.
    QPointer<HoverModel> hoverModel(hover);
    QPointer<DrumKitModel> kitModel(drumKit);
    whenFinished(
        this, m_services.kits->getSelectedDrumKit(),
        [self, index, sensor, p, y, hoverModel, kitModel](QString layout)
        {
            if (!self)
            {
                return;
            }
            try
            {
                self->m_kitPads = readLayout(layout);
            }
            catch (const std::exception& error)
            {
                qCWarning(lcInterop) << "rotation ended at the kit layout:" << error.what();
                // An unreadable layout drops this rotation, and the pads stay empty, so the next
                // rotation tries again.
                return;
            }
            self->pointAt(index, sensor, p, y, hoverModel, kitModel);
        },
        [](std::exception_ptr) { qCWarning(lcInterop) << "the selected kit could not be read"; });
}

// Picks the pad with the smallest sum of pitch and yaw differences and reports it as a hover. For
// p 200 and y 150, a pad at pitch 10 and yaw -20 becomes 190 and 160, a distance of 20.
void PositionModel::pointAt(int index, int sensor, double p, double y, HoverModel* hover,
                            DrumKitModel* drumKit)
{
    std::optional<ConfigurationItem> pointed;
    double best = std::numeric_limits<double>::infinity();
    for (const ConfigurationItem& pad : std::as_const(m_kitPads))
    {
        // On the 0 to 360 scale, without wrapping around.
        const double distance =
            std::abs(p - degreesOnCircle(pad.pitch + 180.0)) + std::abs(y - degreesOnCircle(pad.yaw + 180.0));
        // On a tie the earlier pad in the layout wins.
        if (distance < best)
        {
            best = distance;
            pointed = pad;
        }
    }
    m_pointedPads[index] = pointed;
    if (drumKit && pointed)
    {
        for (const DrumKitItem& item : drumKit->drumKitItems())
        {
            if (item.midiNote == pointed->noteNormal)
            {
                if (hover)
                {
                    hover->handleHoverStateChanged(QString::number(index), 0, drumKit->getPadId(item));
                }
                break;
            }
        }
    }
    if (sensor == 1)
    {
        notifyListeners();
    }
}

void PositionModel::onNoteEvent(const QVariantList& values)
{
    const NativeEventArguments arguments(values);
    try
    {
        const int stick = arguments.integer(4);
        const std::optional<int> found = stickIndex(stick);
        if (!found)
        {
            return;
        }
        const int index = *found;
        // The slot was chosen above, so this hit still counts for the stick as assigned before;
        // the new assignment applies from the next event.
        sticksSwapped = arguments.integer(3) != stick;

        const auto& table = referencePositions();
        const auto entry =
            std::find_if(table.begin(), table.end(),
                         [this](const DebugDrumPosition& e) { return e.note == personalisationNote; });
        // A note outside the table counts no hits, not even by the pointed pad.
        if (entry == table.end())
        {
            return;
        }
        const QPointF reference = index == 1 ? entry->left() : entry->right();
        const Volantix2Hit hit{personalisationNote, index == 1};
        if (usePointedPad)
        {
            const auto& pointed = m_pointedPads[index];
            if (pointed && pointed->noteNormal == personalisationNote)
            {
                hits.append(hit);
            }
            // Listeners are told here even if the hit did not count; the distance test below
            // notifies only for a counted hit.
            notifyListeners();
            return;
        }
        // Only x comes from the hit event; the other two values are the stick's last move and are
        // 0 before the first one. For note 38 on the left, x -60 with a last move of y 0 and z 150
        // gives (-60, 114.9), about 55 from the reference (-100, 76.6), so it counts.
        const double x = arguments.integer(0);
        const double moveY = m_lastMoves[index][1];
        const double moveZ = m_lastMoves[index][2];
        // Must fold the values exactly as DebugDrumPosition::point does, or the two points could
        // not be compared.
        const QPointF point(x, std::sqrt(moveY * moveY + moveZ * moveZ) * std::cos(kFortyDegrees));
        const QPointF delta = point - reference;
        if (std::hypot(delta.x(), delta.y()) <= kHitRadius)
        {
            hits.append(hit);
            notifyListeners();
        }
    }
    catch (const NativeEventValueError& error)
    {
        qCWarning(lcInterop) << "hit event ended:" << error.what();
    }
}

void PositionModel::onButtonEvent(const QVariantList& values)
{
    const NativeEventArguments arguments(values);
    try
    {
        // Equal numbers mean not swapped: values 1 and 1 keep sensor 1 in slot 1, while 1 and 2
        // move it to slot 0.
        sticksSwapped = arguments.integer(0) != arguments.integer(1);
    }
    catch (const NativeEventValueError& error)
    {
        qCWarning(lcInterop) << "button event ignored:" << error.what();
    }
}

int PositionModel::getAssignmentHits(int note, bool isLeft) const
{
    // The count covers everything in the public hits list, which this class only adds to; a new
    // exercise starts from zero only if its user empties the list.
    return int(std::count_if(hits.begin(), hits.end(),
                             [note, isLeft](const Volantix2Hit& h)
                             { return h.note == note && h.isLeft == isLeft; }));
}

} // namespace kadenzo
