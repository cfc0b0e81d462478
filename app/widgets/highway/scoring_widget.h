#pragma once

#include "models/play_along/session_models.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace kadenzo
{

class Clock;
class ClockAnimation;
class KadenzoButton;
class ScoreItemWidget;
class SensorsModel;
struct NoteHit;

// The live score panel under the play-along screen's top scrubber: how
// many of the session's valid hits were missed, early, perfect, late and
// misplayed, the consistency of the newest hits while an input device is
// connected, and, outside guided practice, "Reset Score", usable only while
// practice is paused. It follows the transport and the session model.
// `sensors` tells whether a device is connected (none: the model of the
// nearest scope);
// `clock` times the item bounces and the button's fade (none: the
// system's). The models outlive the panel. UI thread.
class ScoringWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ScoringWidget(const SessionModels& session, QWidget* parent = nullptr, Clock* clock = nullptr,
                           SensorsModel* sensors = nullptr);
    ~ScoringWidget() override;

    // Opens the reset-progress dialog over `context`; `onReset` empties the
    // score. The panel does not wait for it.
    using ResetDialogOpener = std::function<void(QWidget* context, std::function<void()> onReset)>;
    void setResetDialogOpener(ResetDialogOpener opener);

    // The judgement items in order, then the consistency item when shown.
    const QList<ScoreItemWidget*>& items() const { return m_items; }
    ScoreItemWidget* consistencyItem() const { return m_consistency; }
    // None in guided practice.
    KadenzoButton* resetButton() const { return m_reset; }
    bool isResetEnabled() const { return m_resetEnabled; }
    // The button's opacity now (it fades over 300 ms).
    double resetOpacity() const;

    // The mean consistency of the newest 20 hits that carry one, 1 when none.
    static double recentConsistency(const QList<NoteHit>& workingHits);

    // The items' light or dark text; a change blends over 300 ms unless
    // `animate` is false.
    void setDarkAppearance(bool dark, bool animate = true);
    bool darkAppearance() const { return m_dark; }

    QSize sizeHint() const override;

public slots:
    void resetScorePressed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void placeChildren();
    bool deviceConnected() const;
    void showResetOpacity();

    SessionModels m_session;
    Clock* m_clock;
    SensorsModel* m_sensors;
    ResetDialogOpener m_openResetDialog;
    QList<ScoreItemWidget*> m_items;
    ScoreItemWidget* m_consistency = nullptr;
    bool m_dark = false;
    QWidget* m_resetHolder = nullptr;
    KadenzoButton* m_reset = nullptr;
    ClockAnimation* m_resetFade = nullptr;
    bool m_resetEnabled = false;
};

} // namespace kadenzo
