// The electronic kit's connection guide: how its pages follow and replace
// each other, what they report, the third cable page's device poll and the
// pairing page's embedded connection flow.
#include "ekit_pages_fixture.h"

#include "screens/onboarding/ekit/electronic_kit_cable1_screen.h"
#include "screens/onboarding/ekit/electronic_kit_cable3_screen.h"
#include "screens/onboarding/ekit/electronic_kit_pairing_screen.h"
#include "screens/onboarding/onboarding_help_button.h"
#include "services/async_helpers.h"
#include "widgets/buttons/pressable_text.h"
#include "widgets/dialogs/error_dialog.h"
#include "widgets/page/onboarding_bottom_widget.h"
#include "widgets/page/styled_label.h"

#include <QLabel>

namespace kadenzo::test
{
namespace
{

class EkitGuideTest : public EkitPagesFixture
{
protected:
    // Events are not flushed here. Two presses in a row still reach two different pages, as the
    // next page is already current when the first click returns.
    void pressPrimary()
    {
        press(navigator.currentPage()->findChild<OnboardingBottomWidget*>()->primaryButton());
    }
    // The text button has no `press` overload, so it is clicked in the middle of its own area and
    // the events are flushed here.
    void pressSecond()
    {
        PressableText* text = navigator.currentPage()->findChild<OnboardingBottomWidget*>()->textButton();
        QTest::mouseClick(text, Qt::LeftButton, {}, text->rect().center());
        ASSERT_TRUE(flushEvents());
    }
    void pressBack() { press(QStringLiteral("backButton")); }
    // Whole lines are compared, so an event that carried parameters would not be counted.
    int cablePresented() const { return int(events().count(QStringLiteral("ob_cable_screen_1_presented"))); }
};

TEST_F(EkitGuideTest, TheFirstPagesReplaceEachOtherWhileTheCablePathStacks)
{
    open(new ElectronicKitCable1Screen(models, screens));
    // A first cable page opened directly reports nothing. Neither does the one reached by swapping
    // back below, since the total at the end is still two.
    EXPECT_EQ(cablePresented(), 0);
    pressSecond();
    ASSERT_TRUE(settleAnimations(navigator));
    EXPECT_EQ(top(), QStringLiteral("ElectronicKitCompatibleScreen"));
    EXPECT_TRUE(events().contains(QStringLiteral("ob_bt_screen_1_presented")));
    pressSecond();
    ASSERT_TRUE(settleAnimations(navigator));
    EXPECT_EQ(top(), QStringLiteral("ElectronicKitCable1Screen"));
    // The root and one page: after two swaps the depth is the same as after the first `open`, so
    // Back leaves the guide in one step.
    EXPECT_EQ(navigator.routeCount(), 2);
    screenshot(QStringLiteral("ekit_guide_cable1"));
    pressBack();
    EXPECT_EQ(navigator.routeCount(), 1);

    open(new ElectronicKitCable1Screen(models, screens));
    // Unlike the swaps above, each Continue adds a route: the root and three cable pages make
    // four, and Back returns to the second cable page.
    for (const char* next : {"ElectronicKitCable2Screen", "ElectronicKitCable3Screen"})
    {
        pressPrimary();
        ASSERT_TRUE(settleAnimations(navigator));
        EXPECT_EQ(top(), QLatin1String(next));
    }
    EXPECT_EQ(navigator.routeCount(), 4);
    // Cable 2 and Cable 3 both report the first cable page.
    EXPECT_EQ(cablePresented(), 2);
    pressBack();
    EXPECT_EQ(top(), QStringLiteral("ElectronicKitCable2Screen"));
}

TEST_F(EkitGuideTest, TheLastCablePageSaysWhenNoModuleIsFoundAndMovesOnOnceOneIs)
{
    open(new ElectronicKitCable1Screen(models, screens));
    pressPrimary();
    pressPrimary();
    ASSERT_TRUE(settleAnimations(navigator));
    ASSERT_EQ(top(), QStringLiteral("ElectronicKitCable3Screen"));
    // The depth with the third cable page on top, against which both outcomes of Continue are
    // measured.
    const int routes = navigator.routeCount();

    // Nothing plugged in: no Bluetooth pairing page, but a word on the cable.
    pressPrimary();
    ASSERT_TRUE(settleAnimations(navigator));
    auto* notFound = topAs<ErrorDialog>();
    ASSERT_NE(notFound, nullptr);
    EXPECT_EQ(notFound->titleLabel()->text(), QStringLiteral("No Drum Module Found"));
    // The search covers the navigator's whole widget tree, so a pairing page hidden under the
    // dialog would be found as well.
    EXPECT_TRUE(navigator.findChildren<ElectronicKitPairingScreen*>().isEmpty());
    screenshot(QStringLiteral("ekit_guide_no_module"));
    press(notFound->button());
    ASSERT_TRUE(settleAnimations(navigator));
    EXPECT_EQ(top(), QStringLiteral("ElectronicKitCable3Screen"));
    EXPECT_EQ(navigator.routeCount(), routes);

    // Plugged in: Continue goes on to the connected kit.
    connectKit();
    pressPrimary();
    ASSERT_TRUE(settleAnimations(navigator));
    EXPECT_EQ(top(), QStringLiteral("ElectronicKitConnectedScreen"));
    // The same depth with another page on top means that the connected page took the place of the
    // third cable page instead of stacking on it.
    EXPECT_EQ(navigator.routeCount(), routes);
}

TEST_F(EkitGuideTest, TheThirdCablePageAsksForSensorsEveryHalfSecondUntilItEnds)
{
    open(new ElectronicKitCable1Screen(models, screens));
    pressPrimary();
    pressPrimary();
    auto* cable3 = topAs<ElectronicKitCable3Screen>();
    ASSERT_NE(cable3, nullptr);
    EXPECT_EQ(cable3->pollTimer()->interval(), 500);
    // Calls recorded before this point are dropped, so that the wait below sees polling only.
    takeCalls();
    const std::vector<std::string> polls{"performHandshake", "requestSensors"};
    // A look succeeds when exactly one round was recorded since the previous look, with the
    // handshake ahead of the sensor request. Other calls are filtered out by `polls`.
    ASSERT_TRUE(waitFor(
        [&] {
            return takeCalls(polls) == std::vector<std::string>{"performHandshake()", "requestSensors()"};
        }));
    // On under the not-found dialog too.
    pressPrimary();
    ASSERT_NE(topAs<ErrorDialog>(), nullptr);
    takeCalls();
    ASSERT_TRUE(waitFor([&] { return takeCalls(polls).size() == 2; }));
    // A QPointer turns null once its object is destroyed, so the timer can be watched after its
    // page is gone without touching freed memory.
    QPointer<QTimer> timer(cable3->pollTimer());
    navigator.popToFirst();
    // The pop need not destroy the page at once, so its end is waited for.
    ASSERT_TRUE(waitFor([&] { return timer.isNull(); }));
    takeCalls();
    // Nothing is left that could ask: the only timer went with its page.
    EXPECT_TRUE(navigator.findChildren<ElectronicKitCable3Screen*>().isEmpty());
}

TEST_F(EkitGuideTest, TheHelpButtonReportsItsPage)
{
    open(new ElectronicKitCable1Screen(models, screens));
    pressPrimary();
    ASSERT_EQ(top(), QStringLiteral("ElectronicKitCable2Screen"));
    auto* help = navigator.currentPage()->findChild<OnboardingHelpButton*>();
    ASSERT_NE(help, nullptr);
    // The click goes to the middle of the button's own rectangle, which need not be the middle of
    // the widget.
    QTest::mouseClick(help, Qt::LeftButton, {}, help->buttonRect().center());
    // `events()` adds each parameter after the event's name, so this line checks the name and the
    // reported page together.
    EXPECT_TRUE(events().contains(QStringLiteral("ob_help_tapped type=cable2")));
}

TEST_F(EkitGuideTest, ThePairingAreaTakesInputOnlyWhileTheConnectionFlowIsOpen)
{
    struct Case
    {
        bool shown;
    };
    // False stands for a flow that ends at once without a page, true for one that pushes a page
    // and stays open.
    for (const Case& c : {Case{false}, Case{true}})
    {
        SCOPED_TRACE(c.shown);
        QList<bool> asked;
        Completer<bool> flowClosed;
        // The callback stands in for the connection screen. It records the onboarding flag it was
        // given, and its context must be a navigator, as the page is pushed onto it.
        screens.connectionScreen = [&](QWidget* context, bool fromOnboarding)
        {
            asked << fromOnboarding;
            if (!c.shown)
            {
                return QtFuture::makeReadyFuture(false);
            }
            auto* page = new QLabel(QStringLiteral("BluetoothConnectionScreen"));
            page->setObjectName(QStringLiteral("BluetoothConnectionScreen"));
            qobject_cast<Navigator*>(context)->push(page);
            return flowClosed.future();
        };
        auto* pairing = new ElectronicKitPairingScreen(models, screens);
        open(pairing);
        Navigator* embedded = pairing->embeddedNavigator();
        EXPECT_EQ(embedded->size(), QSize(752, 679));
        // While this attribute is set, Qt lets mouse events pass through the embedded navigator to
        // whatever lies behind it. It has to be on before the flow opens and again after it
        // closes.
        EXPECT_TRUE(embedded->testAttribute(Qt::WA_TransparentForMouseEvents));
        pressPrimary();
        ASSERT_TRUE(flushEvents());
        // The flow is asked for exactly once and as part of onboarding, whether or not it shows a
        // page.
        EXPECT_EQ(asked, QList<bool>{true});
        EXPECT_EQ(pairing->isOpen(), c.shown);
        EXPECT_EQ(embedded->testAttribute(Qt::WA_TransparentForMouseEvents), !c.shown);
        if (c.shown)
        {
            EXPECT_EQ(embedded->currentPage()->objectName(), QStringLiteral("BluetoothConnectionScreen"));
            // The test never completes `flowClosed`, so removing the embedded page must be enough
            // for the pairing page to count as closed.
            embedded->pop();
            ASSERT_TRUE(waitFor([&] { return !pairing->isOpen(); }));
            EXPECT_TRUE(embedded->testAttribute(Qt::WA_TransparentForMouseEvents));
        }
        // The pairing page is left while `asked` and `flowClosed`, which the callback refers to,
        // still exist.
        navigator.popToFirst();
        ASSERT_TRUE(flushEvents());
    }
}

} // namespace
} // namespace kadenzo::test
