/*
 * Keeps the account's `users` row in step with server answers, kit choices and sign-out, and
 * passes the result on to the state models and the native engine. SQL runs in submitted jobs, and
 * follow-up work is chained on their futures through m_owner, so a write finishes before the
 * models or the engine read what it stored. Server kit ids are translated to local `drum_kits` ids
 * on the way in. Errors travel to the caller in the returned future, except those of the model
 * refresh after a write, which is started without being awaited.
 */
#include "services/database/user_database_service.h"

#include "models/classes/iso_date_time.h"
#include "models/responses/user_response.h"
#include "services/async_helpers.h"
#include "services/database/database_handler.h"
#include "services/database/drum_kit_database_service.h"
#include "services/database/library_database_service.h"
#include "services/database/sql_json.h"
#include "services/database/sync_database_service.h"
#include "services/state/state_ref.h"
#include "services/storage/credential_store.h"
#include "services/storage/preferences.h"

#include <memory>
#include <stdexcept>
#include <vector>

namespace kadenzo
{

namespace
{

// A users row map for an INSERT or UPDATE: column names and values.
void bindRow(const nlohmann::ordered_json& row, std::vector<std::string>& columns,
             std::vector<SqlValue>& values)
{
    // The two vectors are filled in step, so columns[i] belongs to values[i] and to the i-th
    // placeholder. Whatever is neither null nor an integer is read as a string, so a boolean or a
    // fraction in the row makes get<std::string>() throw.
    for (const auto& [key, value] : row.items())
    {
        columns.push_back(key);
        if (value.is_null())
        {
            values.emplace_back(std::monostate{});
        }
        else if (value.is_number_integer())
        {
            values.emplace_back(value.get<std::int64_t>());
        }
        else
        {
            values.emplace_back(value.get<std::string>());
        }
    }
}

// Column names go straight into the SQL text and only the values are bound, so the keys of `row`
// must be real column names.
void insertRow(SqlConnection& db, const nlohmann::ordered_json& row)
{
    std::vector<std::string> columns;
    std::vector<SqlValue> values;
    bindRow(row, columns, values);
    std::string names;
    std::string marks;
    for (const std::string& column : columns)
    {
        // The separator goes in front of each column but the first: name and email give "name,
        // email" and "?, ?".
        names += (names.empty() ? "" : ", ") + column;
        marks += marks.empty() ? "?" : ", ?";
    }
    db.execute("INSERT INTO users (" + names + ") VALUES (" + marks + ")", values);
}

} // namespace

UserDatabaseService::UserDatabaseService(Dependencies dependencies) : m_deps(std::move(dependencies)) {}

QFuture<User> UserDatabaseService::handleUserResponse(UserState* user, DrumKitState* drumKit,
                                                      NotesState* notes, const nlohmann::json& response,
                                                      bool keepStoredKit)
{
    UserResponse answer;
    User stored;
    try
    {
        answer = UserResponse::fromJson(response);
        stored = KadenzoTransformer::transformUser(answer);
    }
    catch (...)
    {
        // A reading error leaves as a failed future, ahead of the unread flag and the SQL job, so
        // callers handle it the same way as a failed write.
        return failedFuture<User>(std::current_exception());
    }
    // An absent flag counts as false, and false does not lower a flag raised earlier.
    if (answer.hasUnreadMessages.value_or(false) && user != nullptr)
    {
        user->setHasUnreadNotifications(true);
    }

    nlohmann::ordered_json row = stored.toJson();
    // Without the id, the INSERT names none and the UPDATE leaves the stored one alone.
    row.erase("id");
    const std::optional<std::int64_t> serverKitId = stored.selectedDrumKitId;
    Completer<User> completer;
    QFuture<void> written = m_deps.database.database().submit<void>(
        [row, serverKitId, keepStoredKit](SqlConnection& db) mutable
        {
            db.transaction(
                [&]
                {
                    // The row still carries the server's kit id here. It is set to null first and
                    // replaced only if a local kit has that backend_id: server id 42 held by local
                    // kit 7 stores 7, while an absent or unknown kit stays null.
                    row["selected_drum_kit_id"] = nullptr;
                    if (serverKitId)
                    {
                        const auto kits =
                            db.query("SELECT id FROM drum_kits WHERE backend_id = ? LIMIT 1", {*serverKitId});
                        if (!kits.empty())
                        {
                            row["selected_drum_kit_id"] = std::get<std::int64_t>(kits.front().front().second);
                        }
                    }
                    // With no stored row there is no earlier kit to keep, so the insert uses the
                    // translated kit even when keepStoredKit is set. The return below leaves only
                    // the transaction body.
                    if (db.query("SELECT id FROM users LIMIT 1").empty())
                    {
                        insertRow(db, row);
                        return;
                    }
                    if (keepStoredKit)
                    {
                        // Taking the column out of the row keeps it out of the SET list, so the
                        // UPDATE does not touch the stored kit.
                        row.erase("selected_drum_kit_id");
                    }
                    std::vector<std::string> columns;
                    std::vector<SqlValue> values;
                    bindRow(row, columns, values);
                    std::string assignments;
                    for (const std::string& column : columns)
                    {
                        assignments += (assignments.empty() ? "" : ", ") + column + " = ?";
                    }
                    // There is no WHERE clause, so this relies on `users` holding a single row.
                    db.execute("UPDATE users SET " + assignments, values);
                });
        });
    StateRef<UserState> userModel(user);
    StateRef<DrumKitState> kitModel(drumKit);
    StateRef<NotesState> notesModel(notes);
    whenFinished(
        &m_owner, written,
        [this, completer, stored, userModel, kitModel, notesModel]()
        {
            // Started only after the write, so it reads the new row. Its future is dropped: the
            // caller's future does not wait for the models, and a refresh error is not reported
            // through it.
            updateUserModel(userModel, kitModel, notesModel);
            completer.complete(stored);
        },
        [completer](std::exception_ptr error) { completer.fail(error); });
    return completer.future();
}

// Chains two reads, the user row and then the kit model's own fetch, and completes after the
// second. Without a kit model it completes after the first and leaves the notes model alone, since
// the kit name comes from the kit model.
QFuture<void> UserDatabaseService::updateUserModel(UserState* user, DrumKitState* drumKit, NotesState* notes)
{
    StateRef<UserState> userModel(user);
    StateRef<DrumKitState> kitModel(drumKit);
    StateRef<NotesState> notesModel(notes);
    Completer<void> completer;
    whenFinished(
        &m_owner, getUserFromDatabase(),
        [completer, userModel, kitModel, notesModel](std::optional<User> row)
        {
            // No row leaves the user model as it was; emptying it is left to clearUserState.
            if (row && userModel)
            {
                userModel->setUser(std::move(row));
            }
            if (!kitModel)
            {
                completer.complete();
                return;
            }
            whenFinished(
                kitModel.object(), kitModel->fetchDataFromDatabase(),
                [completer, kitModel, notesModel]()
                {
                    // The name is copied only once the fetch is done, because before that the kit
                    // model may still hold the previous kit. Both models are tested again at this
                    // point.
                    if (notesModel && kitModel)
                    {
                        notesModel->setDrumKitName(kitModel->selectedDrumKitName());
                    }
                    completer.complete();
                },
                [completer](std::exception_ptr error) { completer.fail(error); });
        },
        [completer](std::exception_ptr error) { completer.fail(error); });
    return completer.future();
}

QFuture<std::optional<User>> UserDatabaseService::getUserFromDatabase()
{
    return m_deps.database.database().submit<std::optional<User>>(
        [](SqlConnection& db) -> std::optional<User>
        {
            // ORDER BY id makes LIMIT 1 pick the lowest id instead of an arbitrary row. A column
            // missing from this list does not reach User::fromJson.
            const auto rows = db.query("SELECT id, username, name, email, verified, time_created, "
                                       "date_of_birth, profile_thumbnail_url, "
                                       "profile_picture_url, selected_drum_kit_id, has_private_profile, "
                                       "country_code, region_code, city, "
                                       "new_follower_notification, follow_request_notification, "
                                       "accepted_follow_request_notification "
                                       "FROM users ORDER BY id LIMIT 1");
            if (rows.empty())
            {
                return std::nullopt;
            }
            return User::fromJson(sqlRowToJson(rows.front()));
        });
}

QFuture<bool> UserDatabaseService::insertUser(const nlohmann::json& response, const QString& name,
                                              const QString& email)
{
    // Both lookups fall back to end() when the answer is not an object, so the one check below
    // catches a wrong shape, a missing key and a wrong type together.
    const auto verifiedKey = response.is_object() ? response.find("verified") : response.end();
    const auto emailKey = response.is_object() ? response.find("email") : response.end();
    if (verifiedKey == response.end() || !verifiedKey->is_boolean() || emailKey == response.end() ||
        !emailKey->is_string())
    {
        return failedFuture<bool>(
            std::make_exception_ptr(std::invalid_argument("unreadable registration answer")));
    }
    const bool verified = verifiedKey->get<bool>();
    User user;
    // Name and email come from the arguments; the answer's own email is checked but not stored.
    // The creation time is this machine's clock at the call.
    user.name = name;
    user.email = email;
    user.verified = verified ? 1 : 0;
    user.timeCreated = QDateTime::currentDateTime();
    nlohmann::ordered_json row = user.toJson();
    row.erase("id");
    return m_deps.database.database().submit<bool>(
        [row, verified](SqlConnection& db)
        {
            insertRow(db, row);
            return verified;
        });
}

QFuture<void> UserDatabaseService::updateUserDrumKit(UserState* user, DrumKitState* drumKit,
                                                     NotesState* notes, PositionState* position,
                                                     std::int64_t backendKitId)
{
    // Counted on the call, before the SQL job is queued, so an account answer requested earlier
    // can be recognised at once: a caller that noted 3 and now reads 4 passes keepStoredKit.
    ++m_kitChoices;
    StateRef<UserState> userModel(user);
    StateRef<DrumKitState> kitModel(drumKit);
    StateRef<NotesState> notesModel(notes);
    StateRef<PositionState> positionModel(position);
    QFuture<bool> recorded = m_deps.database.database().submit<bool>(
        [backendKitId](SqlConnection& db)
        {
            const auto kits =
                db.query("SELECT id FROM drum_kits WHERE backend_id = ? LIMIT 1", {backendKitId});
            if (kits.empty())
            {
                return false;
            }
            // The local id is passed on as the query returned it, and the single row is updated
            // without a WHERE clause.
            db.execute("UPDATE users SET selected_drum_kit_id = ?", {kits.front().front().second});
            return true;
        });
    Completer<void> completer;
    whenFinished(
        &m_owner, recorded,
        [this, completer, userModel, kitModel, notesModel, positionModel](bool found)
        {
            // An unknown kit ends as success, with no model refresh and no engine load.
            if (!found)
            {
                completer.complete();
                return;
            }
            // The refresh and the engine load are both started here, but only the load decides
            // when and how the returned future ends.
            updateUserModel(userModel, kitModel, notesModel);
            forward(loadSelectedKit(positionModel), completer);
        },
        [completer](std::exception_ptr error) { completer.fail(error); });
    return completer.future();
}

// Asks for the layout only after the samples have been handed to the engine, so a kit is not set
// up before its instruments. If the samples cannot be fetched, the future fails and neither
// `position` nor the engine gets a layout.
QFuture<void> UserDatabaseService::loadSelectedKit(PositionState* position)
{
    StateRef<PositionState> positionModel(position);
    Completer<void> completer;
    whenFinished(
        &m_owner, m_deps.libraries.getSelectedLibrarySounds(),
        [this, completer, positionModel](QString sounds)
        {
            // An unset native function is skipped, since calling an empty std::function throws
            // std::bad_function_call.
            if (m_deps.native.loadInstruments)
            {
                m_deps.native.loadInstruments(sounds);
            }
            whenFinished(
                &m_owner, m_deps.drumKits.getSelectedDrumKit(),
                [this, completer, positionModel](QString layout)
                {
                    if (positionModel)
                    {
                        positionModel->setupDrumKit(layout);
                    }
                    if (m_deps.native.setupDrumKit)
                    {
                        m_deps.native.setupDrumKit(layout);
                    }
                    completer.complete();
                },
                [completer](std::exception_ptr error) { completer.fail(error); });
        },
        [completer](std::exception_ptr error) { completer.fail(error); });
    return completer.future();
}

// Builds the reset as a list of steps, each returning a future, for runInOrder. The order matters:
// stored data is reset before the models reload from it, the token goes before the headers are
// read again, and the engine is loaded last, from the seeded kits.
QFuture<void> UserDatabaseService::clearUserState(UserState* user, DrumKitState* drumKit,
                                                  PositionState* position, FollowState* follow)
{
    // Raised before the first step, so an account read still under way can already be recognised
    // as belonging to the old account.
    ++m_signOuts;
    StateRef<UserState> userModel(user);
    StateRef<DrumKitState> kitModel(drumKit);
    StateRef<PositionState> positionModel(position);
    StateRef<FollowState> followModel(follow);
    std::vector<AsyncStep> steps;
    // The user, kit and course tables emptied and the kits seeded, in one transaction.
    steps.push_back([this] { return m_deps.database.deleteTablesAndSeed(); });
    // Queued requests belong to the account that made them.
    steps.push_back([this] { return m_deps.failedRequests.clearAll(); });
    steps.push_back(
        [this]
        {
            m_deps.preferences.clear();
            Completer<void> removed;
            // The outcome arrives through a callback, so it is turned into a future here; false
            // becomes a failure of this step.
            m_deps.credentials.remove(CredentialStore::kTokenEntry,
                                      [removed](bool ok)
                                      {
                                          if (ok)
                                          {
                                              removed.complete();
                                          }
                                          else
                                          {
                                              removed.fail(std::make_exception_ptr(std::runtime_error(
                                                  "the stored sign-in could not be removed")));
                                          }
                                      });
            return removed.future();
        });
    steps.push_back(
        [this, userModel, kitModel]
        {
            // Has to follow preferences.clear() in the step before, which would wipe it.
            m_deps.preferences.setBool(QStringLiteral("tried_onboarding"), true);
            // The guide will not ask for an input again, and the finger-
            // drumming switch went with the preferences.
            if (kitModel)
            {
                kitModel->keepAnInputAfterReset();
            }
            if (userModel)
            {
                userModel->clear();
            }
            return QtFuture::makeReadyFuture();
        });
    // Reads the tables seeded by the first step. Without a kit model, a ready future lets the
    // chain go on.
    steps.push_back([kitModel]
                    { return kitModel ? kitModel->fetchDataFromDatabase() : QtFuture::makeReadyFuture(); });
    steps.push_back(
        [this]
        { return m_deps.refreshTokenHeaders ? m_deps.refreshTokenHeaders() : QtFuture::makeReadyFuture(); });
    steps.push_back(
        [followModel]
        {
            if (followModel)
            {
                followModel->clear();
            }
            return QtFuture::makeReadyFuture();
        });
    steps.push_back([this, positionModel] { return loadSelectedKit(positionModel); });
    return runInOrder(&m_owner, std::move(steps));
}

} // namespace kadenzo
