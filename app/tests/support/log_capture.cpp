/*
 * Routes Qt's log messages through a static handler that keeps those of one category. Lines and
 * category live in static storage because a Qt message handler gets no object pointer. All
 * instances share that storage, and a new one clears it, so use one capture at a time.
 */
#include "support/log_capture.h"

#include <QLoggingCategory>

#include <string>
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

std::string& capturedCategory()
{
    static std::string category;
    return category;
}
} // namespace

LogCapture::LogCapture(const char* category, bool withDebug)
{
    captured().clear();
    capturedCategory() = category;
    QString rules = QStringLiteral("%1.info=true").arg(QLatin1String(category));
    if (withDebug)
        rules += QStringLiteral("\n%1.debug=true").arg(QLatin1String(category));
    QLoggingCategory::setFilterRules(rules);
    m_previous = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
}

void LogCapture::handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Compares the text, not the pointers. Messages of other categories are dropped, not passed on
    // to the previous handler.
    if (context.category && capturedCategory() == context.category)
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
        // Excludes by name because QtInfoMsg has the highest value in the enum, so a "warning or
        // above" comparison would let info lines in.
        if (line.first != QtDebugMsg && line.first != QtInfoMsg)
        {
            lines.append(line.second);
        }
    }
    return lines;
}

} // namespace kadenzo::test
