/*
 * Shows one of two sheets, the device choice or the connected devices, and throws the sheet away
 * and builds it again on each change of the sensors model. The same change first runs `check()`,
 * which may leave the page on its own; `m_navigated` keeps that to one time. The buttons lead to
 * handlers that report the tap and then move on, either to the guide's next page or, when the
 * guide does not continue, back to the first route. Both models may be missing, and the page then
 * falls back to the device choice and the system clock.
 */
#include "screens/onboarding/connect_device_screen.h"

#include "models/provider/model_registry.h"
#include "models/state/onboarding_model.h"
#include "models/state/sensors_model.h"
#include "screens/onboarding/connect_device_widget.h"
#include "screens/onboarding/device_selection_widget.h"
#include "screens/onboarding/onboarding_flow.h"
#include "screens/onboarding/onboarding_page.h"
#include "screens/onboarding/onboarding_picture.h"
#include "screens/onboarding/onboarding_sheet_widget.h"
#include "services/analytics/onboarding_analytics.h"
#include "services/clock/clock.h"
#include "services/storage/preferences.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "widgets/navigation/screen_factory.h"
#include "widgets/page/onboarding_bottom_widget.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"

#include <QTimer>
#include <QVBoxLayout>

namespace kadenzo
{

ConnectDeviceScreen::ConnectDeviceScreen(ModelRegistry& models, ScreenFactory& screens, QWidget* parent)
    : QWidget(parent), m_models(models), m_sensors(models.get<SensorsModel>()),
      m_onboarding(models.get<OnboardingModel>()), m_screens(screens)
{
    setObjectName(QStringLiteral("ConnectDeviceScreen"));
    // `secondsSinceCreation()` picks its clock in the same way, so both ends of the interval come
    // from one clock as long as the model lives.
    m_createdAt = m_onboarding ? m_onboarding->clock().now() : systemClock().now();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_sensors)
    {
        connect(m_sensors, &StateModel::changed, this,
                [this]
                {
                    // `rebuild()` runs even when `check()` has just replaced this page, so
                    // `replaceWith` must not delete the page on the spot.
                    check();
                    rebuild();
                });
    }
    // A device that was connected before the page opened sends no change, so one check is run by
    // hand. It waits for the event loop because the page cannot be replaced while it is still
    // being constructed.
    QTimer::singleShot(0, this, &ConnectDeviceScreen::check);
    OnboardingAnalytics::connectScreenPresented(appContext().analytics());
    rebuild();
}

ConnectDeviceScreen::~ConnectDeviceScreen() = default;

QString ConnectDeviceScreen::description(std::optional<SensorsType> kind, int count)
{
    const AppLocalizations& texts = AppLocalization::instance();
    if (!kind)
    {
        return QString();
    }
    switch (*kind)
    {
    case SensorsType::volantix1:
        // Only this kind uses the count: 1 gives the singular text, 3 the text with the number in
        // it.
        return count == 1 ? texts.singleVolantixConnectedDescription()
                          : texts.volantixConnectedDescription(count);
    case SensorsType::volantix2:
        return texts.deviceConnectedDescription();
    case SensorsType::electronicDrumKit:
        return texts.electronicKitConnectedDescription();
    }
    return QString();
}

int ConnectDeviceScreen::secondsSinceCreation() const
{
    const QDateTime now = m_onboarding ? m_onboarding->clock().now() : systemClock().now();
    return OnboardingFlow::wholeSeconds(m_createdAt, now);
}

void ConnectDeviceScreen::check()
{
    if (m_navigated || !m_sensors)
    {
        return;
    }
    if (m_onboarding)
    {
        // Noted on each check until the page has moved on by itself, with or without a device.
        m_onboarding->showedConnectionHelp();
    }
    // The kit is tested first, so it wins when a second-generation set is connected as well.
    if (m_sensors->electronicDrumKitConnected())
    {
        OnboardingAnalytics::connectedEKitPresented(secondsSinceCreation(), appContext().analytics());
        // Set before the replacement, so that a sensor change arriving during it cannot navigate a
        // second time.
        m_navigated = true;
        OnboardingFlow::replaceWith(this, OnboardingRoutes::electronicKitConnected(m_models, m_screens));
    }
    else if (m_sensors->volantix2Connected())
    {
        m_navigated = true;
        OnboardingFlow::replaceWith(this, OnboardingRoutes::headphones(m_models, m_screens));
    }
}

void ConnectDeviceScreen::rebuild()
{
    const AppLocalizations& texts = AppLocalization::instance();
    // Deletes the old sheet at once; the guarded pointer then reads null, and on the first call
    // there is nothing to delete.
    delete m_sheet;
    const int count = m_sensors ? int(m_sensors->items().size()) : 0;
    OnboardingSheetOptions options;
    auto* overlay = new QWidget();
    auto* overlayColumn = new QVBoxLayout(overlay);
    overlayColumn->setContentsMargins(0, 0, 0, 0);
    overlayColumn->setSpacing(0);
    // A preference that was never stored counts as false, and the page then has no back button.
    const bool fromMore =
        m_onboarding &&
        m_onboarding->preferences().getBool(OnboardingModel::kTutorialFromMoreKey).value_or(false);
    if (fromMore)
    {
        auto* back = new TopBarIconButton(TopBarIconButton::Icon::back,
                                          [this]
                                          {
                                              if (m_onboarding)
                                              {
                                                  m_onboarding->setStartedFromSettings(false);
                                              }
                                              OnboardingFlow::backToFirstRoute(this);
                                          });
        back->setObjectName(QStringLiteral("backButton"));
        overlayColumn->addWidget(back, 0, Qt::AlignLeft | Qt::AlignTop);
    }
    // Takes up the free height, which pushes the device choices to the bottom, 110 pixels above
    // the edge.
    overlayColumn->addStretch(1);
    if (count == 0)
    {
        options.header = new OnboardingPicture(
            QStringLiteral("assets/images/onboarding/onboarding-select-device-desktop.png"),
            OnboardingPicture::Fit::cover);
        options.body = OnboardingPage::titledBody(texts.selectDeviceTitle(), QString(), nullptr);
        auto* choices =
            new DeviceSelectionWidget([this] { noDeviceChosen(); }, [this] { electronicKitChosen(); });
        overlayColumn->addWidget(choices, 0, Qt::AlignHCenter);
        overlayColumn->addSpacing(110);
    }
    else
    {
        // `m_sensors` cannot be null here, since a missing model gives a count of 0 and takes the
        // other branch.
        const std::optional<SensorsType> kind = m_sensors->volantixSensors();
        auto* header = new QWidget();
        auto* headerColumn = new QVBoxLayout(header);
        // Alignment -0.75: an eighth of the free height above the picture.
        auto* picture = new ConnectDeviceWidget(false, 0.7);
        // The fixed size leaves the rest of the height to the stretches of 1 and 7: of 400 free
        // pixels, 50 go above the picture and 350 below.
        picture->setFixedSize(picture->sizeHint());
        headerColumn->addStretch(1);
        headerColumn->addWidget(picture, 0, Qt::AlignHCenter);
        headerColumn->addStretch(7);
        options.header = header;
        const bool sensorKind = kind == SensorsType::volantix1 || kind == SensorsType::volantix2;
        OnboardingBottomOptions bottom;
        bottom.pinned = true;
        // The title promises calibration only when `primaryPressed()` will open it: a sensor kind,
        // and a guide that continues. A change to either condition must be made in both places.
        bottom.primaryTitle = sensorKind && OnboardingFlow::continues(m_onboarding) ? texts.calibrateButton()
                                                                                    : texts.continueButton();
        bottom.primaryAction = [this] { primaryPressed(); };
        if (kind == SensorsType::volantix1)
        {
            // Both titles run the same action. The limit of 4 is repeated in `addMorePressed()`,
            // where it decides whether the tap is reported, so the two must stay equal.
            bottom.textTitle = count >= 4 ? texts.backToConnectionButton() : texts.addMoreSensorsTitle();
            bottom.textAction = [this] { addMorePressed(); };
        }
        options.body = OnboardingPage::titledBody(texts.deviceConnectedTitle(), description(kind, count),
                                                  new OnboardingBottomWidget(bottom));
    }
    options.overlay = overlay;
    // The overlay lets clicks through where it shows nothing.
    m_sheet = new OnboardingSheetWidget(options, this);
    layout()->addWidget(m_sheet);
}

void ConnectDeviceScreen::electronicKitChosen()
{
    OnboardingAnalytics::connectButtonTapped(QStringLiteral("Electronic Drum Kit"), appContext().analytics());
    // This page stays beneath the pushed one and `m_navigated` stays false, so `check()` still
    // reacts if a device appears meanwhile.
    OnboardingFlow::pushOver(this, OnboardingRoutes::electronicKitCable1(m_models, m_screens));
}

void ConnectDeviceScreen::noDeviceChosen()
{
    OnboardingAnalytics::connectButtonTapped(QStringLiteral("Touch Screen"), appContext().analytics());
    if (OnboardingFlow::continues(m_onboarding))
    {
        OnboardingFlow::replaceWith(this, OnboardingRoutes::headphones(m_models, m_screens));
    }
    else
    {
        OnboardingFlow::backToFirstRoute(this);
    }
}

void ConnectDeviceScreen::primaryPressed()
{
    // Read again at the press and not taken from the sheet. A missing model gives no kind, which
    // is treated like the kit: continue without calibration.
    const std::optional<SensorsType> kind = m_sensors ? m_sensors->volantixSensors() : std::nullopt;
    const bool continueKind = !kind || kind == SensorsType::electronicDrumKit;
    if (continueKind)
    {
        OnboardingAnalytics::connectedContinueTapped(secondsSinceCreation(), appContext().analytics());
    }
    else
    {
        // Reached only with a kind, and a kind comes only from a living model, so the pointer
        // needs no test here.
        OnboardingAnalytics::connectedCalibrateTapped(int(m_sensors->items().size()), secondsSinceCreation(),
                                                      appContext().analytics());
    }
    if (m_onboarding)
    {
        m_onboarding->showedConnectionHelp();
    }
    if (OnboardingFlow::continues(m_onboarding))
    {
        // First-generation and second-generation kinds both go to the first calibration page from
        // here; a purely second-generation set has normally been moved on by `check()` before.
        OnboardingFlow::replaceWith(this, continueKind
                                              ? OnboardingRoutes::headphones(m_models, m_screens)
                                              : OnboardingRoutes::calibrateSensors1(m_models, m_screens));
    }
    else
    {
        OnboardingFlow::backToFirstRoute(this);
    }
}

void ConnectDeviceScreen::addMorePressed()
{
    if (m_sensors && m_sensors->items().size() < 4)
    {
        OnboardingAnalytics::connectedAddMoreTapped(appContext().analytics());
    }
    // The guide has no left pane to show the connection screen on: it goes
    // on the guide's own navigator.
    m_screens.showConnectionScreen(this, true);
}

bool ConnectDeviceScreen::handleBackRequest()
{
    OnboardingFlow::refusedBack(this, m_onboarding);
    // True tells the caller that the request has been dealt with, so the page is not closed.
    return true;
}

} // namespace kadenzo
