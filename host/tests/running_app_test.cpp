// The program's window with the real app module (data/app.so) and native
// library, against a loopback server: the first-run guide, second starts'
// links (a tab, the metal course), a Help command that opens the contact
// page. Saves pictures of the window.
#include "deep_link_handover.h"
#include "glintel_window.h"
#include "host_main.h"
#include "host_menu.h"
#include "single_instance.h"

#include "running_app.h"
#include "test_http_server.h"
#include "wait_for.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QDir>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace kadenzo::host;
using namespace kadenzo::host::test;

namespace
{

// Receives what QDesktopServices::openUrl would hand the browser.
class UrlReceiver : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
};

class RunningAppTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
        {
            const QString path = folder.filePath(QString::fromLatin1(variable));
            QDir().mkpath(path);
            qputenv(variable, path.toUtf8());
        }
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &receiver, "open");
        // The catalogue lists the metal course (25) without its chapters,
        // which come with the course itself.
        qputenv("KADENZO_API_BASE_URL", server.Url().toString().toUtf8());
        const QByteArray metal = R"({"id":25,"level":3,"title":"Metal","description":"Double bass",)"
                                 R"("chapterCount":2,"earnedTensionRods":0,"earnedDrumHeads":0,)"
                                 R"("earnedDrumKeys":0)";
        server.Route("/courses", TestHttpServer::Json("[" + metal + "}]"));
        server.Route("/courses/25", TestHttpServer::Json(metal + R"(,"chapters":[)" + chapter(71, 1) + "," +
                                                         chapter(72, 2) + "]}"));
        server.Route("/tooltips", TestHttpServer::Json("[]"));
    }
    static QByteArray chapter(int id, int level)
    {
        return QStringLiteral(R"({"id":%1,"level":%2,"title":"Chapter %2","description":"","bpms":"180",)"
                              R"("bpm":180,"songTitle":"Song %2","timeSignatures":["4/4"],"artist":"Band",)"
                              R"("hasVocals":false,"hasInstrumentals":true,"hasAlbumArt":false,)"
                              R"("earnedBasicTensionRods":0,"earnedModerateTensionRods":0,"drumHead":false})")
            .arg(id)
            .arg(level)
            .toUtf8();
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        window.reset();
    }

    QTemporaryDir folder;
    TestHttpServer server;
    UrlReceiver receiver;
    std::unique_ptr<GlintelWindow> window;
};

TEST_F(RunningAppTest, GuideShellSecondStartAndContactUs)
{
    window = std::make_unique<GlintelWindow>(glintel::Project(QStringLiteral("data")));
    ASSERT_TRUE(window->Create(QStringLiteral("Kadenzo"), QPoint(10, 10), QSize(831, 762)));
    SingleInstance instance(
        SingleInstance::ServerPath(QLatin1String(kWindowClass), QLatin1String(kWindowTitle)));
    ASSERT_TRUE(instance.Listen());
    QObject::connect(&instance, &SingleInstance::handOverReceived, window.get(),
                     &GlintelWindow::ReceiveHandOver);

    // A fresh profile: the first-run guide, walked as a guest to the shell.
    ASSERT_TRUE(WaitFor(
        [this] { return findInApp(window.get(), QStringLiteral("OnboardingScreen")) != nullptr; }, 20000));
    QDir().mkpath(QStringLiteral(KADENZO_SCREENSHOTS_PATH));
    const auto pictures = [this](const QString& page)
    {
        if (page == QLatin1String("IntroScreen") || page == QLatin1String("ConnectDeviceScreen"))
        {
            EXPECT_TRUE(WaitForAnimations(*appRoot(window.get()))) << page.toStdString();
            if (page == QLatin1String("IntroScreen"))
            {
                // The intro's clip plays: its picture is no longer black.
                QWidget* video = findInApp(window.get(), QStringLiteral("OnboardingVideoView"));
                ASSERT_NE(video, nullptr);
                EXPECT_TRUE(WaitFor(
                    [video]
                    {
                        const QImage frame = video->grab().toImage();
                        return qGray(frame.pixel(frame.width() / 2, frame.height() / 5)) > 128;
                    },
                    20000));
            }
            window->grab().save(QStringLiteral(KADENZO_SCREENSHOTS_PATH "/host_running_app_") + page +
                                QStringLiteral(".png"));
        }
    };
    ASSERT_TRUE(walkTheGuideAsAGuest(
        window.get(), [](std::function<bool()> c) { return WaitFor(c, 20000); }, pictures));

    // A second start hands over its link; the shell selects Activity.
    QProcess second;
    second.start(QStringLiteral(KADENZO_PROGRAM_PATH), {QStringLiteral("kadenzo://pages/activity")});
    ASSERT_TRUE(second.waitForStarted(10000));
    EXPECT_TRUE(WaitFor([&second] { return second.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(
        WaitFor([this] { return findInApp(window.get(), QStringLiteral("ActivityScreen")) != nullptr; }));

    // A start with the metal course's link: the Courses tab, and the course
    // fetched with its chapters before its screen shows.
    QProcess metal;
    metal.start(QStringLiteral(KADENZO_PROGRAM_PATH), {QStringLiteral("kadenzo://courses/metal")});
    ASSERT_TRUE(metal.waitForStarted(10000));
    EXPECT_TRUE(WaitFor([&metal] { return metal.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(metal.exitCode(), 0);
    EXPECT_TRUE(WaitFor(
        [this]
        {
            QWidget* course = findInApp(window.get(), QStringLiteral("CourseDetailScreen"));
            return course && course->isVisible();
        }));
    EXPECT_NE(findInApp(window.get(), QStringLiteral("CoursesScreen")), nullptr);
    EXPECT_EQ(server.RequestsFor("/courses/25").size(), 1);
    EXPECT_TRUE(WaitForAnimations(*appRoot(window.get())));
    EXPECT_TRUE(
        window->grab().save(QStringLiteral(KADENZO_SCREENSHOTS_PATH "/host_running_app_metal_course.png")));

    // Help > Contact Us opens the contact page in the browser.
    window->RunCommand(HostMenu::kContactUs);
    ASSERT_TRUE(WaitFor([this] { return !receiver.urls.isEmpty(); }));
    EXPECT_TRUE(receiver.urls.first().path().endsWith(QStringLiteral("/pages/contact")))
        << receiver.urls.first().toString().toStdString();

    EXPECT_TRUE(WaitForAnimations(*appRoot(window.get())));
    QDir().mkpath(QStringLiteral(KADENZO_SCREENSHOTS_PATH));
    EXPECT_TRUE(window->grab().save(QStringLiteral(KADENZO_SCREENSHOTS_PATH "/host_running_app.png")));
}

} // namespace

#include "running_app_test.moc"
