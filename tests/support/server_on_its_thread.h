#pragma once

#include "test_http_server.h"

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QUrl>

namespace kadenzo::test
{

// A test server on a thread of its own, as a real server is: the UI thread
// may block on it (a media back end opening a stream does), and the time it
// takes to write its answers is not counted as the UI thread's. It is set up
// and released through calls that wait for its thread; the requests it
// takes are counted on the UI thread.
class ServerOnItsThread
{
public:
    ServerOnItsThread()
    {
        m_anchor->moveToThread(&m_thread);
        QObject::connect(&m_thread, &QThread::finished, m_anchor, &QObject::deleteLater);
        m_thread.start();
        call(
            [this]
            {
                m_server = new TestHttpServer();
                m_url = m_server->Url();
                QObject::connect(m_server, &TestHttpServer::requestReceived, &m_counter,
                                 [this](const TestHttpServer::Request& request)
                                 { ++m_requests[request.path]; });
            });
    }
    ~ServerOnItsThread()
    {
        call([this] { delete m_server; });
        m_thread.quit();
        m_thread.wait();
    }
    ServerOnItsThread(const ServerOnItsThread&) = delete;
    ServerOnItsThread& operator=(const ServerOnItsThread&) = delete;

    QUrl url() const { return m_url; }
    void route(const QByteArray& path, const TestHttpServer::Response& response)
    {
        call([this, path, response] { m_server->Route(path, response); });
    }
    // Not waited for: writing the answers is the server thread's time.
    void releaseHeld()
    {
        QMetaObject::invokeMethod(
            m_anchor, [this] { m_server->ReleaseHeld(); }, Qt::QueuedConnection);
    }
    // Requests for `path` that reached the UI thread's count so far.
    int requests(const QByteArray& path) const { return m_requests.value(path); }

private:
    template <typename Call> void call(Call work)
    {
        QMetaObject::invokeMethod(m_anchor, std::move(work), Qt::BlockingQueuedConnection);
    }

    QThread m_thread;
    QObject* m_anchor = new QObject();
    TestHttpServer* m_server = nullptr;
    QUrl m_url;
    QObject m_counter;
    QHash<QByteArray, int> m_requests;
};

} // namespace kadenzo::test
