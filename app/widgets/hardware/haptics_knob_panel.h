#pragma once

#include "models/enums/haptics_type.h"

#include <QPointer>
#include <QWidget>

namespace kadenzo
{

class AnimationController;
class DrumKitModel;
class FrameTicker;
class HapticsKnob;
class KadenzoButton;

// The haptics page's panel: the knob for the kit's haptics level (medium
// while none is stored), "Haptics Intensity" in the gap of its ring, and
// "Done". Every rebuild (at start and whenever DrumKitModel notifies)
// turns the knob towards the level's position, in the part of 300 ms that
// the distance takes. A press on the knob steps to the next level (off,
// low, medium, high, off, ...): it asks for that level's vibration clip
// (none for off), turns the knob and sends the level to the sensors
// through the model. Haptic feedback of the platform has no desktop
// counterpart and is not given. UI thread.
class HapticsKnobPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kKnobMs = 300;

    // `ticker` steps the knob (the app's animation timer when null).
    HapticsKnobPanel(DrumKitModel* model, FrameTicker* ticker = nullptr, QWidget* parent = nullptr);

    HapticsKnob* knob() const { return m_knob; }
    KadenzoButton* doneButton() const { return m_done; }
    const AnimationController& knobAnimation() const { return *m_knobAnimation; }
    HapticsType shownLevel() const;

signals:
    // The vibration clip of a newly chosen level (never for off).
    void vibrationRequested(const QString& asset);
    void doneRequested();

private:
    void rebuild();
    void step();

    QPointer<DrumKitModel> m_model;
    AnimationController* m_knobAnimation;
    HapticsKnob* m_knob;
    KadenzoButton* m_done;
};

} // namespace kadenzo
