// The program at rest draws nothing: the program's window with the real app
// module and native library on the test runner's X server, on each tab in
// turn (Home with the pads, Home with the drum set, Courses, Activity, You,
// Settings), as a guest and as a signed-in user whose backend answers. Once
// a tab has come to rest, the frames the window draws over three seconds
// are counted: the paints of the canvas's viewport and of the window's own
// widgets. It counts, it does not time, so a busy machine does not change
// the figure. On a failure the message names each tab's count and the
// app's widgets that were drawn.
#include "glintel_window.h"

#include "running_app.h"
#include "stored_profile.h"
#include "test_http_server.h"
#include "wait_for.h"
#include "window_user.h"

#include <QGraphicsView>
#include <QMap>
#include <QPaintEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace kadenzo::host;
using namespace kadenzo::host::test;

namespace
{

constexpr int kRestMs = 3000;
// A stretch without a frame that tells a page has come to rest.
constexpr int kQuietMs = 1000;
// The connection button's pill once folded to its icon.
constexpr int kFoldedButtonWidth = 56;

// Counts, while it lives, the paints that reach the window's own widgets
// (the canvas's viewport among them: one per frame of the canvas) and,
// by class, the app's widgets drawn into those frames.
class FramesAtRest : public QObject
{
public:
    FramesAtRest(QWidget* window, QWidget* appRoot) : m_window(window), m_appRoot(appRoot)
    {
        auto* canvas = window->findChild<QGraphicsView*>(QStringLiteral("scaledCanvas"));
        m_viewport = canvas ? canvas->viewport() : nullptr;
        qApp->installEventFilter(this);
    }
    ~FramesAtRest() override { qApp->removeEventFilter(this); }

    int canvasFrames() const { return m_canvasFrames; }
    int windowPaints() const { return m_windowPaints; }
    // What was drawn and what happened around it, for a failure's message:
    // the app's widgets drawn, most often first ("Class (name) xcount"), the
    // canvas's dirty areas, and the events that move, show, hide or restyle
    // a widget or reach the window from the X server.
    QString drawn() const
    {
        if (m_canvasFrames + m_windowPaints == 0)
        {
            return {};
        }
        QStringList parts;
        parts.append(QStringLiteral("widgets: ") + mostOftenFirst(m_drawn, 24));
        parts.append(QStringLiteral("canvas areas: ") + m_areas.join(QLatin1Char(' ')));
        parts.append(QStringLiteral("events: ") + mostOftenFirst(m_events, 24));
        return parts.join(QStringLiteral("; "));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
        {
            return false;
        }
        auto* widget = static_cast<QWidget*>(watched);
        if (event->type() != QEvent::Paint)
        {
            noteEvent(widget, event);
            return false;
        }
        if (widget == m_viewport)
        {
            ++m_canvasFrames;
            const QRect area = static_cast<QPaintEvent*>(event)->region().boundingRect();
            if (m_areas.size() < 8)
            {
                m_areas.append(QStringLiteral("%1x%2+%3+%4")
                                   .arg(area.width())
                                   .arg(area.height())
                                   .arg(area.x())
                                   .arg(area.y()));
            }
        }
        else if (widget->window() == m_window)
        {
            ++m_windowPaints;
        }
        else if (inApp(widget))
        {
            ++m_drawn[nameOf(widget)];
        }
        return false;
    }

private:
    bool inApp(const QWidget* widget) const
    {
        return m_appRoot && (widget == m_appRoot || m_appRoot->isAncestorOf(widget));
    }
    static QString nameOf(const QWidget* widget)
    {
        QString name = QString::fromLatin1(widget->metaObject()->className());
        if (!widget->objectName().isEmpty())
        {
            name += QStringLiteral(" (") + widget->objectName() + QLatin1Char(')');
        }
        return name;
    }
    void noteEvent(const QWidget* widget, const QEvent* event)
    {
        const QEvent::Type type = event->type();
        const bool windowEvent =
            widget == m_window &&
            (type == QEvent::WindowActivate || type == QEvent::WindowDeactivate ||
             type == QEvent::ActivationChange || type == QEvent::Expose || type == QEvent::Resize ||
             type == QEvent::Move || type == QEvent::ScreenChangeInternal);
        const bool appEvent =
            inApp(widget) &&
            (type == QEvent::Resize || type == QEvent::Move || type == QEvent::Show || type == QEvent::Hide ||
             type == QEvent::StyleChange || type == QEvent::FontChange || type == QEvent::PaletteChange ||
             type == QEvent::LanguageChange);
        if (windowEvent || appEvent)
        {
            ++m_events[QStringLiteral("%1 %2").arg(nameOf(widget)).arg(int(type))];
        }
    }
    static QString mostOftenFirst(const QMap<QString, int>& counts, int limit)
    {
        QList<std::pair<int, QString>> entries;
        for (auto it = counts.begin(); it != counts.end(); ++it)
        {
            entries.append({it.value(), it.key()});
        }
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        QStringList parts;
        for (int i = 0; i < entries.size() && i < limit; ++i)
        {
            parts.append(QStringLiteral("%1 x%2").arg(entries[i].second).arg(entries[i].first));
        }
        if (entries.size() > limit)
        {
            parts.append(QStringLiteral("and %1 more").arg(entries.size() - limit));
        }
        return parts.join(QStringLiteral(", "));
    }

    QWidget* m_window;
    QWidget* m_appRoot;
    QWidget* m_viewport = nullptr;
    int m_canvasFrames = 0;
    int m_windowPaints = 0;
    QMap<QString, int> m_drawn;
    QMap<QString, int> m_events;
    QStringList m_areas;
};

class IdleFramesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WindowUser::onTheTestDisplay());
        useProfileFolder(folder.path());
        qputenv("KADENZO_API_BASE_URL", server.Url().toString().toUtf8());
        serveSignedInStart(server);
        server.Route("/users/self/profile",
                     TestHttpServer::Json(R"({"userId":"1","username":"ringo","name":"Ringo",)"
                                          R"("me":true,"followers":12,"following":7})"));
        server.Route("/users/1/activity",
                     TestHttpServer::Json(R"({"totalHits":1234,"playingTime":7500,"lastActivity":0,)"
                                          R"("tensionRods":0,"drumHeads":0,"drumKeys":0,)"
                                          R"("totalTensionRods":0,"totalDrumHeads":0,"totalDrumKeys":0,)"
                                          R"("classroomStatus":"none","activeStudents":0,"invitations":0})"));
        const QByteArray course = R"({"id":7,"level":1,"title":"Basics","description":"First steps",)"
                                  R"("chapterCount":0,"earnedTensionRods":0,"earnedDrumHeads":0,)"
                                  R"("earnedDrumKeys":0})";
        server.Route("/courses", TestHttpServer::Json("[" + course + "]"));
        // Every statistics request is answered with a little play.
        QObject::connect(
            &server, &TestHttpServer::requestReceived,
            [this](const TestHttpServer::Request& request)
            {
                if (request.path.startsWith("/tracking/days"))
                {
                    const QByteArray item = R"({"freePlayTime":900,"coursesTime":600,"timingAccuracy":0.72,)"
                                            R"("dynamicConsistencyHands":0.66,"dynamicConsistencyFeet":0.48,)"
                                            R"("totalNotes":120,"totalNotesHands":80,"totalNotesFeet":40})";
                    server.Route(request.path,
                                 TestHttpServer::Json(R"({"overall":)" + item + R"(,"intervals":[)" + item +
                                                      R"(],"streakInfo":{"currentStreak":1,)"
                                                      R"("longestStreak":2,"weekStreak":[]}})"));
                }
            });
    }
    void TearDown() override
    {
        user.reset();
        window.reset();
    }

    void openWindow()
    {
        window = std::make_unique<GlintelWindow>(glintel::Project(QStringLiteral("data")));
        ASSERT_TRUE(window->Create(QStringLiteral("Kadenzo"), QPoint(10, 10), QSize(1131, 846)));
        user = std::make_unique<WindowUser>(window.get());
        ASSERT_TRUE(user->waitUntilShown());
        ASSERT_NE(waitForTabBar(window.get()), nullptr) << "no tab shell";
        // The connection button starts expanded and folds to its icon a few
        // seconds in: a one-time animation the screen shows, over before
        // anything is counted.
        QWidget* button = user->waitForNamed(QStringLiteral("ConnectionButtonWidget"));
        ASSERT_NE(button, nullptr) << "no connection button";
        ASSERT_TRUE(WaitFor(
            [button]
            {
                const QRect box = button->property("boxRect").toRect();
                return box.isValid() && box.width() <= kFoldedButtonWidth;
            },
            30000))
            << "the connection button did not fold";
    }

    // Shows a tab or page with `show`, waits until `shownName` is visible
    // (and `readyName`, when given) and the app is at rest, then counts the
    // frames of the next 3 s.
    void countAtRest(const QString& label, const std::function<void()>& show, const QString& shownName,
                     const QString& readyName = {})
    {
        show();
        ASSERT_NE(user->waitForNamed(shownName), nullptr)
            << label.toStdString() << ": " << shownName.toStdString() << " does not show";
        if (!readyName.isEmpty())
        {
            // What the tab asked the backend for has come.
            ASSERT_NE(user->waitForNamed(readyName), nullptr)
                << label.toStdString() << ": " << readyName.toStdString() << " does not show";
        }
        ASSERT_TRUE(user->waitForRest()) << label.toStdString();
        // What a page does as it arrives without an animation object (a
        // chart's entrance, a button folding away after its delay, pictures
        // decoded in turn) ends: wait for a quiet second, for at most ten.
        // A page that never rests draws in every one of them and is counted
        // below all the same.
        for (int second = 0; second < 10; ++second)
        {
            FramesAtRest settling(window.get(), appRoot(window.get()));
            QTest::qWait(kQuietMs);
            if (settling.canvasFrames() + settling.windowPaints() == 0)
            {
                break;
            }
        }
        user->saveScreenshot(QStringLiteral("host_idle_%1.png").arg(label));
        FramesAtRest frames(window.get(), appRoot(window.get()));
        QTest::qWait(kRestMs);
        counts.append(
            QStringLiteral("%1: %2 canvas frames, %3 other paints%4")
                .arg(label)
                .arg(frames.canvasFrames())
                .arg(frames.windowPaints())
                .arg(frames.drawn().isEmpty() ? QString() : QStringLiteral(" (") + frames.drawn() + ")"));
        total += frames.canvasFrames() + frames.windowPaints();
    }

    void clickTab(int index, const QString& label, const QString& shownName, const QString& readyName = {})
    {
        countAtRest(
            label,
            [&]
            {
                QWidget* bar = waitForTabBar(window.get());
                ASSERT_NE(bar, nullptr);
                const int itemWidth = bar->width() / 4;
                ASSERT_TRUE(
                    user->clickAt(bar, QPointF(index * itemWidth + itemWidth / 2.0, bar->height() / 2.0)));
            },
            shownName, readyName);
    }

    // Every tab of the shell in turn, then Settings from the You tab.
    void countEveryTab(bool signedIn)
    {
        const QString prefix = signedIn ? QStringLiteral("signed_in_") : QStringLiteral("guest_");
        clickTab(1, prefix + QStringLiteral("courses"), QStringLiteral("CoursesScreen"));
        ASSERT_FALSE(HasFatalFailure());
        clickTab(2, prefix + QStringLiteral("activity"), QStringLiteral("ActivityScreen"),
                 signedIn ? QStringLiteral("activityStreakWidget") : QString());
        ASSERT_FALSE(HasFatalFailure());
        clickTab(3, prefix + QStringLiteral("you"), QStringLiteral("ProfileScreen"));
        ASSERT_FALSE(HasFatalFailure());
        countAtRest(
            prefix + QStringLiteral("settings"),
            [&]
            {
                QWidget* profile = user->waitForNamed(QStringLiteral("ProfileScreen"));
                ASSERT_NE(profile, nullptr);
                ASSERT_TRUE(user->clickNamed(QStringLiteral("settingsButton"), profile));
            },
            QStringLiteral("SettingsScreen"));
    }

    QTemporaryDir folder;
    TestHttpServer server;
    std::unique_ptr<GlintelWindow> window;
    std::unique_ptr<WindowUser> user;
    QStringList counts;
    int total = 0;
};

void storeGuestPreferences(bool pads)
{
    QSettings preferences(preferencesPath(), QSettings::IniFormat);
    preferences.setValue(QStringLiteral("tried_onboarding"), QStringLiteral("true"));
    preferences.setValue(QStringLiteral("drumPadsEnabled"),
                         pads ? QStringLiteral("true") : QStringLiteral("false"));
    preferences.sync();
}

TEST_F(IdleFramesTest, AGuestsTabsDrawNothingAtRest)
{
    // Home with the pads, then (a second start) with the drum set.
    storeGuestPreferences(true);
    openWindow();
    ASSERT_FALSE(HasFatalFailure());
    countAtRest(
        QStringLiteral("guest_home_pads"), [] {}, QStringLiteral("fingerDrumPadDesktop"));
    ASSERT_FALSE(HasFatalFailure());
    countEveryTab(false);
    ASSERT_FALSE(HasFatalFailure());
    user.reset();
    window.reset();

    storeGuestPreferences(false);
    openWindow();
    ASSERT_FALSE(HasFatalFailure());
    countAtRest(
        QStringLiteral("guest_home_drum_set"), [] {}, QStringLiteral("FreePlayScreen"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(total, 0) << "frames drawn in " << kRestMs << " ms at rest:\n"
                        << counts.join(QLatin1Char('\n')).toStdString();
}

TEST_F(IdleFramesTest, ASignedInUsersTabsDrawNothingAtRest)
{
    ASSERT_TRUE(storeSignedInUser({{QStringLiteral("survey_shown"), QStringLiteral("true")},
                                   {QStringLiteral("drumPadsEnabled"), QStringLiteral("true")}}));
    openWindow();
    ASSERT_FALSE(HasFatalFailure());
    countAtRest(
        QStringLiteral("signed_in_home_pads"), [] {}, QStringLiteral("fingerDrumPadDesktop"));
    ASSERT_FALSE(HasFatalFailure());
    countEveryTab(true);
    ASSERT_FALSE(HasFatalFailure());
    user.reset();
    window.reset();

    {
        QSettings preferences(preferencesPath(), QSettings::IniFormat);
        preferences.setValue(QStringLiteral("drumPadsEnabled"), QStringLiteral("false"));
    }
    openWindow();
    ASSERT_FALSE(HasFatalFailure());
    countAtRest(
        QStringLiteral("signed_in_home_drum_set"), [] {}, QStringLiteral("FreePlayScreen"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(total, 0) << "frames drawn in " << kRestMs << " ms at rest:\n"
                        << counts.join(QLatin1Char('\n')).toStdString();
}

} // namespace
