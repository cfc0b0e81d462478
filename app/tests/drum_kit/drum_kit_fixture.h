#pragma once

#include "bridge_fixture.h"

#include "models/state/drum_kit_model.h"
#include "models/state/hover_model.h"
#include "models/state/notes_model.h"
#include "models/state/sensors_model.h"
#include "services/analytics/analytics_controller.h"
#include "services/database/database_handler.h"
#include "services/database/drum_kit_database_service.h"
#include "services/database/library_database_service.h"
#include "services/storage/memory_credential_store.h"

#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace kadenzo::test
{

// One usage event as the controller saw it.
struct SeenEvent
{
    QString name;
    AnalyticsParameters parameters;
};

// The notes hub of the app, writing each manual note into the log too.
class LoggingNotesModel : public NotesModel
{
public:
    explicit LoggingNotesModel(QStringList& log) : m_log(log) {}
    void playNoteManually(int time, int note) override
    {
        m_log.append(QStringLiteral("NotesModel.playNoteManually(%1, %2)").arg(time).arg(note));
        NotesModel::playNoteManually(time, note);
    }

private:
    QStringList& m_log;
};

// The device list with an electronic kit switch of the test's.
class TestSensorsModel : public SensorsModel
{
public:
    bool electronic = false;
    bool electronicDrumKitConnected() const override
    {
        return electronic || SensorsModel::electronicDrumKitConnected();
    }
};

// A signed-in user row, verified or not, with the given kit.
User userWith(bool verified, std::optional<std::int64_t> kit);

// The drum kit model of the app on a seeded temporary database, its sender
// bound to the fake library (ready), its host calls going to the host end.
// The bridge looks the real model up; the notes model records into `log`.
class DrumKitFixture : public BridgeFixture
{
protected:
    DrumKitFixture();
    ~DrumKitFixture() override;

    // Builds the model as the app's start does and waits until it has its data.
    DrumKitModel& createModel();
    virtual DrumKitModel::Services services();
    DrumKitModel& model() { return *m_model; }

    // Loads the kit at `position` as a guest and waits until the model has
    // re-read it.
    void selectKit(int position);
    // Runs the event loop until the database and the chained steps are done.
    void finish(QFuture<void> future);
    // Runs the event loop until the SQL worker has run every job submitted
    // so far (it runs them in order: a job submitted now ends after them) and
    // their continuations have run; then once more for the jobs those chained.
    void drainDatabase();
    // The texts of the calls of `name` on the fake from `first` on.
    std::vector<std::string> textsOf(const std::string& name, std::size_t first = 0) const;
    std::vector<SeenEvent> eventsNamed(const QString& name) const;

    QTemporaryDir databaseFolder;
    MemoryCredentialStore credentials;
    DatabaseHandler database{databaseFolder.path(), preferences, credentials};
    DrumKitDatabaseService drumKits{database, preferences};
    LibraryDatabaseService libraries{database, preferences};
    ModelRegistry kitRegistry;
    std::optional<User> userRow;
    UserModel userModel;
    std::vector<SeenEvent> events;
    // Where the model reports its usage events.
    AnalyticsController analytics{{}, MeasurementSettings()};
    // The PUTs of kit switches: backend id, applyToAll, body.
    QStringList kitUpdates;

private:
    DrumKitModel* m_model = nullptr;
};

} // namespace kadenzo::test
