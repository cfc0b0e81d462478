#pragma once

#include "models/database/tooltip.h"

#include <QByteArray>
#include <QFuture>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace kadenzo
{

class Clock;
class ImageButton;
class KadenzoButton;
class SampleModel;
class SampleProgressTrack;
class StyledLabel;
class TabularFiguresLabel;

// One glossary entry in a card at the bottom of the left column: its text,
// a Done button, and a player row for its audio example. The example is
// fetched on first play, handed to the native library as a preview track
// and started by it a second later on the given clock; the row mirrors the
// shared sample model. Closing the card leaves the playback, a pending start
// too, to its opener. UI thread.
class TooltipPlayerDialog : public QWidget
{
    Q_OBJECT
public:
    // An entry's audio example by the entry's id.
    using Fetch = std::function<QFuture<QByteArray>(int tooltipId)>;

    // `fetch` empty: no example can be had.
    TooltipPlayerDialog(Tooltip tooltip, Clock& clock, Fetch fetch, QWidget* parent = nullptr);

    // Shows the card on the navigator that holds `context`; `closed` runs
    // when it goes.
    static bool show(QWidget* context, Tooltip tooltip, Clock& clock, Fetch fetch,
                     std::function<void()> closed = {});

    QWidget* playButton() const { return m_play; }
    KadenzoButton* doneButton() const { return m_done; }
    QString playImage() const;
    QSize sizeHint() const override;

    // The sample model's id for glossary examples.
    static constexpr int kSampleId = 0;
    // An example this short is no audio.
    static constexpr int kMinimumBytes = 1001;
    static constexpr int kStartDelayMs = 1000;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void pressed();
    void refresh();

    Tooltip m_tooltip;
    Clock& m_clock;
    Fetch m_fetch;
    QPointer<SampleModel> m_samples;
    QWidget* m_play;
    KadenzoButton* m_done;
    SampleProgressTrack* m_progress;
    TabularFiguresLabel* m_remaining;
};

} // namespace kadenzo
