// A program that quits while the native library works, run by the quit tests:
//
//   kadenzo_quit_child <library> kit|song|firmware [songs folder]
//
// It opens the library by path as the app module does, starts a kit load, a
// song (MIDI file and both tracks, playing) or a firmware transfer to the
// scripted set of the library's build with virtual devices, waits until the
// library reports the work under way and then quits in the middle of it:
// exit(0) during the kit load and the transfer, a return from main during
// the song. Exit code 0 means the process ended cleanly.
//
// Before the library is opened, the program registers a check with atexit;
// exit runs handlers in the reverse order of their registration, so the
// check runs after everything the library registered, just before the
// process ends. By then the library must have ended every thread it started:
// with a thread other than the main one left, the check ends the process
// with code 3 and names the threads.
#include "drum_sound/standard_kit.h"
#include "samples/sample_catalogue.h"
#include "support/event_recorder.h"
#include "support/library_loader.h"
#include "virtual_devices.h"

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

using namespace kadenzo;
using namespace kadenzo::test;
using namespace std::chrono_literals;

namespace
{
constexpr int leftThreadsExitCode = 3;
constexpr int setUpFailedExitCode = 4;
constexpr Lumo_Port port = 7;

// The names of this process's threads but the calling one.
std::vector<std::string> otherThreads()
{
    std::vector<std::string> names;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return {"(no /proc/self/task)"};
    const auto self = std::to_string(gettid());
    while (const dirent* entry = readdir(tasks))
    {
        const std::string id = entry->d_name;
        if (id == "." || id == ".." || id == self)
            continue;
        std::string name;
        std::ifstream comm("/proc/self/task/" + id + "/comm");
        std::getline(comm, name);
        names.push_back(id + " " + name);
    }
    closedir(tasks);
    return names;
}

void checkNoThreadLeft()
{
    // JUCE's threads are detached: one that has been stopped and waited
    // for may still be returning through the C library for a moment.
    auto left = otherThreads();
    const auto end = std::chrono::steady_clock::now() + 2s;
    while (!left.empty() && std::chrono::steady_clock::now() < end)
    {
        std::this_thread::sleep_for(1ms);
        left = otherThreads();
    }
    if (left.empty())
        return;
    std::fprintf(stderr, "threads left at exit:");
    for (const auto& name : left)
        std::fprintf(stderr, " [%s]", name.c_str());
    std::fprintf(stderr, "\n");
    std::fflush(stderr);
    _exit(leftThreadsExitCode);
}

[[noreturn]] void fail(const std::string& why)
{
    std::fprintf(stderr, "quit child: %s\n", why.c_str());
    std::fflush(stderr);
    _exit(setUpFailedExitCode);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

template <typename Fn> Fn exported(const LibraryLoader& library, const char* name)
{
    auto* function = library.function<Fn>(name);
    if (function == nullptr)
        fail(std::string("no export ") + name);
    return function;
}

RecordedEvent waitFor(const std::function<bool(const RecordedEvent&)>& predicate, const char* what)
{
    const auto event = EventRecorder::instance().waitFor(predicate, 30s);
    if (!event)
        fail(std::string("no ") + what);
    return *event;
}

void startKitLoad(const LibraryLoader& library)
{
    const auto kit = instrumentList(SampleLibrary::standard);
    exported<void (*)(const char*)>(library, "loadInstruments")(kit.c_str());
    // Part of the way: the loader thread is decoding the rest.
    waitFor(
        [](const RecordedEvent& e)
        {
            return e.name == "handleDrumkitLoaded" && !e.values.empty() && e.values[0].asDouble > 0.0 &&
                   e.values[0].asDouble < 0.5;
        },
        "kit load progress");
}

void startSong(const LibraryLoader& library, const std::string& songs)
{
    const auto midi = readFile(songs + "/midi.mid");
    const auto vocals = readFile(songs + "/vocals.mp3");
    const auto instruments = readFile(songs + "/instruments.mp3");
    exported<void (*)(const char*, int)>(library, "sendMidiFile")(midi.data(), (int)midi.size());
    exported<void (*)(const char*, int, const char*, int, int)>(library, "sendMusicFiles")(
        vocals.data(), (int)vocals.size(), instruments.data(), (int)instruments.size(), 0);
    waitFor([](const RecordedEvent& e) { return e.name == "sentAllMidi"; }, "parsed song");
    // The tracks are in once their length is reported.
    waitFor([](const RecordedEvent& e)
            { return e.name == "musicTimeUpdated" && e.values.size() > 1 && e.values[1].asDouble > 0.0; },
            "loaded tracks");
    exported<void (*)()>(library, "playSong")();
    // Moving: the tracks, the MIDI player and the metronome are running.
    waitFor([](const RecordedEvent& e)
            { return e.name == "musicTimeUpdated" && !e.values.empty() && e.values[0].asDouble > 0.2; },
            "song position");
}

void startFirmwareTransfer(const LibraryLoader& library)
{
    const char* set = "quit-set";
    if (exported<decltype(&kadenzoVirtualPortsInstall)>(library, "kadenzoVirtualPortsInstall")() != 0 ||
        exported<decltype(&kadenzoVirtualSetAdd)>(library, "kadenzoVirtualSetAdd")("VX2:QUIT", set) != 0)
        fail("no virtual set");
    exported<void (*)(const char*, const char*)>(library, "connectToWindowsBluetoothSensor")("VX2:QUIT", set);
    waitFor([](const RecordedEvent& e) { return e.name == "onHandshakeDone"; }, "handshake");

    // Large enough that the transfer is far from done at its first progress.
    std::vector<uint8_t> image(64 * 1024);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t(i * 7);
    exported<void (*)(const uint8_t*, unsigned, int, int)>(library, "startFota")(
        image.data(), (unsigned)image.size(), 7, 8);
    const auto advance = exported<decltype(&kadenzoVirtualSetAdvance)>(library, "kadenzoVirtualSetAdvance");
    // The virtual set answers only when pumped: pump, then wait a moment for
    // the progress that may follow, and pump again.
    const auto started = std::chrono::steady_clock::now();
    while (!EventRecorder::instance().waitForName("fotaProgress", 2ms))
    {
        if (std::chrono::steady_clock::now() - started > 30s)
            fail("no transfer progress");
        advance(set);
    }
}
} // namespace

int main(int argc, char** argv)
{
    std::atexit(checkNoThreadLeft);
    if (argc < 3)
        fail("usage: kadenzo_quit_child <library> kit|song|firmware [songs folder]");
    const std::string activity = argv[2];

    const LibraryLoader library(argv[1]);
    if (!library.isOpen())
        fail(std::string("cannot open ") + argv[1]);
    if (exported<int64_t (*)(const LumoApi*)>(library,
                                              "InitializeLumoApi")(EventRecorder::instance().api()) != 0)
        fail("runtime table refused");
    exported<void (*)(int64_t)>(library, "SetLumoApiMessagePort")(port);
    waitFor([](const RecordedEvent& e) { return e.name == "setupComplete"; }, "setupComplete");

    if (activity == "kit")
    {
        startKitLoad(library);
        std::exit(0);
    }
    if (activity == "song")
    {
        if (argc < 4)
            fail("no songs folder");
        startSong(library, argv[3]);
        return 0;
    }
    if (activity == "firmware")
    {
        startFirmwareTransfer(library);
        std::exit(0);
    }
    fail("unknown activity " + activity);
}
