#include "interface/audio_settings.h"

namespace kadenzo
{
namespace
{
juce::String withoutTrailingCommas(juce::String text)
{
    while (text.endsWithChar(','))
        text = text.dropLastCharacters(1);
    return text;
}

struct TypeRow
{
    const char* windowsType;
    const char* linuxType;
    bool onlyForAsioNames;
};

constexpr TypeRow typeTable[] = {
    {"ASIO", "JACK", true},
    {"Windows Audio (Low Latency Mode)", "JACK", false},
    {"Windows Audio", "ALSA", false},
    {"DirectSound", "ALSA", false},
};
} // namespace

std::pair<juce::String, juce::String> audioSettingsTexts(const juce::String& currentDevice,
                                                         const std::vector<DeviceTypeOutputs>& types,
                                                         int currentBufferSize,
                                                         const juce::Array<int>& offeredBufferSizes)
{
    juce::String sizes = juce::String(currentBufferSize) + ",";
    for (auto size : offeredBufferSizes)
        sizes << size << ",";

    juce::String devices = currentDevice + ",";
    for (const auto& type : types)
        devices << type.outputNames.joinIntoString(",") << ",";

    return {withoutTrailingCommas(devices), withoutTrailingCommas(sizes)};
}

juce::String chooseDeviceType(const std::vector<DeviceTypeOutputs>& types,
                              const juce::String& requestedDevice)
{
    const auto offers = [&](const char* typeName)
    {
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
    if (!types.empty())
        return types.front().typeName;
    return "ALSA";
}
} // namespace kadenzo
