#pragma once

#include "models/classes/drum_kit_item.h"
#include "models/classes/finger_drumming_layout.h"
#include "models/database/drum_kit.h"
#include "models/database/user.h"
#include "models/enums/colored_drum_kit_item_type.h"
#include "models/enums/drum_kit_selection.h"
#include "models/enums/drum_kit_setting_type.h"
#include "models/enums/haptics_type.h"
#include "models/enums/pedal_assignment_item.h"
#include "models/enums/pedal_heel_position.h"
#include "models/enums/pedal_playing_style.h"
#include "models/requests/drum_kit_update_request.h"
#include "models/state/drum_kit_player_settings.h"
#include "models/state/state_model.h"
#include "services/async_helpers.h"
#include "services/clock/timer_set.h"
#include "services/state/drum_kit_state.h"

#include <QFuture>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kadenzo
{

class AnalyticsController;
class DrumKitDatabaseService;
class KadenzoInteropSender;
class LibraryDatabaseService;
class NotesModel;
class PositionModel;
class Preferences;
class UserModel;

// The drum kit the user plays: the stored kits and the selected kit's
// pieces, how far the native library has got with loading it, the per-kit
// playing switches, finger drumming with its keyboard layout, and the
// settings of the second-generation sensors kept for the user (those of the
// player's: DrumKitPlayerSettings).
//
// Each change becomes native operations, database writes and, for a
// verified user, REST calls (through the seams of `Services`). A model built
// without services (the default constructor) holds the initial values and
// does nothing; the bridge's tests derive from it.
//
// Lives for the process on the UI thread; every call comes from it.
class DrumKitModel : public StateModel, public DrumKitState
{
public:
    // What the model works with. Every entry may be unset; the step that
    // needs it is then skipped.
    struct Services
    {
        Preferences* preferences = nullptr;
        DrumKitDatabaseService* drumKits = nullptr;
        LibraryDatabaseService* libraries = nullptr;
        Clock* clock = nullptr;
        // The bridge's sender; obtained on first use (this starts the bridge).
        std::function<KadenzoInteropSender*()> sender;
        // The stored user row, none for a guest.
        std::function<QFuture<std::optional<User>>()> readUser;
        // A verified user's kit choice: stores it as the user's kit and
        // loads it into the native library.
        std::function<QFuture<void>(UserModel*, NotesModel*, PositionModel*, std::int64_t backendKitId)>
            updateUserDrumKitLocally;
        // A verified user's kit choice sent to the server.
        std::function<QFuture<void>(UserModel*, NotesModel*, std::int64_t backendKitId)>
            updateUserDrumKitRemotely;
        // PUT of a kit's switches for a verified user.
        std::function<QFuture<void>(std::int64_t backendKitId, bool applyToAll, const DrumKitUpdateRequest&)>
            updateDrumKit;
        // Whether the signed-in user is verified (false: a guest).
        std::function<bool()> verifiedUser;
        // Whether a sensor or an electronic kit is connected (unset: none).
        std::function<bool()> inputDeviceConnected;
        // The UI language ("en", "ja", ...) for kit names.
        std::function<QString()> languageCode;
        // Where kit and keyboard choices are reported as usage events.
        AnalyticsController* analytics = nullptr;
    };

    DrumKitModel();
    explicit DrumKitModel(Services services);
    ~DrumKitModel() override;

    // The model of the app: built at once, its kits and pads read from the
    // database; `ready` finishes when they are there (and fails with the
    // database). Finger drumming is set up without waiting.
    static std::unique_ptr<DrumKitModel> create(Services services, QFuture<void>* ready);

    // Fields.
    const std::vector<DrumKit>& drumKits() const { return m_drumKits; }
    virtual const std::vector<DrumKitItem>& drumKitItems() const { return m_drumKitItems; }
    std::int64_t selectedDrumKitId() const { return m_selectedDrumKitId; }
    std::optional<int> selectedIndex() const { return m_selectedIndex; }
    DrumKitSelection selection() const { return m_selection; }
    // The start closes its database: operations under way end unfinished
    // instead of reaching the closed services; later ones do nothing.
    void dropDatabaseServices();
    double progress() const { return m_progress; }
    QString keyboardLayout() const { return m_player.keyboardLayout(); }
    std::optional<int> keyboardId() const { return m_player.keyboardId(); }
    std::optional<PedalHeelPosition> pedalHeelPosition() const { return m_player.pedalHeelPosition(); }
    std::optional<PedalPlayingStyle> pedalPlayingStyle() const { return m_player.pedalPlayingStyle(); }
    virtual std::optional<PedalAssignmentItem> pedalAssignmentItemLeft() const
    {
        return m_player.pedalLeft();
    }
    virtual std::optional<PedalAssignmentItem> pedalAssignmentItemRight() const
    {
        return m_player.pedalRight();
    }
    std::optional<HapticsType> hapticsType() const { return m_player.hapticsType(); }

    // Derived values.
    const DrumKit* selectedDrumKit() const;
    bool leftHanded() const;
    QStringList keyboardKeys() const { return m_player.keyboardKeys(); }
    // The position of the selected kit in `drumKits`; -1 when none.
    int selectedKitPosition() const;
    // The selected kit's name; none while no kit is selected.
    std::optional<QString> selectedDrumKitName() const override;
    // The selected kit's name in the UI language; empty when none.
    QString selectedDrumKitTranslatedName() const;

    virtual bool fingerDrummingEnabled() const { return m_player.fingerDrummingEnabled(); }
    // The 16 finger-drumming keys as one text (`keyboardLayout`).
    virtual QString fingerDrummingKeys() const { return m_player.keyboardLayout(); }
    // The grid of the kit at `index` (the selected kit when none), mirrored
    // per row when the selected kit is left-handed.
    virtual QVector<FingerDrummingPad> getFingerDrummingPads(std::optional<int> index = std::nullopt) const;
    // The pad kind that `key` (one character of the finger-drumming keys)
    // plays on the selected kit's grid, whether finger drumming is on or
    // not; none for any other text and for a place without a pad.
    FingerDrummingPad padForKey(const QString& key) const;
    // The piece's pad number in the native layout's numbering.
    int getPadId(const DrumKitItem& item) const;

    // Operations.
    QFuture<void> fetchDataFromDatabase() override;
    // Selects the kit at `index` of the kit list (after 300 ms when
    // animated), stores the choice and sends the kit to the library; fails
    // when storing it fails.
    virtual QFuture<void> loadSelectedDrumKit(int index, UserModel* user, NotesModel* notes,
                                              PositionModel* position, bool animated);
    virtual void drumKitLoaded(double progress);
    // Only stores the kit position a tap asked for while a kit is loading:
    // an animated switch still in its wait loads it instead of its own.
    void setSelectedIndex(std::optional<int> index) { m_selectedIndex = index; }
    QFuture<void> applyDrumKitSetting(const std::map<DrumKitSettingType, bool>& settings, bool applyToAll);
    void toggleFingerDrumming() { toggleFingerDrummingWithValue(!m_player.fingerDrummingEnabled()); }
    void toggleFingerDrummingWithValue(bool enabled);
    // After the sign-out reset: finger drumming on, as the first-run guide
    // leaves it for a user without a device, unless it was off while a
    // sensor or an electronic kit is connected (that device is the input);
    // the switch is stored again and the host told.
    void keepAnInputAfterReset() override;
    virtual void keyboardChangedWindows(int keyboardId);

    virtual void initVolantixPedalSettings();
    virtual void initVolantixHapticsSettings();
    void sendVolantix2PositionPosition(std::optional<PedalHeelPosition> heel,
                                       std::optional<PedalPlayingStyle> style);
    virtual void sendPedalAssignment(std::optional<PedalAssignmentItem> item,
                                     PedalAssignmentDirection direction);
    void sendHaptics(std::optional<HapticsType> haptics);

private:
    struct Snapshot
    {
        std::optional<User> user;
        std::vector<DrumKit> kits;
        std::vector<DrumKitItem> items;
    };

    void initFingerDrumming();
    QFuture<Snapshot> readSnapshot();
    void takeSnapshot(Snapshot snapshot);
    void continueLoad(std::optional<int> kitPosition, UserModel* user, NotesModel* notes,
                      PositionModel* position, const Completer<void>& done);
    // Ends the loading one turn later (once the frame showing the progress
    // is out), unless a newer switch has started meanwhile.
    void endLoadingSoon(double progress);
    QFuture<void> loadIntoLibrary();
    KadenzoInteropSender* sender() const;

    Services m_services;
    std::vector<DrumKit> m_drumKits;
    std::vector<DrumKitItem> m_drumKitItems;
    std::int64_t m_selectedDrumKitId = 1;
    std::optional<int> m_selectedIndex;
    // The kits' database service, or none once dropped (then `failed` is
    // called with UnfinishedOperation).
    DrumKitDatabaseService* liveDrumKits(const std::function<void(std::exception_ptr)>& failed) const;
    DrumKitSelection m_selection = DrumKitSelection::loaded;
    double m_progress = 0.0;
    // The switch under way: how many sample lists the sender had sent when
    // it began storing the choice (none before that, and once it is
    // loading), and whether the library has already reported its list
    // loaded: the list goes out before the layout is read, and a kit whose
    // samples are all at hand can be in before the switch starts loading.
    std::optional<int> m_listsSentBeforeSwitch;
    bool m_switchListLoaded = false;
    // Finger drumming, the pedals and the haptics.
    DrumKitPlayerSettings m_player;
    TimerSet m_timers;
};

} // namespace kadenzo
