/*
 * Holds the drum kits and their items, works out which kit is selected, and carries a kit switch
 * or a settings change through storage, the interop sender and the server callbacks. Rows are read
 * as one snapshot (user, kits, items) and taken over together, so the selected id and position are
 * worked out from matching data. A switch moves from preLoading to loading once the choice is
 * stored, and to loaded when progress 1.0 arrives. Asynchronous steps are chained with
 * whenFinished and report through a shared Completer. The database service can be dropped between
 * steps, so later steps fetch its pointer again.
 */
#include "models/state/drum_kit_model.h"

#include "models/state/notes_model.h"
#include "models/state/position_model.h"
#include "models/state/user_model.h"
#include "services/analytics/account_analytics.h"
#include "services/database/drum_kit_database_service.h"
#include "services/database/library_database_service.h"
#include "services/kadenzo_interop_sender.h"
#include "services/storage/preferences.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <set>

namespace kadenzo
{

namespace
{
Q_LOGGING_CATEGORY(drumKitLog, "kadenzo.drumkit")

const QString kSelectedDrumKit = QStringLiteral("selectedDrumKit");
constexpr int kAnimatedSwitchDelayMs = 300;

QFuture<void> ready()
{
    return QtFuture::makeReadyFuture();
}

// The rule for the selected kit: a guest's preference, else the user's kit,
// else the first kit; 1 when nothing is found.
std::int64_t chooseSelectedId(const std::optional<User>& user, const std::vector<DrumKit>& kits,
                              const Preferences* preferences)
{
    std::optional<std::int64_t> found;
    // A guest with no stored preference ends at 1 even when kits exist; the first kit is the
    // fallback only for a user row without a selected kit. With kits 7 and 9, such a user gets 7
    // and such a guest gets 1.
    if (!user)
    {
        if (preferences)
        {
            if (auto stored = preferences->getInt(kSelectedDrumKit))
            {
                found = *stored;
            }
        }
    }
    else if (user->selectedDrumKitId)
    {
        found = user->selectedDrumKitId;
    }
    else if (!kits.empty())
    {
        found = kits.front().id;
    }
    return found.value_or(1);
}
} // namespace

DrumKitModel::DrumKitModel() : DrumKitModel(Services{}) {}

// The player and the timers are built from m_services, not from the moved-from parameter, so
// m_services has to stay declared before them in the class. The player gets a function instead of
// a sender pointer, so the sender is looked up when it is needed.
DrumKitModel::DrumKitModel(Services services)
    : m_services(std::move(services)),
      m_player(
          m_services.preferences, [this]() { return sender(); }, m_services.analytics),
      m_timers(clockOrSystem(m_services.clock))
{
}

DrumKitModel::~DrumKitModel() = default;

// Returns the model at once, still without kits; the snapshot arrives later and `readyFuture`,
// when given, tells when. If the model is destroyed first, the snapshot is discarded and the
// future still completes, while a failed read fails it.
std::unique_ptr<DrumKitModel> DrumKitModel::create(Services services, QFuture<void>* readyFuture)
{
    auto model = std::make_unique<DrumKitModel>(std::move(services));
    QPointer<DrumKitModel> self(model.get());
    Completer<void> done;
    whenFinished(
        self, model->readSnapshot(),
        [self, done](Snapshot snapshot)
        {
            if (self)
            {
                // The kits are taken over before finger drumming is set up, because the setup
                // notifies listeners and they should then find the kits in place. takeSnapshot
                // itself does not notify.
                self->takeSnapshot(std::move(snapshot));
                self->initFingerDrumming();
            }
            done.complete();
        },
        [done](std::exception_ptr error) { done.fail(error); });
    if (readyFuture)
    {
        *readyFuture = done.future();
    }
    return model;
}

// Reads user, kits and items one after another and completes only when all three are there, so a
// failure part-way leaves the model's present data untouched. Without a database service the
// result is an empty snapshot, not an error.
QFuture<DrumKitModel::Snapshot> DrumKitModel::readSnapshot()
{
    if (!m_services.drumKits)
    {
        return QtFuture::makeReadyFuture(Snapshot{});
    }
    // Without a user reader the row stays empty, which chooseSelectedId treats as a guest.
    QFuture<std::optional<User>> user =
        m_services.readUser ? m_services.readUser() : QtFuture::makeReadyFuture(std::optional<User>());
    Completer<Snapshot> done;
    auto failed = [done](std::exception_ptr error) { done.fail(error); };
    whenFinished(
        this, user,
        [this, done, failed](std::optional<User> row)
        {
            // The pointer is asked for again after each wait, since dropDatabaseServices may have
            // cleared it meanwhile. liveDrumKits has then already failed `done`, so the callback
            // just returns.
            DrumKitDatabaseService* drumKits = liveDrumKits(failed);
            if (!drumKits)
            {
                return;
            }
            whenFinished(
                this, drumKits->getDrumKits(),
                [this, done, failed, row](std::vector<DrumKit> kits)
                {
                    DrumKitDatabaseService* items = liveDrumKits(failed);
                    if (!items)
                    {
                        return;
                    }
                    whenFinished(
                        this, items->getDrumKitItems(),
                        [done, row, kits](std::vector<DrumKitItem> items) {
                            done.complete(Snapshot{row, kits, std::move(items)});
                        },
                        failed);
                },
                failed);
        },
        failed);
    return done.future();
}

// The order matters: the id is chosen from the new kits, and the position is then searched with
// both the new kits and the new id. The position is -1 when no kit has the chosen id.
void DrumKitModel::takeSnapshot(Snapshot snapshot)
{
    m_drumKitItems = std::move(snapshot.items);
    m_drumKits = std::move(snapshot.kits);
    m_selectedDrumKitId = chooseSelectedId(snapshot.user, m_drumKits, m_services.preferences);
    m_selectedIndex = selectedKitPosition();
}

// Reloads everything and notifies once the new data is in place. Until then the getters go on
// answering from the old rows.
QFuture<void> DrumKitModel::fetchDataFromDatabase()
{
    QPointer<DrumKitModel> self(this);
    Completer<void> done;
    whenFinished(
        this, readSnapshot(),
        [self, done](Snapshot snapshot)
        {
            if (self)
            {
                self->takeSnapshot(std::move(snapshot));
                self->notifyListeners();
            }
            done.complete();
        },
        [done](std::exception_ptr error) { done.fail(error); });
    return done.future();
}

// The pointer leads into m_drumKits, so it must not be kept across a return to the event loop: the
// next snapshot replaces the list. Null when the selected id matches no kit.
const DrumKit* DrumKitModel::selectedDrumKit() const
{
    const int position = selectedKitPosition();
    return position < 0 ? nullptr : &m_drumKits[std::size_t(position)];
}

int DrumKitModel::selectedKitPosition() const
{
    for (std::size_t i = 0; i < m_drumKits.size(); ++i)
    {
        if (m_drumKits[i].id == m_selectedDrumKitId)
        {
            return int(i);
        }
    }
    return -1;
}

bool DrumKitModel::leftHanded() const
{
    const DrumKit* kit = selectedDrumKit();
    return kit && kit->leftHanded == 1;
}

std::optional<QString> DrumKitModel::selectedDrumKitName() const
{
    const DrumKit* kit = selectedDrumKit();
    return kit ? std::optional<QString>(kit->name) : std::nullopt;
}

QString DrumKitModel::selectedDrumKitTranslatedName() const
{
    const DrumKit* kit = selectedDrumKit();
    if (!kit)
    {
        return QString();
    }
    return kit->getTranslatedName(m_services.languageCode ? m_services.languageCode() : QStringLiteral("en"));
}

// Without an index the selected kit's position is used, which is -1 when no kit is selected; the
// handedness comes from the selected kit even when another index is given.
QVector<FingerDrummingPad> DrumKitModel::getFingerDrummingPads(std::optional<int> index) const
{
    return FingerDrummingLayout::getFingerDrummingPads(index.value_or(selectedKitPosition()), leftHanded());
}

FingerDrummingPad DrumKitModel::padForKey(const QString& key) const
{
    // One character of the 16; anything longer or shorter is no key.
    const QList<uint> character = key.toUcs4();
    // Counting in UCS-4 makes a character outside the basic plane count as one, where QString's
    // own size would give two.
    if (character.size() != 1)
    {
        return std::nullopt;
    }
    // The key's place in the key string is also its place in the pad list: the third character has
    // position 2 and gives pads.at(2). An unknown key gives -1, and a list shorter than the key
    // string is caught by the second check.
    const auto position = fingerDrummingKeys().toUcs4().indexOf(character.front());
    const QVector<FingerDrummingPad> pads = getFingerDrummingPads();
    if (position < 0 || position >= pads.size())
    {
        return std::nullopt;
    }
    return pads.at(position);
}

// Builds the number from the item's rank among items of the same type and the number in its type.
// With ids 4, 8 and 15 sharing a type that reads as 12, item 8 has rank 1 and gets 1 + 10 * 12 =
// 121.
int DrumKitModel::getPadId(const DrumKitItem& item) const
{
    // The set sorts the ids and drops duplicates, so the rank does not depend on the order of the
    // stored items.
    std::set<std::int64_t> ids;
    for (const DrumKitItem& other : drumKitItems())
    {
        if (other.type == item.type)
        {
            ids.insert(other.id);
        }
    }
    const auto found = ids.find(item.id);
    // An item that is not in the list is ranked after the known ones: with three ids of its type
    // it gets 3.
    const int position = found == ids.end() ? int(ids.size()) : int(std::distance(ids.begin(), found));
    // Non-digits become zeros instead of being removed, so the digits keep their places: "a12"
    // turns into "012" and gives 12, while "1a2" gives 102. A minus sign vanishes the same way,
    // and an empty type gives row 0.
    QString digits = item.type;
    for (QChar& character : digits)
    {
        if (!character.isDigit())
        {
            character = QLatin1Char('0');
        }
    }
    // Only the row number matters; longer numbers are not pad types.
    const int row = int(std::clamp(digits.right(6).toLongLong(), 0LL, 99999LL));
    return position + 10 * row;
}

KadenzoInteropSender* DrumKitModel::sender() const
{
    return m_services.sender ? m_services.sender() : nullptr;
}

// Starts a switch and returns a future that completes when it has been carried through or given
// up. The state goes to preLoading first, and what was noted for an earlier switch's sample list
// is cleared, so that an old note cannot end this one.
QFuture<void> DrumKitModel::loadSelectedDrumKit(int index, UserModel* user, NotesModel* notes,
                                                PositionModel* position, bool animated)
{
    m_selection = DrumKitSelection::preLoading;
    m_listsSentBeforeSwitch.reset();
    m_switchListLoaded = false;
    Completer<void> done;
    if (!animated)
    {
        continueLoad(index, user, notes, position, done);
        return done.future();
    }
    // An animated switch shows the new position and zero progress right away, before anything is
    // stored; the actual work follows after the delay.
    m_selectedIndex = index;
    m_progress = 0.0;
    notifyListeners();
    // The three models may be destroyed during the delay; the guarded pointers then hand null to
    // continueLoad instead of a dangling address.
    QPointer<UserModel> userModel(user);
    QPointer<NotesModel> notesModel(notes);
    QPointer<PositionModel> positionModel(position);
    // The target is read after the wait: a newer animated switch wins.
    m_timers.start(kAnimatedSwitchDelayMs, [this, userModel, notesModel, positionModel, done]()
                   { continueLoad(m_selectedIndex, userModel, notesModel, positionModel, done); });
    return done.future();
}

void DrumKitModel::continueLoad(std::optional<int> kitPosition, UserModel* user, NotesModel* notes,
                                PositionModel* position, const Completer<void>& done)
{
    // A delayed call may find that the state has moved on from preLoading, for instance because
    // another call has already carried the switch through. It then completes without storing the
    // choice again.
    if (m_selection != DrumKitSelection::preLoading || !kitPosition)
    {
        done.complete();
        return;
    }
    if (*kitPosition < 0 || *kitPosition >= int(m_drumKits.size()))
    {
        qCWarning(drumKitLog) << "No kit at position" << *kitPosition << "of" << m_drumKits.size();
        done.complete();
        return;
    }
    // The old name is read now because the reload below changes the selection, and the kit is
    // copied because the reload replaces the list it comes from. Both are still needed for the
    // analytics at the end.
    const std::optional<QString> previousName = selectedDrumKitName();
    const DrumKit kit = m_drumKits[std::size_t(*kitPosition)];
    const bool verified = user && user->hasVerifiedUser();
    // Both ways of storing the choice send the kit's sample list first.
    const KadenzoInteropSender* listSender = sender();
    // The count is taken before storing so that drumKitLoaded can tell this switch's list from an
    // earlier one. If it is 4 here and a progress of 1.0 comes while it is still 4, that belongs
    // to an older load; at 5 a new list has gone out.
    m_listsSentBeforeSwitch =
        listSender ? std::optional<int>(listSender->instrumentListsSent()) : std::nullopt;
    m_switchListLoaded = false;
    QFuture<void> stored = ready();
    // A guest's choice is kept in the preferences and the sounds are loaded directly; a verified
    // user's choice goes through the local update callback. Without that callback nothing is
    // stored and the switch goes on at once.
    if (!verified)
    {
        if (m_services.preferences)
        {
            m_services.preferences->setInt(kSelectedDrumKit, int(kit.id.value_or(1)));
        }
        stored = loadIntoLibrary();
    }
    else if (m_services.updateUserDrumKitLocally)
    {
        stored = m_services.updateUserDrumKitLocally(user, notes, position, kit.backendId);
    }
    QPointer<DrumKitModel> self(this);
    QPointer<UserModel> userModel(user);
    QPointer<NotesModel> notesModel(notes);
    auto failed = [done](std::exception_ptr error) { done.fail(error); };
    whenFinished(
        this, stored,
        [self, userModel, notesModel, verified, kit, previousName, done, failed]()
        {
            if (!self)
            {
                done.complete();
                return;
            }
            // The reload is not waited for: the loading state is set and announced while the rows
            // may still be on their way, and the reload notifies again when they arrive.
            self->fetchDataFromDatabase();
            self->m_selection = DrumKitSelection::loading;
            self->m_listsSentBeforeSwitch.reset();
            self->notifyListeners();
            // The samples can finish while the choice is still being stored, when the state is not
            // yet loading. drumKitLoaded has then left a note, and the end is replayed here;
            // otherwise the switch would wait for a progress report that has already come.
            if (self->m_switchListLoaded)
            {
                self->m_switchListLoaded = false;
                self->endLoadingSoon(1.0);
            }
            QFuture<void> sent = ready();
            // The server is told only after the local steps. If that request fails, the returned
            // future fails and no analytics event is sent, but the local switch stands.
            if (verified && self->m_services.updateUserDrumKitRemotely)
            {
                sent = self->m_services.updateUserDrumKitRemotely(userModel, notesModel, kit.backendId);
            }
            whenFinished(
                self, sent,
                [done, kit, previousName, analytics = self->m_services.analytics]()
                {
                    if (analytics)
                    {
                        AccountAnalytics::drumPresetChanged(kit.name, previousName, *analytics);
                    }
                    done.complete();
                },
                failed);
        },
        failed);
}

// A null result means that `failed` has already been called, so the caller must return without
// completing its future a second time.
DrumKitDatabaseService*
DrumKitModel::liveDrumKits(const std::function<void(std::exception_ptr)>& failed) const
{
    if (!m_services.drumKits)
    {
        failed(std::make_exception_ptr(UnfinishedOperation()));
    }
    return m_services.drumKits;
}

// Chains under way notice the cleared pointers at their next liveDrumKits call and fail with
// UnfinishedOperation, instead of using a service that may be gone.
void DrumKitModel::dropDatabaseServices()
{
    m_services.drumKits = nullptr;
    m_services.libraries = nullptr;
}

// Sends the selected library's sounds first and the selected kit's layout after them, each read
// from the database just before it is sent. Without either database service it completes at once
// and sends nothing; without a sender the reads still run.
QFuture<void> DrumKitModel::loadIntoLibrary()
{
    if (!m_services.libraries || !m_services.drumKits)
    {
        return ready();
    }
    QPointer<DrumKitModel> self(this);
    Completer<void> done;
    auto failed = [done](std::exception_ptr error) { done.fail(error); };
    whenFinished(
        this, m_services.libraries->getSelectedLibrarySounds(),
        [self, done, failed](QString sounds)
        {
            // The app, and the database service with it, may have closed
            // while the sounds were read.
            if (!self)
            {
                done.complete();
                return;
            }
            if (KadenzoInteropSender* sender = self->sender())
            {
                sender->loadInstruments(sounds);
            }
            DrumKitDatabaseService* drumKits = self->liveDrumKits(failed);
            if (!drumKits)
            {
                return;
            }
            whenFinished(
                self, drumKits->getSelectedDrumKit(),
                [self, done](QString layout)
                {
                    if (KadenzoInteropSender* sender = self ? self->sender() : nullptr)
                    {
                        sender->setupDrumKit(layout);
                    }
                    done.complete();
                },
                failed);
        },
        failed);
    return done.future();
}

// Progress is compared with exactly 1.0, so only that value ends a switch. Listeners are notified
// now with the new progress and again in a later event-loop turn, when the state may have become
// loaded.
void DrumKitModel::drumKitLoaded(double progress)
{
    m_progress = progress;
    // The end of the switch's own list, come before the switch is loading.
    if (progress == 1.0 && m_selection == DrumKitSelection::preLoading && m_listsSentBeforeSwitch)
    {
        const KadenzoInteropSender* listSender = sender();
        if (listSender && listSender->instrumentListsSent() > *m_listsSentBeforeSwitch)
        {
            m_switchListLoaded = true;
        }
    }
    notifyListeners();
    endLoadingSoon(progress);
}

void DrumKitModel::endLoadingSoon(double progress)
{
    // The state is tested when the timer fires, not when it is set, so a switch started in between
    // is seen. With `this` as context, the call is dropped if the model is destroyed first.
    QTimer::singleShot(0, this,
                       [this, progress]()
                       {
                           // A late end of an earlier kit does not end the loading that a
                           // newer switch has only prepared.
                           if (progress == 1.0 && m_selection == DrumKitSelection::loading)
                           {
                               m_selection = DrumKitSelection::loaded;
                               // The shown position is brought in line with the selected kit, but
                               // kept when that kit is not in the list, so it does not become -1
                               // here.
                               const int position = selectedKitPosition();
                               if (position >= 0)
                               {
                                   m_selectedIndex = position;
                               }
                           }
                           notifyListeners();
                       });
}

// Writes the switches to the database, then updates the kits in memory, sends the layout again
// and, for a verified user, passes the change to the server. A failed step fails the future and
// stops the later ones, while the earlier ones stay done.
QFuture<void> DrumKitModel::applyDrumKitSetting(const std::map<DrumKitSettingType, bool>& settings,
                                                bool applyToAll)
{
    std::vector<std::int64_t> ids;
    if (applyToAll)
    {
        for (const DrumKit& kit : m_drumKits)
        {
            // A kit without an id has no row to address, so it is left out of the database update
            // and of the change in memory.
            if (kit.id)
            {
                ids.push_back(*kit.id);
            }
        }
    }
    else if (const DrumKit* kit = selectedDrumKit(); kit && kit->id)
    {
        ids.push_back(*kit->id);
    }
    if (!m_services.drumKits)
    {
        return ready();
    }
    DrumKitDatabaseService* drumKits = m_services.drumKits;
    // Read before the first wait, so a sign-in or sign-out during the database work does not
    // change whether this update is sent.
    const bool verified = m_services.verifiedUser && m_services.verifiedUser();
    QPointer<DrumKitModel> self(this);
    Completer<void> done;
    auto failed = [done](std::exception_ptr error) { done.fail(error); };
    whenFinished(
        this, drumKits->updateDrumKitSetting(settings, ids),
        [self, settings, ids, applyToAll, verified, done, failed]()
        {
            if (!self)
            {
                done.complete();
                return;
            }
            for (DrumKit& kit : self->m_drumKits)
            {
                // Kits are matched by id and not by position, because a reload during the write
                // may have replaced the list. Listeners are notified for each kit changed.
                if (kit.id && std::find(ids.begin(), ids.end(), *kit.id) != ids.end())
                {
                    kit.setSwitches(settings);
                    self->notifyListeners();
                }
            }
            DrumKitDatabaseService* drumKits = self->liveDrumKits(failed);
            if (!drumKits)
            {
                return;
            }
            whenFinished(
                self, drumKits->getSelectedDrumKit(),
                [self, settings, applyToAll, verified, done, failed](QString layout)
                {
                    if (KadenzoInteropSender* sender = self ? self->sender() : nullptr)
                    {
                        sender->setupDrumKit(layout);
                    }
                    // A guest's switches stay on this computer: nothing is sent
                    // or queued for a later sign-in to replay.
                    if (!self || !verified || !self->m_services.updateDrumKit)
                    {
                        done.complete();
                        return;
                    }
                    // The callback is copied so that the last step can run without touching the
                    // model.
                    auto update = self->m_services.updateDrumKit;
                    DrumKitDatabaseService* drumKits = self->liveDrumKits(failed);
                    if (!drumKits)
                    {
                        return;
                    }
                    whenFinished(
                        self, drumKits->getSelectedDrumKitBackendId(),
                        [update, settings, applyToAll, done](std::int64_t backendId) {
                            forward(
                                update(backendId, applyToAll, DrumKitUpdateRequest::fromSettings(settings)),
                                done);
                        },
                        failed);
                },
                failed);
        },
        failed);
    return done.future();
}

// The restored state goes to the player's receiver first and the keyboard follows, with 0 standing
// in when none is known. keyboardChangedWindows notifies in every case, so listeners hear of the
// setup even when nothing was restored.
void DrumKitModel::initFingerDrumming()
{
    if (m_player.restoreFingerDrumming())
    {
        notifyListeners();
    }
    m_player.sendFingerDrumming();
    keyboardChangedWindows(m_player.keyboardId().value_or(0));
}

void DrumKitModel::toggleFingerDrummingWithValue(bool enabled)
{
    m_player.setFingerDrumming(enabled);
    notifyListeners();
}

// Finger drumming stays on if it was on, and is switched on when no input device is connected, so
// the user is not left without an input. It stays off only when it was off and a device is
// connected; without the callback, no device is assumed.
void DrumKitModel::keepAnInputAfterReset()
{
    const bool device = m_services.inputDeviceConnected && m_services.inputDeviceConnected();
    toggleFingerDrummingWithValue(m_player.fingerDrummingEnabled() || !device);
}

void DrumKitModel::keyboardChangedWindows(int keyboardId)
{
    m_player.setWindowsKeyboard(keyboardId);
    notifyListeners();
}

// The stored settings are restored before the sends, which pass no new values of their own. The
// pedal assignment is sent once per direction, and each send notifies, so listeners are called
// three times.
void DrumKitModel::initVolantixPedalSettings()
{
    m_player.restorePedalSettings();
    sendVolantix2PositionPosition(std::nullopt, std::nullopt);
    sendPedalAssignment(std::nullopt, PedalAssignmentDirection::left);
    sendPedalAssignment(std::nullopt, PedalAssignmentDirection::right);
}

// Like the pedals, the haptics are restored first and then sent without a new value.
void DrumKitModel::initVolantixHapticsSettings()
{
    m_player.restoreHaptics();
    sendHaptics(std::nullopt);
}

void DrumKitModel::sendVolantix2PositionPosition(std::optional<PedalHeelPosition> heel,
                                                 std::optional<PedalPlayingStyle> style)
{
    m_player.sendPedalPosition(heel, style);
    notifyListeners();
}

void DrumKitModel::sendPedalAssignment(std::optional<PedalAssignmentItem> item,
                                       PedalAssignmentDirection direction)
{
    m_player.sendPedalAssignment(item, direction);
    notifyListeners();
}

void DrumKitModel::sendHaptics(std::optional<HapticsType> haptics)
{
    m_player.sendHaptics(haptics);
    notifyListeners();
}

} // namespace kadenzo
