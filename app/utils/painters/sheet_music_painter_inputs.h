#pragma once

#include "models/classes/tempo.h"
#include "models/classes/time_signature.h"
#include "services/localization/text_lookup.h"
#include "utils/painters/sheet_music_layout.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace kadenzo
{

class PlayAlongModel;
class SheetMusicItemIndex;
class SheetMusicNotation;

// What the sheet-music view hands its painter on every rebuild. UI thread.
struct SheetMusicPainterInputs
{
    // The session: bar starts, section markers, hits, mode, replay range,
    // and the notation items.
    const PlayAlongModel* model = nullptr;
    // Without duplicates at time 0, never empty (the view's list).
    QList<TimeSignature> timeSignatures{TimeSignature{}};
    QList<Tempo> tempos;
    int barsPerRow = 1;
    double position = 0.0; // normalised beats: four per bar
    double bpm = 120.0;
    int currentBarIndex = 0;
    TimeSignature timeSignature;
    double beatPhase = 1.0;
    int targetRow = 0;
    int previousRow = 0;
    std::optional<double> animationValue;
    int dragOffset = 0;
    int loopColumn = 0;
    // Guided practice's wait mode: the song waits at each note.
    bool pauseAssist = false;
    bool jazzSectionNames = false;
    QString languageCode = QStringLiteral("en");
    // The section names' texts by key (unset: a key reads as itself).
    TextLookup texts;
    double pixelRatio = 1.0;
    // Guided practice: whether it runs and its loop; the tempo factor for
    // 3 s after a raise.
    SheetMusicLayout::GuidedWindow guided;
    std::optional<double> guidedTempoNotice;
    // The bar index of the current item list, kept by the view; the painter
    // builds its own when none matches the model's notation version.
    std::shared_ptr<const SheetMusicItemIndex> itemIndex;
    // The notes, rests, tuplets and dynamics inside the bars; none draws
    // the page alone.
    SheetMusicNotation* notation = nullptr;
};

} // namespace kadenzo
