#pragma once

#include "widgets/feedback/refresh_indicator_state.h"

#include <QWidget>

class QAbstractScrollArea;
class QVariantAnimation;

namespace kadenzo
{

// Wraps a scrollable list so that pulling it down past its top with the
// mouse and releasing runs `onRefresh` while a spinner on a small disc
// shows (the wheel never pulls). The spinner is 40 pixels from the top, in
// the scheme's primary colour with a stroke of 2. UI thread.
class KadenzoRefreshIndicator : public QWidget
{
    Q_OBJECT
public:
    KadenzoRefreshIndicator(QAbstractScrollArea* child, RefreshIndicatorState::RefreshOperation onRefresh,
                            QWidget* parent = nullptr);

    QAbstractScrollArea* child() const { return m_child; }
    RefreshIndicatorState& state() { return m_state; }

    static constexpr int kDisplacement = 40;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Band;
    void animate(RefreshIndicatorState::Animation animation, double to, int milliseconds);
    bool atTop() const;

    QAbstractScrollArea* m_child;
    RefreshIndicatorState m_state;
    Band* m_band;
    QVariantAnimation* m_position;
    QVariantAnimation* m_scale;
    QVariantAnimation* m_spin;
    double m_lastY = 0;
    bool m_pressed = false;
};

} // namespace kadenzo
