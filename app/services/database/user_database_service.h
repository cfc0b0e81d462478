#pragma once

#include "models/database/user.h"
#include "services/state/drum_kit_state.h"
#include "services/state/follow_state.h"
#include "services/state/notes_state.h"
#include "services/state/position_state.h"
#include "services/state/user_state.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>

namespace kadenzo
{

class CredentialStore;
class DatabaseHandler;
class DrumKitDatabaseService;
class LibraryDatabaseService;
class Preferences;
class SyncDatabaseService;

// Where a selected kit goes in the native engine: its sample list, then its
// layout. The app hands the interop sender's operations.
struct NativeKitLoader
{
    std::function<void(const QString& sampleList)> loadInstruments;
    std::function<void(const QString& kitLayout)> setupDrumKit;
};

// The signed-in user's `users` row and the local sign-out reset. Statements
// run on the SQL worker in issue order; everything else on the UI thread.
// The state it refreshes (the state models) may be null where a caller has
// none.
class UserDatabaseService
{
public:
    struct Dependencies
    {
        DatabaseHandler& database;
        Preferences& preferences;
        CredentialStore& credentials;
        LibraryDatabaseService& libraries;
        DrumKitDatabaseService& drumKits;
        SyncDatabaseService& failedRequests;
        NativeKitLoader native;
        // Re-reads the stored tokens into the API client's token headers.
        std::function<QFuture<void>()> refreshTokenHeaders;
    };

    explicit UserDatabaseService(Dependencies dependencies);

    // Stores the server's user answer as the one row (the server's kit id
    // becomes the local kit's id, NULL when unknown), raises the unread flag
    // when the answer says so, starts the model refresh and returns the
    // answer's User (still with the server's kit id). Fails before writing
    // anything when the answer cannot be read. With `keepStoredKit`, a stored
    // row keeps its kit: the answer was asked for before the user's latest
    // kit choice and may still name the kit chosen before it.
    QFuture<User> handleUserResponse(UserState* user, DrumKitState* drumKit, NotesState* notes,
                                     const nlohmann::json& response, bool keepStoredKit = false);
    // Reloads the user model, the kit model and the notes model's kit name.
    QFuture<void> updateUserModel(UserState* user, DrumKitState* drumKit, NotesState* notes);
    // The first `users` row, or none for a guest.
    QFuture<std::optional<User>> getUserFromDatabase();
    // Stores a newly registered account from the registration answer
    // ({"email", "verified"}); returns its "verified".
    QFuture<bool> insertUser(const nlohmann::json& response, const QString& name, const QString& email);
    // Records the kit whose server id is `backendKitId` as the user's kit and
    // loads it into the native engine; an unknown kit changes nothing.
    QFuture<void> updateUserDrumKit(UserState* user, DrumKitState* drumKit, NotesState* notes,
                                    PositionState* position, std::int64_t backendKitId);
    // The local sign-out reset back to a guest.
    QFuture<void> clearUserState(UserState* user, DrumKitState* drumKit, PositionState* position,
                                 FollowState* follow);
    // Counts the sign-out resets: a read of the account asked for before one
    // belongs to the account signed out, and is not stored after it.
    std::uint64_t signOuts() const { return m_signOuts; }
    // Counts the kit choices stored (updateUserDrumKit): an answer about the
    // account asked for before one is stored with keepStoredKit.
    std::uint64_t kitChoices() const { return m_kitChoices; }

    // Sends the selected library's samples to the engine, then the selected
    // kit's layout to `position` and to the engine.
    QFuture<void> loadSelectedKit(PositionState* position);

private:
    Dependencies m_deps;
    std::uint64_t m_signOuts = 0;
    std::uint64_t m_kitChoices = 0;
    // Owns the service's pending chains; declared last, so they go first.
    QObject m_owner;
};

} // namespace kadenzo
