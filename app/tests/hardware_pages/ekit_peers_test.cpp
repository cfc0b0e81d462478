// The electronic kit's pages on the library's test build with virtual
// devices: a kit plugged in outside the guide opens the connected page once,
// the drum module chosen there reaches the library and the backend and is
// heard as its drum; in the guide the cable page waits for the kit.
#include "hardware_pages_fixture.h"
#include "jack_server.h"
#include "shared_widgets_test_support.h"
#include "snare_samples.h"

#include "models/state/onboarding_model.h"
#include "samples/sample_catalogue.h"
#include "screens/onboarding/connect_device_screen.h"
#include "screens/onboarding/device_selection_item.h"
#include "screens/onboarding/device_selection_widget.h"
#include "screens/onboarding/ekit/electronic_kit_cable3_screen.h"
#include "screens/onboarding/ekit/electronic_kit_connected_screen.h"
#include "screens/onboarding/ekit/electronic_kit_search_screen.h"
#include "screens/onboarding/ekit/electronic_kit_settings_screen.h"
#include "services/kadenzo_interop_sender.h"
#include "widgets/page/elided_label.h"
#include "widgets/page/onboarding_bottom_widget.h"
#include "widgets/page/settings_button.h"
#include "widgets/page/styled_label.h"

#include <QAbstractButton>

#include <nlohmann/json.hpp>

namespace kadenzo::test
{
namespace
{

const QString kKit = QStringLiteral("Drumbox Z9");
const QString kKitId = QStringLiteral("kit-z9");
// The same level serves the wait for silence before a hit and the search for sound after it.
constexpr float kSilence = 0.01f;

// Adds the kit's own steps to the shared page fixture. A hit is judged by the note number that
// comes back from the library and by the sound in the JACK capture, so mapping and audio are
// checked apart.
class EkitPeersTest : public HardwarePagesEndToEnd
{
protected:
    void SetUp() override
    {
        HardwarePagesEndToEnd::SetUp();
        // Only the standard kick's recordings: a note the library does not
        // map to the kick stays silent.
        interop->sender().loadInstruments(standardSampleList(DrumPiece::kick));
    }

    OnboardingModel& onboarding() { return *models.get<OnboardingModel>(); }

    QString kitName() const
    {
        // Searches the whole navigator, not just the top page, so the name can be read while
        // another page covers it. An empty text means no connected page is there.
        auto* page = navigator.findChild<ElectronicKitConnectedScreen*>();
        return page ? page->findChild<StyledLabel*>(QStringLiteral("kitName"))->text() : QString();
    }

    // Parses the recorded requests anew on each call, so a wait can poll its size; a body that is
    // not JSON throws. The tests read front() as the first report and back() as the latest.
    std::vector<nlohmann::json> connectReports() const
    {
        std::vector<nlohmann::json> reports;
        for (const TestHttpServer::Request& request : server.RequestsFor("/electronic-drum-kits/connect"))
        {
            reports.push_back(nlohmann::json::parse(request.body.toStdString()));
        }
        return reports;
    }

    void tapPickerRow(const QString& text)
    {
        QAbstractButton* found = nullptr;
        for (auto* row : navigator.currentPage()->findChildren<QAbstractButton*>(QStringLiteral("pickerRow")))
        {
            // Rows that exist but are not shown are passed over, since the click has to land on
            // something visible. The loop does not stop at a match, so of several rows with the
            // same text the last one is taken.
            if (row->text() == text && row->isVisible())
            {
                found = row;
            }
        }
        ASSERT_NE(found, nullptr) << text.toStdString();
        QTest::mouseClick(found, Qt::LeftButton, {}, found->rect().center());
        ASSERT_TRUE(flushEvents());
    }

    // Hits the kit and waits until the note has come back; its number.
    int hit(int note)
    {
        // Counted before the hit, so that an answer is recognised by growth and a note from an
        // earlier hit is not mistaken for it.
        const auto before = playedNotes().size();
        EXPECT_TRUE(devices.hitKit(kKitId, note, 100));
        EXPECT_TRUE(waitLong([&] { return playedNotes().size() > before; })) << "note " << note;
        return playedNotes().isEmpty() ? -1 : playedNotes().last();
    }

    // Hits the kit after 0.2 s of silence; whether anything came within 0.4 s.
    bool hitIsHeard(int note)
    {
        // The tail of an earlier sound would otherwise fall into the window and pass for this hit.
        EXPECT_TRUE(waitLong([&] { return quietFor(capture, 0.2, kSilence); })) << "no silence";
        // The window starts before the hit is sent: hit() waits for the note to come back, and
        // sound recorded in that time still has to count.
        const std::size_t hitAt = capture.periods();
        hit(note);
        // heardWithin looks at recorded periods, so the full 0.4 s has to be captured first; a
        // shorter stretch could miss a late sound.
        EXPECT_TRUE(waitForPeriods(capture, hitAt + periodsIn(capture, 0.4)));
        return heardWithin(capture, hitAt, 0.4, kSilence);
    }
};

TEST_F(EkitPeersTest, AKitPluggedInOutsideTheGuideIsSetUpFromThePresetListAndHeardByIt)
{
    // The preset plays the kit's note 60 as the kick; no preset matches the kit.
    storeRows(QStringLiteral("K-100"), QStringLiteral("Acme"), {{12, 60}, {11, 62}}, true);
    // A second preset from another maker gives the picker a real choice and brings the count
    // awaited below to 2. Neither entry bears the kit's name, Drumbox Z9.
    storeRows(QStringLiteral("Q-7"), QStringLiteral("Zeta"), {{12, 40}}, true);
    ASSERT_TRUE(devices.addKit(kKit, kKitId));
    connectOffered(kKit);

    ASSERT_TRUE(waitForTop(QStringLiteral("ElectronicKitConnectedScreen")));
    ASSERT_TRUE(waitLong([&] { return connectReports().size() == 1; })) << "the unmatched connection";
    // An unmatched kit is reported with explicit nulls: the comparison covers the whole object, so
    // leaving the keys out would fail as well.
    EXPECT_EQ(connectReports().front(), (nlohmann::json{{"deviceName", nullptr},
                                                        {"manufacturerName", nullptr},
                                                        {"midiDeviceName", kKit.toStdString()}}));
    // Gives a second, unwanted opening time to happen before the pages are counted.
    settle();
    EXPECT_EQ(presentedScreens, 1);
    EXPECT_EQ(pagesNamed(QStringLiteral("ElectronicKitConnectedScreen")), 1);
    EXPECT_EQ(navigator.routeCount(), 2);
    EXPECT_EQ(kitName(), QStringLiteral("Unknown Drum Module"));
    EXPECT_FALSE(hitIsHeard(60)) << "the kit's note 60 is no kick yet";
    screenshot(QStringLiteral("ekit_peers_connected_unknown"));

    // The pointer is used again after the way back: the page stays in the navigator beneath the
    // settings page, and its button is expected to change in place.
    auto* connected = topAs<ElectronicKitConnectedScreen>();
    EXPECT_EQ(connected->buttons()->primaryButton()->title(), QStringLiteral("Set Up Drum Module"));
    pressPrimary();
    ASSERT_TRUE(waitForTop(QStringLiteral("ElectronicKitSettingsScreen")));
    auto* settings = topAs<ElectronicKitSettingsScreen>();
    QTest::mouseClick(settings->presetRow(), Qt::LeftButton, {}, settings->presetRow()->rowRect().center());
    ASSERT_TRUE(waitForTop(QStringLiteral("ElectronicKitSearchScreen")));
    auto* search = topAs<ElectronicKitSearchScreen>();
    ASSERT_TRUE(waitLong([&] { return search->presets().size() == 2; }));
    auto* header = search->findChild<QAbstractButton*>(QStringLiteral("pickerHeader"));
    ASSERT_NE(header, nullptr);
    QTest::mouseClick(header, Qt::LeftButton, {}, header->rect().center());
    ASSERT_TRUE(flushEvents());
    // Maker first, then model; the second tap leads back to the same settings page, whose pointer
    // is used again below.
    tapPickerRow(QStringLiteral("Acme"));
    tapPickerRow(QStringLiteral("K-100"));
    ASSERT_TRUE(waitForTop(QStringLiteral("ElectronicKitSettingsScreen")));

    // The rows reach the library: the kit's note 60 comes back as the kick.
    EXPECT_TRUE(waitLong([&] { return hit(60) == 36; }));
    ASSERT_TRUE(waitLong([&] { return connectReports().size() == 2; }));
    EXPECT_EQ(connectReports().back(), (nlohmann::json{{"deviceName", "K-100"},
                                                       {"manufacturerName", "Acme"},
                                                       {"midiDeviceName", kKit.toStdString()}}));
    EXPECT_EQ(await(assignments->fetchAssignments(kKit, false)).size(), 2u);
    EXPECT_EQ(settings->presetRow()->titleLabel()->text(), QStringLiteral("Acme K-100"));
    screenshot(QStringLiteral("ekit_peers_settings_matched"));

    navigator.handleBack();
    ASSERT_TRUE(waitForTop(QStringLiteral("ElectronicKitConnectedScreen")));
    EXPECT_EQ(kitName(), QStringLiteral("Acme K-100"));
    EXPECT_EQ(connected->buttons()->primaryButton()->title(), QStringLiteral("Done"));
    screenshot(QStringLiteral("ekit_peers_connected_matched"));

    // Note 60 now comes back as 36, the kick whose recordings SetUp loaded, so the hit that was
    // silent above makes a sound.
    EXPECT_TRUE(hitIsHeard(60)) << "the preset's kick";
    EXPECT_EQ(playedNotes().last(), 36);
    EXPECT_EQ(presentedScreens, 1);
}

TEST_F(EkitPeersTest, InTheGuideTheCablePageWaitsUntilTheKitConnects)
{
    onboarding().setStartedFromSettings(true);
    open(new ConnectDeviceScreen(models, screens));
    auto* choices = navigator.currentPage()->findChild<DeviceSelectionWidget*>();
    ASSERT_NE(choices, nullptr);
    QTest::mouseClick(choices->electronicKitItem(), Qt::LeftButton, {},
                      choices->electronicKitItem()->rect().center());
    ASSERT_TRUE(waitForTop(QStringLiteral("ElectronicKitCable1Screen")));
    pressPrimary();
    ASSERT_TRUE(waitForTop(QStringLiteral("ElectronicKitCable2Screen")));
    pressPrimary();
    ASSERT_TRUE(waitForTop(QStringLiteral("ElectronicKitCable3Screen")));
    auto* cable3 = topAs<ElectronicKitCable3Screen>();
    // Taken with the third cable page on top: an equal count later means the connected page
    // replaced it, as a push would add one.
    const int routes = navigator.routeCount();

    // With nothing plugged in, the page keeps asking the library and stays.
    int polls = 0;
    // Counting the page's own timer shows that four rounds of polling went by without a kit, which
    // a fixed pause would not.
    QObject::connect(cable3->pollTimer(), &QTimer::timeout, cable3, [&polls] { ++polls; });
    ASSERT_TRUE(waitLong([&] { return polls >= 4; }));
    settle();
    EXPECT_EQ(top(), QStringLiteral("ElectronicKitCable3Screen"));
    EXPECT_EQ(navigator.routeCount(), routes);
    EXPECT_EQ(pagesNamed(QStringLiteral("ElectronicKitConnectedScreen")), 0);
    screenshot(QStringLiteral("ekit_peers_guide_cable3"));

    // The kit connects: the connected page takes the top page's place; the
    // guide pages beneath it stay, and no detected-kit page opens besides.
    ASSERT_TRUE(devices.addKit(kKit, kKitId));
    connectOffered(kKit);
    ASSERT_TRUE(waitForTop(QStringLiteral("ElectronicKitConnectedScreen")));
    ASSERT_TRUE(waitLong([&] { return !server.RequestsFor("/electronic-drum-kits/connect").isEmpty(); }));
    settle();
    // The depth alone does not show which page went, so the names are checked too: the third cable
    // page is gone, the second and the starting page remain.
    EXPECT_EQ(navigator.routeCount(), routes);
    EXPECT_EQ(pagesNamed(QStringLiteral("ElectronicKitCable3Screen")), 0);
    EXPECT_EQ(pagesNamed(QStringLiteral("ElectronicKitCable2Screen")), 1);
    EXPECT_EQ(pagesNamed(QStringLiteral("ConnectDeviceScreen")), 1);
    // Against 1 in the first test: here the guide supplies the connected page, and the announcer
    // of detected kits stays out.
    EXPECT_EQ(presentedScreens, 0);
    EXPECT_EQ(kitName(), QStringLiteral("Unknown Drum Module"));
}

} // namespace
} // namespace kadenzo::test
