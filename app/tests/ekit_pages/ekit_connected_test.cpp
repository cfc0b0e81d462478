// The electronic kit's connected page: the shown match and its name,
// picture and buttons, where its buttons lead, and its presenter.
#include "ekit_pages_fixture.h"

#include "models/state/electronic_drum_kit_model.h"
#include "models/state/onboarding_model.h"
#include "screens/connection/device_detected_presenter.h"
#include "screens/onboarding/ekit/drum_module_picture.h"
#include "screens/onboarding/ekit/electronic_kit_connected_screen.h"
#include "services/storage/preferences.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/buttons/pressable_text.h"
#include "widgets/page/onboarding_bottom_widget.h"
#include "widgets/page/styled_label.h"

#include <QBuffer>
#include <QLabel>

namespace kadenzo::test
{
namespace
{

// A preset carries a maker and a model with `false` last. The set-up in the cases below has no
// maker and `true` last, and is shown under a fixed title instead.
const DeviceName kPreset{QStringLiteral("Acme"), QStringLiteral("K-100"), false};

class EkitConnectedTest : public EkitPagesFixture
{
protected:
    ElectronicDrumKitModel& eKit() { return *models.get<ElectronicDrumKitModel>(); }
    OnboardingModel& onboarding() { return *models.get<OnboardingModel>(); }
    ElectronicKitConnectedScreen* page() const { return topAs<ElectronicKitConnectedScreen>(); }
    // The label is found by its object name and used without a null check, so renaming "kitName"
    // in the page crashes these tests rather than failing them.
    static QString name(const ElectronicKitConnectedScreen& page)
    {
        return page.findChild<StyledLabel*>(QStringLiteral("kitName"))->text();
    }
    // The primary button comes first and the text button second. The expected lists in the cases
    // and the `first()` in the later match test rely on this order.
    static QStringList buttons(const ElectronicKitConnectedScreen& page)
    {
        return {page.buttons()->primaryButton()->title(), page.buttons()->textButton()->text()};
    }
    // A key that was never written reads as false, so "not recorded" covers both a missing and a
    // false value.
    bool helpRecorded() const
    {
        return preferences.getBool(OnboardingModel::kTriedConnectingKey).value_or(false);
    }
};

TEST_F(EkitConnectedTest, TheButtonsFollowTheShownMatchAndWhetherTheGuideRuns)
{
    // The set-up has a name of its own, "Stage Kit", yet the page is expected to say "User MIDI
    // Setup", which proves that the stored name is not shown.
    DeviceName userSetup{QString(), QStringLiteral("Stage Kit"), true};
    struct Case
    {
        std::optional<DeviceName> match;
        bool guide;
        QStringList buttons;
        QString name;
        QString asset;
    };
    const QString generic = DrumModulePicture::kGenericAsset;
    // The guide flag decides between "Continue" and "Done", while the kind of match decides the
    // second button, the name and the picture. With no match both buttons differ, and that case is
    // checked outside the guide only.
    const Case cases[] = {
        {std::nullopt, false, {"Set Up Drum Module", "Close"}, "Unknown Drum Module", generic},
        {kPreset,
         true,
         {"Continue", "Not your Drum Module?"},
         "Acme K-100",
         DrumModulePicture::kLoadingAsset},
        {userSetup, true, {"Continue", "Set up Drum Module?"}, "User MIDI Setup", generic},
        {kPreset, false, {"Done", "Not your Drum Module?"}, "Acme K-100", DrumModulePicture::kLoadingAsset},
        {userSetup, false, {"Done", "Set up Drum Module?"}, "User MIDI Setup", generic},
    };
    // The preset's picture request is left unanswered, so the page stays on its loading asset long
    // enough for the check. A finished answer could change the picture first.
    TestHttpServer::Response hang;
    hang.hang = true;
    server.Route("/electronic-drum-kits/Acme/K-100", hang);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.buttons.join(QLatin1Char('/')).toStdString());
        // The flag and the match are set before the page is built, and each case gets a new page,
        // because a page keeps the first match it has shown.
        onboarding().setStartedFromSettings(c.guide);
        eKit().updateMatch(c.match, std::nullopt);
        open(new ElectronicKitConnectedScreen(models, screens));
        EXPECT_EQ(buttons(*page()), c.buttons);
        EXPECT_EQ(name(*page()), c.name);
        EXPECT_EQ(page()->picture()->shownAsset(), c.asset);
        if (!c.match)
        {
            screenshot(QStringLiteral("ekit_connected_unknown"));
        }
        // Back to the root page, so that the next case starts from the same depth and `page()`
        // finds its own screen.
        navigator.popToFirst();
    }
    // Only the preset's picture was asked for: no match and the user's
    // set-up asked the backend for nothing.
    ASSERT_FALSE(server.Requests().isEmpty());
    // The loop alone would also pass with no request at all, which is why the list is first
    // checked not to be empty.
    for (const TestHttpServer::Request& request : server.Requests())
    {
        EXPECT_EQ(request.path, "/electronic-drum-kits/Acme/K-100");
    }
}

TEST_F(EkitConnectedTest, CloseOutsideTheGuideGoesBackWithoutRecordingTheHelp)
{
    onboarding().setStartedFromSettings(false);
    // An earlier value is dropped, so a true read at the end could only have been written by this
    // run.
    preferences.remove(OnboardingModel::kTriedConnectingKey);
    // With the root "Home" below it, this page makes the connected page the third route. One route
    // left after Close means that it went past "Devices" to the root, not just one page back.
    open(new QLabel(QStringLiteral("Devices")));
    open(new ElectronicKitConnectedScreen(models, screens));
    QTest::mouseClick(page()->buttons()->textButton(), Qt::LeftButton, {},
                      page()->buttons()->textButton()->rect().center());
    ASSERT_TRUE(flushEvents());
    EXPECT_EQ(navigator.routeCount(), 1);
    EXPECT_FALSE(helpRecorded());
}

TEST_F(EkitConnectedTest, ContinueInTheGuideRecordsTheHelpAndOpensTheHeadphonesPage)
{
    onboarding().setStartedFromSettings(true);
    eKit().updateMatch(kPreset, std::nullopt);
    open(new ElectronicKitConnectedScreen(models, screens));
    // This overload of `press` does not run the event loop, so the page change is only complete
    // after the animations have settled.
    press(page()->buttons()->primaryButton());
    ASSERT_TRUE(settleAnimations(navigator));
    EXPECT_TRUE(helpRecorded());
    EXPECT_EQ(top(), QStringLiteral("HeadphonesScreen"));
}

TEST_F(EkitConnectedTest, ThePictureIsAskedForWithEncodedNamesAndTheTokenAndFallsBackOnA404)
{
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    // The image writer opens the buffer itself and leaves a real PNG in `png`, which the page must
    // be able to decode before it counts as downloaded.
    picture.save(&buffer, "PNG");
    TestHttpServer::Response found;
    found.body = png;
    // The slash in "Acme/Pro" becomes %2F and the space in "Z 9" becomes %20. Left as it is, the
    // slash would split the maker into two path segments and the route would not match.
    server.Route("/electronic-drum-kits/Acme%2FPro/Z%209", found);
    TestHttpServer::Response missing;
    missing.status = 404;
    server.Route("/electronic-drum-kits/Acme/Gone", missing);

    eKit().updateMatch(DeviceName{QStringLiteral("Acme/Pro"), QStringLiteral("Z 9"), false}, std::nullopt);
    open(new ElectronicKitConnectedScreen(models, screens));
    ASSERT_TRUE(waitFor([&] { return page()->picture()->showsDownloadedPicture(); }));
    const QList<TestHttpServer::Request> asked = server.RequestsFor("/electronic-drum-kits/Acme%2FPro/Z%209");
    ASSERT_EQ(asked.size(), 1);
    // The token comes from the sign-in done by the fixture's constructor.
    EXPECT_EQ(asked[0].headers.value("authentication"), "access-1");
    screenshot(QStringLiteral("ekit_connected_matched"));
    navigator.popToFirst();

    eKit().updateMatch(DeviceName{QStringLiteral("Acme"), QStringLiteral("Gone"), false}, std::nullopt);
    open(new ElectronicKitConnectedScreen(models, screens));
    // The server having seen the request does not mean that the page has handled the answer, so
    // events are flushed before the picture is checked.
    ASSERT_TRUE(waitFor([&] { return !server.RequestsFor("/electronic-drum-kits/Acme/Gone").isEmpty(); }));
    ASSERT_TRUE(flushEvents());
    // A failed download leaves the loading asset in place. The generic asset belongs to pages
    // without a preset.
    EXPECT_EQ(page()->picture()->shownAsset(), DrumModulePicture::kLoadingAsset);
}

TEST_F(EkitConnectedTest, AShownMatchStaysWhenTheModelChangesLater)
{
    open(new ElectronicKitConnectedScreen(models, screens));
    EXPECT_FALSE(page()->shownMatch());
    // Adopted while none is shown...
    eKit().updateMatch(kPreset, std::nullopt);
    // The open page takes the match over from the model's change, without being built again.
    EXPECT_EQ(name(*page()), QStringLiteral("Acme K-100"));
    ASSERT_TRUE(page()->shownMatch());
    // ...and kept from then on.
    eKit().updateMatch(DeviceName{QStringLiteral("Zeta"), QStringLiteral("Y"), false}, std::nullopt);
    EXPECT_EQ(name(*page()), QStringLiteral("Acme K-100"));
    // Clearing the match does not empty the page either: the name stays, and the buttons still
    // belong to a matched kit.
    eKit().updateMatch(std::nullopt, std::nullopt);
    EXPECT_EQ(name(*page()), QStringLiteral("Acme K-100"));
    EXPECT_EQ(buttons(*page()).first(), QStringLiteral("Done"));
}

TEST_F(EkitConnectedTest, ThePresenterShowsOnePageAtATime)
{
    DeviceDetectedPresenter presenter;
    QFuture<void> first = presenter.presentScreen(&navigator, screens);
    // The second call comes while the first page is still up. Its future finishes without a page
    // of its own, so the count stays at two: the root and one connected page.
    QFuture<void> second = presenter.presentScreen(&navigator, screens);
    ASSERT_TRUE(flushEvents());
    EXPECT_TRUE(second.isFinished());
    EXPECT_FALSE(first.isFinished());
    EXPECT_EQ(top(), QStringLiteral("ElectronicKitConnectedScreen"));
    EXPECT_EQ(navigator.routeCount(), 2);
    navigator.pop();
    // The first future ends only with its page, so whoever waits on it continues after the page
    // was closed.
    ASSERT_TRUE(waitFor([&] { return first.isFinished(); }));
    EXPECT_FALSE(presenter.isShown());
}

} // namespace
} // namespace kadenzo::test
