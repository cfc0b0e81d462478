// The program's arguments as the app module gets them.
#ifndef KADENZO_COMMAND_LINE_H
#define KADENZO_COMMAND_LINE_H

#include <QString>
#include <string>
#include <vector>

namespace kadenzo::host
{

// argv without the program path; an argument that is not valid UTF-8
// becomes an empty text at its position.
std::vector<std::string> GetCommandLineArguments(int argc, const char* const* argv);

// The first argument that is a "kadenzo:" link, or an empty text.
QString FindDeepLink(const std::vector<std::string>& arguments);

} // namespace kadenzo::host

#endif
