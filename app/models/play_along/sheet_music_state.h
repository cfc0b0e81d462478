#pragma once

#include "models/classes/midi.h"
#include "models/classes/sheet_music_item.h"

#include <QList>

#include <optional>

namespace kadenzo
{

class TempoMap;

// The song's notes as drum notation: one list for the whole song, replaced
// by every run.
//
// UI thread only. Notifies nobody: the session does.
class SheetMusicState
{
public:
    // Quantises `songEvents` on the signatures, bars and tempo of `tempo`.
    void calculate(const QList<Midi>& songEvents, const TempoMap& tempo);
    // None before the first run.
    const std::optional<QList<SheetMusicItem>>& items() const { return m_items; }
    // Grows with every run: views key what they derive from the items on it.
    int version() const { return m_version; }

private:
    std::optional<QList<SheetMusicItem>> m_items;
    int m_version = 0;
};

} // namespace kadenzo
