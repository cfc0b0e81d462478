// The deep-link hand-over: links that a second start of the program passed
// to this instance. The app module takes them from here.
#ifndef KADENZO_DEEP_LINK_HANDOVER_H
#define KADENZO_DEEP_LINK_HANDOVER_H

#include <QObject>
#include <QStringList>

namespace kadenzo::host
{

class DeepLinkHandover : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void Receive(const QString& link);
    const QStringList& ReceivedLinks() const { return m_links; }

signals:
    void linkReceived(const QString& link);

private:
    QStringList m_links;
};

} // namespace kadenzo::host

#endif
