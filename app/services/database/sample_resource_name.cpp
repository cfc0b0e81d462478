#include "services/database/sample_resource_name.h"

namespace kadenzo
{

namespace
{

// Replaces every occurrence in one left-to-right pass.
std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

std::string sampleResourceName(const std::string& soundFile)
{
    std::string name = replaceAll(soundFile, "-", "");
    for (const char* separator : {"/", "[", "]", " ", "."})
        name = replaceAll(name, separator, "_");
    name = replaceAll(name, "__", "_");
    // Folders whose files are embedded under another name.
    name = replaceAll(name, "HiHat_Pedal_Hihat", "Pedal_HH_Hihat");
    name = replaceAll(name, "Jazz_Ride_Bell_Ride", "Jazz_Ride_Bel_Ride");
    name = replaceAll(name, "HiHat_Pedal_Pedal_HH", "Pedal_HH_Pedal_HH");
    return name;
}

} // namespace kadenzo
