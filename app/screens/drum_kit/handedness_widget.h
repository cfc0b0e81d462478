#pragma once

#include "services/clock/timer_set.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace kadenzo
{

class DrumKitModel;
class KadenzoSegmentedControl;

// The handedness switch of the selected kit: "Left-handed" | "Right-handed",
// showing the kit's value. Choosing an item applies it to the selected kit
// only and calls the change action once that has completed (not when it
// failed); the control then ignores taps for 500 ms. UI thread.
class HandednessWidget : public QWidget
{
    Q_OBJECT
public:
    HandednessWidget(DrumKitModel* drumKit, Clock& clock, std::function<void()> changed,
                     QWidget* parent = nullptr);

    KadenzoSegmentedControl* control() const { return m_control; }
    bool isChoiceEnabled() const { return m_enabled; }

    static constexpr int kPauseMs = 500;

private:
    void choose(int index);
    void refresh();
    void setChoiceEnabled(bool enabled);

    QPointer<DrumKitModel> m_drumKit;
    std::function<void()> m_changed;
    KadenzoSegmentedControl* m_control;
    bool m_enabled = true;
    TimerSet m_timers;
};

} // namespace kadenzo
