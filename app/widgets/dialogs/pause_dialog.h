#pragma once

#include "models/state/volume_model.h"
#include "widgets/dialogs/delayed_dialog_action.h"
#include "widgets/dialogs/dialog_card.h"

#include <QPointer>

class QVBoxLayout;

#include <functional>
#include <memory>

namespace kadenzo
{

class AnalyticsController;
class Clock;
class KadenzoButton;
class StyledLabel;

// The kind of session that is paused, in index order.
enum class PauseDialogType
{
    performance,
    gettingStarted,
    guidedPractice,
};

// The note highway's pause dialog: resume (performance only), volume
// (performance only), restart and exit, or the volume controls with a done
// button. Resume, restart and exit make the dialog busy (it then ignores
// every press, without greying) and run their callback 100 ms later if the
// dialog is still shown; exit reports the cancelled highway first. The
// callbacks close it; neither Escape nor the background does. It takes the
// volumes from the play-along screen (AppContext::playAlongKey) and follows
// their changes. UI thread.
class PauseDialog : public DialogCard
{
    Q_OBJECT
public:
    struct Callbacks
    {
        std::function<void()> onResume;
        std::function<void()> onRestart;
        std::function<void()> onExit;
    };

    PauseDialog(Callbacks callbacks, PauseDialogType type, QWidget* parent = nullptr);
    ~PauseDialog() override;

    // Shows it on the navigator of `context`, closed only by its opener.
    static PauseDialog* show(QWidget* context, Callbacks callbacks, PauseDialogType type);

    void setClock(Clock* clock);
    // Where exit reports the cancelled highway (the app's reporter by default).
    void setAnalyticsController(AnalyticsController* controller);

    PauseDialogType type() const { return m_type; }
    bool isBusy() const { return m_action.isBusy(); }
    bool isVolumeMode() const { return m_volumeMode; }
    VolumeModel* volumeModel() const { return m_volumeModel; }
    // The buttons of the current view (null when not shown in it).
    KadenzoButton* resumeButton() const { return m_resume; }
    KadenzoButton* volumeButton() const { return m_volume; }
    KadenzoButton* restartButton() const { return m_restart; }
    KadenzoButton* exitButton() const { return m_exit; }
    KadenzoButton* doneButton() const { return m_done; }
    QWidget* volumeView() const { return m_volumeView; }
    StyledLabel* titleLabel() const { return m_title; }

    static constexpr int kActionDelayMs = DelayedDialogAction::kDelayMs;

private:
    void build();
    void setVolumeMode(bool on);
    KadenzoButton* addButton(QVBoxLayout* column, const QString& title, int style, const char* name);

    Callbacks m_callbacks;
    PauseDialogType m_type;
    bool m_volumeMode = false;
    QPointer<VolumeModel> m_volumeModel;
    QMetaObject::Connection m_volumeModelListener;
    AnalyticsController* m_analytics = nullptr;
    DelayedDialogAction m_action{this};
    QWidget* m_body = nullptr;
    StyledLabel* m_title = nullptr;
    KadenzoButton* m_resume = nullptr;
    KadenzoButton* m_volume = nullptr;
    KadenzoButton* m_restart = nullptr;
    KadenzoButton* m_exit = nullptr;
    KadenzoButton* m_done = nullptr;
    QWidget* m_volumeView = nullptr;
};

} // namespace kadenzo
