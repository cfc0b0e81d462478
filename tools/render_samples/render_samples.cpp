// Renders the drum sample set of the native library from a General MIDI sound
// font and writes what the build embeds: all FLAC streams back to back, the
// name-hash table that finds them, and the assembly file that pulls the
// streams into the library's read-only data.
//
//   kadenzo_render_samples --font FluidR3_GM.sf2 --out DIR
//
// With --previews it writes instead the kit pieces' listening samples of the
// first-run guide, one WAV per piece (four strokes, the last one ringing),
// from the same font and kit.
//
//   kadenzo_render_samples --font FluidR3_GM.sf2 --previews DIR
#include "samples/sample_catalogue.h"

#include <FLAC/stream_encoder.h>
#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using kadenzo::DrumPiece;
using kadenzo::SampleDescription;
using kadenzo::SampleLibrary;

constexpr int sampleRate = 44100;
// The synthesiser renders in blocks of 64 frames; every render below is a
// whole number of blocks, so each note starts on a block boundary and the
// output does not depend on the order the recordings are rendered in.
constexpr int renderChunk = 1024;
constexpr int maxFrames = sampleRate * 6 / renderChunk * renderChunk;
constexpr int minFrames = sampleRate / 5;
constexpr float outputGain = 1.25f;
constexpr float silence = 1.0e-5f;
// A hit sounds from its first sample: whatever comes before the first one
// within 60 dB of the recording's peak (at least one step of 16 bits, plus
// a margin so that it stays there after the rounding) is cut, but for a
// lead-in of two samples.
constexpr float audibleBelowPeak = 1.0e-3f;
constexpr float oneStep = 1.0f / 32767.0f;
constexpr int leadIn = 2;
constexpr int percussionChannel = 9;
constexpr int drumBank = 128;

// Bank 128 variants of the font that round-robin recordings alternate between.
const std::vector<int> standardKits = {0, 1, 2, 3, 4, 5, 6, 7};
const std::vector<int> jazzKits = {32, 33, 34, 35, 36};

int fontNoteOf(DrumPiece piece)
{
    switch (piece)
    {
    case DrumPiece::kick:
        return 36;
    case DrumPiece::snare:
        return 38;
    case DrumPiece::rimshot:
        return 37;
    case DrumPiece::lowFloorTom:
        return 41;
    case DrumPiece::hiFloorTom:
        return 43;
    case DrumPiece::lowTom:
        return 45;
    case DrumPiece::hiTom:
        return 50;
    case DrumPiece::hiHatClosed:
        return 42;
    case DrumPiece::hiHatOpen:
    case DrumPiece::hiHatHalfOpen:
        return 46;
    case DrumPiece::hiHatPedal:
        return 44;
    case DrumPiece::ride:
        return 51;
    case DrumPiece::rideBell:
        return 53;
    case DrumPiece::china:
        return 52;
    case DrumPiece::crash1:
    case DrumPiece::crashRide:
        return 49;
    case DrumPiece::crash2:
        return 57;
    case DrumPiece::metronome:
        return 77; // low wood block
    case DrumPiece::metronomeHigh:
        return 76; // high wood block
    }
    return 38;
}

struct RenderPlan
{
    int program;
    int note;
    int velocity;
};

// Numbered recordings of one layer differ like round-robin samples: each
// takes the next kit variant and its own velocity inside the layer's range.
RenderPlan planFor(const SampleDescription& sample)
{
    if (sample.library == SampleLibrary::click)
        return {0, fontNoteOf(sample.piece), sample.piece == DrumPiece::metronomeHigh ? 120 : 110};

    const auto& kits = sample.library == SampleLibrary::jazz ? jazzKits : standardKits;
    const int program =
        kits[static_cast<std::size_t>(sample.indexInLayer + sample.velocityMin) % kits.size()];
    const double span = sample.velocityMax - sample.velocityMin + 1;
    const double step = span / sample.layerSize;
    const int velocity = static_cast<int>(sample.velocityMin + step * (sample.indexInLayer + 0.5));
    return {program, fontNoteOf(sample.piece), std::clamp(velocity, 1, 127)};
}

struct Recording
{
    std::vector<float> left, right;
};

Recording render(fluid_synth_t* synth, int fontId, const SampleDescription& sample)
{
    const auto plan = planFor(sample);
    fluid_synth_system_reset(synth);
    fluid_synth_program_select(synth, percussionChannel, fontId, drumBank, plan.program);
    fluid_synth_noteon(synth, percussionChannel, plan.note, plan.velocity);

    Recording out;
    out.left.resize(maxFrames);
    out.right.resize(maxFrames);
    int frames = 0;
    while (frames < maxFrames)
    {
        const int count = std::min(renderChunk, maxFrames - frames);
        fluid_synth_write_float(synth, count, out.left.data(), frames, 1, out.right.data(), frames, 1);
        frames += count;
        if (fluid_synth_get_active_voice_count(synth) == 0)
            break;
    }

    const bool renderedToTheLimit = frames >= maxFrames;
    float peak = 0.0f;
    for (int i = 0; i < frames; ++i)
        peak = std::max({peak, std::fabs(out.left[static_cast<std::size_t>(i)]) * outputGain,
                         std::fabs(out.right[static_cast<std::size_t>(i)]) * outputGain});
    const float audible = std::max(peak * audibleBelowPeak, oneStep) + 0.6f * oneStep;
    int start = 0;
    while (start < frames && std::fabs(out.left[static_cast<std::size_t>(start)]) * outputGain <= audible &&
           std::fabs(out.right[static_cast<std::size_t>(start)]) * outputGain <= audible)
        ++start;
    start = start >= frames ? 0 : std::max(0, start - leadIn);
    if (start > 0)
    {
        out.left.erase(out.left.begin(), out.left.begin() + start);
        out.right.erase(out.right.begin(), out.right.begin() + start);
        frames -= start;
    }

    // The half-open hi-hat is the open one damped by a half-closed pedal.
    if (sample.piece == DrumPiece::hiHatHalfOpen)
    {
        const int hold = sampleRate / 20;
        const double tau = 0.12 * sampleRate;
        for (int i = hold; i < frames; ++i)
        {
            const auto g = static_cast<float>(std::exp(-(i - hold) / tau));
            out.left[static_cast<std::size_t>(i)] *= g;
            out.right[static_cast<std::size_t>(i)] *= g;
        }
    }

    int end = 0;
    for (int i = 0; i < frames; ++i)
        if (std::fabs(out.left[static_cast<std::size_t>(i)]) * outputGain > silence ||
            std::fabs(out.right[static_cast<std::size_t>(i)]) * outputGain > silence)
            end = i + 1;
    end = std::min(frames, std::max(end, minFrames));

    // A sound still ringing at the length limit fades over its last second;
    // every sound ends with a short fade so that no cut is heard.
    const int fadeFrames = renderedToTheLimit && end >= frames ? sampleRate : sampleRate / 200;
    for (int i = std::max(0, end - fadeFrames); i < end; ++i)
    {
        const double x = static_cast<double>(end - i) / fadeFrames;
        const auto g = static_cast<float>(std::sin(x * M_PI / 2));
        out.left[static_cast<std::size_t>(i)] *= g;
        out.right[static_cast<std::size_t>(i)] *= g;
    }
    out.left.resize(static_cast<std::size_t>(end));
    out.right.resize(static_cast<std::size_t>(end));
    return out;
}

// libFLAC writes into memory; seeking lets it finish STREAMINFO (total
// samples, MD5) once the stream is complete.
struct MemoryStream
{
    std::vector<unsigned char> bytes;
    std::size_t position = 0;
};

FLAC__StreamEncoderWriteStatus writeBytes(const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t count,
                                          uint32_t, uint32_t, void* context)
{
    auto& stream = *static_cast<MemoryStream*>(context);
    if (stream.position + count > stream.bytes.size())
        stream.bytes.resize(stream.position + count);
    std::memcpy(stream.bytes.data() + stream.position, buffer, count);
    stream.position += count;
    return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

FLAC__StreamEncoderSeekStatus seekTo(const FLAC__StreamEncoder*, FLAC__uint64 offset, void* context)
{
    static_cast<MemoryStream*>(context)->position = static_cast<std::size_t>(offset);
    return FLAC__STREAM_ENCODER_SEEK_STATUS_OK;
}

FLAC__StreamEncoderTellStatus tellPosition(const FLAC__StreamEncoder*, FLAC__uint64* offset, void* context)
{
    *offset = static_cast<MemoryStream*>(context)->position;
    return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
}

bool encodeFlac(const Recording& recording, std::vector<unsigned char>& result)
{
    const auto frames = recording.left.size();
    std::vector<FLAC__int32> interleaved(frames * 2);
    const auto toInt16 = [](float x)
    { return static_cast<FLAC__int32>(std::lrintf(std::clamp(x * outputGain, -1.0f, 1.0f) * 32767.0f)); };
    for (std::size_t i = 0; i < frames; ++i)
    {
        interleaved[2 * i] = toInt16(recording.left[i]);
        interleaved[2 * i + 1] = toInt16(recording.right[i]);
    }

    MemoryStream stream;
    auto* encoder = FLAC__stream_encoder_new();
    FLAC__stream_encoder_set_channels(encoder, 2);
    FLAC__stream_encoder_set_bits_per_sample(encoder, 16);
    FLAC__stream_encoder_set_sample_rate(encoder, sampleRate);
    FLAC__stream_encoder_set_compression_level(encoder, 5);
    FLAC__stream_encoder_set_total_samples_estimate(encoder, frames);
    bool ok = FLAC__stream_encoder_init_stream(encoder, writeBytes, seekTo, tellPosition, nullptr, &stream) ==
              FLAC__STREAM_ENCODER_INIT_STATUS_OK;
    ok = ok &&
         FLAC__stream_encoder_process_interleaved(encoder, interleaved.data(), static_cast<uint32_t>(frames));
    ok = FLAC__stream_encoder_finish(encoder) && ok;
    FLAC__stream_encoder_delete(encoder);
    result = std::move(stream.bytes);
    return ok;
}

bool writeFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
    return bool(file);
}

int fail(const std::string& message)
{
    std::fprintf(stderr, "kadenzo_render_samples: %s\n", message.c_str());
    return 1;
}

void putLittleEndian(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// 16-bit stereo PCM in a RIFF/WAVE container.
std::string wavFile(const Recording& recording)
{
    const auto frames = static_cast<std::uint32_t>(recording.left.size());
    const std::uint32_t dataBytes = frames * 4;
    std::string out = "RIFF";
    putLittleEndian(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    putLittleEndian(out, 16, 4);
    putLittleEndian(out, 1, 2); // PCM
    putLittleEndian(out, 2, 2);
    putLittleEndian(out, sampleRate, 4);
    putLittleEndian(out, sampleRate * 4, 4);
    putLittleEndian(out, 4, 2);
    putLittleEndian(out, 16, 2);
    out += "data";
    putLittleEndian(out, dataBytes, 4);
    for (std::uint32_t i = 0; i < frames; ++i)
        for (const float x : {recording.left[i], recording.right[i]})
            putLittleEndian(out,
                            static_cast<std::uint16_t>(static_cast<std::int16_t>(
                                std::lrintf(std::clamp(x * outputGain, -1.0f, 1.0f) * 32767.0f))),
                            2);
    return out;
}

struct Preview
{
    const char* file;
    int note;
};

// The guide's kit pieces and the notes of the standard kit that sound them.
const Preview previews[] = {
    {"crash", 49},  {"high-tom", 50}, {"mid-tom", 47}, {"ride", 51},
    {"hi-hat", 42}, {"snare", 38},    {"kick", 36},    {"floor-tom", 41},
};

// Four strokes half a second apart (accent, soft, medium, accent), then the
// last one rings out; 3 s in all, with a short fade at the end.
Recording renderPreview(fluid_synth_t* synth, int fontId, int note)
{
    constexpr int strokeFrames = sampleRate / 2;
    constexpr int totalFrames = sampleRate * 3;
    constexpr int velocities[] = {118, 84, 100, 118};
    fluid_synth_system_reset(synth);
    fluid_synth_program_select(synth, percussionChannel, fontId, drumBank, standardKits.front());
    Recording out;
    out.left.resize(totalFrames);
    out.right.resize(totalFrames);
    int frames = 0;
    for (int stroke = 0; frames < totalFrames; ++stroke)
    {
        if (stroke < 4)
            fluid_synth_noteon(synth, percussionChannel, note, velocities[stroke]);
        const int count = stroke < 4 ? strokeFrames : totalFrames - frames;
        fluid_synth_write_float(synth, count, out.left.data(), frames, 1, out.right.data(), frames, 1);
        frames += count;
    }
    const int fadeFrames = sampleRate / 4;
    for (int i = totalFrames - fadeFrames; i < totalFrames; ++i)
    {
        const auto g = static_cast<float>(static_cast<double>(totalFrames - i) / fadeFrames);
        out.left[static_cast<std::size_t>(i)] *= g;
        out.right[static_cast<std::size_t>(i)] *= g;
    }
    return out;
}

int writePreviews(fluid_synth_t* synth, int fontId, const std::string& dir)
{
    for (const Preview& preview : previews)
    {
        const std::string path = dir + "/" + preview.file + ".wav";
        if (!writeFile(path, wavFile(renderPreview(synth, fontId, preview.note))))
            return fail("cannot write " + path);
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    std::string fontPath, outDir, previewDir;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        if (std::strcmp(argv[i], "--font") == 0)
            fontPath = argv[i + 1];
        else if (std::strcmp(argv[i], "--out") == 0)
            outDir = argv[i + 1];
        else if (std::strcmp(argv[i], "--previews") == 0)
            previewDir = argv[i + 1];
    }
    if (fontPath.empty() || (outDir.empty() == previewDir.empty()))
        return fail("usage: kadenzo_render_samples --font FILE.sf2 (--out DIR | --previews DIR)");

    const auto& catalogue = kadenzo::sampleCatalogue();

    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    auto* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", sampleRate);
    fluid_settings_setint(settings, "synth.reverb.active", 0);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_settings_setnum(settings, "synth.gain", 1.0);
    fluid_settings_setint(settings, "synth.polyphony", 64);
    auto* synth = new_fluid_synth(settings);
    const int fontId = fluid_synth_sfload(synth, fontPath.c_str(), 0);
    if (fontId == FLUID_FAILED)
        return fail("cannot load the sound font " + fontPath);
    if (!previewDir.empty())
    {
        const int result = writePreviews(synth, fontId, previewDir);
        delete_fluid_synth(synth);
        delete_fluid_settings(settings);
        return result;
    }

    // One synthesiser renders, always in catalogue order (a render leaves
    // state behind that the next one hears, so the order keeps the output
    // reproducible); the workers take turns on it and encode in parallel.
    std::vector<std::vector<unsigned char>> streams(catalogue.size());
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex synthLock;
    std::condition_variable turnTaken;
    std::size_t turn = 0;
    const auto work = [&]
    {
        for (std::size_t i; (i = next++) < catalogue.size();)
        {
            Recording recording;
            {
                std::unique_lock<std::mutex> guard(synthLock);
                turnTaken.wait(guard, [&] { return turn == i; });
                recording = render(synth, fontId, catalogue[i]);
                ++turn;
            }
            turnTaken.notify_all();
            if (!encodeFlac(recording, streams[i]))
                failed = true;
        }
    };
    std::vector<std::thread> workers;
    const unsigned threads = std::max(2u, std::thread::hardware_concurrency());
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back(work);
    for (auto& worker : workers)
        worker.join();
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    if (failed)
        return fail("FLAC encoding failed");

    struct TableEntry
    {
        std::uint32_t hash;
        std::size_t offset, length;
        const std::string* name;
    };
    std::vector<TableEntry> table;
    std::string blob;
    for (std::size_t i = 0; i < catalogue.size(); ++i)
    {
        table.push_back({kadenzo::resourceNameHash(catalogue[i].resourceName.c_str()), blob.size(),
                         streams[i].size(), &catalogue[i].resourceName});
        blob.append(reinterpret_cast<const char*>(streams[i].data()), streams[i].size());
        blob.append((16 - blob.size() % 16) % 16, '\0');
    }
    std::sort(table.begin(), table.end(), [](const auto& a, const auto& b) { return a.hash < b.hash; });
    for (std::size_t i = 1; i < table.size(); ++i)
        if (table[i].hash == table[i - 1].hash)
            return fail("hash collision: " + *table[i].name + " and " + *table[i - 1].name);

    std::ostringstream source;
    source << "// Generated by kadenzo_render_samples; do not edit.\n"
              "#include \"audio/embedded_samples.h\"\n\n"
              "extern \"C\" const unsigned char kadenzo_embedded_sample_data[];\n\n"
              "namespace kadenzo\n{\n"
              "const EmbeddedSampleEntry embeddedSampleEntries[] = {\n";
    for (const auto& entry : table)
    {
        char line[128];
        std::snprintf(line, sizeof(line), "    {0x%08Xu, %zuu, %zu}, // ", entry.hash, entry.offset,
                      entry.length);
        source << line << *entry.name << '\n';
    }
    source << "};\n\n"
              "const EmbeddedSampleTable embeddedSampleTable = {embeddedSampleEntries, "
           << table.size()
           << ", kadenzo_embedded_sample_data};\n"
              "} // namespace kadenzo\n";

    const std::string blobPath = outDir + "/kadenzo_samples.bin";
    std::ostringstream assembly;
    assembly << "/* Generated by kadenzo_render_samples; do not edit. */\n"
                "    .section .rodata.kadenzo_samples,\"a\",@progbits\n"
                "    .balign 16\n"
                "    .globl kadenzo_embedded_sample_data\n"
                "    .hidden kadenzo_embedded_sample_data\n"
                "    .type kadenzo_embedded_sample_data, @object\n"
                "kadenzo_embedded_sample_data:\n"
                "    .incbin \""
             << blobPath
             << "\"\n"
                "    .size kadenzo_embedded_sample_data, . - kadenzo_embedded_sample_data\n"
                "    .section .note.GNU-stack,\"\",@progbits\n";

    if (!writeFile(blobPath, blob) || !writeFile(outDir + "/kadenzo_sample_table.cpp", source.str()) ||
        !writeFile(outDir + "/kadenzo_samples.S", assembly.str()))
        return fail("cannot write to " + outDir);
    std::printf("kadenzo_render_samples: %zu recordings, %zu bytes\n", table.size(), blob.size());
    return 0;
}
