// The notes hub: every played note becomes the current note, notifies, and
// reports a drum hit; device notes also go to activity tracking.
#include "collector.h"
#include "models/state/user_model.h"

#include "models/provider/model_registry.h"
#include "models/state/notes_model.h"
#include "services/analytics/analytics_controller.h"
#include "services/analytics/measurement_client.h"

#include <gtest/gtest.h>

#include <functional>

namespace kadenzo::test
{
namespace
{

// Keeps a copy of every note handed to tracking.
class RecordingTracker : public ActivityTrackingHandler
{
public:
    // The notes model owns the tracker, so the copies go to a list of the test's, which must
    // outlive the model.
    explicit RecordingTracker(QList<Note>& notes) : m_notes(notes) {}
    void notePlayed(const Note& note) override { m_notes.append(note); }

private:
    QList<Note>& m_notes;
};

class NotesModelTest : public testing::Test
{
protected:
    // Stores what currentNote() gives at the moment of the signal, so a cleared note shows up as a
    // null entry.
    NotesModelTest()
    {
        QObject::connect(&notes, &StateModel::changed, [this] { notified.append(notes.currentNote()); });
    }

    // The order of these members matters: the tracker refers to the list, the controller uses the
    // registry and the collector, and the model uses the tracker and the controller. Each is built
    // after what it needs and destroyed before it.
    QList<Note> tracked;
    ModelRegistry registry;
    Collector collector;
    AnalyticsController controller{UserModel::staffCheck(registry), collector.settings()};
    NotesModel notes{std::make_unique<RecordingTracker>(tracked), &controller};
    // The current note at each notification.
    QList<std::shared_ptr<Note>> notified;
};

// A way to play one note and the texts its hit must carry. The velocity is text because its exact
// form, such as 1.0 and not 1, is part of the check.
struct DrumHitCase
{
    const char* label;
    std::function<void(NotesModel&)> play;
    QString name;
    QString location;
    QString velocity;
};

// Adds only the parameter interface, because NotesModelTest already derives from testing::Test and
// TestWithParam would bring in a second copy of that base.
class DrumHitTest : public NotesModelTest, public testing::WithParamInterface<DrumHitCase>
{
};

TEST_P(DrumHitTest, ReportsTheNotesPieceLocationAndVelocity)
{
    GetParam().play(notes);
    ASSERT_TRUE(collector.waitForHits(1));

    const Hit hit = collector.hits().front();
    // Comparing lists checks the order of the keys as well as their presence.
    EXPECT_EQ(ownKeysOf(hit), (QStringList{"el", "name", "preset", "location", "velocity"}));
    EXPECT_EQ(valueOf(hit, "el"), "drum_hit");
    EXPECT_EQ(valueOf(hit, "name"), GetParam().name);
    // No kit has been chosen in these cases, and the hit then falls back to this name.
    EXPECT_EQ(valueOf(hit, "preset"), "Standard");
    EXPECT_EQ(valueOf(hit, "location"), GetParam().location);
    EXPECT_EQ(valueOf(hit, "velocity"), GetParam().velocity);
}

// Velocity is divided by 126 and not capped: 63 gives 0.5, 126 gives 1.0 and 127 gives a little
// over 1. Notes 37 and 48 have no piece name but are still reported. The kick and the pedal hi-hat
// count as foot, other device notes as stick, and a tap on a pad is manual even for the kick.
INSTANTIATE_TEST_SUITE_P(
    Notes, DrumHitTest,
    testing::Values(
        DrumHitCase{"note48", [](NotesModel& n) { n.handleNoteOn("Kit", 9, 48, 63.0, 1.0); }, "unknown",
                    "stick", "0.5"},
        DrumHitCase{"note37", [](NotesModel& n) { n.handleNoteOn("Kit", 9, 37, 63.0, 1.0); }, "unknown",
                    "stick", "0.5"},
        DrumHitCase{"semiOpenHihat", [](NotesModel& n) { n.handleNoteOn("VX2", 0, 146, 126.0, 1.0); },
                    "semi_open_hihat", "stick", "1.0"},
        DrumHitCase{"pedalHihat", [](NotesModel& n) { n.handleNoteOn("VX2", 0, 44, 127.0, 1.0); },
                    "pedal_hihat", "foot", "1.007936507936508"},
        DrumHitCase{"kick", [](NotesModel& n) { n.handleNoteOn("VX2", 0, 36, 63.0, 1.0); }, "kick", "foot",
                    "0.5"},
        DrumHitCase{"crash", [](NotesModel& n) { n.handleNoteOn("VX2", 0, 57, 63.0, 1.0); }, "crash", "stick",
                    "0.5"},
        DrumHitCase{"noVelocity", [](NotesModel& n) { n.handleNoteOn("Kit", 9, 38, std::nullopt, 1.0); },
                    "snare", "stick", "0.0"},
        DrumHitCase{"padTap", [](NotesModel& n) { n.playNoteManually(0, 38); }, "snare", "manual", "0.0"},
        DrumHitCase{"kickPadTap", [](NotesModel& n) { n.playNoteManually(0, 36); }, "kick", "manual", "0.0"}),
    [](const testing::TestParamInfo<DrumHitCase>& info) { return std::string(info.param.label); });

TEST_F(NotesModelTest, TheSelectedKitIsThePreset)
{
    notes.setDrumKitName(QStringLiteral("Rock & Roll"));
    notes.handleNoteOn("Kit", 9, 38, 100.0, 1.0);
    ASSERT_TRUE(collector.waitForHits(1));
    EXPECT_EQ(valueOf(collector.hits().front(), "preset"), "Rock & Roll");
}

TEST_F(NotesModelTest, TwoIdenticalNotesAreTwoNotesEverywhere)
{
    notes.handleNoteOn("Kit", 9, 38, 100.0, 2.5);
    notes.handleNoteOn("Kit", 9, 38, 100.0, 2.5);

    ASSERT_EQ(notified.size(), 2);
    // Shared pointers compare by identity, so this shows two separate note objects although all
    // their values are equal.
    EXPECT_NE(notified[0], notified[1]);
    EXPECT_EQ(notified[1], notes.currentNote());
    EXPECT_EQ(notes.currentNote()->deviceName, "Kit");
    EXPECT_EQ(notes.currentNote()->midiNote, 38);
    EXPECT_EQ(notes.currentNote()->velocity, 100.0);
    EXPECT_EQ(notes.currentNote()->time, 2.5);
    EXPECT_EQ(tracked.size(), 2);
    ASSERT_TRUE(collector.waitForHits(2));
    EXPECT_EQ(collector.hits().size(), 2);
}

TEST_F(NotesModelTest, ANoteWithoutVelocityKeepsNoneForTracking)
{
    notes.handleNoteOn("Kit", 9, 42, std::nullopt, 1.0);

    ASSERT_TRUE(notes.currentNote());
    // The 0.0 of the report is made for the hit alone; the current note and the tracked copy keep
    // the missing velocity.
    EXPECT_FALSE(notes.currentNote()->velocity.has_value());
    ASSERT_EQ(tracked.size(), 1);
    EXPECT_FALSE(tracked[0].velocity.has_value());
    EXPECT_EQ(tracked[0].midiNote, 42);
}

TEST_F(NotesModelTest, AManualNoteIsCurrentButNotTracked)
{
    // The first argument ends up as the time, 7 as 7.0, and the second as the note number.
    notes.playNoteManually(7, 46);

    ASSERT_EQ(notified.size(), 1);
    ASSERT_TRUE(notes.currentNote());
    EXPECT_EQ(notes.currentNote()->deviceName, "manual");
    EXPECT_EQ(notes.currentNote()->midiNote, 46);
    EXPECT_FALSE(notes.currentNote()->velocity.has_value());
    EXPECT_EQ(notes.currentNote()->time, 7.0);
    EXPECT_TRUE(tracked.isEmpty());
}

TEST_F(NotesModelTest, ADeviceListChangeForgetsAManualNoteAndNotifies)
{
    notes.playNoteManually(0, 38);
    // A manual note has the device name "manual", which is not in the list of connected devices,
    // so any such update drops it.
    notes.updateDevices({"Kit"});

    EXPECT_EQ(notes.currentNote(), nullptr);
    ASSERT_EQ(notified.size(), 2);
    EXPECT_EQ(notified[1], nullptr);
}

TEST_F(NotesModelTest, AStillConnectedDeviceKeepsItsNoteAndStillNotifies)
{
    notes.handleNoteOn("Kit", 9, 38, 100.0, 1.0);
    const auto note = notes.currentNote();
    // The note stays because its device is in the new list, wherever it stands there. The second
    // notification comes from the list change itself.
    notes.updateDevices({"VX2", "Kit"});

    EXPECT_EQ(notes.currentNote(), note);
    EXPECT_EQ(notified.size(), 2);

    notes.updateDevices({"VX2"});
    EXPECT_EQ(notes.currentNote(), nullptr);
    EXPECT_EQ(notified.size(), 3);
}

TEST_F(NotesModelTest, ListenersRunBeforeTheHitIsQueuedAndTracked)
{
    // The listener below uses the client without a check, so the test has to stop here if there is
    // none.
    ASSERT_TRUE(controller.client());
    // Starting at -1 tells a listener that never ran from one that saw an empty queue.
    qsizetype queuedAtNotification = -1;
    qsizetype trackedAtNotification = -1;
    QObject::connect(&notes, &StateModel::changed,
                     [&]
                     {
                         queuedAtNotification = controller.client()->queuedHits();
                         trackedAtNotification = tracked.size();
                     });
    notes.handleNoteOn("Kit", 9, 38, 100.0, 1.0);

    EXPECT_EQ(queuedAtNotification, 0);
    EXPECT_EQ(trackedAtNotification, 0);
    EXPECT_EQ(controller.client()->queuedHits(), 1);
    EXPECT_EQ(tracked.size(), 1);
}

TEST_F(NotesModelTest, OwnsOneTrackingHandlerFromCreation)
{
    // Given no tracking handler, the model makes one of its own, so a null argument does not leave
    // it without.
    NotesModel plain(nullptr, &controller);
    EXPECT_NE(plain.trackingHandler(), nullptr);
    EXPECT_EQ(plain.currentNote(), nullptr);
    EXPECT_FALSE(plain.drumKitName().has_value());
    EXPECT_TRUE(plain.pressedKeys().isEmpty());
}

} // namespace
} // namespace kadenzo::test
