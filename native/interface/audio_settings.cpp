/*
 * Builds the comma-joined texts that report the audio outputs and buffer sizes, and picks the
 * device type for a requested output. Both work only on the lists passed in and touch no device.
 * The report puts the current value first and escapes device names before joining, so a comma
 * inside a name is not taken for a separator.
 */
#include "interface/audio_settings.h"

namespace kadenzo
{
namespace
{
// Items joined by ",", with the empty items at the end left out.
juce::String joinWithoutTrailingEmptyItems(juce::StringArray items)
{
    // Empty items in the middle stay, as they hold a place: "A", "", "B", "" gives "A,,B". The
    // isEmpty test also ends the loop when every item was empty.
    while (!items.isEmpty() && items[items.size() - 1].isEmpty())
        items.remove(items.size() - 1);
    return items.joinIntoString(",");
}

struct TypeRow
{
    const char* windowsType;
    const char* linuxType;
    bool onlyForAsioNames;
};

// Row order is preference: a name that both JACK and ALSA offer goes to JACK.
constexpr TypeRow typeTable[] = {
    {"ASIO", "JACK", true},
    {"Windows Audio (Low Latency Mode)", "JACK", false},
    {"Windows Audio", "ALSA", false},
    {"DirectSound", "ALSA", false},
};
} // namespace

juce::String escapedListItem(const juce::String& name)
{
    // Backslashes go first; the other way round, the one added before a comma would be doubled as
    // well.
    return name.replace("\\", "\\\\").replace(",", "\\,");
}

std::pair<juce::String, juce::String> audioSettingsTexts(const juce::String& currentDevice,
                                                         const std::vector<DeviceTypeOutputs>& types,
                                                         int currentBufferSize,
                                                         const juce::Array<int>& offeredBufferSizes)
{
    juce::StringArray sizes{juce::String(currentBufferSize)};
    for (auto size : offeredBufferSizes)
        sizes.add(juce::String(size));

    // With current device A and types offering A and B, nothing, and C, the text is "A,A,B,,C".
    juce::StringArray devices{escapedListItem(currentDevice)};
    for (const auto& type : types)
    {
        if (type.outputNames.isEmpty())
            devices.add({});
        for (const auto& name : type.outputNames)
            devices.add(escapedListItem(name));
    }

    return {joinWithoutTrailingEmptyItems(devices), joinWithoutTrailingEmptyItems(sizes)};
}

juce::String chooseDeviceType(const std::vector<DeviceTypeOutputs>& types,
                              const juce::String& requestedDevice)
{
    const auto offers = [&](const char* typeName)
    {
        // An empty request matches a type by its presence alone, even one without outputs;
        // otherwise the name has to match exactly.
        for (const auto& type : types)
            if (type.typeName == typeName &&
                (requestedDevice.isEmpty() || type.outputNames.contains(requestedDevice)))
                return true;
        return false;
    };

    for (const auto& row : typeTable)
    {
        if (row.onlyForAsioNames && !requestedDevice.contains("ASIO"))
            continue;
        if (offers(row.linuxType))
            return row.linuxType;
    }
    // No row matched, so the requested device may be missing from the type returned here.
    if (!types.empty())
        return types.front().typeName;
    return "ALSA";
}
} // namespace kadenzo
