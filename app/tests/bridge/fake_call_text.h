#pragma once

// The fake library's recorded calls as short texts for tests to compare:
// "selectAudioSetup(256, A)", "sendFile(<12 bytes>)", "enable(true)".
#include "fake_library_api.h"

#include <algorithm>
#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

namespace kadenzo::test
{

inline std::string fakeCallText(const FakeCall& call)
{
    std::ostringstream text;
    text << call.name << "(";
    for (std::size_t v = 0; v < call.values.size(); ++v)
    {
        const FakeValue& value = call.values[v];
        text << (v > 0 ? ", " : "");
        switch (value.kind)
        {
        case FakeValue::Kind::real:
            text << value.real;
            break;
        case FakeValue::Kind::text:
            text << value.bytes;
            break;
        case FakeValue::Kind::bytes:
            text << "<" << value.bytes.size() << " bytes>";
            break;
        case FakeValue::Kind::boolean:
            text << (value.integer ? "true" : "false");
            break;
        default:
            text << value.integer;
        }
    }
    text << ")";
    return text.str();
}

// The texts of the calls from `seen` on whose names are among `names` (all
// of them when `names` is empty); `seen` moves past every call.
inline std::vector<std::string> takeFakeCallTexts(const std::vector<FakeCall>& calls, std::size_t& seen,
                                                  const std::vector<std::string>& names)
{
    std::vector<std::string> result;
    for (std::size_t i = seen; i < calls.size(); ++i)
    {
        if (names.empty() || std::find(names.begin(), names.end(), calls[i].name) != names.end())
        {
            result.push_back(fakeCallText(calls[i]));
        }
    }
    seen = calls.size();
    return result;
}

} // namespace kadenzo::test
