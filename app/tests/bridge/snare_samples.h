#pragma once

#include <QString>

namespace kadenzo::test
{

// The snare recordings of the standard library as the kit database lists
// them (the JSON text `loadInstruments` takes).
QString snareSampleList();

} // namespace kadenzo::test
