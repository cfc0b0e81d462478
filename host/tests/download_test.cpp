#include "authenticated_downloader.h"
#include "host_channel.h"
#include "host_fixture.h"
#include "test_http_server.h"
#include "wait_for.h"

#include "glintel/method_channel.h"
#include "glintel/view_controller.h"

using namespace kadenzo::host;

namespace
{

QVariantMap DownloadArguments(const QUrl& url, const QString& token = QStringLiteral("secret-token"))
{
    return {{QStringLiteral("url"), url.toString()}, {QStringLiteral("headers"), token}};
}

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

TEST(AuthenticatedDownloader, SizeCapFailsTheDownload)
{
    TestHttpServer server;
    server.Route("/big", {200, QByteArray(100000, 'x'), {}, false});
    AuthenticatedDownloader downloader({server.Url()});
    downloader.SetMaxBodyBytes(1000);
    bool done = false;
    std::optional<QByteArray> result = QByteArray("unset");
    downloader.Download(server.Url(QStringLiteral("/big")).toString(), QString(),
                        [&](const std::optional<QByteArray>& body)
                        {
                            done = true;
                            result = body;
                        });
    ASSERT_TRUE(WaitFor([&] { return done; }));
    EXPECT_FALSE(result.has_value());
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
