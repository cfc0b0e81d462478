/*
 * Shows a notification while the audio model reports no output and dismisses it when one appears.
 * The model's signal drives show and hide, and the banner's action button leads to openSettings.
 * The notification is tracked by a QPointer, which turns null when the notification is destroyed,
 * so a banner closed elsewhere needs no bookkeeping here.
 */
#include "screens/settings/audio_output_banner.h"

#include "models/provider/model_registry.h"
#include "models/state/audio_model.h"
#include "models/state/sensors_model.h"
#include "models/state/volume_model.h"
#include "screens/settings/audio_settings_screen.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/feedback/kadenzo_notification.h"
#include "widgets/navigation/kadenzo_navigator.h"

#include <QDebug>
#include <QEvent>

namespace kadenzo
{

AudioOutputBanner::AudioOutputBanner(ModelRegistry& models, QObject* parent)
    : QObject(parent), m_models(models)
{
    AudioModel* audio = models.get<AudioModel>();
    if (!audio)
    {
        // Without an audio model nothing is connected and no banner appears.
        return;
    }
    connect(audio, &AudioModel::outputAvailabilityChanged, this,
            [this](bool hasOutput)
            {
                if (hasOutput)
                {
                    hide();
                }
                else
                {
                    show();
                }
            });
    // The signal tells of changes only, so an output missing from the start is checked here.
    if (!audio->hasOutput())
    {
        show();
    }
}

void AudioOutputBanner::show()
{
    // A live banner is kept, so repeated reports do not stack up. One already on its way out does
    // not count: if the output is lost again during the dismissal, a new banner replaces it in
    // m_banner.
    if (m_banner && !m_banner->isDismissing())
    {
        return;
    }
    Navigator* root = appContext().applicationKey;
    if (!root)
    {
        qWarning() << "no audio output, and no window to say so";
        return;
    }
    const AppLocalizations& texts = AppLocalization::instance();
    m_banner = KadenzoNotification::show(root, texts.audioOutputUnavailableTitle(),
                                         texts.audioOutputUnavailableMessage(), nullptr);
    if (!m_banner)
    {
        return;
    }
    m_banner->setObjectName(QStringLiteral("audioOutputBanner"));
    m_banner->keepUntilDismissed();
    m_banner->setAction(texts.audioSettingsTitle(), [this] { openSettings(); });
    // It stays until an output opens: through a change of language too.
    m_banner->installEventFilter(this);
}

bool AudioOutputBanner::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: the banner is watched while it is destroyed too, and
    // the pointer's cast may not be made then.
    if (event->type() == QEvent::LanguageChange && watched == m_banner)
    {
        // Only the current banner is rewritten; an older one still closing no longer matches
        // m_banner.
        writeTexts();
    }
    // The event is passed on, not consumed, so the banner also handles the language change itself.
    return QObject::eventFilter(watched, event);
}

// Uses m_banner unchecked, so it may be called only while a banner exists; the event filter's
// comparison ensures that.
void AudioOutputBanner::writeTexts()
{
    const AppLocalizations& texts = AppLocalization::instance();
    if (KadenzoButton* action = m_banner->actionButton())
    {
        action->setTitle(texts.audioSettingsTitle());
    }
    m_banner->setTexts(texts.audioOutputUnavailableTitle(), texts.audioOutputUnavailableMessage());
}

void AudioOutputBanner::hide()
{
    if (m_banner)
    {
        // The pointer is not cleared here. Until the banner is destroyed, show recognises it by
        // its dismissing state.
        m_banner->dismiss();
    }
}

// Looks up models and navigators at the time of the press. If a model or the root navigator is
// missing, the press does nothing.
void AudioOutputBanner::openSettings()
{
    AudioModel* audio = m_models.get<AudioModel>();
    VolumeModel* volume = m_models.get<VolumeModel>();
    SensorsModel* sensors = m_models.get<SensorsModel>();
    Navigator* root = appContext().applicationKey;
    if (!audio || !volume || !sensors || !root)
    {
        return;
    }
    // The settings pages live on the left pane; over the first-run guide or
    // another full-window page the page goes over the whole window.
    Navigator* left = appContext().leftNavigator;
    // The left pane is used when it exists, is visible and the root holds a single route. With a
    // second route on the root, the page would open beneath it, so the root is used.
    Navigator* target = left && left->isVisible() && root->routeCount() == 1 ? left : root;
    KadenzoNavigator::push(target, new AudioSettingsScreen(*audio, *volume, *sensors));
}

} // namespace kadenzo
