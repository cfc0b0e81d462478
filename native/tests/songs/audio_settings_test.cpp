// The audio-settings report texts, the device-type choice and where the
// PipeWire server is looked for.
#include "interface/audio_settings.h"
#include "interface/default_output.h"

#include <gtest/gtest.h>

using namespace kadenzo;

// Device types, names, sizes and paths are literals passed to free functions, and the checks
// compare the returned text. The report is a pair of comma-separated texts, device names and
// buffer sizes, each led by the current value. The device-type choice and the socket lookup are
// tables whose rows stand alone, so a new case is one more row.
TEST(AudioSettings, ReportKeepsTheCurrentDeviceTwiceAndEmptyItems)
{
    const std::vector<DeviceTypeOutputs> types{{"ALSA", {}}, {"JACK", {"system", "other"}}, {"Dummy", {}}};
    // The current values come first: "system", then 480. ALSA's empty list ahead of JACK leaves
    // the empty item between the two commas, while the empty Dummy at the end adds no trailing
    // comma.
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
    // After C++ unescaping, a comma inside a name carries one backslash and a backslash is
    // doubled. Splitting at the bare commas gives four items.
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
    // JACK is second in the list yet wins for "system" and for no name, so list order alone does
    // not decide.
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

TEST(AudioSettings, PipeWireSocketIsFoundWherePipeWireClientsLook)
{
    struct Case
    {
        const char* runtimeDir;
        const char* xdgRuntimeDir;
        const char* remote;
        const char* expected;
    };
    // An absolute remote is the whole path; a plain one replaces "pipewire-0" in the directory.
    // Empty strings count as unset.
    const Case cases[] = {
        {"/tmp/graph", "/run/user/1000", nullptr, "/tmp/graph/pipewire-0"}, // the tests' private graph wins
        {nullptr, "/run/user/1000", nullptr, "/run/user/1000/pipewire-0"},
        {"", "/run/user/1000", "", "/run/user/1000/pipewire-0"},
        {nullptr, "/run/user/1000", "other", "/run/user/1000/other"},
        {"/tmp/graph", nullptr, "/srv/pipewire-1", "/srv/pipewire-1"},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pipewire::socketPath(c.runtimeDir, c.xdgRuntimeDir, c.remote), c.expected)
            << (c.runtimeDir ? c.runtimeDir : "-") << " " << (c.xdgRuntimeDir ? c.xdgRuntimeDir : "-") << " "
            << (c.remote ? c.remote : "-");
}
