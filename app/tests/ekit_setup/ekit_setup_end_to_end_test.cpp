// The MIDI learn page on the library's test build with virtual devices: a
// kit no preset fits is learned from its own hits, saved, reported to the
// loopback server and then played by the library through the learned rows,
// heard on the runner's JACK server. With a preset applied the page still
// learns the kit's own notes, and leaving it puts the preset back.
#include "device_fixture.h"
#include "jack_capture.h"
#include "jack_server.h"
#include "shared_widgets_test_support.h"
#include "snare_samples.h"
#include "virtual_devices_client.h"

#include "models/state/sensors_model.h"
#include "samples/sample_catalogue.h"
#include "screens/onboarding/ekit/electronic_kit_setup_screen.h"
#include "services/kadenzo_interop_sender.h"
#include "support/context_models.h"
#include "utils/context/app_context.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/dialogs/midi_preset_confirmation_dialog.h"
#include "widgets/navigation/kadenzo_navigator.h"

#include <QLabel>

#include <nlohmann/json.hpp>

namespace kadenzo::test
{
namespace
{

using Type = AssignmentType;

const QString kLibrary = QString::fromUtf8(KADENZO_VIRTUAL_DEVICES_LIBRARY_PATH);
const QString kKit = QStringLiteral("Drumbox Z9");
const QString kKitId = QStringLiteral("kit-z9");
constexpr float kSilence = 0.01f;

// Only the standard kick's recordings: a note the library does not map to
// the kick stays silent.
QString kickSampleList()
{
    return standardSampleList(DrumPiece::kick);
}

void press(KadenzoButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->boxRect().center());
}

// Opened before the library starts, so that its output is told apart from
// the clients already there.
struct CaptureFirst
{
    JackCapture capture;
    std::set<std::string> otherClients = capture.outputClients();
};

class EkitSetupEndToEnd : protected CaptureFirst, public DeviceFixture
{
protected:
    EkitSetupEndToEnd()
        : DeviceFixture(kLibrary), devices(kLibrary), navigator(new QLabel(QStringLiteral("Drum module")))
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(capture.isOpen()) << missingJackServerMessage();
        ASSERT_TRUE(devices.isBound()) << "the library lacks the virtual devices";
        ASSERT_TRUE(devices.installPorts());
        TestHttpServer::Response answer;
        answer.body = "{}";
        server.Route("/electronic-drum-kits/connect", answer);
        appContext().sender = [this]() -> KadenzoInteropSender* { return &interop->sender(); };
        texts = [](const QString& key) { return appContext().localizations()->templateText(key); };
        interop->sender().loadInstruments(kickSampleList());
        ASSERT_TRUE(waitLong([&] { return capture.connectNewOutputs(otherClients) > 0; }))
            << "the library opened no JACK output";
        showAt(navigator, QSize(800, 900));
    }
    void TearDown() override { appContext().sender = {}; }

    // Connects the kit from the offered list, as the connection page does.
    void connectKit()
    {
        ASSERT_TRUE(devices.addKit(kKit, kKitId));
        connectOffered(kKit);
    }

    ElectronicKitSetupScreen* open()
    {
        auto* screen =
            new ElectronicKitSetupScreen(std::make_shared<AssignmentDatabaseService::LearnedNotes>(),
                                         [this](const DeviceName& name) { saved.push_back(name); });
        PushOptions options;
        options.showModal = true;
        options.crossDissolve = true;
        options.animated = false;
        EXPECT_TRUE(KadenzoNavigator::push(&navigator, screen, options));
        EXPECT_TRUE(flushEvents());
        return screen;
    }

    // Hits the kit and waits until the note has come back; its number.
    int hit(int note)
    {
        const auto before = playedNotes().size();
        EXPECT_TRUE(devices.hitKit(kKitId, note, 100));
        EXPECT_TRUE(waitLong([&] { return playedNotes().size() > before; })) << "note " << note;
        return playedNotes().isEmpty() ? -1 : playedNotes().last();
    }

    // Hits the kit after 0.2 s of silence; whether anything came within 0.4 s.
    bool hitIsHeard(int note)
    {
        EXPECT_TRUE(waitLong([&] { return quietFor(capture, 0.2, kSilence); })) << "no silence";
        const std::size_t hitAt = capture.periods();
        hit(note);
        EXPECT_TRUE(waitForPeriods(capture, hitAt + periodsIn(capture, 0.4)));
        return heardWithin(capture, hitAt, 0.4, kSilence);
    }

    VirtualDevicesClient devices;
    // The fixture's models are the context's while it lives.
    ContextModels contextModels{models};
    Navigator navigator;
    std::vector<DeviceName> saved;
};

TEST_F(EkitSetupEndToEnd, AKitsLearnedNotesAreStoredReportedAndPlayedByTheLibrary)
{
    connectKit();
    ElectronicKitSetupScreen& screen = *open();
    EXPECT_FALSE(hitIsHeard(60)) << "the kit's note 60 is no kick yet";
    EXPECT_TRUE(waitLong([&] { return screen.pendingHit() == 60; }));
    press(screen.partButton(Type::kick));
    for (int index = 1; index < kAssignmentTypeCount; ++index)
    {
        const int note = 60 + index;
        EXPECT_EQ(hit(note), note);
        ASSERT_TRUE(waitLong([&] { return screen.pendingHit() == note; }));
        press(screen.partButton(Type(index)));
    }
    ASSERT_TRUE(screen.saveButton()->isButtonEnabled());
    // The connection has been reported already (unmatched).
    const auto reportsBefore = server.RequestsFor("/electronic-drum-kits/connect").size();
    press(screen.saveButton());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(navigator.routeCount(), 1);

    ASSERT_TRUE(waitLong(
        [&] { return server.RequestsFor("/electronic-drum-kits/connect").size() == reportsBefore + 1; }));
    const auto report =
        nlohmann::json::parse(server.RequestsFor("/electronic-drum-kits/connect").last().body.toStdString());
    EXPECT_EQ(report["deviceName"], kKit.toStdString());
    EXPECT_EQ(report["midiDeviceName"], kKit.toStdString());
    const auto rows = await(assignments->fetchAssignments(kKit, false));
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows.front().assignmentPartId, 12);
    EXPECT_EQ(rows.front().midiNote, 60);

    EXPECT_TRUE(hitIsHeard(60)) << "the kick through the learned row";
    EXPECT_EQ(playedNotes().last(), 36);
}

TEST_F(EkitSetupEndToEnd, WithAPresetAppliedThePageLearnsTheKitsOwnNoteAndLeavingPutsItBack)
{
    storeRows(kKit, QStringLiteral("Acme"), {{12, 60}}, false, QStringLiteral("Z9 Classic"));
    connectKit();
    ASSERT_TRUE(waitLong([&] { return server.RequestsFor("/electronic-drum-kits/connect").size() == 1; }));
    ASSERT_TRUE(waitLong([&] { return hit(60) == 36; })) << "the preset plays 60 as the kick";

    ElectronicKitSetupScreen& screen = *open();
    ASSERT_TRUE(waitLong([&] { return hit(60) == 60; })) << "the page had the library play it unmapped";
    EXPECT_EQ(screen.pendingHit(), 60);

    navigator.handleBack();
    auto* dialog = qobject_cast<MidiPresetConfirmationDialog*>(navigator.currentPage());
    ASSERT_NE(dialog, nullptr);
    press(dialog->confirmButton());
    EXPECT_EQ(navigator.routeCount(), 1);
    EXPECT_TRUE(saved.empty());
    EXPECT_TRUE(waitLong([&] { return hit(60) == 36; })) << "the stored rows went back to the library";
    EXPECT_EQ(server.RequestsFor("/electronic-drum-kits/connect").size(), 1);
}

} // namespace
} // namespace kadenzo::test
