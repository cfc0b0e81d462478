#pragma once

#include "models/classes/midi.h"
#include "models/classes/note_highway_summary.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace kadenzo
{

class KadenzoButton;
class SummaryPanel;

// The song-section panel of a result. Collapsed: the sections as a thin
// track in their pass colours. Expanded: the strip of sections and
// transitions; tapping one selects it (again: clears it) and offers
// "Practice Selection", which runs the practise action with the selection.
// The selection survives folding. UI thread.
class SummarySectionWidget : public QWidget
{
public:
    SummarySectionWidget(NoteHighwaySummary summary, std::function<void(const Midi&)> practise,
                         QWidget* parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    const std::optional<Midi>& selection() const { return m_selected; }
    // A tap on the header.
    void toggle();
    // A tap on a section or transition of the strip.
    void tap(const Midi& marker);
    // The body's height for the current state.
    int bodyHeight() const;

    SummaryPanel* panel() const { return m_panel; }
    // Null while collapsed or without a selection.
    KadenzoButton* practiceButton() const { return m_practice; }
    QWidget* scrubber() const { return m_scrubber; }

private:
    void rebuild(bool animated);

    NoteHighwaySummary m_summary;
    std::function<void(const Midi&)> m_practise;
    bool m_expanded = false;
    std::optional<Midi> m_selected;
    SummaryPanel* m_panel = nullptr;
    QWidget* m_body = nullptr;
    QWidget* m_scrubber = nullptr;
    KadenzoButton* m_practice = nullptr;
};

} // namespace kadenzo
