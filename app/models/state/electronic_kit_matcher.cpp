/*
 * Finds the note assignment for connected drum kits and sends it to the library. assignKits takes
 * the kits one at a time through a chain of asynchronous steps: stored rows are fetched, the
 * selected kit is loaded if possible, and the rows are applied, or a preset is copied if there are
 * none. A shared KitMatch travels along the chain, and its completer must be settled on each path
 * or the following kits wait forever. The insert and remove operations change the stored rows
 * first and then run the same chain again.
 */
#include "models/state/electronic_kit_matcher.h"

#include "models/provider/model_registry.h"
#include "models/state/onboarding_model.h"
#include "models/state/sensors_model.h"
#include "models/state/sensors_model_report.h"
#include "services/async_helpers.h"
#include "services/devices/sensor_context.h"
#include "services/interop_log.h"
#include "services/kadenzo_interop_sender.h"
#include "services/storage/preferences.h"

#include <QPointer>

#include <algorithm>

namespace kadenzo
{

// Shared by the callbacks of one match. displayName is the key for stored rows and user set-ups,
// while id is what preset names are compared with. The completer settles the future that assignOne
// returned.
struct ElectronicKitMatcher::KitMatch
{
    QString displayName;
    QString id;
    std::shared_ptr<SensorReportModels> models;
    Completer<void> completer;

    void fail(std::exception_ptr error) const { completer.fail(error); }
};

namespace
{

QString withoutDashes(QString text)
{
    return text.remove(QLatin1Char('-'));
}

// Whether a preset's device name names this device: one of its "/" parts,
// dashes removed, is part of the device id with its dashes removed. An empty
// part names nothing (it would match every device).
bool presetMatches(const DeviceName& preset, const QString& id)
{
    if (preset.deviceName.size() <= 1)
    {
        return false;
    }
    const QString device = withoutDashes(id);
    for (const QString& part : preset.deviceName.split(QLatin1Char('/')))
    {
        const QString bare = withoutDashes(part);
        // The comparison is case-sensitive. For the preset "AB-10/CD-20" and the id "usb-CD20-1",
        // the id becomes "usbCD201"; "AB10" is not in it but "CD20" is, so the preset matches.
        if (!bare.isEmpty() && device.contains(bare))
        {
            return true;
        }
    }
    return false;
}

// The matching preset with the longest name.
std::optional<DeviceName> longestMatchingPreset(const std::vector<DeviceName>& presets, const QString& id)
{
    std::optional<DeviceName> best;
    for (const DeviceName& preset : presets)
    {
        // The whole device name is measured, with its slashes and dashes, not just the part that
        // matched. On equal length the earlier preset stays.
        if (presetMatches(preset, id) && (!best || preset.deviceName.size() > best->deviceName.size()))
        {
            best = preset;
        }
    }
    return best;
}

} // namespace

ElectronicKitMatcher::ElectronicKitMatcher(std::shared_ptr<SensorContext> context,
                                           std::function<QList<Sensor>()> devices,
                                           std::function<void()> changed)
    : m_context(std::move(context)), m_devices(std::move(devices)), m_changed(std::move(changed))
{
}

ElectronicKitMatcher::~ElectronicKitMatcher() = default;

// Handles the first kit, then calls itself with the rest, so two kits of one call never overlap. A
// kit that fails is logged and skipped; its error does not reach the returned future, which also
// completes when there is nothing to do.
QFuture<void> ElectronicKitMatcher::assignKits(const QList<Sensor>& kits,
                                               std::shared_ptr<SensorReportModels> models)
{
    if (kits.isEmpty() || !m_context->services.assignments)
    {
        return QtFuture::makeReadyFuture();
    }
    Completer<void> completer;
    QPointer<ElectronicKitMatcher> self(this);
    auto next = [self, kits, models, completer](std::exception_ptr error = nullptr)
    {
        if (error)
        {
            qCWarning(lcInterop) << "an electronic kit could not be matched";
        }
        // With the matcher gone the remaining kits are dropped, but the future is still completed
        // so that a waiting caller goes on.
        if (!self)
        {
            completer.complete();
            return;
        }
        forward(self->assignKits(kits.mid(1), models), completer);
    };
    whenFinished(
        this, assignOne(kits.first(), models), [next] { next(); }, next);
    return completer.future();
}

QFuture<void> ElectronicKitMatcher::assignOne(const Sensor& kit, std::shared_ptr<SensorReportModels> models)
{
    Completer<void> completer;
    fetchKitRows(std::make_shared<KitMatch>(KitMatch{kit.displayName, kit.id, std::move(models), completer}));
    return completer.future();
}

// Fetches the preset's copy first and the user's own rows second, and keeps the former only if the
// latter are empty. If either fetch fails, the result fails. The assignments service must exist;
// assignKits and resendAssignments check that before they get here.
QFuture<ElectronicKitMatcher::StoredRows> ElectronicKitMatcher::fetchStoredRows(const QString& displayName)
{
    QPointer<ElectronicKitMatcher> self(this);
    Completer<StoredRows> completer;
    auto failed = [completer](std::exception_ptr error) { completer.fail(error); };
    whenFinished(
        this, m_context->services.assignments->fetchAssignments(displayName, true),
        [self, displayName, completer, failed](std::vector<Assignment> presetRows)
        {
            whenFinished(
                self, self->m_context->services.assignments->fetchAssignments(displayName, false),
                [presetRows, completer](std::vector<Assignment> ownRows)
                {
                    if (ownRows.empty())
                    {
                        completer.complete(StoredRows{presetRows, false});
                        return;
                    }
                    // The first row speaks for the whole set: if it names no original preset, the
                    // rows count as the user's own set-up.
                    const bool userSetup = !ownRows.front().originalPresetName.has_value();
                    completer.complete(StoredRows{std::move(ownRows), userSetup});
                },
                failed);
        },
        failed);
    return completer.future();
}

void ElectronicKitMatcher::fetchKitRows(std::shared_ptr<KitMatch> match)
{
    QPointer<ElectronicKitMatcher> self(this);
    whenFinished(
        this, fetchStoredRows(match->displayName),
        [self, match](StoredRows stored)
        { self->selectKitThenApply(match, std::move(stored.rows), stored.userSetup); },
        [match](std::exception_ptr error) { match->fail(error); });
}

// With the models to do it, the selected kit is loaded first (whether that
// works or not).
void ElectronicKitMatcher::selectKitThenApply(std::shared_ptr<KitMatch> match, std::vector<Assignment> rows,
                                              bool userSetup)
{
    const SensorReportModels& models = *match->models;
    const bool select = models.user && models.notes && models.position && models.drumKit;
    if (!select)
    {
        applyKitRows(match, rows, userSetup);
        return;
    }
    QPointer<ElectronicKitMatcher> self(this);
    // The ignored error parameter lets one lambda serve both outcomes. It applies the rows fetched
    // before the load; they are not read again afterwards.
    auto after = [self, match, rows, userSetup](std::exception_ptr = nullptr)
    {
        if (!self)
        {
            match->completer.complete();
            return;
        }
        self->applyKitRows(match, rows, userSetup);
    };
    whenFinished(
        this, models.drumKit->loadSelectedDrumKit(0, models.user, models.notes, models.position, false),
        [after] { after(); }, after);
}

// Rows found are sent and reported as the match; without rows, a preset.
void ElectronicKitMatcher::applyKitRows(std::shared_ptr<KitMatch> match, const std::vector<Assignment>& rows,
                                        bool userSetup)
{
    if (rows.empty())
    {
        matchPreset(match);
        return;
    }
    sendAssignment(rows);
    // Rows that come from a preset clear any set-up kept earlier under this name, so userSetup
    // does not return outdated rows.
    setUserSetup(match->displayName, userSetup ? rows : std::vector<Assignment>{});
    const Assignment& first = rows.front();
    DeviceName name;
    // A missing manufacturer becomes a null string, which updateMatch turns back into an absent
    // value for the report.
    name.manufacturerName = first.manufacturerName.value_or(QString());
    name.deviceName = first.originalPresetName.value_or(first.deviceName);
    name.userDefined = userSetup;
    if (match->models->electronicDrumKit)
    {
        match->models->electronicDrumKit->updateMatch(name, match->displayName);
    }
    match->completer.complete();
}

// The longest preset whose name names the kit is copied to it, sent and
// reported; without one the kit is reported unmatched.
void ElectronicKitMatcher::matchPreset(std::shared_ptr<KitMatch> match)
{
    QPointer<ElectronicKitMatcher> self(this);
    auto failed = [match](std::exception_ptr error) { match->fail(error); };
    whenFinished(
        this, m_context->services.assignments->fetchPresetNames(),
        [self, match, failed](std::vector<DeviceName> presets)
        {
            if (!self)
            {
                match->completer.complete();
                return;
            }
            const std::optional<DeviceName> best = longestMatchingPreset(presets, match->id);
            // Reached only when no rows are stored, so a set-up kept from an earlier match no
            // longer applies, whether or not a preset is found.
            self->setUserSetup(match->displayName, {});
            if (!best)
            {
                if (match->models->electronicDrumKit)
                {
                    // Clears the stored match but still passes the display name, so the unmatched
                    // kit is reported too.
                    match->models->electronicDrumKit->updateMatch(std::nullopt, match->displayName);
                }
                self->showDeviceDetected(match->id);
                match->completer.complete();
                return;
            }
            const DeviceName preset = *best;
            whenFinished(
                self,
                self->m_context->services.assignments->savePreset(preset.deviceName, match->displayName),
                [self, match, preset](std::vector<Assignment> copied)
                {
                    if (self)
                    {
                        self->sendAssignment(copied);
                        if (match->models->electronicDrumKit)
                        {
                            match->models->electronicDrumKit->updateMatch(preset, match->displayName);
                        }
                        self->showDeviceDetected(match->id);
                    }
                    match->completer.complete();
                },
                failed);
        },
        failed);
}

// The "device detected" page, once per kit, outside onboarding and only
// with the app's window up.
void ElectronicKitMatcher::showDeviceDetected(const QString& id)
{
    const DeviceServices& services = m_context->services;
    Preferences* preferences = services.preferences;
    const QString key = SensorsModel::kShownDrumKitPrefix + id;
    // Without preferences nothing is remembered, and the page can appear again at a later match.
    if (preferences && preferences->getBool(key).value_or(false))
    {
        return;
    }
    if (!services.models || !services.models->rootUiExists())
    {
        return;
    }
    if (auto* onboarding = services.models->find<OnboardingModel>();
        onboarding && (onboarding->onboardingDue() || onboarding->startedFromSettings()))
    {
        return;
    }
    if (services.presentDeviceDetected)
    {
        services.presentDeviceDetected();
    }
    if (preferences)
    {
        // Written only after the checks above have passed. A kit detected during onboarding or
        // without a window is therefore not marked, and a later match can still show the page.
        preferences->setBool(key, true);
    }
}

QFuture<std::vector<DeviceName>> ElectronicKitMatcher::presetNames() const
{
    if (!m_context->services.assignments)
    {
        return QtFuture::makeReadyFuture(std::vector<DeviceName>{});
    }
    return m_context->services.assignments->fetchPresetNames();
}

// Returns a reference, hence the static empty vector for unknown kits. Callers that need the rows
// beyond the next set-up change must copy them.
const std::vector<Assignment>& ElectronicKitMatcher::userSetup(const QString& displayName) const
{
    static const std::vector<Assignment> none;
    const auto found = m_userSetups.constFind(displayName);
    return found == m_userSetups.cend() ? none : *found;
}

void ElectronicKitMatcher::setUserSetup(const QString& displayName, std::vector<Assignment> rows)
{
    // Indexing creates an empty entry for a new kit, so clearing a kit without a set-up compares
    // empty with empty and tells nobody. Only part id and note are compared: other differences are
    // stored without a notification. The size test comes first because std::equal reads as many
    // kept rows as there are new ones.
    std::vector<Assignment>& kept = m_userSetups[displayName];
    const bool changed =
        rows.size() != kept.size() ||
        !std::equal(rows.begin(), rows.end(), kept.begin(),
                    [](const Assignment& a, const Assignment& b)
                    { return a.assignmentPartId == b.assignmentPartId && a.midiNote == b.midiNote; });
    kept = std::move(rows);
    // Called after the rows are stored, so a listener that reads userSetup sees the new ones.
    if (changed && m_changed)
    {
        m_changed();
    }
}

// Without a current sender the rows are dropped. An empty list is still sent, which
// removeAssignments relies on to leave the library with no assignment.
void ElectronicKitMatcher::sendAssignment(const std::vector<Assignment>& rows)
{
    if (KadenzoInteropSender* sender = m_context->services.currentSender())
    {
        sender->sendDrumKitAssignment(QString::fromStdString(Assignment::listToJson(rows)));
    }
}

QFuture<void>
ElectronicKitMatcher::insertAssignments(const AssignmentDatabaseService::LearnedNotes& assignments,
                                        std::shared_ptr<SensorReportModels> models)
{
    const QList<Sensor> devices = m_devices();
    if (devices.isEmpty() || !m_context->services.assignments)
    {
        return QtFuture::makeReadyFuture();
    }
    QPointer<ElectronicKitMatcher> self(this);
    Completer<void> completer;
    whenFinished(
        this, m_context->services.assignments->insertAssignments(assignments, devices.first().displayName),
        [self, models, completer](std::vector<Assignment>)
        {
            if (!self)
            {
                completer.complete();
                return;
            }
            // The device list is read again because it may have changed while the rows were being
            // stored. The new match then picks them up from storage and sends them.
            const QList<Sensor> kits = electronicKitSensors(self->m_devices());
            forward(self->assignKits(kits, models), completer);
        },
        [completer](std::exception_ptr error) { completer.fail(error); });
    return completer.future();
}

QFuture<void> ElectronicKitMatcher::removeAssignments(std::shared_ptr<SensorReportModels> models)
{
    const QList<Sensor> devices = m_devices();
    if (devices.isEmpty() || !m_context->services.assignments)
    {
        return QtFuture::makeReadyFuture();
    }
    QPointer<ElectronicKitMatcher> self(this);
    Completer<void> completer;
    whenFinished(
        this, m_context->services.assignments->removeAssignments(devices.first().displayName),
        [self, models, completer]
        {
            if (!self)
            {
                completer.complete();
                return;
            }
            const QList<Sensor> kits = electronicKitSensors(self->m_devices());
            // Runs whether the new match succeeded or not. That match may have sent a preset's
            // rows, which the empty list replaces. If the deletion itself fails, neither step
            // happens and the error goes to the caller.
            auto finish = [self, completer](std::exception_ptr = nullptr)
            {
                if (self)
                {
                    // After the re-matching, so it is what the library keeps.
                    self->sendAssignment({});
                    // Told even if setUserSetup saw no difference during the match, so listeners
                    // hear of the removal in either case.
                    if (self->m_changed)
                    {
                        self->m_changed();
                    }
                }
                completer.complete();
            };
            whenFinished(
                self, self->assignKits(kits, models), [finish] { finish(); }, finish);
        },
        [completer](std::exception_ptr error) { completer.fail(error); });
    return completer.future();
}

QFuture<void> ElectronicKitMatcher::assignMatch(const DeviceName& deviceName)
{
    const QList<Sensor> devices = m_devices();
    if (devices.isEmpty() || !m_context->services.assignments)
    {
        return QtFuture::makeReadyFuture();
    }
    QPointer<ElectronicKitMatcher> self(this);
    Completer<void> completer;
    whenFinished(
        this, m_context->services.assignments->savePreset(deviceName.deviceName, devices.first().displayName),
        [self, completer, displayName = devices.first().displayName](std::vector<Assignment> copied)
        {
            if (self)
            {
                self->sendAssignment(copied);
                self->setUserSetup(displayName, {});
            }
            completer.complete();
        },
        [completer](std::exception_ptr error) { completer.fail(error); });
    return completer.future();
}

QFuture<void> ElectronicKitMatcher::resendAssignments()
{
    // Takes the first electronic kit, whereas the insert, remove and preset operations use the
    // first device of the unfiltered list.
    const QList<Sensor> kits = electronicKitSensors(m_devices());
    if (kits.isEmpty() || !m_context->services.assignments)
    {
        return QtFuture::makeReadyFuture();
    }
    QPointer<ElectronicKitMatcher> self(this);
    Completer<void> completer;
    whenFinished(
        this, fetchStoredRows(kits.first().displayName),
        [self, completer](StoredRows stored)
        {
            // Sends the rows even when none are stored, which passes an empty list. The kept
            // set-up and the reported match stay untouched.
            self->sendAssignment(stored.rows);
            completer.complete();
        },
        [completer](std::exception_ptr error) { completer.fail(error); });
    return completer.future();
}

} // namespace kadenzo
