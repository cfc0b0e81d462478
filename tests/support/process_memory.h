#pragma once

// How much memory this process holds, as the kernel counts it, for tests
// that bound what a piece of work may take. Any thread.
//
// A sanitized test program keeps freed blocks aside for a while to catch
// late uses; this library keeps that store small (8 MB instead of 256 MB),
// so that what a test measures is what the code under test holds, not the
// buffers it has already given back.
namespace kadenzo::test
{
// The resident size now, in KiB (VmRSS), or -1 when it cannot be read.
long long residentKiB();
// The highest resident size since the last resetPeakResident() (VmHWM).
long long peakResidentKiB();
// Starts a new peak from the resident size now; false when the kernel
// does not allow it.
bool resetPeakResident();
} // namespace kadenzo::test
