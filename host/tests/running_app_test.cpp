// The program's window with the real app module (data/app.so) and native
// library: the first-run guide, a second start's link, a Help command that
// opens the contact page; choosing a kit on the first tab and playing it with
// the keyboard, heard on the test runner's JACK sink. Saves pictures of the
// window.
#include "deep_link_handover.h"
#include "glintel_window.h"
#include "host_main.h"
#include "host_menu.h"
#include "single_instance.h"

#include "jack_capture.h"
#include "jack_server.h"
#include "wait_for.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace kadenzo::host;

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

// The root of the app inside the window's scaled canvas.
QWidget* appRoot(QWidget* window)
{
    auto* canvas = window->findChild<QGraphicsView*>(QStringLiteral("scaledCanvas"));
    if (!canvas || !canvas->scene())
    {
        return nullptr;
    }
    for (QGraphicsItem* item : canvas->scene()->items())
    {
        if (auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(item); proxy && proxy->widget())
        {
            return proxy->widget();
        }
    }
    return nullptr;
}

QWidget* findInApp(QWidget* window, const QString& name)
{
    QWidget* root = appRoot(window);
    return root ? root->findChild<QWidget*>(name) : nullptr;
}

// A click on a widget of the app (inside the canvas, which has no window of its own).
void clickAt(QWidget* widget, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), widget->mapToGlobal(QPointF(at)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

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
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        window.reset();
    }

    QTemporaryDir folder;
    UrlReceiver receiver;
    std::unique_ptr<GlintelWindow> window;

    // Opens the window and ends the first-run guide; the tab shell is shown.
    void startPastTheGuide()
    {
        window = std::make_unique<GlintelWindow>(glintel::Project(QStringLiteral("data")));
        ASSERT_TRUE(window->Create(QStringLiteral("Kadenzo"), QPoint(10, 10), QSize(831, 762)));
        ASSERT_TRUE(
            WaitFor([this] { return findInApp(window.get(), QStringLiteral("OnboardingScreen")) != nullptr; },
                    20000));
        auto* done = appRoot(window.get())->findChild<QAbstractButton*>(QStringLiteral("placeholderAction"));
        ASSERT_NE(done, nullptr);
        done->click();
        ASSERT_TRUE(
            WaitFor([this] { return findInApp(window.get(), QStringLiteral("TabBarWidget")) != nullptr; }));
    }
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

    // A fresh profile: the first-run guide, whose button shows the shell.
    ASSERT_TRUE(WaitFor(
        [this] { return findInApp(window.get(), QStringLiteral("OnboardingScreen")) != nullptr; }, 20000));
    auto* done = appRoot(window.get())->findChild<QAbstractButton*>(QStringLiteral("placeholderAction"));
    ASSERT_NE(done, nullptr);
    done->click();
    ASSERT_TRUE(
        WaitFor([this] { return findInApp(window.get(), QStringLiteral("TabBarWidget")) != nullptr; }));

    // A second start hands over its link; the shell selects Activity.
    QProcess second;
    second.start(QStringLiteral(KADENZO_PROGRAM_PATH), {QStringLiteral("kadenzo://pages/activity")});
    ASSERT_TRUE(second.waitForStarted(10000));
    EXPECT_TRUE(WaitFor([&second] { return second.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(
        WaitFor([this] { return findInApp(window.get(), QStringLiteral("ActivityScreen")) != nullptr; }));

    // Help > Contact Us opens the contact page in the browser.
    window->RunCommand(HostMenu::kContactUs);
    ASSERT_TRUE(WaitFor([this] { return !receiver.urls.isEmpty(); }));
    EXPECT_TRUE(receiver.urls.first().path().endsWith(QStringLiteral("/pages/contact")))
        << receiver.urls.first().toString().toStdString();

    QTest::qWait(50);
    QDir().mkpath(QStringLiteral(KADENZO_SCREENSHOTS_PATH));
    EXPECT_TRUE(window->grab().save(QStringLiteral(KADENZO_SCREENSHOTS_PATH "/host_running_app.png")));
}

TEST_F(RunningAppTest, TheDrumPadsOfTheChosenMetalKitPlayItsCrash)
{
    kadenzo::test::JackCapture capture;
    ASSERT_TRUE(capture.isOpen()) << kadenzo::test::missingJackServerMessage();
    const std::set<std::string> otherClients = capture.outputClients();
    // The keyboard layout the host reports: the finger-drumming keys start with "5".
    const QByteArray previousLayout = qgetenv("XKB_DEFAULT_LAYOUT");
    qputenv("XKB_DEFAULT_LAYOUT", "us");
    const std::shared_ptr<void> restoreLayout(nullptr, [previousLayout](void*)
                                              { qputenv("XKB_DEFAULT_LAYOUT", previousLayout); });
    startPastTheGuide();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitFor([&] { return capture.connectNewOutputs(otherClients) > 0; }, 10000))
        << "the library opened no output on the JACK server";
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    QWidget* grid = findInApp(window.get(), QStringLiteral("DrumKitGridScreen"));
    ASSERT_NE(grid, nullptr);
    QWidget* segments = grid->findChild<QWidget*>(QStringLiteral("drumKitSegments"));
    ASSERT_NE(segments, nullptr);
    auto* fade =
        findInApp(window.get(), QStringLiteral("drumKitLoadingWidget"))->findChild<QGraphicsOpacityEffect*>();
    ASSERT_NE(fade, nullptr);
    // The kit of the start is in before anything is chosen.
    ASSERT_TRUE(WaitFor([fade] { return fade->opacity() == 1.0; }, 20000));

    clickAt(segments, QPoint(segments->width() * 3 / 4, segments->height() / 2));
    ASSERT_TRUE(WaitFor([this] { return window->IsFingerDrumming(); }));
    const QList<QWidget*> tiles = grid->findChild<QWidget*>(QStringLiteral("DrumKitGridItem"))
                                      ->findChildren<QWidget*>(QStringLiteral("drumKitTile"));
    ASSERT_EQ(tiles.size(), 5);
    QDir().mkpath(QStringLiteral(KADENZO_SCREENSHOTS_PATH));
    EXPECT_TRUE(window->grab().save(QStringLiteral(KADENZO_SCREENSHOTS_PATH "/host_drum_kit_grid_pads.png")));

    clickAt(tiles.at(3), tiles.at(3)->rect().center());
    ASSERT_TRUE(WaitFor([fade] { return fade->opacity() < 1.0; }));
    ASSERT_TRUE(WaitFor([fade] { return fade->opacity() == 1.0; }, 20000)) << "Metal did not finish loading";
    auto* title = findInApp(window.get(), QStringLiteral("kitNameTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Metal Kit"));
    const QSettings preferences(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
                                    QStringLiteral("/preferences.ini"),
                                QSettings::IniFormat);
    EXPECT_EQ(preferences.value(QStringLiteral("drumKitChangedCount")).toInt(), 1);

    // Silence first, then the key of the pad at the top left: Metal's crash.
    const std::size_t quietPeriods = std::size_t(0.2 / capture.periodSeconds());
    ASSERT_TRUE(WaitFor(
        [&]
        {
            const std::size_t now = capture.periods();
            return now > quietPeriods &&
                   kadenzo::test::peakOver(capture, now - quietPeriods, quietPeriods) < 0.01f;
        },
        10000));
    const std::size_t pressedAt = capture.periods();
    QTest::keyClick(window->windowHandle(), Qt::Key_5);
    ASSERT_TRUE(
        WaitFor([&] { return kadenzo::test::onsetAfter(capture, pressedAt, 0.01f).has_value(); }, 2000))
        << "nothing heard after the key 5";
    EXPECT_TRUE(
        window->grab().save(QStringLiteral(KADENZO_SCREENSHOTS_PATH "/host_drum_kit_metal_pads.png")));
}

} // namespace

#include "running_app_test.moc"
