#pragma once

#include "models/state/playback_model.h"
#include "widgets/buttons/kadenzo_button_style.h"
#include "widgets/dialogs/delayed_dialog_action.h"
#include "widgets/dialogs/dialog_card.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace kadenzo
{

class AnalyticsController;
class Clock;
class KadenzoButton;
class StyledLabel;

// Tells the learner that a device disconnected during a session: settings,
// resume or quit. The first press blocks all input to the dialog for good
// and runs its step 100 ms later if the dialog is still shown (quit reports
// "note_highway_cancelled" first); the actions close it. While the
// play-along screen (AppContext::playAlongKey) is shown it follows that
// screen's transport. UI thread.
class SensorDisconnectedDialog : public DialogCard
{
    Q_OBJECT
public:
    struct Callbacks
    {
        std::function<void()> onResume;
        std::function<void()> onQuit;
        std::function<void()> onSettings;
    };

    explicit SensorDisconnectedDialog(Callbacks callbacks, QWidget* parent = nullptr);
    ~SensorDisconnectedDialog() override;

    // Shown on the navigator of `context`; neither a tap outside nor Escape
    // closes it. Null when no navigator holds `context`.
    static SensorDisconnectedDialog* show(QWidget* context, Callbacks callbacks);

    void setClock(Clock* clock);
    // Where quit reports (the app's reporter by default).
    void setAnalyticsController(AnalyticsController* controller);

    bool isInputBlocked() const { return m_action.isBusy(); }
    // The transport it follows (null when no play-along screen was shown).
    PlaybackModel* playbackModel() const { return m_playbackModel; }
    StyledLabel* titleLabel() const { return m_title; }
    KadenzoButton* settingsButton() const { return m_settings; }
    KadenzoButton* resumeButton() const { return m_resume; }
    KadenzoButton* quitButton() const { return m_quit; }

    static constexpr int kActionDelayMs = DelayedDialogAction::kDelayMs;

private:
    KadenzoButton* addButton(const QString& title, KadenzoButtonStyle style, const char* name,
                             std::function<void()> action);

    Callbacks m_callbacks;
    QPointer<PlaybackModel> m_playbackModel;
    QMetaObject::Connection m_playbackModelListener;
    AnalyticsController* m_analytics = nullptr;
    DelayedDialogAction m_action{this};
    StyledLabel* m_title = nullptr;
    KadenzoButton* m_settings = nullptr;
    KadenzoButton* m_resume = nullptr;
    KadenzoButton* m_quit = nullptr;
};

} // namespace kadenzo
