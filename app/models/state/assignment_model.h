#pragma once

#include "models/classes/drum_kit_item.h"
#include "models/state/state_model.h"
#include "services/async_helpers.h"
#include "services/devices/device_services.h"

#include <QFuture>
#include <QList>
#include <QMap>

#include <array>
#include <memory>
#include <optional>

namespace kadenzo
{

class DelayedCalls;
class DrumKitModel;

// The kit pieces of the personalisation walk, in walking order. A stored
// part id is an index into it.
enum class AssignmentStepType
{
    snare,
    hiHat,
    ride,
    crash,
    hiTom,
    lowTom,
    lowFloorTom,
};

constexpr int kAssignmentStepCount = 7;

// Values of the steps for the exercise picture.
struct AssignmentStepContent
{
    // The drawing order of the pieces.
    static const std::array<AssignmentStepType, kAssignmentStepCount>& layers();
    // The height the piece is drawn at.
    static double targetHeight(AssignmentStepType step);
};

// The step of a kit item, from its sound name; none for the kick and for
// items of no known kind.
std::optional<AssignmentStepType> assignmentStepOf(const DrumKitItem& item);

// One kit piece of the walk.
struct AssignmentDrumKit
{
    DrumKitItem item;
    std::optional<DrumKitItem> standItem;
    std::optional<AssignmentStepType> step;
    bool done = false;
    QMap<AssignmentStepType, int> assignedNotes;
};

// The personalisation of the kit for second-generation sticks: walks the
// pieces of the selected kit one at a time (snare, hi-hat, ride, crash, the
// toms), telling the library which note is being personalised, and sends the
// stored pad zones to a set after it connects. UI thread only.
class AssignmentModel : public StateModel
{
    Q_OBJECT
public:
    static const QString kPersonalizePresetName; // "Personalize Drum Kit"
    static constexpr int kZoneStartDelayMs = 1000;
    static constexpr int kZoneIntervalMs = 50;

    explicit AssignmentModel(DeviceServices services = {});
    ~AssignmentModel() override;

    // Builds the pieces from the kit model's items and the stored preset.
    QFuture<void> setupDrumKits(DrumKitModel* drumKit);
    // Ends the current piece and starts the next one.
    void nextAssignment();
    // Ends the current piece and rewinds it to the snare step.
    void reset();
    // Sends the stored zone sets of pads 1 to 7: the first 1 s from now,
    // then one every 50 ms.
    virtual QFuture<void> loadAssignment();

    const QList<std::shared_ptr<AssignmentDrumKit>>& assignmentDrumKits() const { return m_pieces; }
    const std::shared_ptr<AssignmentDrumKit>& currentDrumKit() const { return m_current; }

    // The preference of a pad's zone value: "volantix2_kit_" + pad + suffix.
    static QString zoneKey(int pad, const char* suffix);

private:
    struct ZoneSet
    {
        int pad = 0;
        std::array<int, 13> values{};
        bool enabled = false;
    };
    void sendZoneSets(QList<ZoneSet> sets, Completer<void> done);

    DeviceServices m_services;
    std::unique_ptr<DelayedCalls> m_delayed;
    QList<std::shared_ptr<AssignmentDrumKit>> m_pieces;
    std::shared_ptr<AssignmentDrumKit> m_current;
};

} // namespace kadenzo
