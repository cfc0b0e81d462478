#pragma once

#include "audio/kadenzo_sampler_sound.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace kadenzo
{
// Decoded recordings kept on disk between runs, so that a kit loads by
// reading its audio back instead of decoding every FLAC stream again.
//
// One file per recording, named after the stream's audio signature, in a
// folder of the user's own (created 0700; one that is not a directory of
// this user's is not used). Nothing read is trusted: a file whose header
// does not describe exactly the stream asked for, whose size is not what
// the header says or whose audio does not match its checksum is removed and
// the recording decoded again; files are replaced whole (written aside,
// then renamed), so a reader never sees one half written.
//
// Only 16-bit recordings of one or two channels whose stream carries an
// audio signature are kept; the file holds their samples as they are (as a
// recording does), and reads back the very samples that decoding gives.
//
// Threads: read() from any thread, several at once; write() and prune()
// from any thread. Processes may share the folder.
class SampleCache
{
public:
    // What identifies a recording: its stream's description and audio
    // signature (FLAC STREAMINFO).
    struct Key
    {
        std::array<std::uint8_t, 16> signature{};
        std::uint32_t sampleRate = 0;
        std::uint32_t channels = 0;
        std::uint32_t bitsPerSample = 0;
        std::uint64_t totalSamples = 0;

        // "<signature in hex>.pcm"
        juce::String fileName() const;
        // Frames that the cache holds of it (what decoding keeps).
        int keptFrames() const noexcept;
        bool operator==(const Key& other) const noexcept;
    };

    // The key of a FLAC stream, or none when its recording is not one that
    // the cache keeps (or the stream is not FLAC). Reads the stream's first
    // 42 bytes only.
    static std::optional<Key> keyOf(const void* flacStream, int size) noexcept;

    // "$XDG_CACHE_HOME/kadenzo/samples" ("~/.cache/kadenzo/samples" without
    // it); none when there is no home.
    static juce::File defaultFolder();

    // A cache in `folder`, made on first use; an empty folder turns it off.
    explicit SampleCache(juce::File folder);

    bool isEnabled() const noexcept { return folder != juce::File(); }
    const juce::File& getFolder() const noexcept { return folder; }

    // The recording under the key, read into fresh memory; none when there
    // is none or the file does not pass its checks (it is then removed).
    std::optional<KadenzoSamplerSound::Recording> read(const Key& key) const;
    // Stores the recording under the key; false when it is not of the key's
    // shape, its spare frames are not silent, or the file could not be
    // written.
    bool write(const Key& key, const KadenzoSamplerSound::Recording& recording) const;
    // Removes the files of recordings that no key of `kept` names, and
    // files left half written (older than a minute).
    void prune(const std::vector<Key>& kept) const;

    // The largest file the cache reads: two channels of 20 s at 192 kHz.
    static constexpr std::int64_t maxFileBytes = 64 + 2 * 2 * 20 * 192000;

private:
    // Makes the folder and checks it is the user's own; false when it
    // cannot be used. Once per cache.
    bool ready() const;

    juce::File folder;
    mutable std::once_flag prepared;
    mutable bool usable = false;
};
} // namespace kadenzo
