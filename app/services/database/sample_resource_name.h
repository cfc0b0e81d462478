#pragma once

#include <string>

namespace kadenzo
{

// The name under which the native engine's embedded sample set holds the
// audio file of a `samples.sound_file` path, for example
// "SampleLibraries/Standard/Kick/Kick_15_[hard].flac" ->
// "SampleLibraries_Standard_Kick_Kick_15_hard_flac".
std::string sampleResourceName(const std::string& soundFile);

} // namespace kadenzo
