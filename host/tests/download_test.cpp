#include "authenticated_downloader.h"
#include "host_channel.h"
#include "host_fixture.h"
#include "test_http_server.h"
#include "wait_for.h"

#include "glintel/method_channel.h"
#include "glintel/view_controller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>

using namespace kadenzo::host;

namespace
{

QVariantMap DownloadArguments(const QUrl& url, const QString& token = QStringLiteral("secret-token"))
{
    return {{QStringLiteral("url"), url.toString()}, {QStringLiteral("headers"), token}};
}

// A certificate for 127.0.0.1 of the tests' own, valid 2000 to 2126, and
// its key.
constexpr char kLoopbackCertificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBXTCCAQKgAwIBAgIBATAKBggqhkjOPQQDAjAUMRIwEAYDVQQDDAkxMjcuMC4w
LjEwIBcNMDAwMTAxMDAwMDAwWhgPMjEyNjAxMDEwMDAwMDBaMBQxEjAQBgNVBAMM
CTEyNy4wLjAuMTBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABK7hjHhaWTk2x5Nf
9J098OM2I9gNRESgdxEj2l55aUdAYZg6/wP/9BUoesf3esf1dYrE49rkYiulxZMW
x8grvLyjQzBBMA8GA1UdEQQIMAaHBH8AAAEwDwYDVR0TAQH/BAUwAwEB/zAdBgNV
HQ4EFgQUMEzW6pvOumMLWfxjk/1y2+5M9KswCgYIKoZIzj0EAwIDSQAwRgIhAP2I
2xCXH0DFEHR0x1vMvIIKDs+2t81rcWnKzmHHOZQgAiEAt+5MbU+INF5sDgphMFmr
iIm5a5XVRmqGxZbBTuCY0hs=
-----END CERTIFICATE-----
)";
constexpr char kLoopbackKey[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgUR9DTXZ0vVhNbCc4
JXjdQkGJevMRybDRUSyrB5uRfpuhRANCAASu4Yx4Wlk5NseTX/SdPfDjNiPYDURE
oHcRI9peeWlHQGGYOv8D//QVKHrH93rH9XWKxOPa5GIrpcWTFsfIK7y8
-----END PRIVATE KEY-----
)";

// An https origin on the loopback interface that answers every request with
// a redirect to `location`. Its certificate is trusted while it lives.
class TlsRedirectServer
{
public:
    explicit TlsRedirectServer(const QByteArray& location)
        : m_savedDefault(QSslConfiguration::defaultConfiguration())
    {
        const QSslCertificate certificate{QByteArray(kLoopbackCertificate)};
        QSslConfiguration server = QSslConfiguration::defaultConfiguration();
        server.setLocalCertificate(certificate);
        server.setPrivateKey(QSslKey(QByteArray(kLoopbackKey), QSsl::Ec));
        m_server.setSslConfiguration(server);
        QObject::connect(
            &m_server, &QSslServer::pendingConnectionAvailable, &m_server,
            [this, location]()
            {
                while (QTcpSocket* socket = m_server.nextPendingConnection())
                {
                    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                    QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                     [this, socket, location]()
                                     {
                                         if (!socket->readAll().contains("\r\n\r\n"))
                                         {
                                             return;
                                         }
                                         ++m_requests;
                                         socket->write("HTTP/1.1 302 Found\r\nLocation: " + location +
                                                       "\r\nContent-Length: 0\r\n"
                                                       "Connection: close\r\n\r\n");
                                         socket->disconnectFromHost();
                                     });
                }
            });
        m_server.listen(QHostAddress::LocalHost, 0);
        QSslConfiguration client = m_savedDefault;
        client.addCaCertificate(certificate);
        QSslConfiguration::setDefaultConfiguration(client);
    }
    ~TlsRedirectServer() { QSslConfiguration::setDefaultConfiguration(m_savedDefault); }

    QUrl Url(const QString& path) const
    {
        return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    int Requests() const { return m_requests; }

private:
    QSslConfiguration m_savedDefault;
    QSslServer m_server;
    int m_requests = 0;
};

} // namespace

class DownloadTest : public HostFixture
{
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        m_api.Route("/ok", {200, "song bytes", {}, false});
        m_api.Route("/empty", {200, "", {}, false});
        m_api.Route("/missing", {404, "<html>not found</html>", {}, false});
        m_api.Route("/error", {500, "oops", {}, false});
        m_other.Route("/ok", {200, "other bytes", {}, false});
        m_api.Route("/to-other", {302, "", m_other.Url(QStringLiteral("/ok")).toEncoded(), false});
        m_api.Route("/to-same", {301, "", "/ok", false});
        m_api.Route("/to-file", {302, "", "file:///etc/passwd", false});
        m_api.Route("/loop", {302, "", "/loop", false});
        m_staging.Route("/ok", {200, "staging bytes", {}, false});
        // The production and the staging backend.
        CreateWindow({m_api.Url(), m_staging.Url()});
    }

    QVariant Download(const QUrl& url)
    {
        const ChannelOutcome outcome =
            CallHost(QStringLiteral("downloadBinaryFileOnPlatform"), DownloadArguments(url));
        EXPECT_EQ(outcome.kind, QStringLiteral("success"));
        return outcome.value;
    }

    TestHttpServer m_api;
    TestHttpServer m_staging;
    TestHttpServer m_other;
};

TEST_F(DownloadTest, AnswersTheBodyOrNull)
{
    const QVariant ok = Download(m_api.Url(QStringLiteral("/ok")));
    EXPECT_EQ(ok.typeId(), QMetaType::QByteArray);
    EXPECT_EQ(ok.toByteArray(), QByteArray("song bytes"));

    const QVariant empty = Download(m_api.Url(QStringLiteral("/empty")));
    EXPECT_EQ(empty.typeId(), QMetaType::QByteArray) << "an empty body is not a failure";
    EXPECT_TRUE(empty.toByteArray().isEmpty());

    EXPECT_FALSE(Download(m_api.Url(QStringLiteral("/missing"))).isValid()) << "never the error page's bytes";
    EXPECT_FALSE(Download(m_api.Url(QStringLiteral("/error"))).isValid());
    EXPECT_FALSE(Download(QUrl(QStringLiteral("file:///etc/hostname"))).isValid());
    EXPECT_FALSE(Download(QUrl(QStringLiteral("not a url"))).isValid());
}

TEST_F(DownloadTest, WithADestinationTheBodyGoesToTheFileWithinTheCallersCap)
{
    QTemporaryDir folder;
    TestHttpServer::Response large;
    large.body = "ID3";
    large.streamedBytes = 3 * 1024 * 1024;
    m_api.Route("/large", large);
    struct Case
    {
        const char* name;
        const char* path;
        qint64 maxBytes;
        bool whole;
    };
    const Case cases[] = {
        {"within the cap", "/large", 4 * 1024 * 1024, true},
        {"beyond the cap", "/large", 2 * 1024 * 1024, false},
        {"not found", "/missing", 4 * 1024 * 1024, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const QString destination = folder.filePath(QStringLiteral("file"));
        QFile::remove(destination);
        QVariantMap arguments = DownloadArguments(m_api.Url(QString::fromLatin1(c.path)));
        arguments.insert(QStringLiteral("destination"), destination);
        arguments.insert(QStringLiteral("maxBytes"), c.maxBytes);
        const ChannelOutcome outcome = CallHost(QStringLiteral("downloadBinaryFileOnPlatform"), arguments);
        EXPECT_EQ(outcome.kind, QStringLiteral("success"));
        EXPECT_EQ(outcome.value, QVariant(c.whole));
        EXPECT_EQ(QFileInfo(destination).size(), c.whole ? large.streamedBytes : 0);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), c.whole ? 1 : 0);
    }
}

TEST_F(DownloadTest, TokenOnlyForTheConfiguredOrigins)
{
    const struct
    {
        const char* name;
        TestHttpServer* server;
        bool token;
    } cases[] = {{"production", &m_api, true}, {"staging", &m_staging, true}, {"other", &m_other, false}};
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        EXPECT_TRUE(Download(entry.server->Url(QStringLiteral("/ok"))).isValid());
        ASSERT_EQ(entry.server->RequestsFor("/ok").size(), 1);
        const auto headers = entry.server->RequestsFor("/ok")[0].headers;
        if (entry.token)
        {
            EXPECT_EQ(headers.value("authentication"), QByteArray("secret-token"));
        }
        else
        {
            EXPECT_FALSE(headers.contains("authentication"));
        }
    }
}

TEST_F(DownloadTest, RedirectToAnotherOriginCarriesNoToken)
{
    EXPECT_EQ(Download(m_api.Url(QStringLiteral("/to-other"))).toByteArray(), QByteArray("other bytes"));
    EXPECT_EQ(m_api.RequestsFor("/to-other")[0].headers.value("authentication"), QByteArray("secret-token"));
    ASSERT_EQ(m_other.RequestsFor("/ok").size(), 1);
    EXPECT_FALSE(m_other.RequestsFor("/ok")[0].headers.contains("authentication"));

    EXPECT_EQ(Download(m_api.Url(QStringLiteral("/to-same"))).toByteArray(), QByteArray("song bytes"));
    EXPECT_EQ(m_api.RequestsFor("/ok").last().headers.value("authentication"), QByteArray("secret-token"));

    EXPECT_FALSE(Download(m_api.Url(QStringLiteral("/to-file"))).isValid());
    EXPECT_FALSE(Download(m_api.Url(QStringLiteral("/loop"))).isValid());
    EXPECT_EQ(m_api.RequestsFor("/loop").size(), AuthenticatedDownloader::kMaxRedirects + 1);
}

TEST_F(DownloadTest, ConcurrentDownloadsAnswerIndependently)
{
    m_api.Route("/slow", {200, "", {}, true});
    m_window->Channel()->Downloader()->SetInactivityTimeout(300);
    int answered = 0;
    QStringList order;
    for (const QString& path : {QStringLiteral("/slow"), QStringLiteral("/ok")})
    {
        glintel::MethodChannel(m_window->ViewController()->engine()->appMessenger(),
                               QStringLiteral("com.kadenzo"))
            .invokeMethod(QStringLiteral("downloadBinaryFileOnPlatform"), DownloadArguments(m_api.Url(path)),
                          std::make_unique<glintel::MethodResultFunctions>(
                              [&, path](const QVariant& value)
                              {
                                  ++answered;
                                  order.append(path + (value.isValid() ? QStringLiteral(":bytes")
                                                                       : QStringLiteral(":null")));
                              }));
    }
    ASSERT_TRUE(WaitFor([&] { return answered == 2; }));
    EXPECT_EQ(order, (QStringList{QStringLiteral("/ok:bytes"), QStringLiteral("/slow:null")}))
        << "a silent server times out; the later download answered first";
}

// Downloads straight into a folder of the test's own.
class DownloaderTest : public ::testing::Test
{
protected:
    DownloaderTest() : m_downloader({m_server.Url()}) {}

    struct Outcome
    {
        bool done = false;
        QString error;
    };

    // Starts a download of `path` into "song.mid"; `outcome` fills in when done.
    void Start(const QByteArray& path, Outcome& outcome)
    {
        m_downloader.Download(m_server.Url(QString::fromLatin1(path)).toString(), QString(), Destination(),
                              [&outcome](const QString& error)
                              {
                                  outcome.done = true;
                                  outcome.error = error;
                              });
    }

    QString Destination() const { return m_folder.filePath(QStringLiteral("song.mid")); }
    // The size of a file in the folder that this process has open for
    // writing and that has no name there yet (the file being downloaded).
    qint64 BytesBeingWritten() const
    {
        const QDir descriptors(QStringLiteral("/proc/self/fd"));
        for (const QString& fd : descriptors.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        {
            const QString target = QFileInfo(descriptors.filePath(fd)).symLinkTarget();
            if (target.startsWith(m_folder.path() + QLatin1Char('/')) && !QFile::exists(target))
            {
                struct stat info = {};
                if (::stat(QFile::encodeName(descriptors.filePath(fd)).constData(), &info) == 0)
                {
                    return info.st_size;
                }
            }
        }
        return 0;
    }
    QStringList Files() const { return QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir m_folder;
    TestHttpServer m_server;
    AuthenticatedDownloader m_downloader;
};

// The body goes to a temporary file beside the destination as it arrives and
// becomes the destination only when it is all in.
TEST_F(DownloaderTest, StreamsTheBodyToDiskAndRenamesItWhenComplete)
{
    const QByteArray body = QByteArray("MThd") + QByteArray(40000, 'x');
    m_server.Route("/song", {200, body, {}, false, 20, 20});
    Outcome outcome;
    Start("/song", outcome);
    ASSERT_TRUE(WaitFor([&] { return BytesBeingWritten() > 0; }))
        << "part of the body is on disk before the end";
    EXPECT_FALSE(QFile::exists(Destination()));
    EXPECT_FALSE(outcome.done);
    ASSERT_TRUE(WaitFor([&] { return outcome.done; }));
    EXPECT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
    EXPECT_EQ(Files(), QStringList{QStringLiteral("song.mid")});
    QFile file(Destination());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), body);
}

// A failed download leaves an earlier file in place and no temporary file,
// and says why.
TEST_F(DownloaderTest, FailureLeavesTheDestinationAsItWas)
{
    m_server.Route("/missing", {404, "<html>not found</html>", {}, false});
    m_server.Route("/big", {200, QByteArray(100000, 'x'), {}, false, 10, 10});
    m_server.Route("/silent", {200, "", {}, true});
    m_server.Route("/slow", {200, QByteArray(1000, 'x'), {}, false, 50, 200});
    const struct
    {
        const char* path;
        std::function<void()> setUp;
        const char* error;
    } cases[] = {
        {"/missing", [] {}, "answered 404"},
        {"/big", [&] { m_downloader.SetMaxBodyBytes(1000); }, "larger than 1000 bytes"},
        {"/silent", [&] { m_downloader.SetInactivityTimeout(100); }, "no data for 100 ms"},
        {"/slow", [&] { m_downloader.SetTotalTimeout(300); }, "not done within 300 ms"},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.path);
        {
            QFile earlier(Destination());
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier");
        }
        entry.setUp();
        Outcome outcome;
        Start(entry.path, outcome);
        ASSERT_TRUE(WaitFor([&] { return outcome.done; }, 10000));
        EXPECT_TRUE(outcome.error.contains(QLatin1String(entry.error))) << outcome.error.toStdString();
        EXPECT_EQ(Files(), QStringList{QStringLiteral("song.mid")});
        QFile file(Destination());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("earlier"));
        m_downloader.SetMaxBodyBytes(AuthenticatedDownloader::kDefaultMaxBodyBytes);
        m_downloader.SetInactivityTimeout(AuthenticatedDownloader::kDefaultInactivityTimeoutMs);
        m_downloader.SetTotalTimeout(AuthenticatedDownloader::kDefaultTotalTimeoutMs);
    }
}

// An https address that redirects to plain http is refused: the answer
// could be read and changed on the way.
TEST_F(DownloaderTest, RefusesARedirectFromHttpsToHttp)
{
    ASSERT_TRUE(QSslSocket::supportsSsl())
        << "Qt has no TLS back-end (Debian's qt6-base ships the OpenSSL one)";
    m_server.Route("/song", {200, "MThd plain", {}, false});
    const struct
    {
        QByteArray location;
        bool followed;
    } cases[] = {
        {m_server.Url(QStringLiteral("/song")).toEncoded(), false},
        {"/secure-song", true},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.location.toStdString());
        TlsRedirectServer secure(entry.location);
        m_server.ClearRequests();
        bool done = false;
        QString error;
        m_downloader.Download(secure.Url(QStringLiteral("/song")).toString(), QString(), Destination(),
                              [&](const QString& failure)
                              {
                                  done = true;
                                  error = failure;
                              });
        ASSERT_TRUE(WaitFor([&] { return done; }, 10000));
        if (entry.followed)
        {
            // Back to the same https origin, up to the redirect limit.
            EXPECT_EQ(secure.Requests(), AuthenticatedDownloader::kMaxRedirects + 1) << error.toStdString();
        }
        else
        {
            EXPECT_EQ(secure.Requests(), 1);
            EXPECT_TRUE(error.contains(QStringLiteral("https to plain http"))) << error.toStdString();
            EXPECT_TRUE(m_server.Requests().isEmpty()) << "the plain address is not asked";
        }
        EXPECT_FALSE(QFile::exists(Destination()));
    }
}

TEST(AuthenticatedDownloader, NeverStepsDownFromHttpsToHttp)
{
    const struct
    {
        const char* from;
        const char* to;
        bool allowed;
    } cases[] = {
        {"https://api.example.test/a", "http://api.example.test/a", false},
        {"HTTPS://api.example.test/a", "HTTP://cdn.example.test/a", false},
        {"https://api.example.test/a", "https://cdn.example.test/a", true},
        {"http://api.example.test/a", "https://cdn.example.test/a", true},
        {"http://api.example.test/a", "http://cdn.example.test/a", true},
    };
    for (const auto& entry : cases)
    {
        EXPECT_EQ(AuthenticatedDownloader::IsAllowedRedirect(QUrl(QString::fromLatin1(entry.from)),
                                                             QUrl(QString::fromLatin1(entry.to))),
                  entry.allowed)
            << entry.from << " -> " << entry.to;
    }
}

TEST(AuthenticatedDownloader, SameOriginMeansSchemeHostAndPort)
{
    const QUrl base(QStringLiteral("https://api.example.test"));
    EXPECT_TRUE(
        AuthenticatedDownloader::IsSameOrigin(QUrl(QStringLiteral("https://API.example.test:443/x")), base));
    EXPECT_FALSE(
        AuthenticatedDownloader::IsSameOrigin(QUrl(QStringLiteral("http://api.example.test/x")), base));
    EXPECT_FALSE(
        AuthenticatedDownloader::IsSameOrigin(QUrl(QStringLiteral("https://api.example.test:8443/")), base));
    EXPECT_FALSE(
        AuthenticatedDownloader::IsSameOrigin(QUrl(QStringLiteral("https://api.example.test.evil/")), base));
    EXPECT_FALSE(
        AuthenticatedDownloader::IsSameOrigin(QUrl(QStringLiteral("https://evil/?api.example.test")), base));
}
