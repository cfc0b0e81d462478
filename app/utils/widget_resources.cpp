/*
 * Loads asset images at a display scale and bundles what the volume settings widget needs: an
 * image loader, a text lookup and a locale. The widget gets the first two as functions and calls
 * them later, so they must not depend on the context widget.
 */
#include "utils/widget_resources.h"

#include "utils/app_context.h"
#include "utils/localization_extension.h"
#include "utils/media_query_extension.h"

#include <QFileInfo>
#include <QWidget>

#include <cstring>

namespace kadenzo
{

QImage loadAssetImage(const QString& assetPath, double devicePixelRatio)
{
    const QFileInfo file(assetPath);
    QImage image(appContext().assetsPath + QLatin1Char('/') + file.path() + QLatin1Char('/') +
                 scaleFolder(devicePixelRatio) + file.fileName());
    if (image.isNull())
    {
        return {};
    }
    const QString folder = scaleFolder(devicePixelRatio);
    // The ratio is read from the folder's first three characters, so it describes the file loaded
    // rather than the screen; no folder means 1.0.
    image.setDevicePixelRatio(folder.isEmpty() ? 1.0 : folder.left(3).toDouble());
    return image;
}

VolumeSettingsWidget::Resources volumeSettingsResources(const QWidget* context)
{
    VolumeSettingsWidget::Resources resources;
    // At least 2.0, also for a null context or a 1.0 display. The lambda below copies the number,
    // not the widget.
    const double ratio = context ? std::max(2.0, context->devicePixelRatioF()) : 2.0;
    resources.image = [ratio](const QString& path) { return loadAssetImage(path, ratio); };
    resources.text = [](const char* key) -> QString
    {
        const AppLocalizations& texts = AppLocalization::instance();
        using Text = QString (AppLocalizations::*)() const;
        // Holds member functions, not texts, so each lookup asks the current localisation.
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
        // A key outside the table falls back to the widget's own English text.
        return VolumeSettingsWidget::englishText(key);
    };
    resources.locale = appContext().locale();
    return resources;
}

} // namespace kadenzo
