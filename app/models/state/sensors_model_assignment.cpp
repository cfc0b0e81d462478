/*
 * Finds the note rows for each electronic kit and sends them to the native library. A KitMatch
 * travels from the stored rows through the optional loading of the selected kit to applyKitRows,
 * which turns to matchPreset when nothing is stored; the last step settles its completer, and only
 * then does the next kit begin. m_userSetups keeps the user's own rows by display name, and
 * setUserSetup notifies when they change. Inserting and removing change the store first and then
 * match again, while assignMatch and resendAssignments send rows without a new match.
 */
#include "models/state/sensors_model.h"

#include "models/provider/model_registry.h"
#include "models/state/onboarding_model.h"
#include "models/state/sensors_model_report.h"
#include "services/async_helpers.h"
#include "services/devices/sensor_context.h"
#include "services/interop_log.h"
#include "services/kadenzo_interop_sender.h"
#include "services/storage/preferences.h"

#include <QPointer>

#include <algorithm>

// Matching the electronic kits against their stored note assignments and
// the presets, and the first kit's own assignment.

namespace kadenzo
{

const QString SensorsModel::kShownDrumKitPrefix = QStringLiteral("shown_drum_kit_");

// One kit being matched, passed along the steps.
struct SensorsModel::KitMatch
{
    QString displayName;
    QString id;
    std::shared_ptr<ReportModels> models;
    // Each path through the steps has to complete or fail this. A path that did neither would
    // leave assignOne's future open, and the kits after this one would wait for it.
    Completer<void> completer;

    void fail(std::exception_ptr error) const { completer.fail(error); }
};

namespace
{

// Takes its text by value because remove() edits in place; the caller's string stays as it was.
QString withoutDashes(QString text)
{
    return text.remove(QLatin1Char('-'));
}

// Whether a preset's device name names this device: one of its "/" parts,
// dashes removed, is part of the device id with its dashes removed. An empty
// part names nothing (it would match every device).
bool presetMatches(const DeviceName& preset, const QString& id)
{
    // A name of a single character would be found in far too many ids, so it is refused together
    // with the empty one.
    if (preset.deviceName.size() <= 1)
    {
        return false;
    }
    const QString device = withoutDashes(id);
    // One matching part is enough, and case counts. For the preset "AB-1/CD-2" and the id
    // "x-CD2-y" the parts become "AB1" and "CD2" and the id "xCD2y", which contains the second.
    for (const QString& part : preset.deviceName.split(QLatin1Char('/')))
    {
        const QString bare = withoutDashes(part);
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
        // The length is that of the whole name, with slashes and dashes: "AB/CD" with 5 characters
        // beats "ABC" with 3. Only a strictly longer name replaces the best so far, so of two
        // equally long ones the earlier stays.
        if (presetMatches(preset, id) && (!best || preset.deviceName.size() > best->deviceName.size()))
        {
            best = preset;
        }
    }
    return best;
}

} // namespace

QFuture<void> SensorsModel::assignElectronicDrumKits(const QList<Sensor>& kits, DrumKitModel* drumKit,
                                                     UserModel* user, NotesModel* notes,
                                                     PositionModel* position,
                                                     ElectronicDrumKitModel* electronicDrumKit)
{
    auto models = std::make_shared<ReportModels>(
        ReportModels{drumKit, user, nullptr, notes, position, electronicDrumKit, nullptr});
    // Ends the recursion when the last kit has been taken off the list. Without an assignment
    // store there is nothing to match against, so the call completes without telling any model.
    if (kits.isEmpty() || !m_context->services.assignments)
    {
        return QtFuture::makeReadyFuture();
    }
    Completer<void> completer;
    QPointer<SensorsModel> self(this);
    // Runs after each kit, matched or not. For kits A and B it follows A with a call for B alone,
    // and that one with a call for the empty list. An error is logged here and goes no further, so
    // one kit's failure neither stops the others nor reaches the caller.
    auto next = [self, kits, models, completer](std::exception_ptr error = nullptr)
    {
        if (error)
        {
            qCWarning(lcInterop) << "an electronic kit could not be matched";
        }
        if (!self)
        {
            completer.complete();
            return;
        }
        forward(self->assignElectronicDrumKits(kits.mid(1), models->drumKit, models->user, models->notes,
                                               models->position, models->electronicDrumKit),
                completer);
    };
    whenFinished(
        this, assignOne(kits.first(), models), [next] { next(); }, next);
    return completer.future();
}

// The match carries a copy of the completer, and the future returned here finishes when a later
// step settles that copy.
QFuture<void> SensorsModel::assignOne(const Sensor& kit, std::shared_ptr<ReportModels> models)
{
    Completer<void> completer;
    fetchKitRows(std::make_shared<KitMatch>(KitMatch{kit.displayName, kit.id, std::move(models), completer}));
    return completer.future();
}

// Reads the rows twice under the same display name, first the preset rows and then the kit's own,
// and lets the own rows win whenever there are any. Either read failing fails the result. The
// matching and resendAssignments both go through here, so they choose the same rows.
QFuture<SensorsModel::StoredRows> SensorsModel::fetchStoredRows(const QString& displayName)
{
    QPointer<SensorsModel> self(this);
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
                    // The first row speaks for all of them: if it names an original preset, the
                    // rows were copied from one and do not count as the user's own set-up.
                    const bool userSetup = !ownRows.front().originalPresetName.has_value();
                    completer.complete(StoredRows{std::move(ownRows), userSetup});
                },
                failed);
        },
        failed);
    return completer.future();
}

// A failed read ends the match for this kit with that error, which assignElectronicDrumKits logs
// before it goes on to the next.
void SensorsModel::fetchKitRows(std::shared_ptr<KitMatch> match)
{
    QPointer<SensorsModel> self(this);
    whenFinished(
        this, fetchStoredRows(match->displayName),
        [self, match](StoredRows stored)
        { self->selectKitThenApply(match, std::move(stored.rows), stored.userSetup); },
        [match](std::exception_ptr error) { match->fail(error); });
}

// With the models to do it, the selected kit is loaded first (whether that
// works or not).
void SensorsModel::selectKitThenApply(std::shared_ptr<KitMatch> match, std::vector<Assignment> rows,
                                      bool userSetup)
{
    const ReportModels& models = *match->models;
    const bool select = models.user && models.notes && models.position && models.drumKit;
    // insertAssignments and removeAssignments pass null for these models, so their new match takes
    // this way and leaves the selected kit alone.
    if (!select)
    {
        applyKitRows(match, rows, userSetup);
        return;
    }
    QPointer<SensorsModel> self(this);
    // Holds its own copy of the rows, since the loading finishes after this function has returned.
    // It serves both outcomes through the default argument.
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
void SensorsModel::applyKitRows(std::shared_ptr<KitMatch> match, const std::vector<Assignment>& rows,
                                bool userSetup)
{
    if (rows.empty())
    {
        matchPreset(match);
        return;
    }
    // Sent whether or not there is a model to report the match to; the report further down is the
    // optional part.
    sendAssignment(rows);
    // Rows copied from a preset empty the user set-up instead of filling it, so userSetup()
    // returns only what the user taught the kit.
    setUserSetup(match->displayName, userSetup ? rows : std::vector<Assignment>{});
    const Assignment& first = rows.front();
    DeviceName name;
    name.manufacturerName = first.manufacturerName.value_or(QString());
    // Copied rows are reported under the preset they came from. Learned rows name no preset, so
    // their own device name is used.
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
void SensorsModel::matchPreset(std::shared_ptr<KitMatch> match)
{
    QPointer<SensorsModel> self(this);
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
            // Done before the two cases part, because a kit that reaches this point has no rows of
            // its own either way.
            self->setUserSetup(match->displayName, {});
            if (!best)
            {
                if (match->models->electronicDrumKit)
                {
                    // An empty match tells the model that this kit was looked at and nothing
                    // fitted, which differs from not being called at all.
                    match->models->electronicDrumKit->updateMatch(std::nullopt, match->displayName);
                }
                self->showDeviceDetected(match->id);
                match->completer.complete();
                return;
            }
            const DeviceName preset = *best;
            // The copy is made under the kit's display name, the same key fetchStoredRows reads
            // by, and the rows it returns are the ones sent.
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
                    // Outside the test on purpose: the completer has to be settled even when the
                    // model has gone, or the caller's future would stay open.
                    match->completer.complete();
                },
                failed);
        },
        failed);
}

// The "device detected" page, once per kit, outside onboarding and only
// with the app's window up.
void SensorsModel::showDeviceDetected(const QString& id)
{
    const DeviceServices& services = m_context->services;
    Preferences* preferences = services.preferences;
    // One flag per device id, so a second kit with another id gets its own page. Without
    // preferences nothing is remembered and the page can appear again.
    const QString key = kShownDrumKitPrefix + id;
    if (preferences && preferences->getBool(key).value_or(false))
    {
        return;
    }
    if (!services.models || !services.models->rootUiExists())
    {
        return;
    }
    // Leaves before the flag is set, as does the window test above. A kit met during onboarding
    // can therefore still get its page at a later match.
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
        preferences->setBool(key, true);
    }
}

QFuture<std::vector<DeviceName>> SensorsModel::presetNames() const
{
    if (!m_context->services.assignments)
    {
        // Without a store the list of names is empty, so callers need no separate case for it.
        return QtFuture::makeReadyFuture(std::vector<DeviceName>{});
    }
    return m_context->services.assignments->fetchPresetNames();
}

const std::vector<Assignment>& SensorsModel::userSetup() const
{
    static const std::vector<Assignment> none;
    if (m_devices.isEmpty())
    {
        return none;
    }
    const auto found = m_userSetups.constFind(m_devices.first().displayName);
    // Both sides of the choice are const lvalues of the same type, so a reference is returned and
    // not a temporary copy. It leads into m_userSetups and should not be kept across a later
    // match, which may replace the rows.
    return found == m_userSetups.cend() ? none : *found;
}

void SensorsModel::setUserSetup(const QString& displayName, std::vector<Assignment> rows)
{
    // Creates an empty entry for a name not seen before. Setting no rows for such a name therefore
    // compares equal and notifies nobody.
    std::vector<Assignment>& kept = m_userSetups[displayName];
    // The sizes are compared first because std::equal reads as many rows from the kept list as the
    // new one has. Only the part and the note count: part 1 moving from note 38 to 40 notifies,
    // while a difference in another member is stored silently.
    const bool changed =
        rows.size() != kept.size() ||
        !std::equal(rows.begin(), rows.end(), kept.begin(),
                    [](const Assignment& a, const Assignment& b)
                    { return a.assignmentPartId == b.assignmentPartId && a.midiNote == b.midiNote; });
    kept = std::move(rows);
    if (changed)
    {
        notifyListeners();
    }
}

// An empty list is sent like any other, which removeAssignments relies on. Without a current
// sender the rows are dropped and not kept for later.
void SensorsModel::sendAssignment(const std::vector<Assignment>& rows)
{
    if (KadenzoInteropSender* sender = m_context->services.currentSender())
    {
        sender->sendDrumKitAssignment(QString::fromStdString(Assignment::listToJson(rows)));
    }
}

QFuture<void> SensorsModel::insertAssignments(const AssignmentDatabaseService::LearnedNotes& assignments,
                                              ElectronicDrumKitModel* electronicDrumKit)
{
    const QList<Sensor>& devices = items();
    if (devices.isEmpty() || !m_context->services.assignments)
    {
        return QtFuture::makeReadyFuture();
    }
    QPointer<SensorsModel> self(this);
    // The kit model may be destroyed while the store is writing. The pointer then reads as null,
    // and the matching skips its report.
    QPointer<ElectronicDrumKitModel> eKit(electronicDrumKit);
    Completer<void> completer;
    whenFinished(
        this, m_context->services.assignments->insertAssignments(assignments, devices.first().displayName),
        [self, eKit, completer](std::vector<Assignment>)
        {
            if (!self)
            {
                completer.complete();
                return;
            }
            // Taken from the list again instead of from before the write, since a device report
            // may have replaced it in the meantime.
            const QList<Sensor> kits = electronicKitSensors(self->items());
            forward(self->assignElectronicDrumKits(kits, nullptr, nullptr, nullptr, nullptr, eKit),
                    completer);
        },
        [completer](std::exception_ptr error) { completer.fail(error); });
    return completer.future();
}

QFuture<void> SensorsModel::removeAssignments(ElectronicDrumKitModel* electronicDrumKit)
{
    const QList<Sensor>& devices = items();
    if (devices.isEmpty() || !m_context->services.assignments)
    {
        return QtFuture::makeReadyFuture();
    }
    QPointer<SensorsModel> self(this);
    QPointer<ElectronicDrumKitModel> eKit(electronicDrumKit);
    Completer<void> completer;
    whenFinished(
        this, m_context->services.assignments->removeAssignments(devices.first().displayName),
        [self, eKit, completer]
        {
            if (!self)
            {
                completer.complete();
                return;
            }
            const QList<Sensor> kits = electronicKitSensors(self->items());
            // Runs after a failed match too. The match may have found a preset and sent its rows,
            // so the empty list has to follow it; sent earlier, it would be overwritten. The
            // notification goes out even if setUserSetup saw no change.
            auto finish = [self, completer](std::exception_ptr = nullptr)
            {
                if (self)
                {
                    // After the re-matching, so it is what the library keeps.
                    self->sendAssignment({});
                    self->notifyListeners();
                }
                completer.complete();
            };
            whenFinished(
                self, self->assignElectronicDrumKits(kits, nullptr, nullptr, nullptr, nullptr, eKit),
                [finish] { finish(); }, finish);
        },
        [completer](std::exception_ptr error) { completer.fail(error); });
    return completer.future();
}

QFuture<void> SensorsModel::assignMatch(const DeviceName& deviceName)
{
    const QList<Sensor>& devices = items();
    if (devices.isEmpty() || !m_context->services.assignments)
    {
        return QtFuture::makeReadyFuture();
    }
    QPointer<SensorsModel> self(this);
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

QFuture<void> SensorsModel::resendAssignments()
{
    // Takes the first electronic kit, not the first device: with a motion sensor listed ahead of a
    // kit, the kit's rows are the ones sent.
    const QList<Sensor> kits = electronicKitSensors(items());
    if (kits.isEmpty() || !m_context->services.assignments)
    {
        return QtFuture::makeReadyFuture();
    }
    QPointer<SensorsModel> self(this);
    Completer<void> completer;
    whenFinished(
        this, fetchStoredRows(kits.first().displayName),
        [self, completer](StoredRows stored)
        {
            // Sent even when empty, so that the library does not go on with the rows it was given
            // before.
            self->sendAssignment(stored.rows);
            completer.complete();
        },
        [completer](std::exception_ptr error) { completer.fail(error); });
    return completer.future();
}

} // namespace kadenzo
