#pragma once

#include "widgets/audio_settings/volume_settings_widget.h"

#include <QImage>
#include <QString>

class QWidget;

namespace kadenzo
{

// Assets and texts for the app's widgets, read from the program's asset
// folder and the current text table. UI thread.

// An asset ("assets/images/learn/slider-thumb.png") in the density folder
// for `devicePixelRatio`, with that ratio set; a null image when the file is
// missing. Kept by the asset image service.
QImage loadAssetImage(const QString& assetPath, double devicePixelRatio);

// What the volume panel needs: its pictures at the density of `context`'s
// screen (2x without one), its titles in the current language and the
// current locale's percentages.
VolumeSettingsWidget::Resources volumeSettingsResources(const QWidget* context = nullptr);

} // namespace kadenzo
