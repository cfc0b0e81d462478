#include "screens/onboarding/ekit/electronic_kit_cable3_screen.h"

#include "screens/onboarding/ekit/electronic_kit_pairing_screen.h"
#include "services/analytics/onboarding_analytics.h"
#include "services/kadenzo_interop_sender.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"

namespace kadenzo
{

ElectronicKitCable3Screen::ElectronicKitCable3Screen(ModelRegistry& models, QWidget* parent)
    : ElectronicKitGuidePage(models, QStringLiteral("ElectronicKitCable3Screen"), parent),
      m_poll(new QTimer(this))
{
    const AppLocalizations& texts = AppLocalization::instance();
    Fields fields;
    fields.help = ElectronicKitHelpSource::cable3;
    fields.picture = QStringLiteral("assets/images/onboarding/onboarding-windows.jpg");
    fields.title = texts.connectCableToComputer();
    fields.description = texts.connectCableToComputerDescription();
    fields.primary = {texts.continueButton(), [this] { pushNext(new ElectronicKitPairingScreen(m_models)); }};
    buildGuidePage(std::move(fields));
    OnboardingAnalytics::cableScreen1Presented();

    m_poll->setObjectName(QStringLiteral("sensorPoll"));
    m_poll->setInterval(kPollIntervalMs);
    connect(m_poll, &QTimer::timeout, this,
            []
            {
                if (KadenzoInteropSender* sender = appContext().sender ? appContext().sender() : nullptr)
                {
                    sender->performHandshake();
                    sender->requestSensors();
                }
            });
    m_poll->start();
}

ElectronicKitCable3Screen::~ElectronicKitCable3Screen()
{
    m_poll->stop();
}

} // namespace kadenzo
