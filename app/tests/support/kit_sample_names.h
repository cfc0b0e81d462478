#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace kadenzo
{
class DatabaseHandler;
}

namespace kadenzo::test
{

// For every kit in the open database, the resource names of the samples its
// sample list asks the native engine to load. A test against the engine's
// embedded sample table can check that each name resolves there.
std::map<std::int64_t, std::set<std::string>> kitSampleResourceNames(DatabaseHandler& handler);

} // namespace kadenzo::test
