#include "command_line.h"

#include "glintel/utf8.h"

#include <cstring>

namespace kadenzo::host
{

std::vector<std::string> GetCommandLineArguments(int argc, const char* const* argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc && argv; ++i)
    {
        const char* argument = argv[i];
        if (!argument)
        {
            arguments.emplace_back();
            continue;
        }
        const std::size_t size = std::strlen(argument);
        arguments.push_back(glintel::IsWellFormedUtf8(argument, size) ? std::string(argument, size)
                                                                      : std::string());
    }
    return arguments;
}

bool IsAcceptableDeepLink(const QString& link)
{
    if (link.isEmpty() || link.size() > kMaxDeepLinkLength ||
        !link.startsWith(QStringLiteral("kadenzo:"), Qt::CaseInsensitive))
    {
        return false;
    }
    for (const QChar c : link)
    {
        if (c.category() == QChar::Other_Control)
        {
            return false;
        }
    }
    return true;
}

QString FindDeepLink(const std::vector<std::string>& arguments)
{
    for (const std::string& argument : arguments)
    {
        const QString text = QString::fromStdString(argument);
        if (IsAcceptableDeepLink(text))
        {
            return text;
        }
    }
    return QString();
}

} // namespace kadenzo::host
