/*
 * Builds the whole song's notation anew from the song events and the tempo map.
 */
#include "models/play_along/sheet_music_state.h"

#include "models/play_along/tempo_map.h"
#include "models/state/sheet_music_quantiser.h"

namespace kadenzo
{

void SheetMusicState::calculate(const QList<Midi>& songEvents, const TempoMap& tempo)
{
    m_items = SheetMusicQuantiser::quantise(songEvents, tempo.timeSignatures(), tempo.barTimestamps(),
                                            [&tempo](double time) { return tempo.songBpm(time); });
    // Counts the run even when the items come out unchanged.
    ++m_version;
}

} // namespace kadenzo
