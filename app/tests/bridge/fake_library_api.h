#pragma once

// The control side of the fake native library of the bridge tests. The fake
// has the library's C exports; each records its call (texts and buffers
// copied during the call, as the real library copies them) and the fake
// posts the events a test scripts through the runtime's post entry.

#include "glintel/native_api.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kadenzo::test
{

struct FakeValue
{
    enum class Kind
    {
        integer,
        real,
        boolean,
        text, // `bytes` holds the text without its NUL; a null pointer is `none`
        bytes,
        none,
    };
    Kind kind = Kind::none;
    long long integer = 0;
    double real = 0.0;
    std::string bytes;

    bool operator==(const FakeValue& other) const
    {
        return kind == other.kind && integer == other.integer && real == other.real && bytes == other.bytes;
    }
};

struct FakeCall
{
    std::string name;
    std::vector<FakeValue> values;
};

inline FakeValue integerValue(long long v)
{
    return {FakeValue::Kind::integer, v, 0.0, {}};
}
inline FakeValue realValue(double v)
{
    return {FakeValue::Kind::real, 0, v, {}};
}
inline FakeValue booleanValue(bool v)
{
    return {FakeValue::Kind::boolean, v ? 1 : 0, 0.0, {}};
}
inline FakeValue textValue(std::string v)
{
    return {FakeValue::Kind::text, 0, 0.0, std::move(v)};
}
inline FakeValue bytesValue(std::string v)
{
    return {FakeValue::Kind::bytes, 0, 0.0, std::move(v)};
}

} // namespace kadenzo::test

extern "C"
{
    // Forgets every call, the port and the post entry; InitializeLumoApi
    // returns `initializeResult` from now on.
    typedef void (*FakeResetFunction)(int64_t initializeResult);
    // Every recorded call, in call order (InitializeLumoApi and
    // SetLumoApiMessagePort included).
    typedef const std::vector<kadenzo::test::FakeCall>* (*FakeCallsFunction)();
    // Posts `message` to the stored port; false without port or post entry.
    typedef bool (*FakePostFunction)(Lumo_CObject* message);
}

#define KADENZO_FAKE_RESET "fake_reset"
#define KADENZO_FAKE_CALLS "fake_calls"
#define KADENZO_FAKE_POST "fake_post"
