#pragma once

#include <string>
#include <vector>

// The built-in sound libraries and drum kits that ship with the application.
// Every value is text, written into the table as it stands; the column's
// declared type turns numeric texts into numbers.
namespace kadenzo::seed
{

using SeedRow = std::vector<std::string>;

// Rows in the column order of their tables.
const std::vector<SeedRow>& libraries(); // id, name, version
const std::vector<SeedRow>& drumKits();  // id, name, volantix_version, preset_id, backend_id,
                                         // use_hi_hat_gesture, use_snare_gesture,
                                         // use_ride_gesture, left_handed, created, updated,
                                         // accessed, library_id
const std::vector<SeedRow>& sounds();    // id, name, midi_note
const std::vector<SeedRow>& parts();     // id, image_file, color, library_id, sound_id
const std::vector<SeedRow>& pads();      // id, type, pitch, cc_pitch, yaw, screen_x, screen_y,
                                         // z_index, library_id, drum_kit_id
const std::vector<SeedRow>& padSounds(); // id, pad_id, sound_id
const std::vector<SeedRow>& samples();   // id, velocity_min, velocity_max, sound_file, part_id

} // namespace kadenzo::seed
