/*
 * Walks through the kit pieces one at a time and sends the stored pad zones to the set.
 * setupDrumKits joins the kit's items with the stored assignments into a list of pieces, and
 * nextAssignment moves m_current along them in step order while telling the sender which note
 * starts and when it stops. The zone part is independent of the walk: loadAssignment reads the
 * preferences and sendZoneSets sends the sets with pauses between them. Callbacks that may run
 * late hold a QPointer to the model and still complete their future when it is gone.
 */
#include "models/state/assignment_model.h"

#include "models/database/assignment.h"
#include "models/state/drum_kit_model.h"
#include "services/clock/clock.h"
#include "services/database/assignment_database_service.h"
#include "services/devices/delayed_calls.h"
#include "services/interop_log.h"
#include "services/kadenzo_interop_sender.h"
#include "services/storage/preferences.h"

#include <QPointer>

namespace kadenzo
{

const QString AssignmentModel::kPersonalizePresetName = QStringLiteral("Personalize Drum Kit");

const std::array<AssignmentStepType, kAssignmentStepCount>& AssignmentStepContent::layers()
{
    // Differs from the walking order of the enum: the ride comes last here but third there.
    static const std::array<AssignmentStepType, kAssignmentStepCount> order{
        AssignmentStepType::snare, AssignmentStepType::hiHat,  AssignmentStepType::crash,
        AssignmentStepType::hiTom, AssignmentStepType::lowTom, AssignmentStepType::lowFloorTom,
        AssignmentStepType::ride};
    return order;
}

double AssignmentStepContent::targetHeight(AssignmentStepType step)
{
    // Each height is a base size times a scale, for example 190 * 0.7 = 133 for the hi-hat. There
    // is no default case, so a compiler can warn when a new step is left out.
    switch (step)
    {
    case AssignmentStepType::snare:
        return 170 * 0.895;
    case AssignmentStepType::hiHat:
        return 190 * 0.7;
    case AssignmentStepType::ride:
        return 250 * 0.7;
    case AssignmentStepType::crash:
        return 200 * 0.7;
    case AssignmentStepType::hiTom:
        return 130 * 0.895;
    case AssignmentStepType::lowTom:
        return 150 * 0.895;
    case AssignmentStepType::lowFloorTom:
        return 170 * 0.895;
    }
    return 0.0;
}

std::optional<AssignmentStepType> assignmentStepOf(const DrumKitItem& item)
{
    static const QMap<QString, AssignmentStepType> kinds{
        {QStringLiteral("HiHat"), AssignmentStepType::hiHat},
        {QStringLiteral("Crash 1"), AssignmentStepType::crash},
        {QStringLiteral("Ride"), AssignmentStepType::ride},
        {QStringLiteral("Hi Tom"), AssignmentStepType::hiTom},
        {QStringLiteral("Low Tom"), AssignmentStepType::lowTom},
        {QStringLiteral("Low Floor Tom"), AssignmentStepType::lowFloorTom},
        {QStringLiteral("Snare"), AssignmentStepType::snare},
    };
    // Exact, case-sensitive match, so a renamed sound loses its step and with it its place in the
    // walk.
    const auto it = kinds.constFind(item.name);
    if (it == kinds.constEnd())
    {
        return std::nullopt;
    }
    return *it;
}

namespace
{
// The name of the item drawn as a piece's stand.
QString standNameOf(const DrumKitItem& item)
{
    if (item.name == QLatin1String("HiHat"))
    {
        return QStringLiteral("HiHat Stand Placeholder");
    }
    if (item.name == QLatin1String("Ride"))
    {
        return QStringLiteral("Ride Stand Placeholder");
    }
    if (item.name == QLatin1String("Snare"))
    {
        return QStringLiteral("Snare Stand Placeholder");
    }
    if (item.name == QLatin1String("Crash 1"))
    {
        return QStringLiteral("Crash 1 Stand Placeholder");
    }
    return QString();
}

// The order is the layout of ZoneSet::values after the pad number: for pad 3, values[0] is 3,
// values[1] the first note and values[12] the flags.
constexpr const char* kZoneSuffixes[12] = {"_midiNote0", "_midiNote1", "_midiNote2", "_midiNote3",
                                           "_leftX",     "_leftY",     "_leftZ",     "_rightX",
                                           "_rightY",    "_rightZ",    "_radius",    "_flags"};
} // namespace

// m_services is declared before m_delayed and so is initialised first; the clock is read from that
// member because the parameter has been moved from by then.
AssignmentModel::AssignmentModel(DeviceServices services)
    : m_services(std::move(services)),
      m_delayed(std::make_unique<DelayedCalls>(clockOrSystem(m_services.clock)))
{
}

AssignmentModel::~AssignmentModel() = default;

QString AssignmentModel::zoneKey(int pad, const char* suffix)
{
    // Pad 3 with "_radius" gives "volantix2_kit_3_radius".
    return QStringLiteral("volantix2_kit_%1%2").arg(pad).arg(QLatin1String(suffix));
}

QFuture<void> AssignmentModel::setupDrumKits(DrumKitModel* drumKit)
{
    if (!m_services.assignments || !drumKit)
    {
        return QtFuture::makeReadyFuture();
    }
    QPointer<AssignmentModel> self(this);
    QPointer<DrumKitModel> kit(drumKit);
    Completer<void> completer;
    whenFinished(
        this, m_services.assignments->fetchAssignments(kPersonalizePresetName, true),
        [self, kit, completer](std::vector<Assignment> stored)
        {
            // Pieces built earlier stay as they are when the first stored row carries an original
            // preset name or either model is gone; the future still completes normally.
            if (!self || !kit || (!stored.empty() && stored.front().originalPresetName))
            {
                completer.complete();
                return;
            }
            const std::vector<DrumKitItem> items = kit->drumKitItems();
            QList<std::shared_ptr<AssignmentDrumKit>> pieces;
            for (const DrumKitItem& item : items)
            {
                auto piece = std::make_shared<AssignmentDrumKit>();
                piece->item = item;
                piece->step = assignmentStepOf(item);
                const QString standName = standNameOf(item);
                if (!standName.isEmpty())
                {
                    const auto stand =
                        std::find_if(items.begin(), items.end(),
                                     [&standName](const DrumKitItem& i) { return i.name == standName; });
                    if (stand != items.end())
                    {
                        piece->standItem = *stand;
                    }
                }
                if (piece->step)
                {
                    // Part ids come from the backend and reach beyond the steps.
                    const auto row =
                        std::find_if(stored.begin(), stored.end(),
                                     [&piece](const Assignment& a)
                                     {
                                         return a.assignmentPartId >= 0 &&
                                                a.assignmentPartId < kAssignmentStepCount &&
                                                AssignmentStepType(a.assignmentPartId) == *piece->step;
                                     });
                    if (row != stored.end())
                    {
                        // A row with part id 4 matches the hi-tom piece, records its note there
                        // and marks the piece done. Pieces without a step, such as the kick, never
                        // get here.
                        piece->assignedNotes.insert(*piece->step, int(row->midiNote));
                        piece->done = true;
                    }
                }
                pieces.append(piece);
            }
            self->m_pieces = pieces;
            completer.complete();
        },
        [completer](std::exception_ptr error) { completer.fail(error); });
    return completer.future();
}

void AssignmentModel::nextAssignment()
{
    KadenzoInteropSender* sender = m_services.currentSender();
    if (sender)
    {
        sender->sendAssignmentStopped();
    }
    if (m_current)
    {
        m_current->done = true;
    }
    std::shared_ptr<AssignmentDrumKit> next;
    if (!m_current)
    {
        // The walk starts at the item with MIDI note 38, not at the one whose step is snare.
        const auto it = std::find_if(m_pieces.begin(), m_pieces.end(),
                                     [](const auto& piece) { return piece->item.midiNote == 38; });
        if (it != m_pieces.end())
        {
            next = *it;
        }
    }
    else if (m_current->step && *m_current->step != AssignmentStepType::lowFloorTom)
    {
        // Goes from ride (2) to crash (3), for example; the test above keeps the sum within the
        // enum. If the kit has no piece for the following step, next stays empty and the walk ends
        // there instead of skipping ahead.
        const auto following = AssignmentStepType(int(*m_current->step) + 1);
        const auto it = std::find_if(m_pieces.begin(), m_pieces.end(),
                                     [following](const auto& piece) { return piece->step == following; });
        if (it != m_pieces.end())
        {
            next = *it;
        }
    }
    if (next && sender)
    {
        sender->sendAssignmentStarted(int(next->item.midiNote));
    }
    // An empty next clears the current piece, and the call after that starts over at the
    // beginning.
    m_current = next;
    notifyListeners();
}

void AssignmentModel::reset()
{
    if (KadenzoInteropSender* sender = m_services.currentSender())
    {
        sender->sendAssignmentStopped();
    }
    if (m_current)
    {
        m_current->assignedNotes.clear();
        m_current->done = false;
        // The piece stays current, so the following nextAssignment() looks for the hi-hat step.
        // Listeners are not told.
        m_current->step = AssignmentStepType::snare;
    }
}

QFuture<void> AssignmentModel::loadAssignment()
{
    Preferences* preferences = m_services.preferences;
    if (!preferences)
    {
        return QtFuture::makeReadyFuture();
    }
    QList<ZoneSet> sets;
    for (int pad = 1; pad <= 7; ++pad)
    {
        // The first note stands for the whole set: a pad without it is skipped, while other
        // missing values are sent as 0.
        if (!preferences->contains(zoneKey(pad, "_midiNote0")))
        {
            continue;
        }
        ZoneSet set;
        set.pad = pad;
        set.values[0] = pad;
        for (int i = 0; i < 12; ++i)
        {
            set.values[i + 1] = preferences->getInt(zoneKey(pad, kZoneSuffixes[i])).value_or(0);
        }
        set.enabled = preferences->getBool(zoneKey(pad, "_enabled")).value_or(false);
        sets.append(set);
    }
    if (sets.isEmpty())
    {
        return QtFuture::makeReadyFuture();
    }
    Completer<void> done;
    QPointer<AssignmentModel> self(this);
    // The sets were read above and travel with the callback, so preferences changed during the
    // delay do not affect this run.
    m_delayed->after(std::chrono::milliseconds(kZoneStartDelayMs),
                     [self, sets, done]
                     {
                         if (!self)
                         {
                             done.complete();
                             return;
                         }
                         self->sendZoneSets(sets, done);
                     });
    return done.future();
}

void AssignmentModel::sendZoneSets(QList<ZoneSet> sets, Completer<void> done)
{
    if (sets.isEmpty())
    {
        done.complete();
        return;
    }
    const ZoneSet set = sets.takeFirst();
    // Looked up anew for each set; without a sender the set is dropped, not tried again, and the
    // run goes on.
    if (KadenzoInteropSender* sender = m_services.currentSender())
    {
        sender->setDrumKitPad(set.values, set.enabled);
    }
    if (sets.isEmpty())
    {
        // Completes right after the last set, without a trailing pause: three sets go out at about
        // 1000, 1050 and 1100 ms, and the future completes with the third.
        done.complete();
        return;
    }
    QPointer<AssignmentModel> self(this);
    m_delayed->after(std::chrono::milliseconds(kZoneIntervalMs),
                     [self, sets, done]
                     {
                         if (!self)
                         {
                             done.complete();
                             return;
                         }
                         self->sendZoneSets(sets, done);
                     });
}

} // namespace kadenzo
