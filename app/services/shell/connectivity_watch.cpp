/*
 * Reduces Qt's network reachability to one signal: a look at the present value, then a
 * subscription to later changes, both judged by isConnected. Losing the connection emits nothing.
 */
#include "services/shell/connectivity_watch.h"

#include <QNetworkInformation>

namespace kadenzo
{

ConnectivityWatch::ConnectivityWatch(QObject* parent) : QObject(parent) {}

bool ConnectivityWatch::isConnected(int reachability)
{
    switch (QNetworkInformation::Reachability(reachability))
    {
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Online:
        return true;
    default:
        return false;
    }
}

void ConnectivityWatch::start()
{
    QNetworkInformation* information = nullptr;
    if (QNetworkInformation::loadDefaultBackend() || QNetworkInformation::instance())
    {
        information = QNetworkInformation::instance();
    }
    if (!information || information->reachability() == QNetworkInformation::Reachability::Unknown)
    {
        emit connected();
    }
    else if (isConnected(int(information->reachability())))
    {
        emit connected();
    }
    // A change from Local to Online emits again, so connected() can come repeatedly without a loss
    // in between. Each call of start() adds a subscription; a second call would double the later
    // signals.
    if (information)
    {
        connect(information, &QNetworkInformation::reachabilityChanged, this,
                [this](QNetworkInformation::Reachability reachability)
                {
                    if (isConnected(int(reachability)))
                    {
                        emit connected();
                    }
                });
    }
}

} // namespace kadenzo
