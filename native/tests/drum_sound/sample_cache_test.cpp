// The cache of decoded recordings: what it reads back is exactly what
// decoding gives, nothing it finds is trusted (a damaged, foreign or odd
// file is decoded again and replaced), and its folder is the user's alone.
#include "audio/embedded_samples.h"
#include "audio/sample_cache.h"
#include "audio/sample_loader.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>

using namespace kadenzo;

namespace
{
// Checks the cache from two sides. Some tests call SampleCache directly with keys and recordings
// taken from embedded FLAC streams, others let a SampleLoader use a folder on disk and inspect the
// files it leaves there. The helpers give both sides the same ingredients: the raw stream, its
// key, and a decode made without a cache as the reference for sameAudio. The fixture gives a test
// its own temporary root, and load() builds a new loader per call, so the folder is what carries
// audio from one load to the next. Listener contents are read once the loader's thread has
// stopped.
const char* const cachedKick = "SampleLibraries_Standard_Kick_Kick_15_hard_flac";
const char* const cachedSnare = "SampleLibraries_Standard_Snare_Snare_01_xsoft_flac";

struct EmbeddedStream
{
    const void* data = nullptr;
    int size = 0;
};

EmbeddedStream streamOf(const char* name)
{
    EmbeddedStream stream;
    stream.data = findEmbeddedSample(name, stream.size);
    return stream;
}

// A missing key is reported as a non-fatal failure and a default key is returned, because a fatal
// assertion cannot be used in a function that returns a value.
SampleCache::Key keyOfSample(const char* name)
{
    const auto stream = streamOf(name);
    const auto key = SampleCache::keyOf(stream.data, stream.size);
    EXPECT_TRUE(key.has_value()) << name;
    return key.value_or(SampleCache::Key{});
}

// The recording as the loader decodes it without a cache.
KadenzoSamplerSound::Ptr decodedSound(const char* name)
{
    const auto stream = streamOf(name);
    juce::FlacAudioFormat flac;
    // The format takes ownership of the input stream, and the final true makes it delete the
    // stream when no reader can be made. The false lets the stream read the embedded bytes in
    // place, without a copy.
    std::unique_ptr<juce::AudioFormatReader> reader(flac.createReaderFor(
        new juce::MemoryInputStream(stream.data, static_cast<size_t>(stream.size), false), true));
    // The identifier, note and velocity range are arbitrary here, as callers look only at the
    // audio and its length. The reader is gone on return, so the sound must hold its own decoded
    // data.
    return reader != nullptr ? new KadenzoSamplerSound("1", *reader, 36, 1, 127) : nullptr;
}

// Every sample, the spare ones too, bit for bit.
::testing::AssertionResult sameAudio(const KadenzoSamplerSound::Recording& a,
                                     const KadenzoSamplerSound::Recording& b)
{
    // The shapes must agree before the comparison below, which reads numFrames + 4 samples from
    // both sides and would run past the end of a shorter recording.
    if (a.numChannels != b.numChannels || a.numFrames != b.numFrames)
        return ::testing::AssertionFailure() << "shape " << a.numChannels << "x" << a.numFrames << " against "
                                             << b.numChannels << "x" << b.numFrames;
    for (int ch = 0; ch < a.numChannels; ++ch)
        if (std::memcmp(a.channels[size_t(ch)], b.channels[size_t(ch)],
                        sizeof(KadenzoSamplerSound::Sample) * size_t(a.numFrames + 4)) != 0)
            return ::testing::AssertionFailure() << "channel " << ch << " differs";
    return ::testing::AssertionSuccess();
}

// The callbacks may come from the loader's threads, so they fill the containers under the lock.
// The tests read them without it, which is sound only after waiting for the loader to go idle.
class CacheLoadListener : public SampleLoader::Listener
{
public:
    void soundLoaded(KadenzoSamplerSound::Ptr sound) override
    {
        const juce::ScopedLock sl(lock);
        sounds.add(sound);
    }
    void drumKitLoaded(double value) override
    {
        const juce::ScopedLock sl(lock);
        progress.push_back(value);
    }
    void loaderMessage(const juce::String&) override {}

    juce::CriticalSection lock;
    juce::ReferenceCountedArray<KadenzoSamplerSound> sounds;
    std::vector<double> progress;
};

// Ids count up from 1 in list order, so a name given twice makes two entries: kick, snare, kick
// become 1, 2 and 3. Note and velocity range are the same throughout, which leaves id and audio to
// tell the sounds apart.
juce::String cacheTestList(std::initializer_list<const char*> names)
{
    juce::StringArray entries;
    int id = 1;
    for (const char* name : names)
        entries.add(juce::String::formatted(
                        "{\"id\":%d,\"velocity_min\":1,\"velocity_max\":127,\"sound_file\":\"", id++) +
                    name + "\",\"midi_note\":36}");
    return "[" + entries.joinIntoString(",") + "]";
}

class SampleCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This picks an unused name but creates nothing, hence the explicit createDirectory.
        root = juce::File::createTempFile("kadenzo-sample-cache");
        ASSERT_TRUE(root.createDirectory());
        // Left uncreated, two levels below the root, so that storing has to make the path. Tests
        // that need the folder beforehand create it themselves.
        folder = root.getChildFile("kadenzo").getChildFile("samples");
    }
    void TearDown() override { root.deleteRecursively(); }

    // The name comes from the key alone, so this works whether or not the file exists yet.
    juce::File fileOf(const char* name) const { return folder.getChildFile(keyOfSample(name).fileName()); }

    // Loads the list in a loader of its own, as a fresh process does, and
    // waits until it has stored what it decoded.
    CacheLoadListener& load(const juce::String& json)
    {
        // Held through pointers, so that a listener returned by an earlier call stays valid when
        // the vector grows: one test compares the results of two loads.
        listeners.push_back(std::make_unique<CacheLoadListener>());
        auto& listener = *listeners.back();
        // Declared after the listener is stored, and destroyed on return while the listener lives
        // on in the fixture.
        SampleLoader loader(2, folder);
        loader.addListener(&listener);
        loader.addRequest(json);
        EXPECT_TRUE(test::waitUntil([&] { return !loader.isThreadRunning(); }));
        return listener;
    }

    juce::File root, folder;
    std::vector<std::unique_ptr<CacheLoadListener>> listeners;
};
} // namespace

TEST(SampleCacheKey, ComesFromTheStreamsDescriptionAndOnlyForRecordingsItKeepsExactly)
{
    const auto stream = streamOf(cachedKick);
    ASSERT_NE(stream.data, nullptr);
    const auto key = SampleCache::keyOf(stream.data, stream.size);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->sampleRate, 44100u);
    EXPECT_EQ(key->channels, 2u);
    EXPECT_EQ(key->bitsPerSample, 16u);
    // The key has to predict from the header how many frames the loader keeps, or a cached file
    // could not be checked against it.
    EXPECT_EQ(key->keptFrames(), decodedSound(cachedKick)->getRecording().numFrames);
    EXPECT_TRUE(key->fileName().matchesWildcard("????????????????????????????????.pcm", false));
    EXPECT_FALSE(keyOfSample(cachedSnare) == *key);

    struct Case
    {
        const char* what;
        std::function<void(std::vector<unsigned char>&)> change;
    };
    // The edits follow the FLAC layout: marker in bytes 0 to 3, block header in 4 to 7, STREAMINFO
    // in 8 to 41 with the audio's MD5 in its last 16 bytes. Channels minus one sit in bits 1 to 3
    // of byte 20, so six channels are written as 5 << 1. A size of 41 is one byte short of the
    // whole block.
    const Case cases[] = {
        {"not FLAC", [](auto& b) { b[0] = 'X'; }},
        {"first block not STREAMINFO", [](auto& b) { b[4] = 0x04; }},
        {"no audio signature", [](auto& b) { std::fill(b.begin() + 26, b.begin() + 42, 0); }},
        {"24 bits",
         [](auto& b)
         {
             // Bits per sample are stored minus one in five bits across two bytes. For 24 that is
             // 23, binary 10111: the top 1 goes into bit 0 of byte 20 and 0111 into the high half
             // of byte 21.
             b[20] |= 0x01;
             b[21] = static_cast<unsigned char>((b[21] & 0x0F) | 0x70);
         }},
        {"six channels", [](auto& b) { b[20] = static_cast<unsigned char>((b[20] & 0xF1) | (5 << 1)); }},
        {"no length",
         [](auto& b)
         {
             // The total number of samples has 36 bits, the low half of byte 21 and bytes 22 to
             // 25. In FLAC a total of zero means that the length is unknown.
             b[21] &= 0xF0;
             std::fill(b.begin() + 22, b.begin() + 26, 0);
         }},
        {"cut short", [](auto& b) { b.resize(41); }},
    };
    for (const auto& c : cases)
    {
        const auto* bytes = static_cast<const unsigned char*>(stream.data);
        // The embedded bytes are constant, so the edit is made on a copy. Its own size is passed
        // on, which is how the shortened case reaches keyOf.
        std::vector<unsigned char> copy(bytes, bytes + 64);
        c.change(copy);
        EXPECT_FALSE(SampleCache::keyOf(copy.data(), static_cast<int>(copy.size())).has_value()) << c.what;
    }
    EXPECT_FALSE(SampleCache::keyOf(nullptr, 64).has_value());
}

TEST(SampleCacheFolder, FollowsXdgCacheHomeWhenAbsoluteElseHome)
{
    // The value is copied into a string because a later setenv may invalidate what getenv
    // returned. An unset variable stays distinct from an empty one, so that it can be unset again
    // at the end.
    const auto saved = [](const char* name) -> std::optional<std::string>
    {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto home = saved("HOME"), xdg = saved("XDG_CACHE_HOME");
    struct Case
    {
        const char* home;
        const char* xdg;
        const char* folder;
    };
    // A relative XDG_CACHE_HOME is passed over as if it were unset, and the folder under HOME is
    // used.
    const Case cases[] = {
        {"/home/a", "/var/cache/a", "/var/cache/a/kadenzo/samples"},
        {"/home/a", "relative/cache", "/home/a/.cache/kadenzo/samples"},
        {"/home/a", nullptr, "/home/a/.cache/kadenzo/samples"},
        {"", "", ""},
    };
    for (const auto& c : cases)
    {
        ::setenv("HOME", c.home, 1);
        if (c.xdg != nullptr)
            ::setenv("XDG_CACHE_HOME", c.xdg, 1);
        else
            ::unsetenv("XDG_CACHE_HOME");
        // A non-fatal check, so that a mismatch still reaches the loop that restores the
        // environment for the tests after this one.
        EXPECT_EQ(SampleCache::defaultFolder().getFullPathName(), juce::String(c.folder)) << c.folder;
    }
    for (const auto& [name, value] : {std::pair{"HOME", home}, std::pair{"XDG_CACHE_HOME", xdg}})
        if (value.has_value())
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
}

TEST_F(SampleCacheTest, ReadsBackTheVerySamplesThatDecodingGives)
{
    const auto key = keyOfSample(cachedKick);
    const auto decoded = decodedSound(cachedKick);
    ASSERT_NE(decoded, nullptr);
    const SampleCache cache(folder);
    // A missing file is a plain miss. Checking it first shows that the later read succeeds because
    // of the write.
    EXPECT_FALSE(cache.read(key).has_value());
    ASSERT_TRUE(cache.write(key, decoded->getRecording()));

    const auto recording = cache.read(key);
    ASSERT_TRUE(recording.has_value());
    // Identity and range differ on purpose from those of the decoded sound, since a recording
    // carries audio and nothing about the entry that uses it.
    const KadenzoSamplerSound::Ptr sound = new KadenzoSamplerSound("2", *recording, 38, 33, 64);
    EXPECT_TRUE(sameAudio(sound->getRecording(), decoded->getRecording()));
    EXPECT_EQ(sound->getLastSampleIndex(), decoded->getLastSampleIndex());
    EXPECT_EQ(sound->getNote(), 38);
    EXPECT_EQ(sound->getVelocityMin(), 33);

    // Audio that would not read back the same is not stored: spare frames
    // that sound (a recording cut short), or another shape than the key's.
    auto odd = decoded->getRecording();
    // The third of the four spare samples behind the last frame. The copied Recording points at
    // the same audio as the decoded sound, so the sample must be set back to zero before the next
    // write, whose refusal should come from the key alone.
    odd.channels[1][odd.numFrames + 2] = 1;
    EXPECT_FALSE(cache.write(key, odd));
    odd.channels[1][odd.numFrames + 2] = 0;
    EXPECT_FALSE(cache.write(keyOfSample(cachedSnare), decoded->getRecording()));
    EXPECT_FALSE(folder.getChildFile(keyOfSample(cachedSnare).fileName()).exists());
}

// The repeated kick gives a sound of its own but no second file: three entries and two clicks make
// five sounds, from four recordings.
TEST_F(SampleCacheTest, AFreshLoaderReadsWhatAnEarlierOneDecodedAndLoadsTheSame)
{
    const auto json = cacheTestList({cachedKick, cachedSnare, cachedKick});
    auto& first = load(json);
    // The two recordings and the two clicks, each once.
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles, "*.pcm"), 4);
    const auto kickFile = fileOf(cachedKick);
    struct stat before;
    ASSERT_EQ(::stat(kickFile.getFullPathName().toRawUTF8(), &before), 0);

    auto& second = load(json);
    EXPECT_EQ(second.progress, (std::vector<double>{0.0, 0.5, 1.0}));
    ASSERT_EQ(second.sounds.size(), 5);
    ASSERT_EQ(first.sounds.size(), 5);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(second.sounds[i]->getIdentifier(), first.sounds[i]->getIdentifier());
        EXPECT_EQ(second.sounds[i]->getNote(), first.sounds[i]->getNote());
        EXPECT_TRUE(sameAudio(second.sounds[i]->getRecording(), first.sounds[i]->getRecording())) << i;
    }
    // Read, not written again.
    struct stat after;
    ASSERT_EQ(::stat(kickFile.getFullPathName().toRawUTF8(), &after), 0);
    // A new file renamed over the old one would bring another inode number, even with identical
    // contents.
    EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST_F(SampleCacheTest, ADamagedForeignOrOddFileIsDecodedAgainAndReplaced)
{
    const auto json = cacheTestList({cachedKick});
    load(json);
    const auto kick = fileOf(cachedKick);
    const auto snare = fileOf(cachedSnare);
    // These bytes serve twice, as the template for the damaged files and as the content expected
    // after each repair.
    juce::MemoryBlock good;
    ASSERT_TRUE(kick.loadFileAsData(good));
    const auto reference = decodedSound(cachedKick);

    // The good file with one byte flipped.
    const auto patched = [&](size_t offset, unsigned char flip)
    {
        juce::MemoryBlock copy(good);
        // Flipping with a non-zero mask changes the byte whatever it held, and leaves the size
        // alone.
        static_cast<unsigned char*>(copy.getData())[offset] ^= flip;
        return copy;
    };
    const auto cut = [&](size_t size) { return juce::MemoryBlock(good.getData(), size); };
    juce::MemoryBlock grown(good);
    // The length is given explicitly, since the appended bytes are zeros and would otherwise end
    // the string at once.
    grown.append("\0\0", 2);
    const auto lastByte = good.getSize() - 1;

    struct Case
    {
        const char* what;
        // A failed ASSERT inside one of these ends just the lambda, and the loop carries on with
        // the load.
        std::function<void()> plant;
    };
    const Case cases[] = {
        {"a sample changed",
         [&] { kick.replaceWithData(patched(lastByte, 0x5A).getData(), good.getSize()); }},
        {"cut short", [&] { kick.replaceWithData(cut(good.getSize() - 2).getData(), good.getSize() - 2); }},
        {"longer than its header says", [&] { kick.replaceWithData(grown.getData(), grown.getSize()); }},
        {"empty", [&] { kick.replaceWithData(nullptr, 0); }},
        {"only the header", [&] { kick.replaceWithData(good.getData(), 64); }},
        {"another magic", [&] { kick.replaceWithData(patched(0, 0x20).getData(), good.getSize()); }},
        {"another version", [&] { kick.replaceWithData(patched(8, 0x08).getData(), good.getSize()); }},
        {"frames of another length",
         [&] { kick.replaceWithData(patched(48, 0x01).getData(), good.getSize()); }},
        {"another recording's file under its name",
         [&]
         {
             // Loading the snare leaves a well-formed file of its own. Copied over the kick's, it
             // can be told apart only by comparing its contents with the key.
             load(cacheTestList({cachedSnare}));
             ASSERT_TRUE(snare.copyFileTo(kick));
         }},
        {"far too large",
         [&]
         {
             // Good contents come first, then truncate extends the file with zeros to one byte
             // past the limit, so the start still looks right and the size is what is wrong.
             kick.replaceWithData(good.getData(), good.getSize());
             ASSERT_EQ(::truncate(kick.getFullPathName().toRawUTF8(), SampleCache::maxFileBytes + 1), 0);
         }},
        {"a link to a good file",
         [&]
         {
             const auto aside = root.getChildFile("aside.pcm");
             aside.replaceWithData(good.getData(), good.getSize());
             // createSymbolicLink overwrites an existing link but refuses to replace an ordinary
             // file, so the file has to go first.
             kick.deleteFile();
             ASSERT_TRUE(aside.createSymbolicLink(kick, true));
         }},
    };
    for (const auto& c : cases)
    {
        c.plant();
        auto& listener = load(json);
        ASSERT_EQ(listener.sounds.size(), 3) << c.what;
        EXPECT_TRUE(sameAudio(listener.sounds[0]->getRecording(), reference->getRecording())) << c.what;
        // Needed besides the comparison below, which would follow a surviving link and find the
        // good bytes behind it.
        EXPECT_FALSE(kick.isSymbolicLink()) << c.what;
        juce::MemoryBlock now;
        ASSERT_TRUE(kick.loadFileAsData(now)) << c.what;
        // Equality to the byte also means that a file depends on its recording alone and holds
        // nothing that changes between writes, such as a time.
        EXPECT_TRUE(now == good) << c.what << ": replaced by a good file";
    }
}

TEST_F(SampleCacheTest, KeepsItsFolderPrivateAndLoadsWithoutOneItCannotUse)
{
    const auto json = cacheTestList({cachedKick});
    ASSERT_TRUE(folder.createDirectory());
    // Starts with a folder that others may read, so the check below shows an existing folder being
    // tightened, not just a new one created privately.
    ASSERT_EQ(::chmod(folder.getFullPathName().toRawUTF8(), 0755), 0);
    load(json);
    struct stat info;
    ASSERT_EQ(::stat(folder.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(fileOf(cachedKick).getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ(info.st_mode & 0077, 0u);

    // A file where the folder should be, or a link to a folder elsewhere:
    // not used, and the kit loads all the same.
    const auto elsewhere = root.getChildFile("elsewhere");
    ASSERT_TRUE(elsewhere.createDirectory());
    struct Case
    {
        const char* what;
        std::function<void()> plant;
    };
    const Case cases[] = {
        {"a file", [&] { folder.replaceWithText("not a folder"); }},
        {"a link", [&] { ASSERT_TRUE(elsewhere.createSymbolicLink(folder, true)); }},
    };
    for (const auto& c : cases)
    {
        // Links are not followed, so removing the planted link would leave the folder it points to
        // alone.
        folder.deleteRecursively(false);
        c.plant();
        auto& listener = load(json);
        EXPECT_EQ(listener.progress, std::vector<double>{1.0}) << c.what;
        EXPECT_EQ(listener.sounds.size(), 3) << c.what;
        // Nothing may have been written through the link. Without this check, a load that used the
        // linked folder would pass.
        EXPECT_EQ(elsewhere.getNumberOfChildFiles(juce::File::findFiles), 0) << c.what;
    }
}

TEST_F(SampleCacheTest, DropsFilesOfRecordingsThisSetNoLongerHasAndLeftoverParts)
{
    ASSERT_TRUE(folder.createDirectory());
    // Has the form of a cache file name, 32 characters and .pcm, but belongs to no recording. The
    // text file beside it lacks that form and stays.
    const auto stale = folder.getChildFile("0123456789abcdef0123456789abcdef.pcm");
    const auto oldPart = folder.getChildFile(".part-abc123");
    const auto newPart = folder.getChildFile(".part-def456");
    const auto other = folder.getChildFile("notes.txt");
    for (const auto& f : {stale, oldPart, newPart, other})
        ASSERT_TRUE(f.replaceWithText("x"));
    // The two part files differ in age alone: this one is set back five minutes, the other keeps
    // the present time.
    ASSERT_TRUE(
        oldPart.setLastModificationTime(juce::Time::getCurrentTime() - juce::RelativeTime::minutes(5)));

    load(cacheTestList({cachedKick}));
    EXPECT_TRUE(fileOf(cachedKick).existsAsFile());
    EXPECT_FALSE(stale.exists());
    EXPECT_FALSE(oldPart.exists());
    EXPECT_TRUE(newPart.exists()) << "another process may be writing it";
    EXPECT_TRUE(other.exists()) << "not the cache's";
}

TEST(SharedRecordings, ARecordingNamedAgainWhileHeldIsSharedNotDecodedAgain)
{
    // One decoding thread: the second entry is looked for after the first
    // is done.
    SampleLoader loader(1);
    CacheLoadListener listener;
    loader.addListener(&listener);
    const auto waitIdle = [&] { return test::waitUntil([&] { return !loader.isThreadRunning(); }); };

    loader.addRequest(cacheTestList({cachedKick, cachedSnare, cachedKick}));
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(listener.sounds.size(), 5);
    // Compares addresses, not contents: equal pointers mean that two sounds use one buffer.
    const auto audioOf = [&](int i) { return listener.sounds[i]->getRecording().channels[0]; };
    EXPECT_EQ(audioOf(0), audioOf(2));
    EXPECT_NE(audioOf(0), audioOf(1));

    // The next list, while the first one's sounds are still held.
    loader.addRequest(cacheTestList({cachedSnare}));
    ASSERT_TRUE(waitIdle());
    // The listener keeps adding to the same array, five sounds from the first list and three from
    // this one, so the new snare is at index 5.
    ASSERT_EQ(listener.sounds.size(), 8);
    EXPECT_EQ(audioOf(5), audioOf(1));
    // The audio is shared with the earlier snare, whose id was 2, while the identifier comes from
    // the new entry.
    EXPECT_EQ(listener.sounds[5]->getIdentifier(), "1");

    // With the sounds gone, the recording still loads the same.
    const auto kept = decodedSound(cachedKick);
    listener.sounds.clear();
    loader.addRequest(cacheTestList({cachedKick}));
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(listener.sounds.size(), 3);
    // Contents are compared here instead of addresses, because with the earlier sounds released
    // the audio may sit in a new buffer.
    EXPECT_TRUE(sameAudio(listener.sounds[0]->getRecording(), kept->getRecording()));
}
