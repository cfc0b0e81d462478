// The program's arguments as the app module gets them.
#ifndef KADENZO_COMMAND_LINE_H
#define KADENZO_COMMAND_LINE_H

#include <QString>
#include <string>
#include <vector>

namespace kadenzo::host
{

constexpr int kMaxDeepLinkLength = 2048;

// argv without the program path; an argument that is not valid UTF-8
// becomes an empty text at its position.
std::vector<std::string> GetCommandLineArguments(int argc, const char* const* argv);

// Only "kadenzo:" links of at most kMaxDeepLinkLength characters, without
// control characters, reach the app module: from this start's own command
// line and from a later start's hand-over alike.
bool IsAcceptableDeepLink(const QString& link);

// The first argument that is an acceptable link, or an empty text.
QString FindDeepLink(const std::vector<std::string>& arguments);

} // namespace kadenzo::host

#endif
