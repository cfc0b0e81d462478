#pragma once

#include "widgets/audio_settings/volume_settings_widget.h"

#include <functional>

class QPushButton;

namespace kadenzo
{

// The volume sheet: a title bar 48 high with "Volume" and, at the trailing
// end, "Close", over the volume panel without a frame; rounded top corners,
// as tall as its content. Whoever presents it as a bottom sheet closes it
// when `onClose` runs. UI thread only.
class VolumeSettingsPopup : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTitleBarHeight = 48;

    VolumeSettingsPopup(VolumeModel& model, VolumeSettingsWidget::Resources resources,
                        std::function<void()> onClose, QWidget* parent = nullptr);

    VolumeSettingsWidget* panel() const { return m_panel; }
    QPushButton* closeButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VolumeSettingsWidget* m_panel;
    QPushButton* m_close;
};

} // namespace kadenzo
