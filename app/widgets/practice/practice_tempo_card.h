#pragma once

#include "models/classes/guided_practice_options.h"

#include <QWidget>

#include <functional>

namespace kadenzo
{

class KadenzoStepSlider;
class Preferences;
class TabularFiguresLabel;

// The start tempo of guided practice: a four-step slider from 70 to 100 %
// and, beside it, "Auto" while adaptive tempo is on (the slider is then grey
// and inert) or the start tempo in BPM. Moving the slider writes the tempo
// percentage into the options, stores it and reports the change. UI thread.
class PracticeTempoCard : public QWidget
{
    Q_OBJECT
public:
    PracticeTempoCard(GuidedPracticeOptions* options, Preferences* preferences,
                      std::function<void()> onChanged, QWidget* parent = nullptr);

    KadenzoStepSlider* slider() const { return m_slider; }
    TabularFiguresLabel* tempoLabel() const { return m_label; }

    // The slider position of a tempo percentage, clamped to 0..1.
    static double sliderValue(double tempoPercentage);
    // The tempo percentage of a slider position.
    static double tempoPercentage(double sliderValue);
    // The start tempo rounded, a space and `bpm`, padded at the left with
    // figure spaces to 7 characters.
    static QString bpmText(double chapterTempo, double tempoPercentage, const QString& bpm);

    static inline const QString kThumbAsset = QStringLiteral("assets/images/learn/slider-thumb.png");

private:
    void refresh();

    GuidedPracticeOptions* m_options;
    Preferences* m_preferences;
    std::function<void()> m_onChanged;
    KadenzoStepSlider* m_slider;
    TabularFiguresLabel* m_label;
};

} // namespace kadenzo
