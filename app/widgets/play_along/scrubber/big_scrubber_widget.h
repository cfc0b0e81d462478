#pragma once

#include "models/classes/midi.h"
#include "models/classes/note_highway_summary.h"

#include <QList>
#include <QScrollArea>

#include <functional>
#include <optional>

namespace kadenzo
{

// The strip of a song's sections and transitions: one 48-high item per
// section (220 wide at the ends, 300 between) with its letter, name and
// start, and the transitions as smaller boxes over the joins. In a session
// the selected loop is green; with a summary the items carry the pass
// colours of their own marker's score. A tap calls the tap action with that
// marker; the strip itself only scrolls (the mouse drags it). UI thread.
class BigScrubberWidget : public QScrollArea
{
public:
    BigScrubberWidget(std::function<void(const Midi&)> tapped, bool jazzLettering, QList<Midi> sections,
                      std::optional<Midi> selected, QList<Midi> transitions, int initialOffset,
                      std::optional<NoteHighwaySummary> summary, QWidget* parent = nullptr);

    // The strip's content, for the tests: the item or transition of `marker`.
    QWidget* viewOf(const Midi& marker) const;
    // The letter and fill colour of a section's item.
    QString letterOf(const Midi& section) const;
    QColor fillOf(const Midi& marker) const;
    static int itemWidth(int index, int count);

private:
    QList<QWidget*> m_views;
    QList<Midi> m_markers;
};

} // namespace kadenzo
