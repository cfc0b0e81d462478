#pragma once

#include "models/state/assignment_model.h"
#include "widgets/navigation/back_request_handler.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace kadenzo
{

class AssignmentModel;
class ConfettiController;
class ModelRegistry;
class OnboardingPlayDrumBottom;
class PlayDrumKitCanvas;
class PositionModel;

// The guide's play-the-drum exercise for one kit piece of the
// personalisation walk: the top-down kit with the piece's target, both
// sticks and their guide lines, and a panel that fills one bar per stick
// with the hits on the piece. Once each stick has hit it 8 times the
// exercise is finished: confetti for 10 s and the Next (or Done) button,
// which moves the walk on and closes the screen. The back arrow and the
// back request close it without moving on. The recorded hits are cleared
// when the screen is created. UI thread.
class OnboardingPlayDrumScreen : public QWidget, public BackRequestHandler
{
    Q_OBJECT
public:
    static constexpr int kHitsPerStick = 8;
    static constexpr int kCelebrationMs = 10000;
    static constexpr int kFallbackNote = 38;

    explicit OnboardingPlayDrumScreen(ModelRegistry& models, QWidget* parent = nullptr);
    ~OnboardingPlayDrumScreen() override;

    bool finished() const { return m_finished; }
    const std::shared_ptr<AssignmentDrumKit>& currentPiece() const { return m_current; }
    ConfettiController* celebration() const { return m_celebration; }
    PlayDrumKitCanvas* canvas() const { return m_canvas; }
    OnboardingPlayDrumBottom* bottom() const { return m_bottom; }

    void onNext();
    bool handleBackRequest() override;

private:
    void checkHits();
    void refresh();
    void close();

    ModelRegistry& m_models;
    QPointer<AssignmentModel> m_assignment;
    QPointer<PositionModel> m_positions;
    std::shared_ptr<AssignmentDrumKit> m_current;
    bool m_finished = false;
    ConfettiController* m_celebration;
    PlayDrumKitCanvas* m_canvas = nullptr;
    OnboardingPlayDrumBottom* m_bottom = nullptr;
    QWidget* m_layer = nullptr;
};

} // namespace kadenzo
