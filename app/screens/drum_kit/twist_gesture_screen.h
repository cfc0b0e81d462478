#pragma once

#include "models/enums/drum_kit_setting_type.h"
#include "services/clock/timer_set.h"
#include "widgets/navigation/back_request_handler.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <map>

namespace kadenzo
{

class DrumKitModel;
class ModelRegistry;
class TwistGestureRow;

// The twist gestures of the selected kit (first-generation sensors): hi-hat,
// snare and ride, each with its switch. A switch applies at once to the
// selected kit (not waited for), then all switches ignore taps for 500 ms.
// The last value set for each gesture is kept while the page is shown;
// leaving after any change asks (DrumKitSettingsDialog) whether every kit
// shall get them, then the page closes. UI thread.
class TwistGestureScreen : public QWidget, public BackRequestHandler
{
    Q_OBJECT
public:
    TwistGestureScreen(ModelRegistry& models, Clock& clock, QWidget* parent = nullptr);

    bool handleBackRequest() override;

    const std::map<DrumKitSettingType, bool>& changes() const { return m_changes; }
    bool switchesEnabled() const { return m_enabled; }
    // The rows, hi-hat, snare and ride; hidden while no kit is selected.
    TwistGestureRow* row(int index) const { return m_rows.at(std::size_t(index)); }

    static constexpr int kPauseMs = 500;

private:
    void refresh();
    void turned(DrumKitSettingType setting, bool value);
    void setSwitchesEnabled(bool enabled);

    QPointer<DrumKitModel> m_drumKit;
    QWidget* m_card;
    std::array<TwistGestureRow*, 3> m_rows{};
    std::map<DrumKitSettingType, bool> m_changes;
    bool m_enabled = true;
    TimerSet m_timers;
};

} // namespace kadenzo
