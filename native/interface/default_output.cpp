#include "interface/default_output.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>

namespace kadenzo
{
namespace
{
constexpr const char* jackTypeName = "JACK";
constexpr double pipeWireGraphRate = 48000.0;

// Set once PipeWire's JACK library stands in for JACK's in this process.
bool pipeWireJackLoaded = false;

bool serverAnswers(const juce::String& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const auto length = path.getNumBytesAsUTF8();
    if (length == 0 || length >= sizeof(address.sun_path))
        return false;
    path.copyToUTF8(address.sun_path, sizeof(address.sun_path));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return connected;
}

juce::String libraryPath(void* handle)
{
    link_map* map = nullptr;
    if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr)
        return {};
    return map->l_name;
}

// Makes "libjack.so.0", which JUCE's JACK type opens by that name, PipeWire's:
// loaded first from PipeWire's folder, it answers to its soname. Fails when
// another JACK library is in the process already (a program linked with it).
bool loadPipeWireJack()
{
    if (void* loaded = ::dlopen("libjack.so.0", RTLD_LAZY | RTLD_NOLOAD))
    {
        const bool fromPipeWire = libraryPath(loaded).contains("/pipewire-");
        ::dlclose(loaded);
        return fromPipeWire;
    }
    // PipeWire's JACK library lives beside the system's C library, in its own folder.
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&::socket), &info) == 0 || info.dli_fname == nullptr)
        return false;
    const auto systemDir = juce::File(info.dli_fname).getParentDirectory().getFullPathName();
    for (const auto& dir : {systemDir, "/usr" + systemDir})
        if (::dlopen((dir + "/pipewire-0.3/jack/libjack.so.0").toRawUTF8(), RTLD_LAZY | RTLD_GLOBAL) !=
            nullptr)
            return true; // kept until the process ends, as JUCE keeps its handle
    return false;
}

bool pipeWireAnswers()
{
    return serverAnswers(pipewire::socketPath(
        std::getenv("PIPEWIRE_RUNTIME_DIR"), std::getenv("XDG_RUNTIME_DIR"), std::getenv("PIPEWIRE_REMOTE")));
}
} // namespace

namespace pipewire
{
juce::String socketPath(const char* runtimeDir, const char* xdgRuntimeDir, const char* remote)
{
    const juce::String name = remote != nullptr && *remote != 0 ? remote : "pipewire-0";
    if (name.startsWithChar('/'))
        return name;
    const char* dir = runtimeDir != nullptr && *runtimeDir != 0 ? runtimeDir : xdgRuntimeDir;
    if (dir == nullptr || *dir == 0)
        return {};
    return juce::String(dir) + "/" + name;
}

juce::String latencyText(int frames, double rate)
{
    return juce::String(frames) + "/" + juce::String(juce::roundToInt(rate));
}
} // namespace pipewire

void openDefaultOutput(juce::AudioDeviceManager& manager)
{
    if (!pipeWireJackLoaded && pipeWireAnswers())
        pipeWireJackLoaded = loadPipeWireJack();
    if (pipeWireJackLoaded)
    {
        // A latency the user set for PipeWire's clients stands.
        ::setenv("PIPEWIRE_LATENCY",
                 pipewire::latencyText(pipeWireDefaultQuantum, pipeWireGraphRate).toRawUTF8(), 0);
        manager.getAvailableDeviceTypes(); // creates and scans the types
        manager.setCurrentAudioDeviceType(jackTypeName, false);
        if (manager.getCurrentAudioDevice() == nullptr)
            manager.setCurrentAudioDeviceType("ALSA", false);
    }
    manager.initialiseWithDefaultDevices(0, outputChannelCount);
    // A JACK scan opens a client under a fixed name; when another program
    // opens one under that name at the same moment, the server may refuse
    // ours and the scan finds no device. A fresh scan then finds it.
    for (int rescan = 0; rescan < 2 && manager.getCurrentAudioDevice() == nullptr; ++rescan)
    {
        for (auto* type : manager.getAvailableDeviceTypes())
            type->scanForDevices();
        manager.initialiseWithDefaultDevices(0, outputChannelCount);
    }
}

bool playsThroughPipeWire(juce::AudioDeviceManager& manager)
{
    auto* device = manager.getCurrentAudioDevice();
    return pipeWireJackLoaded && device != nullptr && device->getTypeName() == jackTypeName;
}

juce::Array<int> pipeWireQuantumChoices()
{
    return {64, 128, 256, 512, 1024, 2048};
}

void selectPipeWireQuantum(juce::AudioDeviceManager& manager,
                           juce::AudioDeviceManager::AudioDeviceSetup setup, int frames)
{
    auto* device = manager.getCurrentAudioDevice();
    if (device != nullptr && frames > 0 && device->getCurrentBufferSizeSamples() != frames)
    {
        ::setenv("PIPEWIRE_LATENCY",
                 pipewire::latencyText(frames, device->getCurrentSampleRate()).toRawUTF8(), 1);
        manager.closeAudioDevice();
    }
    manager.setAudioDeviceSetup(setup, true);
}
} // namespace kadenzo
