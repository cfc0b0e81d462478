#pragma once

#include "models/classes/midi.h"
#include "models/classes/note_highway_summary.h"

#include <QList>
#include <QScrollArea>

#include <functional>
#include <optional>

namespace kadenzo
{

class BigScrubberItem;
class BigScrubberTransition;
class Clock;

// The strip of a song's sections and transitions: one BigScrubberItem per
// section in a row (with a gap of 24 at both ends in a session) and the
// BigScrubberTransitions over the joins. A tap calls the tap action with
// that marker; the strip itself only scrolls (the mouse drags it), starting
// at the given offset. UI thread.
class BigScrubberWidget : public QScrollArea
{
public:
    BigScrubberWidget(std::function<void(const Midi&)> tapped, bool jazzLettering, QList<Midi> sections,
                      std::optional<Midi> selected, QList<Midi> transitions, int initialOffset,
                      std::optional<NoteHighwaySummary> summary, QWidget* parent = nullptr,
                      Clock* clock = nullptr);

    // A new selection: the boxes change their looks in place.
    void setSelected(const std::optional<Midi>& selected);
    void setOffset(int offset);
    int offset() const;

    // The item or transition of `marker`.
    QWidget* viewOf(const Midi& marker) const;
    // The letter and fill colour of a section's item or a transition.
    QString letterOf(const Midi& section) const;
    QColor fillOf(const Midi& marker) const;
    const QList<BigScrubberItem*>& items() const { return m_items; }
    const QList<BigScrubberTransition*>& transitions() const { return m_transitions; }
    static int itemWidth(int index, int count);

    static constexpr int kHeight = 48;
    static constexpr int kSessionGap = 24;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Until the strip is laid out the scroll range is empty: the offset
    // asked for is applied once it fits.
    std::optional<int> m_wantedOffset;
    QList<BigScrubberItem*> m_items;
    QList<BigScrubberTransition*> m_transitions;
};

} // namespace kadenzo
