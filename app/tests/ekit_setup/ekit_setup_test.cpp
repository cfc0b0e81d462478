// The MIDI learn page of an electronic kit: learning notes from hits,
// undoing, the enable rules, the note sheet, leaving and saving, on the
// fake library with the device models, a temporary database and the
// loopback server. Screenshots of the page and the sheet go under
// build/screenshots/.
#include "device_fixture.h"
#include "shared_widgets_test_support.h"

#include "models/classes/sensor.h"
#include "models/state/assignment_model.h"
#include "models/state/electronic_drum_kit_model.h"
#include "models/state/notes_model.h"
#include "models/state/position_model.h"
#include "models/state/sensors_model.h"
#include "models/state/user_model.h"
#include "models/state/volume_model.h"
#include "screens/onboarding/ekit/electronic_kit_setup_screen.h"
#include "utils/context/app_context.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/dialogs/midi_note_number_dialog.h"
#include "widgets/dialogs/midi_preset_confirmation_dialog.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"

#include "app_localizations.h"
#include "support/context_models.h"

#include <QAbstractButton>
#include <QLabel>

#include <nlohmann/json.hpp>

namespace kadenzo::test
{
namespace
{

using LearnedNotes = AssignmentDatabaseService::LearnedNotes;
using Type = AssignmentType;

// The order counts. enabledParts() and allBut() both walk this array, so their results can be
// compared element by element, and the save test relies on ride being the entry at index 9.
constexpr Type kAllTypes[] = {Type::kick,       Type::snare,   Type::closedHiHat, Type::openHiHat,
                              Type::hiHatPedal, Type::highTom, Type::lowTom,      Type::floorTom,
                              Type::crash,      Type::ride};

// Aims at the centre of the button's box, not of the whole widget. It doesn't check that the
// button is enabled; some tests press a disabled one on purpose to see that nothing changes.
void press(KadenzoButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->boxRect().center());
}

// Keeps a navigator whose bottom route is a plain label, and open() pushes the page on top of it.
// A routeCount() of 1 therefore means the page has closed. What the page did is read back through
// `given`, `saved`, the models, the database and the calls the fake library recorded.
class EkitSetupTest : public DeviceFixture
{
protected:
    EkitSetupTest() : navigator(new QLabel(QStringLiteral("Drum module")))
    {
        // The context gets a function rather than a pointer, so the sender is looked up through
        // `interop` each time it is asked for.
        appContext().sender = [this]() -> KadenzoInteropSender* { return &interop->sender(); };
        texts = [](const QString& key) { return appContext().localizations()->templateText(key); };
        showAt(navigator, QSize(800, 900));
    }
    // The function stored in the context captures this fixture. It is dropped here, before the
    // members are destroyed, so that the context keeps no way into a dead fixture.
    ~EkitSetupTest() override { appContext().sender = {}; }

    SensorsModel& sensors() { return *models.get<SensorsModel>(); }
    NotesModel& notesModel() { return *models.get<NotesModel>(); }

    // A kit connects, called "Drumbox X10" and shown as "Stage Kit".
    void connectKit()
    {
        // Stored before the report and under the uuid the report carries. The two names matter
        // later: rows are fetched under "Stage Kit", while the save callback receives "Drumbox
        // X10".
        preferences.setString(Sensor::displayNameKey(QStringLiteral("u-1")), QStringLiteral("Stage Kit"));
        // nlohmann turns a braced list into an object when each element is a pair that starts with
        // a string, so this becomes {"0": {"name": "Drumbox X10", ...}}. Without the outer pair of
        // braces it would be a two-element array.
        const nlohmann::json report = {{"0",
                                        {{"name", "Drumbox X10"},
                                         {"uuid", "u-1"},
                                         {"identifier", "port"},
                                         {"battery", 80},
                                         {"placement", false},
                                         {"firmware", "1.2"},
                                         {"hardware", "B"}}}};
        await(sensors().deviceUpdated({QString::fromStdString(report.dump())}, drumKit,
                                      models.get<UserModel>(), models.get<AssignmentModel>(), &notesModel(),
                                      models.get<PositionModel>(), models.get<ElectronicDrumKitModel>(),
                                      models.get<VolumeModel>()));
        settle();
    }

    // Pushes the page as the drum module page does, on `notes`.
    ElectronicKitSetupScreen* open(LearnedNotes notes = {})
    {
        // The page shares this list instead of getting a copy, so a test can look into `given`
        // after a tap. It may start empty or with a few parts; the page adds the missing ones.
        given = std::make_shared<LearnedNotes>(std::move(notes));
        auto* screen =
            new ElectronicKitSetupScreen(given, [this](const DeviceName& name) { saved.push_back(name); });
        PushOptions options;
        options.showModal = true;
        options.crossDissolve = true;
        // Without a transition the page is in place once the push and the event flush are done,
        // and a test can tap it straight away.
        options.animated = false;
        EXPECT_TRUE(KadenzoNavigator::push(&navigator, screen, options));
        EXPECT_TRUE(flushEvents());
        // Valid only while the page is open: closing it deletes the widget, as the leave test
        // checks with a QPointer.
        return screen;
    }

    // True only when the page is the topmost route. With a sheet or dialog above it this is false,
    // although the page still exists and updates.
    bool isOpen(const ElectronicKitSetupScreen* screen) const { return navigator.currentPage() == screen; }
    // Null when the topmost page is of another type, so tests assert on the result before using
    // it.
    template <typename T> T* top() const { return qobject_cast<T*>(navigator.currentPage()); }

    // An empty string covers three cases: the part has no bottom row, the row has no notes label,
    // or the label is hidden. isVisibleTo(row) ignores whether the row's own ancestors are shown,
    // so only the label's state within the row decides.
    static QString notesText(const ElectronicKitSetupScreen& screen, Type type)
    {
        QWidget* row = screen.partButton(type)->bottomRow();
        auto* label = row ? row->findChild<StyledLabel*>(QStringLiteral("partNotes")) : nullptr;
        return label && label->isVisibleTo(row) ? label->text() : QString();
    }
    static QString iconOf(const ElectronicKitSetupScreen& screen, Type type)
    {
        QWidget* row = screen.partButton(type)->bottomRow();
        auto* icon = row ? row->findChild<AssetImageView*>(QStringLiteral("partIcon")) : nullptr;
        return icon && icon->isVisibleTo(row) ? icon->assetPath() : QString();
    }
    // Reports the parts in the order of kAllTypes, the same order allBut() uses, so the two
    // vectors can be compared directly.
    static std::vector<Type> enabledParts(const ElectronicKitSetupScreen& screen)
    {
        std::vector<Type> enabled;
        for (const Type type : kAllTypes)
        {
            if (screen.partButton(type)->isButtonEnabled())
            {
                enabled.push_back(type);
            }
        }
        return enabled;
    }
    // With std::nullopt nothing is left out: a value never equals an empty optional, so all ten
    // types come back.
    static std::vector<Type> allBut(std::optional<Type> left)
    {
        std::vector<Type> types;
        for (const Type type : kAllTypes)
        {
            if (type != left)
            {
                types.push_back(type);
            }
        }
        return types;
    }
    void screenshot(const QString& name)
    {
        // Running animations are waited for first, so the picture shows the final state and not a
        // frame in between.
        EXPECT_TRUE(settleAnimations(navigator));
        EXPECT_TRUE(flushEvents());
        saveScreenshot(navigator, name);
    }

    // The fixture's models are the context's while it lives.
    ContextModels contextModels{models};
    // Declared after contextModels and so destroyed before it: pages still in the navigator go
    // while the context's models are there.
    Navigator navigator;
    std::shared_ptr<LearnedNotes> given;
    // One entry for each call of the page's save callback. Empty means that nothing was reported
    // as saved.
    std::vector<DeviceName> saved;
};

// Follows one note through its whole course: a hit makes it pending and enables the parts, a tap
// moves it to a part, and a second tap on that part removes it again.
TEST_F(EkitSetupTest, AHitGoesToTheTappedPartAndASecondTapUndoesIt)
{
    ElectronicKitSetupScreen& screen = *open();
    EXPECT_FALSE(screen.pendingHit());
    EXPECT_TRUE(enabledParts(screen).empty());
    screenshot(QStringLiteral("ekit_setup_idle"));

    notesModel().playNoteManually(0, 36);
    EXPECT_EQ(screen.pendingHit(), 36);
    EXPECT_EQ(enabledParts(screen), allBut(std::nullopt));
    screenshot(QStringLiteral("ekit_setup_pending_hit"));

    press(screen.partButton(Type::kick));
    EXPECT_EQ(screen.notesOf(Type::kick), std::vector<int>{36});
    // The list was handed over empty, so finding kick at index 0 shows that the page filled it in
    // the parts' order and wrote the tap into the shared object.
    EXPECT_EQ((*given)[0], (std::pair<Type, std::vector<int>>{Type::kick, {36}})) << "the caller's notes";
    EXPECT_EQ(notesText(screen, Type::kick), QStringLiteral("36"));
    EXPECT_EQ(iconOf(screen, Type::kick), QStringLiteral("assets/images/connection/undo.png"));
    EXPECT_FALSE(screen.pendingHit()) << "the centre shows the hit picture again";
    // With no hit pending there is nothing to assign. Only the part that was just given a note
    // stays enabled, because its next tap is the undo.
    EXPECT_EQ(enabledParts(screen), std::vector<Type>{Type::kick});
    screenshot(QStringLiteral("ekit_setup_kick_assigned"));

    press(screen.partButton(Type::kick));
    EXPECT_TRUE(screen.notesOf(Type::kick).empty());
    EXPECT_EQ(screen.partButton(Type::kick)->bottomRow(), nullptr);
    // Undoing does not make 36 pending again, so no part has anything to take or to undo.
    EXPECT_TRUE(enabledParts(screen).empty());
    press(screen.partButton(Type::snare));
    EXPECT_TRUE(screen.notesOf(Type::snare).empty()) << "a disabled part takes no tap";
}

// Kick starts with three notes, which is as many as a part takes. It therefore stays disabled
// while a hit is pending, and the tap on it below changes nothing.
TEST_F(EkitSetupTest, PartsAreEnabledByThePendingHitTheirNotesAndTheEditMode)
{
    ElectronicKitSetupScreen& screen = *open({{Type::kick, {36, 35, 37}}});
    EXPECT_EQ(notesText(screen, Type::kick), QStringLiteral("36/35/37"));
    EXPECT_EQ(iconOf(screen, Type::kick), QString());
    EXPECT_EQ(screen.notes().size(), 10u) << "one list per part, in the parts' order";

    notesModel().playNoteManually(0, 38);
    EXPECT_EQ(enabledParts(screen), allBut(Type::kick));
    press(screen.partButton(Type::kick));
    EXPECT_EQ(screen.notesOf(Type::kick).size(), 3u);

    // A note may go twice to one part and to several parts.
    press(screen.partButton(Type::snare));
    // Each assignment uses up the pending hit, so the note has to be played again before the next
    // tap, even when it is the same note.
    notesModel().playNoteManually(0, 38);
    press(screen.partButton(Type::snare));
    notesModel().playNoteManually(0, 38);
    press(screen.partButton(Type::crash));
    EXPECT_EQ(screen.notesOf(Type::snare), (std::vector<int>{38, 38}));
    EXPECT_EQ(screen.notesOf(Type::crash), std::vector<int>{38});

    QTest::mouseClick(screen.editButton(), Qt::LeftButton);
    EXPECT_TRUE(screen.editMode());
    // Edit mode enables the full kick and the parts without notes too, and needs no pending hit.
    EXPECT_EQ(enabledParts(screen), allBut(std::nullopt));
    for (const Type type : {Type::snare, Type::ride})
    {
        EXPECT_EQ(iconOf(screen, type), type == Type::crash
                                            ? QStringLiteral("assets/images/connection/undo.png")
                                            : QStringLiteral("assets/images/connection/edit.png"));
    }
    // Crash was assigned last, and the undo picture takes precedence over the edit picture on that
    // part.
    EXPECT_EQ(iconOf(screen, Type::crash), QStringLiteral("assets/images/connection/undo.png"));
    screenshot(QStringLiteral("ekit_setup_edit_mode"));
    QTest::mouseClick(screen.editButton(), Qt::LeftButton);
    // Back to the normal rule: the hit was used up by crash, so only the part that can be undone
    // is enabled.
    EXPECT_EQ(enabledParts(screen), std::vector<Type>{Type::crash});
}

TEST_F(EkitSetupTest, EveryNotesNotificationShowsTheCurrentNoteAgainAsThePendingHit)
{
    ElectronicKitSetupScreen& screen = *open();
    // The hit names its device, so that the device lists passed below can first include its source
    // and then leave it out.
    notesModel().handleNoteOn(QStringLiteral("Drumbox X10"), 10, 42, 90.0, 0);
    press(screen.partButton(Type::closedHiHat));
    ASSERT_FALSE(screen.pendingHit());

    // The devices handed over again, the note's device among them.
    notesModel().updateDevices({QStringLiteral("Drumbox X10")});
    // The tap cleared the hit on the page but not in the notes model. The notification makes the
    // page read the model's current note again, and 42 returns as a new hit, which also ends the
    // chance to undo.
    EXPECT_EQ(screen.pendingHit(), 42);
    EXPECT_FALSE(screen.lastAssigned());
    EXPECT_EQ(iconOf(screen, Type::closedHiHat), QString());

    notesModel().updateDevices({});
    EXPECT_FALSE(screen.pendingHit()) << "its device is gone";
    EXPECT_TRUE(enabledParts(screen).empty());
}

// Wheel entry 0 stands for no note and entry n for note n - 1: entry 61 sets note 60, and a slot
// holding 36 shows entry 37.
TEST_F(EkitSetupTest, TheNoteSheetReportsEveryTurnOfTheWheelAtOnce)
{
    ElectronicKitSetupScreen& screen = *open({{Type::snare, {36, 38, 40}}});
    notesModel().playNoteManually(0, 45);
    QTest::mouseClick(screen.editButton(), Qt::LeftButton);

    press(screen.partButton(Type::kick));
    auto* sheet = top<MidiNoteNumberDialog>();
    ASSERT_NE(sheet, nullptr);
    // Kick has no notes yet, so its first slot is empty and the wheel rests on the entry for no
    // note.
    EXPECT_EQ(sheet->wheel()->selectedEntry(), 0);
    EXPECT_EQ(sheet->selectedSlot(), 0);
    EXPECT_EQ(sheet->scaffold()->titleLabel()->text(), QStringLiteral("Edit MIDI Note Number"));
    EXPECT_EQ(sheet->scaffold()->leadingControl(), nullptr);
    EXPECT_EQ(sheet->findChild<StyledLabel*>(QStringLiteral("kitPartName"))->text(), QStringLiteral("Kick"));
    sheet->wheel()->selectEntry(61);
    EXPECT_EQ(screen.notesOf(Type::kick), std::vector<int>{60});
    EXPECT_EQ(sheet->slotButton(0)->title(), QStringLiteral("60"));
    EXPECT_EQ(notesText(screen, Type::kick), QStringLiteral("60")) << "the page shows it with the sheet open";
    // The mouse wheel turns it an entry at a time.
    QWheelEvent down(QPointF(10, 10), sheet->wheel()->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, -120),
                     Qt::NoButton, {}, Qt::NoScrollPhase, false);
    // An angle delta of -120 is one notch towards the user, which moves the wheel one entry on,
    // from note 60 to 61. sendEvent() delivers it before returning, so the next check needs no
    // wait.
    QCoreApplication::sendEvent(sheet->wheel(), &down);
    EXPECT_EQ(screen.notesOf(Type::kick), std::vector<int>{61});
    // A tap on the dimmed area closes it and keeps what was set.
    QTest::mouseClick(navigator.currentPage()->parentWidget(), Qt::LeftButton, {}, QPoint(400, 20));
    ASSERT_TRUE(isOpen(&screen));
    EXPECT_EQ(screen.notesOf(Type::kick), std::vector<int>{61});
    EXPECT_EQ(screen.pendingHit(), 45) << "the sheet leaves the pending hit alone";

    press(screen.partButton(Type::snare));
    // The first sheet was closed by the tap outside it, so the old pointer must not be used; this
    // press opened another one.
    sheet = top<MidiNoteNumberDialog>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->wheel()->selectedEntry(), 37);
    press(sheet->slotButton(1));
    EXPECT_EQ(sheet->selectedSlot(), 1);
    EXPECT_EQ(sheet->wheel()->selectedEntry(), 39) << "the wheel moved to the slot at once";
    EXPECT_EQ(screen.notesOf(Type::snare), (std::vector<int>{36, 38, 40})) << "a slot tap changes nothing";
    screenshot(QStringLiteral("ekit_setup_note_sheet"));
    // Choosing no note empties the middle slot. The sheet keeps the gap, with a blank title on
    // slot 1, while the page's list closes up from 36, 38, 40 to 36, 40.
    sheet->wheel()->selectEntry(0);
    EXPECT_EQ(sheet->slotButton(1)->title(), QString());
    EXPECT_EQ(screen.notesOf(Type::snare), (std::vector<int>{36, 40}));
    EXPECT_EQ(notesText(screen, Type::snare), QStringLiteral("36/40"));
}

TEST_F(EkitSetupTest, ABackRequestAsksAndOnlyAConfirmedLeaveClosesThePage)
{
    connectKit();
    ElectronicKitSetupScreen& screen = *open({{Type::ride, {51}}});
    // An empty assignment list makes the library report notes unmapped. takeCalls() also removes
    // what it returns, so the later check sees only calls made after this point.
    EXPECT_EQ(takeCalls({"sendDrumKitAssignment"}), std::vector<std::string>{"sendDrumKitAssignment([])"})
        << "the library plays the kit's own notes while the page is open";
    notesModel().playNoteManually(0, 36);
    press(screen.partButton(Type::kick));

    // The page's own control and the navigator's back request must lead to the same dialog.
    // Cancelling either time keeps the notes and the undo, so the second round starts from the
    // same state as the first.
    for (const bool byControl : {true, false})
    {
        if (byControl)
        {
            QTest::mouseClick(screen.scaffold()->leadingControl(), Qt::LeftButton);
        }
        else
        {
            EXPECT_TRUE(navigator.handleBack());
        }
        auto* dialog = top<MidiPresetConfirmationDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->findChild<StyledLabel*>(QStringLiteral("dialogTitle"))->text(),
                  QStringLiteral("Leave MIDI Setup"));
        EXPECT_EQ(dialog->cancelButton()->title(), QStringLiteral("Cancel"));
        if (byControl)
        {
            screenshot(QStringLiteral("ekit_setup_leave_dialog"));
        }
        press(dialog->cancelButton());
        ASSERT_TRUE(isOpen(&screen));
        EXPECT_EQ(screen.notesOf(Type::kick), std::vector<int>{36});
        EXPECT_EQ(screen.lastAssigned(), Type::kick);
    }

    // The page is deleted some time after its route is gone, so the test waits for the pointer to
    // clear. `screen` must not be touched from here on.
    QPointer<ElectronicKitSetupScreen> page(&screen);
    navigator.handleBack();
    press(top<MidiPresetConfirmationDialog>()->confirmButton());
    EXPECT_EQ(navigator.routeCount(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }, 2000));
    EXPECT_TRUE(saved.empty());
    EXPECT_TRUE(await(assignments->fetchAssignments(QStringLiteral("Stage Kit"), false)).empty());
    // The call may arrive late and takeCalls() empties the record, so each poll adds what it took
    // to `sent`. Otherwise the calls that ended the wait would be lost to the check below.
    std::vector<std::string> sent;
    EXPECT_TRUE(waitFor(
        [&]
        {
            const auto calls = takeCalls({"sendDrumKitAssignment"});
            sent.insert(sent.end(), calls.begin(), calls.end());
            return !sent.empty();
        }));
    EXPECT_EQ(sent, std::vector<std::string>{"sendDrumKitAssignment([])"})
        << "the stored set-up (none) goes back to the library";
    EXPECT_EQ(models.get<ElectronicDrumKitModel>()->matchedKit(), std::nullopt);
}

TEST_F(EkitSetupTest, SaveStoresTheTenPartsForTheFirstDeviceAndClosesThePage)
{
    connectKit();
    LearnedNotes notes;
    for (const Type type : kAllTypes)
    {
        // Gives each part its own note, so that a row stored under the wrong part would show: kick
        // gets 40, snare 41, and so on up to crash with 48.
        notes.emplace_back(type, std::vector<int>{40 + int(type)});
    }
    // One part without a note is enough to keep the save button disabled, and pressing it then
    // leaves the page open.
    notes[9].second.clear();
    ElectronicKitSetupScreen& screen = *open(notes);
    EXPECT_FALSE(screen.saveButton()->isButtonEnabled());
    press(screen.saveButton());
    ASSERT_TRUE(isOpen(&screen));

    // Two hits go to ride, so it ends up with two rows, 51 and 59, while the other nine parts have
    // one each.
    notesModel().playNoteManually(0, 51);
    press(screen.partButton(Type::ride));
    notesModel().playNoteManually(0, 59);
    press(screen.partButton(Type::ride));
    ASSERT_TRUE(screen.saveButton()->isButtonEnabled());
    press(screen.saveButton());
    EXPECT_EQ(navigator.routeCount(), 1) << "closed without asking";
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].manufacturerName, QString());
    // The callback gets the name the kit reported, not the display name under which the rows are
    // read below.
    EXPECT_EQ(saved[0].deviceName, QStringLiteral("Drumbox X10"));
    EXPECT_TRUE(saved[0].userDefined);

    // Storing goes on after the page has closed. The matched kit shows that it is done; rows
    // fetched before that could still be missing.
    ASSERT_TRUE(waitFor([this] { return models.get<ElectronicDrumKitModel>()->matchedKit().has_value(); }));
    std::vector<std::pair<std::int64_t, std::int64_t>> rows;
    for (const Assignment& row : await(assignments->fetchAssignments(QStringLiteral("Stage Kit"), false)))
    {
        rows.emplace_back(row.assignmentPartId, row.midiNote);
    }
    // The first number is the stored part id, which differs from the enum value: kick has the
    // value 0 but the id 12. Eleven rows are expected, in the parts' order, with ride's two notes
    // in the order they were learned.
    EXPECT_EQ(rows, (std::vector<std::pair<std::int64_t, std::int64_t>>{{12, 40},
                                                                        {11, 41},
                                                                        {3, 42},
                                                                        {0, 43},
                                                                        {2, 44},
                                                                        {13, 45},
                                                                        {14, 46},
                                                                        {15, 47},
                                                                        {8, 48},
                                                                        {5, 51},
                                                                        {5, 59}}));
    EXPECT_TRUE(models.get<ElectronicDrumKitModel>()->matchedKit()->userDefined);
    const auto sent = takeCalls({"sendDrumKitAssignment"});
    ASSERT_FALSE(sent.empty());
    // Only the last call is checked, since opening the page has already sent an assignment of its
    // own. Note 59 was learned last, so finding it shows that the complete set was sent.
    EXPECT_NE(sent.back().find("\"midi_note\":59"), std::string::npos) << "the new rows go to the library";
}

// connectKit() is left out on purpose. Every part has a note, so the button is enabled and the
// missing device alone keeps the save from happening.
TEST_F(EkitSetupTest, WithoutADeviceSaveStoresNothingAndThePageStays)
{
    LearnedNotes notes;
    for (const Type type : kAllTypes)
    {
        notes.emplace_back(type, std::vector<int>{36});
    }
    ElectronicKitSetupScreen& screen = *open(notes);
    ASSERT_TRUE(screen.saveButton()->isButtonEnabled());
    press(screen.saveButton());
    // Gives any work the press may have started time to finish, so that the checks for nothing
    // saved do not pass merely by being early.
    settle();
    EXPECT_TRUE(isOpen(&screen));
    EXPECT_TRUE(saved.empty());
    EXPECT_TRUE(await(assignments->fetchAssignments(QStringLiteral("Drumbox X10"), false)).empty());
}

} // namespace
} // namespace kadenzo::test
