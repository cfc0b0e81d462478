#pragma once

#include <QException>
#include <QString>

namespace kadenzo
{

// The failure of a call to the host program: its error answer, or
// "notImplemented" when the host has no such method.
class HostCallError : public QException
{
public:
    HostCallError(QString code, QString message) : m_code(std::move(code)), m_message(std::move(message)) {}

    const QString& code() const { return m_code; }
    const QString& message() const { return m_message; }

    void raise() const override { throw *this; }
    HostCallError* clone() const override { return new HostCallError(*this); }

private:
    QString m_code;
    QString m_message;
};

} // namespace kadenzo
