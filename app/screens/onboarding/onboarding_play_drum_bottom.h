#pragma once

#include "models/state/assignment_model.h"

#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace kadenzo
{

class AssetImageView;
class KadenzoButton;
class StyledLabel;

// The exercise's panel under the kit: a title, a text and either the two
// sticks' progress bars (0 to 8 hits each) or, once finished, the Next
// button ("Done" after the floor tom). The texts name the pieces in fixed
// English words. UI thread.
class OnboardingPlayDrumBottom : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaximumWidth = 355;
    static constexpr int kBarSteps = 8;

    OnboardingPlayDrumBottom(std::optional<AssignmentStepType> current, std::function<void()> onNext,
                             QWidget* parent = nullptr);

    // Shows the hits so far, or the finished state.
    void showProgress(bool finished, int leftHits, int rightHits);

    QString title() const;
    QString text() const;
    KadenzoButton* nextButton() const { return m_next; }
    // The progress pictures shown, left then right; empty when none.
    QString barPicture(bool left) const;

    // "assets/images/progress/progress-bar-<side>-<N>.png", N capped at 8.
    static QString barAsset(bool left, int hits);

private:
    std::optional<AssignmentStepType> m_current;
    StyledLabel* m_title;
    StyledLabel* m_text;
    QWidget* m_bars;
    AssetImageView* m_leftBar = nullptr;
    AssetImageView* m_rightBar = nullptr;
    KadenzoButton* m_next;
    QWidget* m_nextRow;
    bool m_finished = false;
};

} // namespace kadenzo
