#pragma once

#include <QStringList>
#include <QtMessageHandler>

namespace kadenzo::test
{

// Collects the bridge's log lines while it exists.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();

    // The lines of the category "kadenzo.interop".
    QStringList lines() const;
    // Those at warning level or above.
    QStringList warnings() const;

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QtMessageHandler m_previous;
};

} // namespace kadenzo::test
