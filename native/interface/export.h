#pragma once

// Marks a function of the library's flat C interface. Everything else in the
// library is hidden.
#define KADENZO_EXPORT extern "C" __attribute__((visibility("default")))
