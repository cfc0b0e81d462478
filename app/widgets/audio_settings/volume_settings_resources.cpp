/*
 * Fills the resources of a volume panel from the app's asset loader, translations and locale. The
 * image density and the locale are fixed when the function runs, while texts are looked up at each
 * call. The context widget is only read here and not kept.
 */
#include "widgets/audio_settings/volume_settings_resources.h"

#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/widget_resources.h"

#include <QWidget>

#include <algorithm>
#include <cstring>

namespace kadenzo
{

VolumeSettingsWidget::Resources volumeSettingsResources(const QWidget* context)
{
    VolumeSettingsWidget::Resources resources;
    // The density never drops below 2: a ratio of 1.5 or no context gives 2, and a ratio of 3
    // stays 3.
    const double ratio = context ? std::max(2.0, context->devicePixelRatioF()) : 2.0;
    resources.image = [ratio](const QString& path) { return loadAssetImage(path, ratio); };
    resources.text = [](const char* key) -> QString
    {
        const AppLocalizations& texts = AppLocalization::instance();
        using Text = QString (AppLocalizations::*)() const;
        static const std::pair<const char*, Text> kKeys[] = {
            {"vocalsTitle", &AppLocalizations::vocalsTitle},
            {"instrumentsTitle", &AppLocalizations::instrumentsTitle},
            {"metronomeTitle", &AppLocalizations::metronomeTitle},
            {"drumsTitle", &AppLocalizations::drumsTitle},
            {"guideTitle", &AppLocalizations::guideTitle},
            {"volumeTitle", &AppLocalizations::volumeTitle},
            {"closeTitle", &AppLocalizations::closeTitle},
        };
        for (const auto& [name, text] : kKeys)
        {
            if (std::strcmp(name, key) == 0)
            {
                return (texts.*text)();
            }
        }
        // Keys missing from the table get the English text, or the key itself if that is unknown
        // too.
        return VolumeSettingsWidget::englishText(key);
    };
    resources.locale = appContext().locale();
    return resources;
}

} // namespace kadenzo
