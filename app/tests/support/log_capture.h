#pragma once

#include <QStringList>
#include <QtMessageHandler>

namespace kadenzo::test
{

// Collects one log category's lines, at every level, while it exists.
class LogCapture
{
public:
    // `withDebug` also turns the category's debug lines on.
    explicit LogCapture(const char* category = "kadenzo.interop", bool withDebug = false);
    ~LogCapture();

    // The lines of the category.
    QStringList lines() const;
    // Those at warning level or above.
    QStringList warnings() const;

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QtMessageHandler m_previous;
};

} // namespace kadenzo::test
