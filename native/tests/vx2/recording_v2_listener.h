/*
 * Keeps what a handler reports so that a test can check it afterwards. Each recorded callback adds
 * a name to `calls`, which gives the order across all kinds of events, and those with a payload
 * also store it in a typed member. Device records and session bytes hold the latest message only,
 * while progress, results and sensor events pile up.
 */
#pragma once

#include "devices/v2_handler.h"

#include <string>
#include <vector>

namespace kadenzo::test
{
// Records every V2Handler::Listener call as a line of text, plus the values
// the tests look at.
class RecordingV2Listener : public V2Handler::Listener
{
public:
    std::vector<std::string> calls;
    std::vector<V2DeviceRecord> records;
    // Stays -1 until device information arrives, so a message with no records (0) can be told from
    // no message at all.
    int recordCount = -1;
    std::vector<int> progress;
    std::vector<int> results;
    std::vector<uint8_t> session;
    struct Rotation
    {
        int sensor;
        double heading;
        double pitch;
    };
    std::vector<Rotation> rotations;
    // Rows follow the argument order of their callbacks: sensor, x, y, z for a move, and sensor,
    // button, 1 or 0 for a button. The braces widen the 16-bit values to int.
    std::vector<std::vector<int>> moves, buttons, hits;

    // Compares whole lines, so "poll 1" does not count "poll 10".
    int count(const std::string& name) const
    {
        int n = 0;
        for (const auto& c : calls)
            n += c == name ? 1 : 0;
        return n;
    }

    void onHandshakeDone(MidiDeviceEntry::Ptr) override { calls.push_back("handshake"); }
    void onAppPoll(MidiDeviceEntry::Ptr, int value) override
    {
        calls.push_back("poll " + std::to_string(value));
    }
    void onDeviceInformation(MidiDeviceEntry::Ptr, const V2DeviceRecord* r, int n) override
    {
        calls.push_back("info");
        recordCount = n;
        // Copied, so the records can be read after the callback has returned; an earlier and
        // longer list is replaced, not extended.
        records.assign(r, r + n);
    }
    void onSessionValidation(MidiDeviceEntry::Ptr, const uint8_t* bytes, int length) override
    {
        calls.push_back("session");
        session.assign(bytes, bytes + length);
    }
    void onFotaStarted(MidiDeviceEntry::Ptr) override { calls.push_back("started"); }
    void onFotaProgress(MidiDeviceEntry::Ptr, int p) override
    {
        calls.push_back("progress");
        progress.push_back(p);
    }
    void onFotaResult(MidiDeviceEntry::Ptr, int r) override
    {
        calls.push_back("result");
        results.push_back(r);
    }
    void onFotaEnded(MidiDeviceEntry::Ptr) override { calls.push_back("ended"); }
    // Left out of `calls` so that log text cannot upset tests comparing the whole list.
    void onLogText(MidiDeviceEntry::Ptr, const juce::String&) override {}
    void onRotateEvent(int16_t sensor, double heading, double pitch) override
    {
        calls.push_back("rotate");
        rotations.push_back({sensor, heading, pitch});
    }
    void onMoveEvent(int16_t sensor, int16_t x, int16_t y, int16_t z) override
    {
        calls.push_back("move");
        moves.push_back({sensor, x, y, z});
    }
    void onButtonEvent(int16_t sensor, int16_t button, bool pressed) override
    {
        calls.push_back("button");
        buttons.push_back({sensor, button, pressed ? 1 : 0});
    }
    void onHitEvent(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e, int16_t f) override
    {
        calls.push_back("hit");
        hits.push_back({a, b, c, d, e, f});
    }
};
} // namespace kadenzo::test
