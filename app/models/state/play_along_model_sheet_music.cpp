// PlayAlongModel: the song's notes as drum notation.
#include "models/state/play_along_model.h"

#include "models/state/sheet_music_quantiser.h"

namespace kadenzo
{

void PlayAlongModel::calculateSheetMusic()
{
    // Works from the bar start times, so createBarTimestamps has to run first. Once notation
    // exists, that method calls this one again after it has replaced the bars.
    m_sheetMusicItems =
        SheetMusicQuantiser::quantise(m_songEvents, m_timeSignatures, m_barTimestamps,
                                      [this](double time) { return getCurrentSongBpm(time); });
    ++m_sheetMusicVersion;
    notifyListeners();
}

double PlayAlongModel::doublePrecision(double value)
{
    return SheetMusicQuantiser::doublePrecision(value);
}

} // namespace kadenzo
