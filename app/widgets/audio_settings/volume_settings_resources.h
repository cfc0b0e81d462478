#pragma once

#include "widgets/audio_settings/volume_settings_widget.h"

class QWidget;

namespace kadenzo
{

// What the volume panel needs: its pictures at the density of `context`'s
// screen (2x without one), its titles in the current language and the
// current locale's percentages. UI thread.
VolumeSettingsWidget::Resources volumeSettingsResources(const QWidget* context = nullptr);

} // namespace kadenzo
