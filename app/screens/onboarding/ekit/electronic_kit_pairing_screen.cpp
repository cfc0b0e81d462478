/*
 * Lays a second navigator over the guide page and runs the connection flow inside it. The open
 * flag and the navigator's mouse transparency change together in setOpen(): while closed, clicks
 * fall through to the guide page, and while open the navigator takes them. Its root is an empty
 * page known by its object name. When that page is on top again, or the flow shows nothing or
 * fails, the guide page gets its input back.
 */
#include "screens/onboarding/ekit/electronic_kit_pairing_screen.h"

#include "services/analytics/onboarding_analytics.h"
#include "services/async_helpers.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "widgets/navigation/navigator.h"
#include "widgets/navigation/screen_factory.h"

#include <QEvent>

#include <algorithm>

namespace kadenzo
{

namespace
{
const QString kPairingPage = QStringLiteral("pairing");
} // namespace

ElectronicKitPairingScreen::ElectronicKitPairingScreen(ModelRegistry& models, ScreenFactory& screens,
                                                       QWidget* parent)
    : ElectronicKitGuidePage(models, screens, QStringLiteral("ElectronicKitPairingScreen"), parent)
{
    const AppLocalizations& texts = AppLocalization::instance();
    Fields fields;
    fields.help = ElectronicKitHelpSource::bluetooth2;
    fields.picture = QStringLiteral("assets/images/onboarding/onboarding-bluetooth-pairing-desktop.jpg");
    fields.title = texts.pairingWithComputerTitle();
    fields.description = texts.pairingDrumModuleDescription();
    fields.primary = {texts.continueButton(), [this] { openConnectionFlow(); }};
    buildGuidePage(std::move(fields));

    // An empty root page: it gives the navigator something to return to and is what
    // checkBackAtPairing() looks for.
    auto* pairing = new QWidget();
    pairing->setObjectName(kPairingPage);
    m_embedded = new Navigator(pairing, this);
    m_embedded->setObjectName(QStringLiteral("pairingNavigator"));
    // A popped page leaves the navigator when it is deleted.
    m_embedded->installEventFilter(this);
    setOpen(false);
    // The order matters: the navigator goes above the guide's sheet, then the help button above
    // the navigator, so that help stays within reach during the flow.
    m_embedded->raise();
    if (OnboardingHelpButton* help = helpButton())
    {
        help->raise();
    }
    OnboardingAnalytics::bluetoothScreen2Presented(appContext().analytics());
}

void ElectronicKitPairingScreen::openConnectionFlow()
{
    // Opened before the request, so that a connection page can take the mouse as soon as it
    // appears. The callbacks below undo this if none is shown.
    setOpen(true);
    QPointer<ElectronicKitPairingScreen> self(this);
    whenFinished(
        this, m_screens.showConnectionScreen(m_embedded, true),
        [self](bool shown)
        {
            if (!self)
            {
                return;
            }
            // Nothing shown (no navigator to show it on, or a
            // connection page already open elsewhere): the page
            // takes its input back.
            if (!shown)
            {
                self->setOpen(false);
                return;
            }
            // Covers a flow that is already back at the root when the result arrives. If a
            // connection page is still on top, this changes nothing.
            self->checkBackAtPairing();
        },
        [self](std::exception_ptr)
        {
            if (self)
            {
                self->setOpen(false);
            }
        });
}

void ElectronicKitPairingScreen::setOpen(bool open)
{
    m_open = open;
    // The attribute also covers the navigator's children, so one switch serves for all the pages
    // in it. It affects mouse events only.
    m_embedded->setAttribute(Qt::WA_TransparentForMouseEvents, !open);
}

void ElectronicKitPairingScreen::checkBackAtPairing()
{
    QWidget* top = m_embedded->currentPage();
    // With two pages above the root, removing one leaves the other on top and the flow stays open;
    // only the root's return closes it.
    if (m_open && top && top->objectName() == kPairingPage)
    {
        setOpen(false);
    }
}

bool ElectronicKitPairingScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Sent for any child that leaves, so the check decides whether the flow has ended. The event
    // is passed on and not consumed.
    if (watched == m_embedded && event->type() == QEvent::ChildRemoved)
    {
        checkBackAtPairing();
    }
    return ElectronicKitGuidePage::eventFilter(watched, event);
}

void ElectronicKitPairingScreen::resizeEvent(QResizeEvent* event)
{
    ElectronicKitGuidePage::resizeEvent(event);
    const int w = std::min(kEmbeddedWidth, width());
    const int h = std::min(kEmbeddedHeight, height());
    // On a page smaller than the embedded size, the navigator shrinks to the page and its offset
    // becomes 0.
    m_embedded->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
    m_embedded->raise();
    if (OnboardingHelpButton* help = helpButton())
    {
        help->raise();
    }
}

} // namespace kadenzo
