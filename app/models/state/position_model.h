#pragma once

#include "models/state/state_model.h"
#include "services/devices/device_services.h"
#include "services/state/position_state.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <array>
#include <memory>
#include <optional>

namespace kadenzo
{

class DrumKitModel;
class HoverModel;

// One hand pad of the selected kit, as the sticks aim at it.
struct ConfigurationItem
{
    double pitch = 0.0; // degrees
    double yaw = 0.0;   // degrees
    int noteNormal = 0;
};

// A counted stick hit on the kit piece being practised.
struct Volantix2Hit
{
    int note = 0;
    bool isLeft = false;

    bool operator==(const Volantix2Hit& other) const { return note == other.note && isLeft == other.isLeft; }
};

// Where each stick hits one kit piece, by personalisation note.
struct DebugDrumPosition
{
    int note = 0;
    std::array<int, 3> leftTriple{};
    std::array<int, 3> rightTriple{};

    QPointF left() const { return point(leftTriple); }
    QPointF right() const { return point(rightTriple); }
    // (a, √(b² + c²) · cos 40°)
    static QPointF point(const std::array<int, 3>& triple);
};

// The two second-generation sticks: their smoothed angles, the pad each
// points at (reported to the hover model as a hover), and the hits counted
// on one kit piece for the exercises. Index 1 is the left stick, index 0 the
// right one; which physical stick is left follows the events and can swap.
// UI thread only.
class PositionModel : public StateModel, public PositionState
{
    Q_OBJECT
public:
    static constexpr int kRotationWindow = 4;
    static constexpr double kHitRadius = 150.0;

    // With the kit service, reads the selected kit's layout at once, keeps
    // its hand pads and sends it to the library.
    explicit PositionModel(DeviceServices services = {});
    ~PositionModel() override;

    // A move event: sensor and x, y, z.
    virtual void setPosition(int sensor, int x, int y, int z);
    // A rotation event; either model may be null. Yaw and pitch in radians.
    virtual void onRotateEvent(int sensor, HoverModel* hover, DrumKitModel* drumKit, double yaw,
                               double pitch);
    // A hit event: six integers (value 0 the x, 3 and 4 the stick numbers).
    virtual void onNoteEvent(const QVariantList& values);
    // A button event [sensor, button, pressed]: the buttons tell the sticks apart.
    virtual void onButtonEvent(const QVariantList& values);
    // The selected kit's layout (the JSON text the native engine gets too).
    void setupDrumKit(const QString& kitLayout) override;
    int getAssignmentHits(int note, bool isLeft) const;

    int personalisationNote = 0;
    bool usePointedPad = false;
    bool sticksSwapped = false;
    QList<Volantix2Hit> hits;

    const std::array<double, 2>& angles() const { return m_angles; }
    const std::array<double, 2>& reaches() const { return m_reaches; }
    const QVector<ConfigurationItem>& kitPads() const { return m_kitPads; }
    const std::optional<ConfigurationItem>& pointedPad(int index) const { return m_pointedPads[index]; }
    const std::array<float, 3>& lastMove(int index) const { return m_lastMoves[index]; }

    static const std::array<DebugDrumPosition, 7>& referencePositions();

private:
    struct Rotation
    {
        double yaw;
        double pitch;
    };
    // 1 for the left stick, 0 for the right one; none for another sensor.
    std::optional<int> stickIndex(int sensor) const;
    // The hand pads of a layout; throws on a value of the wrong type.
    static QVector<ConfigurationItem> readLayout(const QString& kitLayout);
    void pointAt(int index, int sensor, double p, double y, HoverModel* hover, DrumKitModel* drumKit);

    DeviceServices m_services;
    std::array<std::array<float, 3>, 2> m_lastMoves{};
    std::array<QList<Rotation>, 2> m_rotationWindows;
    std::array<double, 2> m_angles{};
    std::array<double, 2> m_reaches{};
    QVector<ConfigurationItem> m_kitPads;
    std::array<std::optional<ConfigurationItem>, 2> m_pointedPads;
};

} // namespace kadenzo
