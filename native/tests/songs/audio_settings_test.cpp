// The audio-settings report texts and the device-type choice.
#include "interface/audio_settings.h"

#include <gtest/gtest.h>

using namespace kadenzo;

TEST(AudioSettings, ReportKeepsTheCurrentDeviceTwiceAndEmptyItems)
{
    const std::vector<DeviceTypeOutputs> types{{"ALSA", {}}, {"JACK", {"system", "other"}}, {"Dummy", {}}};
    const auto [devices, sizes] = audioSettingsTexts("system", types, 480, {480, 960});
    EXPECT_EQ(sizes, "480,480,960");
    EXPECT_EQ(devices, "system,,system,other");

    const auto none = audioSettingsTexts("", {}, 128, {});
    EXPECT_EQ(none.first, "");
    EXPECT_EQ(none.second, "128");
}

TEST(AudioSettings, NamesWithCommasAndBackslashesAreEscaped)
{
    const std::vector<DeviceTypeOutputs> types{
        {"ALSA", {"HDA Intel PCH, ALC257 Analog", "Plain"}},
        {"JACK", {"odd\\name,"}},
    };
    const auto [devices, sizes] = audioSettingsTexts("HDA Intel PCH, ALC257 Analog", types, 512, {512});
    EXPECT_EQ(devices, "HDA Intel PCH\\, ALC257 Analog,HDA Intel PCH\\, ALC257 Analog,Plain,odd\\\\name\\,");
    EXPECT_EQ(escapedListItem("Plain name"), "Plain name");
}

TEST(AudioSettings, DeviceTypeTable)
{
    const DeviceTypeOutputs alsa{"ALSA", {"Built-in Audio", "USB ASIO Box"}};
    const DeviceTypeOutputs jack{"JACK", {"system"}};
    struct Case
    {
        std::vector<DeviceTypeOutputs> types;
        juce::String requested;
        juce::String chosen;
    };
    const std::vector<Case> cases{
        {{alsa, jack}, "system", "JACK"},         // low-latency row
        {{alsa, jack}, "Built-in Audio", "ALSA"}, // JACK does not offer it
        {{alsa, jack}, "USB ASIO Box", "ALSA"},   // an ASIO name needs JACK to offer it
        {{alsa, jack}, "", "JACK"},               // no name: the first row that exists
        {{alsa}, "nowhere", "ALSA"},              // nothing offers it: the first type
        {{{"Dummy", {"x"}}}, "nowhere", "Dummy"}, // first type
        {{}, "anything", "ALSA"},                 // no type at all
    };
    for (const auto& c : cases)
        EXPECT_EQ(chooseDeviceType(c.types, c.requested), c.chosen) << c.requested;
}
