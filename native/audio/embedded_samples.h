#pragma once

#include <cstddef>
#include <cstdint>

namespace kadenzo
{
// One recording of the embedded sample set: the 32-bit hash of its resource
// name and where its FLAC stream lies in the embedded data.
struct EmbeddedSampleEntry
{
    std::uint32_t hash;
    std::uint32_t offset;
    std::int32_t length;
};

// Entries sorted by hash, generated at build time with the data.
struct EmbeddedSampleTable
{
    const EmbeddedSampleEntry* entries;
    std::size_t count;
    const unsigned char* data;
};

extern const EmbeddedSampleTable embeddedSampleTable;

// The FLAC stream of a resource name, or null (size 0) when the set has none.
// Only the name's hash is compared. Callable from any thread.
const void* findEmbeddedSample(const char* name, int& size) noexcept;

// Lets go of the set's memory pages that this process has read (once its
// streams are decoded): they count in the process's resident memory until
// then, and are read back from the library's file when a stream is read
// again, also while another thread reads one. One call for a whole kit: each
// call costs every core that runs the process a flush of its address
// translations. Any thread.
void releaseEmbeddedPages() noexcept;
} // namespace kadenzo
