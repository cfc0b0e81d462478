// The kit personalisation walk and the stored pad zones.
#include "device_fixture.h"

#include "models/state/assignment_model.h"

namespace kadenzo::test
{
namespace
{

// Every piece gets the same type, so the pieces differ only in name, note and id.
DrumKitItem item(const char* name, int note, std::int64_t id)
{
    DrumKitItem i;
    i.name = QString::fromUtf8(name);
    i.type = QStringLiteral("HandRow1");
    i.id = id;
    i.midiNote = note;
    return i;
}

class AssignmentModelTest : public DeviceFixture
{
protected:
    AssignmentModelTest()
    {
        // The pieces are not listed in the order of the walk, so a walk that merely followed this
        // list would fail the test below. The last one has note 0 and serves as a stand item.
        drumKit->items = {
            item("Kick", 36, 1),   item("Low Floor Tom", 41, 2), item("Low Tom", 45, 3),
            item("Hi Tom", 48, 4), item("Crash 1", 49, 5),       item("Ride", 51, 6),
            item("HiHat", 42, 7),  item("Snare", 38, 8),         item("Snare Stand Placeholder", 0, 9)};
    }
    AssignmentModel model{services()};
};

TEST_F(AssignmentModelTest, TheWalkVisitsThePiecesInStepOrder)
{
    await(model.setupDrumKits(drumKit));
    ASSERT_EQ(model.assignmentDrumKits().size(), 9);
    EXPECT_EQ(model.assignmentDrumKits().at(7)->standItem->id, 9);
    takeCalls();
    // Each move stops the current piece and then starts the next. Eight moves therefore give eight
    // stops but only seven starts, from the snare's 38 to the low floor tom's 41; the last move
    // finds no further piece and leaves no current kit. The kick's 36 is not among the starts.
    for (int move = 0; move < 8; ++move)
    {
        model.nextAssignment();
    }
    EXPECT_EQ(takeCalls({"sendAssignmentStarted", "sendAssignmentStopped"}),
              (std::vector<std::string>{
                  "sendAssignmentStopped()", "sendAssignmentStarted(38)", "sendAssignmentStopped()",
                  "sendAssignmentStarted(42)", "sendAssignmentStopped()", "sendAssignmentStarted(51)",
                  "sendAssignmentStopped()", "sendAssignmentStarted(49)", "sendAssignmentStopped()",
                  "sendAssignmentStarted(48)", "sendAssignmentStopped()", "sendAssignmentStarted(45)",
                  "sendAssignmentStopped()", "sendAssignmentStarted(41)", "sendAssignmentStopped()"}));
    EXPECT_FALSE(model.currentDrumKit());
    EXPECT_DOUBLE_EQ(AssignmentStepContent::targetHeight(AssignmentStepType::hiTom), 116.35);
}

TEST_F(AssignmentModelTest, StoredPresetNotesMarkTheirPieceDone)
{
    // Of the two stored rows, {2, 51} reaches the ride and marks it done with note 51. The row
    // {12, 60} marks no piece, so all the others must stay undone.
    storeRows(AssignmentModel::kPersonalizePresetName, std::nullopt, {{12, 60}, {2, 51}}, true);
    await(model.setupDrumKits(drumKit));
    for (const auto& piece : model.assignmentDrumKits())
    {
        const bool ride = piece->item.name == QLatin1String("Ride");
        EXPECT_EQ(piece->done, ride) << piece->item.name.toStdString();
        if (ride)
        {
            EXPECT_EQ(piece->assignedNotes, (QMap<AssignmentStepType, int>{{AssignmentStepType::ride, 51}}));
        }
    }
}

TEST_F(AssignmentModelTest, AnOriginalPresetNameLeavesThePiecesAsTheyWere)
{
    // The ride's row is stored as in the test above, but with "Other" as the original preset name.
    // Setup then leaves the pieces alone, and since this model has had none so far, the list stays
    // empty.
    storeRows(AssignmentModel::kPersonalizePresetName, std::nullopt, {{2, 51}}, true,
              QStringLiteral("Other"));
    await(model.setupDrumKits(drumKit));
    EXPECT_TRUE(model.assignmentDrumKits().isEmpty());
}

TEST_F(AssignmentModelTest, AfterAResetTheWalkGoesOnWithTheHiHat)
{
    await(model.setupDrumKits(drumKit));
    model.nextAssignment();
    // A note is put in by hand so that the reset has something to clear. The reset empties the
    // notes but stays on the snare, and the next move goes on to the hi-hat's 42 instead of
    // starting over.
    model.currentDrumKit()->assignedNotes.insert(AssignmentStepType::snare, 38);
    model.reset();
    EXPECT_TRUE(model.currentDrumKit()->assignedNotes.isEmpty());
    EXPECT_EQ(model.currentDrumKit()->step, AssignmentStepType::snare);
    EXPECT_FALSE(model.currentDrumKit()->done);
    takeCalls();
    model.nextAssignment();
    EXPECT_EQ(takeCalls({"sendAssignmentStarted"}), std::vector<std::string>{"sendAssignmentStarted(42)"});
}

TEST_F(AssignmentModelTest, StoredZoneSetsGoOutOneAfterAnother)
{
    // Only three values are stored per pad; the others go out as 0. Pad 2 gets note 32 and is
    // disabled, pad 5 gets note 35 and is enabled.
    for (int pad : {2, 5})
    {
        preferences.setInt(AssignmentModel::zoneKey(pad, "_midiNote0"), 30 + pad);
        preferences.setInt(AssignmentModel::zoneKey(pad, "_radius"), 90);
        preferences.setBool(AssignmentModel::zoneKey(pad, "_enabled"), pad == 5);
    }
    takeCalls();
    model.loadAssignment();
    // The first stored set goes out 1000 ms after loading and the second 50 ms later. Each is
    // checked 1 ms before it is due and again on time. Pads 3 and 4 have nothing stored, and no
    // call for them comes in between.
    advance(999);
    EXPECT_TRUE(takeCalls({"setDrumKitPad"}).empty());
    advance(1);
    EXPECT_EQ(takeCalls({"setDrumKitPad"}),
              std::vector<std::string>{"setDrumKitPad(2, 32, 0, 0, 0, 0, 0, 0, 0, 0, 0, 90, 0, false)"});
    advance(49);
    EXPECT_TRUE(takeCalls({"setDrumKitPad"}).empty());
    advance(1);
    EXPECT_EQ(takeCalls({"setDrumKitPad"}),
              std::vector<std::string>{"setDrumKitPad(5, 35, 0, 0, 0, 0, 0, 0, 0, 0, 0, 90, 0, true)"});
}

} // namespace
} // namespace kadenzo::test
