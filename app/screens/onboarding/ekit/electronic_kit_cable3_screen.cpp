/*
 * Keeps asking for devices while the page exists, and leaves it to the user's press to act on the
 * result. A timer tick only sends requests and reads no answer; continuePressed() looks the
 * outcome up in the sensors model. A kit that is found therefore does not move the page on by
 * itself.
 */
#include "screens/onboarding/ekit/electronic_kit_cable3_screen.h"

#include "models/provider/model_registry.h"
#include "models/state/sensors_model.h"
#include "screens/onboarding/onboarding_flow.h"
#include "services/analytics/onboarding_analytics.h"
#include "services/kadenzo_interop_sender.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "widgets/dialogs/error_dialog.h"

namespace kadenzo
{

ElectronicKitCable3Screen::ElectronicKitCable3Screen(ModelRegistry& models, ScreenFactory& screens,
                                                     QWidget* parent)
    : ElectronicKitGuidePage(models, screens, QStringLiteral("ElectronicKitCable3Screen"), parent),
      m_poll(new QTimer(this))
{
    const AppLocalizations& texts = AppLocalization::instance();
    Fields fields;
    fields.help = ElectronicKitHelpSource::cable3;
    fields.picture = QStringLiteral("assets/images/onboarding/onboarding-windows.jpg");
    fields.title = texts.connectCableToComputer();
    fields.description = texts.connectCableToComputerDescription();
    fields.primary = {texts.continueButton(), [this] { continuePressed(); }};
    buildGuidePage(std::move(fields));
    OnboardingAnalytics::cableScreen1Presented(appContext().analytics());

    m_poll->setObjectName(QStringLiteral("sensorPoll"));
    m_poll->setInterval(kPollIntervalMs);
    connect(m_poll, &QTimer::timeout, this,
            []
            {
                // The sender is looked up on each tick, so one that becomes available later is
                // used. With no getter set, or a null sender, the tick does nothing and the next
                // one tries again.
                if (KadenzoInteropSender* sender = appContext().sender ? appContext().sender() : nullptr)
                {
                    sender->performHandshake();
                    sender->requestSensors();
                }
            });
    // The first request goes out one interval from now, not at once. Polling depends on the page's
    // lifetime and not on its visibility.
    m_poll->start();
}

void ElectronicKitCable3Screen::continuePressed()
{
    // A cabled module needs no pairing: it is either found by now or the
    // user learns that it is not, and the page keeps looking for it.
    SensorsModel* sensors = m_models.get<SensorsModel>();
    // A missing model counts as no kit found and leads to the warning below.
    if (sensors && sensors->electronicDrumKitConnected())
    {
        replaceBy(OnboardingRoutes::electronicKitConnected(m_models, m_screens));
        return;
    }
    const AppLocalizations& texts = AppLocalization::instance();
    ErrorDialog::Fields fields;
    fields.type = DialogType::warning;
    fields.title = texts.noDrumModuleFoundTitle();
    fields.message = texts.noDrumModuleFoundDescription();
    fields.buttonText = texts.tryAgain();
    ErrorDialog::show(this, std::move(fields));
}

ElectronicKitCable3Screen::~ElectronicKitCable3Screen()
{
    // The timer is a child and would outlive this destructor's body until QObject deletes its
    // children; stopping it ends the ticks first.
    m_poll->stop();
}

} // namespace kadenzo
