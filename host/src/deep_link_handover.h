// The deep-link hand-over: links that a second start of the program passed
// to this instance. The app module takes them from here. Main thread.
//
// Names: the host program keeps the Windows-style names of its window and
// message handling (PascalCase methods), unlike the app's camelCase.
#ifndef KADENZO_DEEP_LINK_HANDOVER_H
#define KADENZO_DEEP_LINK_HANDOVER_H

#include <QObject>
#include <QString>

namespace kadenzo::host
{

class DeepLinkHandover : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void Receive(const QString& link);
    // Only the latest link is kept: each one replaces the one before.
    const QString& LatestLink() const { return m_latest; }

signals:
    void linkReceived(const QString& link);

private:
    QString m_latest;
};

} // namespace kadenzo::host

#endif
