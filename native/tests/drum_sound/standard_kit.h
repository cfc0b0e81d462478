#pragma once

#include "samples/sample_catalogue.h"

#include <string>

namespace kadenzo::test
{
// The instrument list that the app sends for a kit library: every recording
// of the library with its note and velocity range, as JSON text.
inline std::string instrumentList(SampleLibrary library)
{
    std::string json = "[";
    int id = 1;
    for (const auto& s : sampleCatalogue())
    {
        if (s.library != library)
            continue;
        if (json.size() > 1)
            json += ",";
        json += "{\"id\":" + std::to_string(id++) + ",\"velocity_min\":" + std::to_string(s.velocityMin) +
                ",\"velocity_max\":" + std::to_string(s.velocityMax) + ",\"sound_file\":\"" + s.resourceName +
                "\",\"library_id\":1,\"midi_note\":" + std::to_string(s.midiNote) + "}";
    }
    return json + "]";
}
} // namespace kadenzo::test
