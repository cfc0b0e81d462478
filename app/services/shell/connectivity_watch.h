#pragma once

#include <QObject>

namespace kadenzo
{

// Tells when the machine has a connection again. A reachability of Local,
// Site or Online is a non-empty list of connection kinds, Disconnected an
// empty one; without a backend that reports it (as in CI), or while it is
// Unknown, the first look at shell start counts as connected. UI thread.
class ConnectivityWatch : public QObject
{
    Q_OBJECT
public:
    explicit ConnectivityWatch(QObject* parent = nullptr);

    // Looks once at the current state (and emits when connected), then
    // follows the changes.
    void start();

    // Whether a reachability value counts as a non-empty list.
    static bool isConnected(int reachability);

signals:
    void connected();
};

} // namespace kadenzo
