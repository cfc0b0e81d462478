#pragma once

#include "samples/sample_catalogue.h"

#include <QString>

namespace kadenzo::test
{

// One piece's recordings of the standard library as the kit database lists
// them (the JSON text `loadInstruments` takes).
QString standardSampleList(DrumPiece piece);

// The snare's.
QString snareSampleList();

} // namespace kadenzo::test
