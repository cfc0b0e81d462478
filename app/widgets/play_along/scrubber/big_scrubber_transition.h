#pragma once

#include "models/classes/midi.h"
#include "models/classes/note_highway_summary.h"

#include <QImage>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

namespace kadenzo
{

class BigScrubberText;
class Clock;
class ClockAnimation;

// A transition of the strip: a 36-high rounded box over the join of two
// sections, with its start and name (clipped, never wrapped). Light grey in
// a session, green when it is the selected loop; with a result in the pass
// colour of its own marker's score and bordered when selected. Its left edge
// follows the selection over 300 ms. A tap calls the tap action with it.
// UI thread.
class BigScrubberTransition : public QWidget
{
    Q_OBJECT
public:
    BigScrubberTransition(std::optional<NoteHighwaySummary> summary, std::optional<Midi> selected,
                          const QList<Midi>& transitions, Midi transition,
                          std::function<void(const Midi&)> tapped, QWidget* parent = nullptr,
                          Clock* clock = nullptr);
    ~BigScrubberTransition() override;

    void setSelected(std::optional<Midi> selected);

    const Midi& transition() const { return m_transition; }
    QColor fill() const;
    QColor textColor() const;
    std::optional<QColor> border() const;
    bool isSelected() const;
    // Where the left edge rests for the current selection.
    int targetLeft() const;
    BigScrubberText* text() const { return m_text; }

    static constexpr int kHeight = 36;
    static constexpr int kBorder = 3;
    static constexpr int kMaxWidth = 260;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool passed() const;
    void applyLeft();
    QRectF faceRect() const;

    std::optional<NoteHighwaySummary> m_summary;
    std::optional<Midi> m_selected;
    Midi m_transition;
    int m_index;
    std::function<void(const Midi&)> m_tapped;
    BigScrubberText* m_text;
    QWidget* m_clip;
    ClockAnimation* m_move;
    int m_fromLeft;
    QImage m_face;
};

} // namespace kadenzo
