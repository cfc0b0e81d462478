/*
 * Diverts Qt's message handler while a capture lives and stores lines of one logging category with
 * their types. The store is a static list, because the handler is a plain function without an
 * object.
 */
#include "log_capture.h"

#include <QLoggingCategory>

#include <cstring>
#include <utility>
#include <vector>

namespace kadenzo::test
{

namespace
{
std::vector<std::pair<QtMsgType, QString>>& captured()
{
    static std::vector<std::pair<QtMsgType, QString>> lines;
    return lines;
}
} // namespace

LogCapture::LogCapture()
{
    // The list outlives each capture, so lines of an earlier test are dropped here.
    captured().clear();
    QLoggingCategory::setFilterRules(QStringLiteral("kadenzo.interop.info=true"));
    m_previous = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
}

void LogCapture::handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (context.category && std::strcmp(context.category, "kadenzo.interop") == 0)
    {
        captured().emplace_back(type, message);
    }
}

QStringList LogCapture::lines() const
{
    QStringList lines;
    for (const auto& line : captured())
    {
        lines.append(line.second);
    }
    return lines;
}

QStringList LogCapture::warnings() const
{
    QStringList lines;
    for (const auto& line : captured())
    {
        // Chosen by exclusion, since QtMsgType values are not ordered by severity: QtInfoMsg is
        // numerically above QtFatalMsg.
        if (line.first != QtDebugMsg && line.first != QtInfoMsg)
        {
            lines.append(line.second);
        }
    }
    return lines;
}

} // namespace kadenzo::test
