/*
 * Keeps decoded FLAC recordings on disk as plain 16-bit samples and reads them back without
 * decoding. keyOf() draws a recording's identity from the stream's own header; the signature in it
 * names the file, and the other fields are compared with the stored header. write() fills a
 * temporary file and renames it into place, read() hands out samples only after header, size and
 * checksum all agree, and prune() clears out what is no longer wanted. All three first go through
 * ready(), which prepares the private folder once. Failures come back as a miss or false, so the
 * cache can be absent without stopping its user.
 */
#include "audio/sample_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>

namespace kadenzo
{
namespace
{
constexpr char fileMagic[8] = {'K', 'D', 'Z', 'S', 'M', 'P', 'L', '\n'};
// Has to change whenever the header, the sample layout or the checksum does; read() discards files
// that carry another number.
constexpr std::uint32_t fileVersion = 1;
constexpr char fileSuffix[] = ".pcm";
// Starts with a dot and so can't pass isCacheFileName(): an unfinished file is not taken for a
// finished one.
constexpr char partPrefix[] = ".part-";
// The age beyond which prune() takes a part file as abandoned rather than still being written.
constexpr int staleSeconds = 60;
// Bytes read at a time: a multiple of the checksum's stripe.
constexpr std::size_t chunkBytes = 64 * 1024;
using Sample = KadenzoSamplerSound::Sample;
static_assert(sizeof(Sample) == sizeof(std::int16_t), "the file holds 16-bit samples as recordings do");

// The file's first 64 bytes, in the machine's byte order (the magic and
// version tell a file of another one).
struct FileHeader
{
    char magic[8];
    std::uint32_t version;
    std::uint32_t headerBytes;
    std::uint8_t signature[16];
    std::uint32_t sampleRate;
    std::uint16_t channels;
    std::uint16_t bitsPerSample;
    // Sits at offset 40 (8 + 4 + 4 + 16 + 4 + 2 + 2), already a multiple of 8, so the struct needs
    // no hidden padding here.
    std::uint64_t totalSamples;
    // Frames stored for each channel, from keptFrames(); totalSamples is the count the FLAC stream
    // states.
    std::uint32_t frames;
    // Brings dataHash to offset 56 without padding. Written as zero and not checked on reading.
    std::uint32_t reserved;
    // Covers the samples alone; read() compares the header's identifying fields one by one.
    std::uint64_t dataHash;
};
static_assert(sizeof(FileHeader) == 64, "the file header is 64 bytes");

// A fast 64-bit checksum of the stored samples (four lanes of multiply and
// rotate over 32-byte stripes, then the tail); it finds damage, it is no
// defence against someone who can write the user's files.
class DataHash
{
public:
    // The result does not depend on how the bytes are split between calls, which matters because
    // write() feeds whole channels and read() feeds chunks. Whatever does not fill a 32-byte
    // stripe waits in `buffer`: 40 bytes make one stripe and leave 8 pending, and the next call
    // first takes up to 24 bytes to complete them.
    void update(const void* bytes, std::size_t size) noexcept
    {
        const auto* p = static_cast<const std::uint8_t*>(bytes);
        total += size;
        if (pending > 0)
        {
            const auto take = std::min(size, sizeof(buffer) - pending);
            std::memcpy(buffer + pending, p, take);
            pending += take;
            p += take;
            size -= take;
            if (pending < sizeof(buffer))
                return;
            stripe(buffer);
            pending = 0;
        }
        for (; size >= sizeof(buffer); p += sizeof(buffer), size -= sizeof(buffer))
            stripe(p);
        std::memcpy(buffer, p, size);
        pending = size;
    }

    // Changes no state. The total length is mixed in, then the pending tail, by 8-byte words and
    // then single bytes: 13 pending bytes are one word and five bytes.
    std::uint64_t finish() const noexcept
    {
        std::uint64_t h = rotl(lanes[0], 1) + rotl(lanes[1], 7) + rotl(lanes[2], 12) + rotl(lanes[3], 18);
        for (auto lane : lanes)
            h = (h ^ round(0, lane)) * prime1 + prime4;
        h += total;
        std::size_t i = 0;
        for (; i + 8 <= pending; i += 8)
            h = rotl(h ^ round(0, load(buffer + i)), 27) * prime1 + prime4;
        for (; i < pending; ++i)
            h = rotl(h ^ (buffer[i] * prime5), 11) * prime1;
        h ^= h >> 33;
        h *= prime2;
        h ^= h >> 29;
        h *= prime3;
        return h ^ (h >> 32);
    }

private:
    static constexpr std::uint64_t prime1 = 0x9E3779B185EBCA87ull;
    static constexpr std::uint64_t prime2 = 0xC2B2AE3D27D4EB4Full;
    static constexpr std::uint64_t prime3 = 0x165667B19E3779F9ull;
    static constexpr std::uint64_t prime4 = 0x85EBCA77C2B2AE63ull;
    static constexpr std::uint64_t prime5 = 0x27D4EB2F165667C5ull;

    // `r` must be 1 to 63, as a shift by the full 64 bits is undefined.
    static std::uint64_t rotl(std::uint64_t v, int r) noexcept { return (v << r) | (v >> (64 - r)); }
    static std::uint64_t round(std::uint64_t acc, std::uint64_t input) noexcept
    {
        return rotl(acc + input * prime2, 31) * prime1;
    }
    // Copied rather than cast, as `p` may not be aligned for a 64-bit read.
    static std::uint64_t load(const std::uint8_t* p) noexcept
    {
        std::uint64_t v;
        std::memcpy(&v, p, sizeof(v));
        return v;
    }
    void stripe(const std::uint8_t* p) noexcept
    {
        for (int i = 0; i < 4; ++i)
            lanes[i] = round(lanes[i], load(p + 8 * i));
    }

    // Unsigned arithmetic wraps by definition, so the sum and the negation here are well defined.
    std::uint64_t lanes[4] = {prime1 + prime2, prime2, 0, 0 - prime1};
    std::uint8_t buffer[32];
    std::size_t pending = 0;
    std::uint64_t total = 0;
};

// One read() may return less than asked, so this goes on until `size` is met and retries after a
// signal. The end of the file before that counts as failure.
bool readFully(int fd, void* into, std::size_t size) noexcept
{
    auto* p = static_cast<char*>(into);
    while (size > 0)
    {
        const auto got = ::read(fd, p, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        p += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// Continues after a partial write from where it stopped; on false, part of the data may already be
// in the file.
bool writeFully(int fd, const void* from, std::size_t size) noexcept
{
    const auto* p = static_cast<const char*>(from);
    while (size > 0)
    {
        const auto put = ::write(fd, p, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        p += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

// Owns the descriptor and closes it on every return path. A negative number, from a failed open,
// is held but not closed.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fdToUse) noexcept : fd(fdToUse) {}
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int get() const noexcept { return fd; }

private:
    int fd;
    JUCE_DECLARE_NON_COPYABLE(FileDescriptor)
};

// Accepts just the names Key::fileName() makes, 32 lowercase hex digits and the suffix, 36
// characters in all, so prune() leaves other files in the folder alone. The length is checked
// first, which keeps `name + 32` inside the string.
bool isCacheFileName(const char* name) noexcept
{
    const auto length = std::strlen(name);
    if (length != 32 + sizeof(fileSuffix) - 1 || std::strcmp(name + 32, fileSuffix) != 0)
        return false;
    return std::all_of(name, name + 32,
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Makes the folder (and what is missing above it) for this user alone;
// true when it is a directory of this user's, not a link, mode 0700.
bool makePrivateFolder(const std::string& path)
{
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0)
    {
        if (errno != ENOENT)
            return false;
        const auto slash = path.find_last_of('/');
        if (slash != std::string::npos && slash > 0)
        {
            const auto parent = path.substr(0, slash);
            // stat() follows links, so an existing parent may be a link or belong to someone else;
            // the strict checks apply to the folder itself and to parents made here.
            struct stat parentInfo;
            if (::stat(parent.c_str(), &parentInfo) != 0 && !makePrivateFolder(parent))
                return false;
        }
        // EEXIST is no failure: another process may have made the folder since the first lstat().
        // The second one judges whatever is there now.
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (::lstat(path.c_str(), &info) != 0)
            return false;
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    // Takes away access for group and others: mode 0755 leaves 0055 under the mask and is changed,
    // 0700 leaves nothing and stays.
    if ((info.st_mode & 0077) != 0 && ::chmod(path.c_str(), 0700) != 0)
        return false;
    return true;
}

// Removes the file at `path` if it is still the one described by `info`
// (another process may have put a good one there meanwhile).
void removeIfSame(const std::string& path, const struct stat& info) noexcept
{
    struct stat now;
    // An inode number is unique only within its device, so both have to match.
    if (::lstat(path.c_str(), &now) == 0 && now.st_ino == info.st_ino && now.st_dev == info.st_dev)
        ::unlink(path.c_str());
}
} // namespace

// The 16 signature bytes give 32 hex digits with no spaces between them. Keys that differ only in
// other fields share a name, which is why read() compares those fields as well.
juce::String SampleCache::Key::fileName() const
{
    return juce::String::toHexString(signature.data(), static_cast<int>(signature.size()), 0) + fileSuffix;
}

int SampleCache::Key::keptFrames() const noexcept
{
    return KadenzoSamplerSound::keptLength(static_cast<juce::int64>(totalSamples), sampleRate);
}

bool SampleCache::Key::operator==(const Key& other) const noexcept
{
    return signature == other.signature && sampleRate == other.sampleRate && channels == other.channels &&
           bitsPerSample == other.bitsPerSample && totalSamples == other.totalSamples;
}

std::optional<SampleCache::Key> SampleCache::keyOf(const void* flacStream, int size) noexcept
{
    // "fLaC", then the first metadata block's header (type 0: STREAMINFO,
    // 34 bytes long) and the block.
    constexpr int streamInfoEnd = 8 + 34;
    // These 42 bytes cover each index used below, as the signature ends at b[41].
    if (flacStream == nullptr || size < streamInfoEnd)
        return std::nullopt;
    const auto* b = static_cast<const std::uint8_t*>(flacStream);
    // The mask drops the flag for the last metadata block, which may be set or not.
    if (std::memcmp(b, "fLaC", 4) != 0 || (b[4] & 0x7F) != 0 || b[5] != 0 || b[6] != 0 || b[7] != 34)
        return std::nullopt;

    Key key;
    // The fields are packed across bytes: 20 bits of rate, 3 of channels less one, 5 of sample
    // size less one, 36 of length. Bytes 0A C4 42 F0 from b[18] on give 44100 Hz, 2 channels and
    // 16 bits, with the low half of b[21] starting the length.
    key.sampleRate = (std::uint32_t(b[18]) << 12) | (std::uint32_t(b[19]) << 4) | (std::uint32_t(b[20]) >> 4);
    key.channels = ((b[20] >> 1) & 0x07u) + 1;
    key.bitsPerSample = (((b[20] & 0x01u) << 4) | (b[21] >> 4)) + 1;
    key.totalSamples = (std::uint64_t(b[21] & 0x0Fu) << 32) | (std::uint64_t(b[22]) << 24) |
                       (std::uint64_t(b[23]) << 16) | (std::uint64_t(b[24]) << 8) | std::uint64_t(b[25]);
    std::memcpy(key.signature.data(), b + 26, key.signature.size());

    // FLAC leaves the signature all zero when it was not computed, and such a stream can't be told
    // from others.
    const bool signed_ =
        std::any_of(key.signature.begin(), key.signature.end(), [](std::uint8_t v) { return v != 0; });
    if (!signed_ || key.sampleRate == 0 || key.sampleRate > 192000 || key.channels > 2 ||
        key.bitsPerSample != 16 || key.totalSamples == 0 || key.keptFrames() <= 0)
        return std::nullopt;
    return key;
}

// Returns an empty File when neither variable holds an absolute path. Otherwise the folder is
// kadenzo/samples below $XDG_CACHE_HOME, or below $HOME/.cache.
juce::File SampleCache::defaultFolder()
{
    // Only an absolute $XDG_CACHE_HOME counts.
    juce::String base;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && xdg[0] == '/')
        base = juce::String::fromUTF8(xdg);
    else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        base = juce::String::fromUTF8(home) + "/.cache";
    if (base.isEmpty())
        return {};
    return juce::File(base).getChildFile("kadenzo").getChildFile("samples");
}

SampleCache::SampleCache(juce::File folderToUse) : folder(std::move(folderToUse)) {}

bool SampleCache::ready() const
{
    // The first result stands for this object's life, a failure included; concurrent first callers
    // wait for it.
    std::call_once(prepared, [this] { usable = makePrivateFolder(folder.getFullPathName().toStdString()); });
    return usable;
}

std::optional<KadenzoSamplerSound::Recording> SampleCache::read(const Key& key) const
{
    if (!isEnabled() || !ready())
        return std::nullopt;
    const auto path = folder.getChildFile(key.fileName()).getFullPathName().toStdString();
    // O_NOFOLLOW makes the open fail if the name itself is a link.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (file.get() < 0)
        return std::nullopt;

    struct stat info;
    // Asks about the opened descriptor, so the checks below concern the file being read even if
    // the name is replaced meanwhile.
    if (::fstat(file.get(), &info) != 0)
        return std::nullopt;
    const auto discard = [&]
    {
        removeIfSame(path, info);
        return std::nullopt;
    };
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        info.st_size < std::int64_t(sizeof(FileHeader)) || info.st_size > maxFileBytes)
        return discard();

    FileHeader header;
    if (!readFully(file.get(), &header, sizeof(header)))
        return discard();
    const int frames = key.keptFrames();
    // Stereo with 48000 frames is 2 * 48000 * 2 = 192000 bytes, so the file must be exactly 192064
    // bytes with its header.
    const auto dataBytes = std::int64_t(key.channels) * frames * std::int64_t(sizeof(std::int16_t));
    if (std::memcmp(header.magic, fileMagic, sizeof(fileMagic)) != 0 || header.version != fileVersion ||
        header.headerBytes != sizeof(FileHeader) ||
        std::memcmp(header.signature, key.signature.data(), key.signature.size()) != 0 ||
        header.sampleRate != key.sampleRate || header.channels != key.channels ||
        header.bitsPerSample != key.bitsPerSample || header.totalSamples != key.totalSamples ||
        header.frames != std::uint32_t(frames) ||
        info.st_size != std::int64_t(sizeof(FileHeader)) + dataBytes)
        return discard();

    auto recording =
        KadenzoSamplerSound::allocateRecording(static_cast<int>(key.channels), frames, key.sampleRate);
    // Running out of memory says nothing against the file, so it stays.
    if (recording.memory == nullptr)
        return std::nullopt;

    // Read straight into the recording, a chunk at a time.
    constexpr int chunkFrames = static_cast<int>(chunkBytes / sizeof(Sample));
    DataHash hash;
    for (int channel = 0; channel < recording.numChannels; ++channel)
    {
        Sample* out = recording.channels[std::size_t(channel)];
        for (int done = 0; done < frames;)
        {
            // At most 32768 frames at a time: a channel of 80000 is read as 32768, 32768 and
            // 14464. Channels lie one after the other, and are hashed in the order write() used.
            const int count = std::min(frames - done, chunkFrames);
            const auto bytes = static_cast<std::size_t>(count) * sizeof(Sample);
            if (!readFully(file.get(), out + done, bytes))
                return discard();
            hash.update(out + done, bytes);
            done += count;
        }
    }
    if (hash.finish() != header.dataHash)
        return discard();
    return recording;
}

bool SampleCache::write(const Key& key, const KadenzoSamplerSound::Recording& recording) const
{
    const int frames = key.keptFrames();
    if (!isEnabled() || recording.numChannels != static_cast<int>(key.channels) ||
        recording.numFrames != frames || recording.sampleRate != static_cast<double>(key.sampleRate))
        return false;

    // The spare frames after the recording are not stored: only a
    // recording whose spare frames are silent reads back the same.
    for (int channel = 0; channel < recording.numChannels; ++channel)
    {
        // Looks four frames past the recording's end, so its memory must reach that far.
        const Sample* spare = recording.channels[std::size_t(channel)] + frames;
        if (std::any_of(spare, spare + 4, [](Sample s) { return s != 0; }))
            return false;
    }

    if (!ready())
        return false;
    // Cleared first, so `reserved` goes to disk as zero.
    FileHeader header{};
    std::memcpy(header.magic, fileMagic, sizeof(fileMagic));
    header.version = fileVersion;
    header.headerBytes = sizeof(FileHeader);
    std::memcpy(header.signature, key.signature.data(), key.signature.size());
    header.sampleRate = key.sampleRate;
    header.channels = static_cast<std::uint16_t>(key.channels);
    header.bitsPerSample = static_cast<std::uint16_t>(key.bitsPerSample);
    header.totalSamples = key.totalSamples;
    header.frames = static_cast<std::uint32_t>(frames);
    const auto channelBytes = static_cast<std::size_t>(frames) * sizeof(Sample);
    // The header comes first in the file, so the checksum has to be known before anything is
    // written.
    DataHash hash;
    for (int channel = 0; channel < recording.numChannels; ++channel)
        hash.update(recording.channels[std::size_t(channel)], channelBytes);
    header.dataHash = hash.finish();

    const auto base = folder.getFullPathName().toStdString();
    // Made in the target's own folder, because rename() replaces a file in one step only within a
    // file system; a reader opens either the old file or the complete new one. mkostemp() writes
    // the chosen name back into `part`.
    auto part = base + "/" + partPrefix + "XXXXXX";
    const FileDescriptor file(::mkostemp(part.data(), O_CLOEXEC));
    if (file.get() < 0)
        return false;
    const auto target = base + "/" + key.fileName().toStdString();
    bool written = writeFully(file.get(), &header, sizeof(header));
    for (int channel = 0; written && channel < recording.numChannels; ++channel)
        written = writeFully(file.get(), recording.channels[std::size_t(channel)], channelBytes);
    if (!written || ::rename(part.c_str(), target.c_str()) != 0)
    {
        ::unlink(part.c_str());
        return false;
    }
    return true;
}

void SampleCache::prune(const std::vector<Key>& kept) const
{
    if (!isEnabled() || !ready())
        return;
    std::vector<juce::String> keptNames;
    keptNames.reserve(kept.size());
    for (const auto& key : kept)
        keptNames.push_back(key.fileName());

    const auto base = folder.getFullPathName().toStdString();
    DIR* dir = ::opendir(base.c_str());
    if (dir == nullptr)
        return;
    const auto now = std::time(nullptr);
    while (const auto* entry = ::readdir(dir))
    {
        const char* name = entry->d_name;
        const auto path = base + "/" + name;
        if (isCacheFileName(name))
        {
            // Compares names, so a file stays if a kept key has its signature.
            if (std::find(keptNames.begin(), keptNames.end(), juce::String(name)) == keptNames.end())
                ::unlink(path.c_str());
        }
        else if (std::strncmp(name, partPrefix, sizeof(partPrefix) - 1) == 0)
        {
            struct stat info;
            // A part file 61 seconds old goes, one of 60 stays, as another process may still be
            // writing it.
            if (::lstat(path.c_str(), &info) == 0 && now - info.st_mtime > staleSeconds)
                ::unlink(path.c_str());
        }
    }
    ::closedir(dir);
}
} // namespace kadenzo
