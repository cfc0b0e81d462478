// The running program's cost: the host's main window with the real app
// module and native library, under an X server, against a loopback server
// of ours that serves one course with a 30-s song. For each scene, CPU
// time per thread (from /proc/<pid>/task/*/stat) in ms per second, the
// frames the window drew per second, and the resident memory:
// - at rest: Home with the finger-drumming pads and with the drum set,
//   Courses, Activity, You and Settings;
// - during the song in Perform, with the highway and with sheet music.
//
// The program runs in child processes of this one (`--child`), each on a
// fresh guest profile past the first-run guide, started as the program
// starts its window (StartMainWindow). A child walks to a scene, lets it
// settle, and says "scene <name> <ms>" on its stdout; this process then
// measures it for that long from outside and answers "next" on the
// child's stdin. The child waits in its event loop meanwhile, adding no
// wake-ups of its own.
//
// The X server: KADENZO_TEST_DISPLAY when set (the test runner's),
// else an Xvfb of our own (-displayfd). Audio goes to whatever JACK server
// the environment names (the runner's dummy server in the smoke run).
//
//   kadenzo_program_bench [--smoke] [--rest-ms=N] [--song-ms=N] [--screenshots]
// `--smoke`: Home and Perform with the highway, one second each; fails when
// a scene is not reached or nothing was measured.
#include "glintel_window.h"
#include "host_main.h"
#include "running_app.h"
#include "support/smoke.h"
#include "test_http_server.h"
#include "update_checker.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGraphicsView>
#include <QMap>
#include <QMetaObject>
#include <QProcess>
#include <QSettings>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Starts copies of its own executable and charges their CPU time, memory and drawing to named
// scenes. Parent launches each copy against its course server, and in the copy runChild steers a
// Child through the window. The two sides talk in text lines: a scene line makes Parent take the
// thread times and start its clock, the end of that time makes it take them again and answer, and
// the frames line that follows completes the figures. Several runs add to one list, which report
// prints and the smoke check examines.
extern char** environ;

using namespace kadenzo::host;
using namespace kadenzo::host::test;

namespace
{

// The song's first seconds (the screen's entrance, the count-in) are left
// out of its measurement.
constexpr int kSongLeadInMs = 6000;
// After the start the kit's samples load and decode: at rest means after.
constexpr int kStartSettleMs = 5000;

// ---------------------------------------------------------------------------
// The child: the program, walked from scene to scene.

bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    // Polls the condition and handles events in between, so the window goes on working. False
    // means that the time ran out. It serves the walk between scenes only, since polling would
    // itself show up in a measurement.
    return QTest::qWaitFor(condition, timeoutMs);
}

// Runs the event loop for `ms` without a poll of its own.
void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The visible widget named `name` inside `parent` (none: null).
QWidget* shownIn(QWidget* parent, const QString& name)
{
    if (!parent)
    {
        return nullptr;
    }
    for (QWidget* candidate : parent->findChildren<QWidget*>(name))
    {
        // isVisible is false also when an ancestor is hidden, so a widget of the same name on a
        // hidden page is passed over.
        if (candidate->isVisible())
        {
            return candidate;
        }
    }
    return nullptr;
}

// A null root comes back from shownIn as null, so callers can poll this before the app's widgets
// exist.
QWidget* shownInApp(QWidget* window, const QString& name)
{
    return shownIn(appRoot(window), name);
}

// The tab shell's bottom bar once it shows, and a click on its item
// `index` of four (Home, Courses, Activity, You).
QWidget* waitForTabBar(QWidget* window)
{
    QWidget* bar = nullptr;
    // The condition assigns bar as it tests it: on success bar is the widget just found, and after
    // 20 s without one it is still null.
    waitFor([&] { return (bar = shownInApp(window, QStringLiteral("bottomNavigationBar"))) != nullptr; });
    return bar;
}

void clickTab(QWidget* bar, int index)
{
    // Aims at the middle of the item. In a bar 1400 wide an item takes 350, so index 2 is clicked
    // at x = 2 * 350 + 175 = 875.
    const int itemWidth = bar->width() / 4;
    clickAt(bar, QPoint(index * itemWidth + itemWidth / 2, bar->height() / 2));
}

// Counts the frames the window's canvas draws.
class FrameCounter : public QObject
{
public:
    int frames = 0;

protected:
    // Only counts: the base class returns false, so the paint event still reaches the viewport and
    // the frame is drawn.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
        {
            ++frames;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Walks the window by clicking widgets found by name. A scene starts from the page that the one
// before it left open, so the order of scenes matters. A step that cannot go on returns false
// through fail, which also tells the parent.
class Child
{
public:
    Child(GlintelWindow& window, bool screenshots) : m_window(window), m_screenshots(screenshots) {}

    // Gives the reason twice: on stdout as a line beginning with "failed", which makes the parent
    // count the run as failed, and on stderr for whoever reads the terminal. The result is false
    // in every case, so that callers can return it directly.
    bool fail(const char* what)
    {
        if (m_screenshots)
        {
            QDir().mkpath(QStringLiteral(KADENZO_SCREENSHOTS_PATH));
            m_window.grab().save(QStringLiteral(KADENZO_SCREENSHOTS_PATH "/program_bench_failed.png"));
        }
        std::fprintf(stderr, "program: %s\n", what);
        std::printf("failed %s\n", what);
        std::fflush(stdout);
        return false;
    }

    // Says the scene, waits for the parent's "next" in the event loop, and
    // reports the frames drawn meanwhile.
    bool measure(const QString& scene, int ms)
    {
        // Grabbing the window makes it paint, so it is done before the frame counter is installed
        // and before the scene is announced.
        if (m_screenshots)
        {
            QDir().mkpath(QStringLiteral(KADENZO_SCREENSHOTS_PATH));
            m_window.grab().save(QStringLiteral(KADENZO_SCREENSHOTS_PATH "/program_bench_%1.png").arg(scene));
        }
        auto* canvas = m_window.findChild<QGraphicsView*>(QStringLiteral("scaledCanvas"));
        FrameCounter counter;
        // A scroll area gets its paint events on the viewport, not on itself. Without a canvas the
        // scene is still measured and reports 0 frames.
        if (canvas)
        {
            canvas->viewport()->installEventFilter(&counter);
        }
        std::printf("scene %s %d\n", qPrintable(scene), ms);
        // stdout is a pipe here and so fully buffered. Without the flush the parent would not see
        // the line, and each side would wait for the other.
        std::fflush(stdout);
        QEventLoop loop;
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        bool answered = false;
        QObject::connect(&input, &QSocketNotifier::activated,
                         [&]
                         {
                             char line[64] = {};
                             // Any input counts as the answer. A result of 0 means that the parent
                             // has closed the pipe and a negative one is an error; both leave
                             // answered false and end the walk instead of leaving the child
                             // waiting.
                             const ssize_t read = ::read(STDIN_FILENO, line, sizeof line - 1);
                             answered = read > 0;
                             loop.quit();
                         });
        loop.exec();
        if (canvas)
        {
            canvas->viewport()->removeEventFilter(&counter);
        }
        // Sent only after the answer, because the parent divides this count by the scene's length,
        // which it fixes just before answering.
        std::printf("frames %s %d\n", qPrintable(scene), counter.frames);
        std::fflush(stdout);
        return answered;
    }

    // The click alone proves nothing, so success needs the page named `page` to be visible.
    // Settling afterwards keeps the page's entrance out of the scene's figures.
    bool openTab(int index, const char* page)
    {
        QWidget* bar = waitForTabBar(&m_window);
        if (!bar)
        {
            return fail("no tab bar");
        }
        clickTab(bar, index);
        if (!waitFor([&] { return visiblePage(&m_window, QLatin1String(page)) != nullptr; }))
        {
            return fail("a tab's page did not show");
        }
        return settle();
    }

    // Works only while the You tab is open, since the button is looked up inside that page.
    // Without the page, shownIn gets a null parent and the walk fails with the message below.
    bool openSettings()
    {
        QWidget* profile = visiblePage(&m_window, QStringLiteral("ProfileScreen"));
        QWidget* button = shownIn(profile, QStringLiteral("settingsButton"));
        if (!button)
        {
            return fail("no settings button on the You tab");
        }
        clickAt(button, button->rect().center());
        if (!waitFor([&] { return visiblePage(&m_window, QStringLiteral("SettingsScreen")) != nullptr; }))
        {
            return fail("the settings page did not show");
        }
        return settle();
    }

    // Opens the course from the Courses tab, its first chapter, and presses
    // Perform on the chapter's first level; true once the play-along
    // screen shows.
    bool startSong()
    {
        if (!openTab(1, "CoursesScreen"))
        {
            return false;
        }
        QWidget* card = nullptr;
        if (!waitFor([&] { return (card = shownInApp(&m_window, QStringLiteral("courseCard"))) != nullptr; }))
        {
            return fail("the Courses tab shows no course");
        }
        clickAt(card, card->rect().center());
        QWidget* chapter = nullptr;
        if (!waitFor(
                [&] { return (chapter = shownInApp(&m_window, QStringLiteral("chapterItem0"))) != nullptr; }))
        {
            return fail("the course shows no chapter");
        }
        // The click position is worked out after the page has come to rest, so it does not aim at
        // a place the item is still moving through.
        settle();
        clickAt(chapter, chapter->rect().center());
        QWidget* perform = nullptr;
        if (!waitFor(
                [&]
                { return (perform = shownInApp(&m_window, QStringLiteral("performButton"))) != nullptr; }))
        {
            return fail("the chapter shows no Perform button");
        }
        settle();
        clickAt(perform, perform->rect().center());
        if (!waitFor([&] { return shownInApp(&m_window, QStringLiteral("playAlongScreen")) != nullptr; },
                     30000))
        {
            return fail("the song did not open");
        }
        // With the default 20 s of measuring, a song scene ends about 26 s after the screen shows,
        // still inside the 30-s song. A longer --song-ms has to leave room for this lead-in.
        idle(kSongLeadInMs);
        return true;
    }

private:
    // Lets animations end and the page's answers arrive.
    bool settle()
    {
        if (QWidget* root = appRoot(&m_window))
        {
            waitFor(
                [root]
                {
                    for (const QAbstractAnimation* animation : root->findChildren<QAbstractAnimation*>())
                    {
                        // A negative loop count marks an animation that runs for ever. Counting
                        // those as running would make every page that has one use up the whole 5
                        // s.
                        if (animation->state() == QAbstractAnimation::Running && animation->loopCount() >= 0)
                        {
                            return false;
                        }
                    }
                    return true;
                },
                5000);
        }
        // Reached also when the 5 s run out, so settling never fails a walk: a page that is still
        // moving is measured as it is.
        idle(1500);
        return true;
    }

    // Borrowed from runChild, which declares the window before the Child, so the window outlives
    // it.
    GlintelWindow& m_window;
    bool m_screenshots;
};

// Returns 0 only when every scene was reached and answered. The first failure ends the walk,
// because later scenes depend on where the earlier ones left the window.
int runChild(const QStringList& scenes, int restMs, int songMs, bool screenshots)
{
    QApplication::setApplicationName(QLatin1String(kWindowTitle));
    QApplication::setQuitOnLastWindowClosed(false);
    glintel::Project project(QStringLiteral("data"));
    UpdateChecker updates(QUrl(), QStringLiteral("0"));
    GlintelWindow window(project, {ConfiguredApiBase()});
    if (!StartMainWindow(window, updates))
    {
        // There is no Child yet to report through, so the line for the parent is printed directly;
        // the normal exit from main flushes it.
        std::printf("failed no window\n");
        return 1;
    }
    // One fixed size for every run, so that the area to draw does not depend on what the window
    // opens with.
    window.resize(1400, 1000);
    Child child(window, screenshots);
    if (!waitFor([&] { return findInApp(&window, QStringLiteral("TabBarWidget")) != nullptr; }, 30000))
    {
        child.fail("no tab shell");
        return 1;
    }
    idle(kStartSettleMs);
    for (const QString& scene : scenes)
    {
        bool reached = false;
        int ms = restMs;
        // The name only picks the walk. "home-pads" and "home-drum-set" both open the first tab,
        // and what differs is the preferences that the parent stored before the start. The same
        // holds for the two song scenes. An unknown name leaves reached false and ends the child
        // with 1.
        if (scene.startsWith(QLatin1String("home")))
        {
            reached = child.openTab(0, "DrumKitGridScreen");
        }
        else if (scene == QLatin1String("courses"))
        {
            reached = child.openTab(1, "CoursesScreen");
        }
        else if (scene == QLatin1String("activity"))
        {
            reached = child.openTab(2, "ActivityScreen");
        }
        else if (scene == QLatin1String("you"))
        {
            reached = child.openTab(3, "ProfileScreen");
        }
        else if (scene == QLatin1String("settings"))
        {
            reached = child.openSettings();
        }
        else if (scene.startsWith(QLatin1String("song")))
        {
            reached = child.startSong();
            ms = songMs;
        }
        if (!reached || !child.measure(scene, ms))
        {
            return 1;
        }
    }
    updates.Cleanup();
    return 0;
}

// ---------------------------------------------------------------------------
// The parent: the X server, the backend, and the measurements.

struct ThreadTimes
{
    QString name;
    long long ticks = 0;
};

// Each thread's name and CPU time (user + system, in clock ticks).
std::map<int, ThreadTimes> threadTimes(qint64 pid)
{
    std::map<int, ThreadTimes> times;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    {
        QFile stat(tasks.filePath(tid + QStringLiteral("/stat")));
        // A thread may end between the listing and this open; it is then left out.
        if (!stat.open(QIODevice::ReadOnly))
        {
            continue;
        }
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('(');
        // The thread's name stands in parentheses and may hold spaces or parentheses itself, so
        // the fields can be split reliably only after the last closing one.
        const qsizetype close = line.lastIndexOf(')');
        if (open < 0 || close < open)
        {
            continue;
        }
        // After the name: state (field 3) ... utime (14), stime (15).
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        // Field 3 lands at index 0, so field 14 is at index 11 and field 15 at index 12, which
        // takes at least 13 entries.
        if (fields.size() < 13)
        {
            continue;
        }
        times[tid.toInt()] = {QString::fromUtf8(line.mid(open + 1, close - open - 1)),
                              fields.at(11).toLongLong() + fields.at(12).toLongLong()};
    }
    return times;
}

// From a line such as "VmRSS:   204800 kB" the six-character label is cut off and the first word
// left is 204800. 0 stands for a process that has gone or a status without that line.
long long residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
    {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n'))
    {
        if (line.startsWith("VmRSS:"))
        {
            return line.mid(6).trimmed().split(' ').first().toLongLong();
        }
    }
    return 0;
}

// One scene's results. CPU figures are milliseconds of CPU time per second of wall time, so 1000
// is one core kept fully busy, and several threads together can exceed that.
struct SceneFigures
{
    QString scene;
    double seconds = 0.0;
    int mainTid = 0;
    // ms per second, by thread name (the UI thread as "UI").
    std::map<QString, double> perThread;
    // This and the next two fields split the threads without overlap: each thread's time goes to
    // exactly one of them, and together they equal the sum of perThread.
    double uiMsPerS = 0.0;
    double audioMsPerS = 0.0;
    double otherMsPerS = 0.0;
    double framesPerS = 0.0;
    // The resident memory when the scene ends. The peak is the highest of the samples taken during
    // the scene and this last value, so it is never below it.
    double rssMiB = 0.0;
    double peakRssMiB = 0.0;
};

// The audio threads: the JACK client's process thread and the library's
// own audio device threads.
bool isAudioThread(const QString& name)
{
    // Goes by the name alone. Linux keeps at most 15 characters of a thread's name, so the word
    // has to fall within those.
    return name.contains(QLatin1String("jack"), Qt::CaseInsensitive) ||
           name.contains(QLatin1String("audio"), Qt::CaseInsensitive);
}

// An X server of our own on a free display (-displayfd); its display name,
// or empty.
class OwnXServer
{
public:
    ~OwnXServer()
    {
        // kill with pid 0 would signal this process's whole group, so nothing is sent unless a
        // server was started. The wait reaps the server, so that no zombie is left.
        if (m_pid > 0)
        {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    // Xvfb picks the free display itself and writes its number to the inherited write end of the
    // pipe. This waits for that number, so when a name is returned the display has been chosen.
    QString start()
    {
        int fds[2];
        if (::pipe(fds) != 0)
        {
            return {};
        }
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> arguments{"Xvfb",         "-displayfd", fd,    "-screen", "0",
                                           "1600x1200x24", "-nolisten",  "tcp", "-noreset"};
        // The pointers lead into the strings of `arguments`, which must not change before the
        // spawn. The list ends with a null, as exec-style calls require.
        std::vector<char*> argv;
        for (std::string& argument : arguments)
        {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const int spawned = posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (spawned != 0)
        {
            // After a failed spawn the pid's value is not defined; 0 keeps the destructor from
            // signalling some other process.
            m_pid = 0;
            ::close(fds[0]);
            return {};
        }
        std::string display;
        pollfd wait{fds[0], POLLIN, 0};
        char c = 0;
        // Reads byte by byte up to the newline: "99" and a newline give ":99". Only the server
        // still holds the write end here, so if it exits early the read returns 0 and the loop
        // ends at once. A server that stays silent ends it after 20 s. With nothing read the
        // result is empty.
        while (::poll(&wait, 1, 20000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
        {
            display.push_back(c);
        }
        ::close(fds[0]);
        return display.empty() ? QString() : QStringLiteral(":") + QString::fromStdString(display);
    }

private:
    pid_t m_pid = 0;
};

// Empty when the file cannot be opened; main tests both song files this way before it starts a
// program.
QByteArray songFile(const char* name)
{
    QFile file(QStringLiteral(KADENZO_TEST_SONGS_DIR "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void serveCourse(TestHttpServer& server)
{
    server.Route("/tooltips", TestHttpServer::Json("[]"));
    server.Route("/electronic-drum-kits", TestHttpServer::Json("[]"));
    // Left without its closing brace so that one text serves two routes: the list closes it as it
    // is, and the single course first adds its chapters.
    const QByteArray course = R"({"id":7,"level":1,"title":"Basics","description":"First steps",)"
                              R"("chapterCount":1,"earnedTensionRods":0,"earnedDrumHeads":0,)"
                              R"("earnedDrumKeys":0)";
    const QByteArray chapter = R"({"id":71,"level":1,"title":"Busy groove","description":"Play along.",)"
                               R"("bpms":"120","bpm":120,"songTitle":"Busy Song",)"
                               R"("timeSignatures":["4/4"],"artist":"Band","hasVocals":false,)"
                               R"("hasInstrumentals":true,"hasAlbumArt":false,)"
                               R"("earnedBasicTensionRods":0,"earnedModerateTensionRods":0,)"
                               R"("drumHead":false,"parts":[)"
                               R"({"id":301,"difficulty":"Basic","unlocked":true,"loops":[]},)"
                               R"({"id":302,"difficulty":"Moderate","unlocked":true,"loops":[]},)"
                               R"({"id":303,"difficulty":"Challenging","unlocked":true,"loops":[]}]})";
    server.Route("/courses", TestHttpServer::Json("[" + course + "}]"));
    server.Route("/courses/7", TestHttpServer::Json(course + R"(,"chapters":[)" + chapter + "]}"));
    server.Route("/courses/7/chapters/71", TestHttpServer::Json(chapter));
    TestHttpServer::Response midi;
    midi.body = songFile("long.mid");
    TestHttpServer::Response track;
    track.body = songFile("long_instruments.mp3");
    // The three levels share one MIDI file, so the song measured is the same whichever level's
    // Perform button is pressed.
    for (const char* level : {"basic", "moderate", "challenging"})
    {
        server.Route(QByteArray("/courses/7/chapters/71/") + level + "/midi", midi);
    }
    server.Route("/courses/7/chapters/71/instrumentals", track);
}

// Holds what the runs have in common: the display, the scene lengths, the server with its routes
// set up before a child starts, and the figures, which grow in the order the scenes were measured.
// One run may follow another, and report belongs after the last.
class Parent
{
public:
    Parent(QString display, int restMs, int songMs, bool screenshots)
        : m_display(std::move(display)), m_restMs(restMs), m_songMs(songMs), m_screenshots(screenshots)
    {
        serveCourse(m_server);
    }

    // One child on a fresh profile with `preferences`, through `scenes`.
    bool run(const QList<QPair<QString, QString>>& preferences, const QStringList& scenes)
    {
        // Declared before the child process object and so destroyed after it: the directory goes
        // only when the program that uses it has ended.
        const QTemporaryDir profile;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        {
            const QString path = profile.filePath(QString::fromLatin1(variable));
            QDir().mkpath(path);
            // The XDG rules want a runtime directory that only its owner can enter, which is mode
            // 0700.
            QFile::setPermissions(path,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            environment.insert(QString::fromLatin1(variable), path);
        }
        {
            // QSettings writes its file at the latest when it is destroyed. The enclosing block
            // makes that happen before the child starts and reads its preferences.
            QSettings stored(profile.filePath(QStringLiteral("XDG_CONFIG_HOME/Kadenzo/preferences.ini")),
                             QSettings::IniFormat);
            stored.setValue(QStringLiteral("tried_onboarding"), QStringLiteral("true"));
            stored.setValue(QStringLiteral("survey_shown"), QStringLiteral("true"));
            for (const auto& [key, value] : preferences)
            {
                stored.setValue(key, value);
            }
        }
        environment.insert(QStringLiteral("DISPLAY"), m_display);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("XKB_DEFAULT_LAYOUT"), QStringLiteral("us"));
        // No bus listens at this path, so the child's figures do not depend on the services of the
        // desktop session the bench is started from.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=/nonexistent/kadenzo-bus"));
        environment.insert(QStringLiteral("KADENZO_API_BASE_URL"), m_server.Url().toString());
        environment.insert(QStringLiteral("KADENZO_DOWNLOAD_BASE_URL"), m_server.Url().toString());

        QProcess child;
        child.setProcessEnvironment(environment);
        // stderr goes straight to this process's own, while stdout stays piped because it carries
        // the scene lines.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments{
            QStringLiteral("--child"), QStringLiteral("--scenes=") + scenes.join(QLatin1Char(',')),
            QStringLiteral("--rest-ms=%1").arg(m_restMs), QStringLiteral("--song-ms=%1").arg(m_songMs)};
        if (m_screenshots)
        {
            arguments.append(QStringLiteral("--screenshots"));
        }
        child.start(QCoreApplication::applicationFilePath(), arguments);
        if (!child.waitForStarted(10000))
        {
            std::fprintf(stderr, "the program did not start\n");
            return false;
        }
        bool ok = true;
        QByteArray pending;
        QEventLoop loop;
        // Set from a scene line until the matching frames line and empty in between. The sampler
        // and the frames branch both test it.
        std::optional<SceneFigures> current;
        std::map<int, ThreadTimes> before;
        QElapsedTimer clock;
        QTimer rssSampler;
        // Four samples a second, and only while a scene is being measured. The reading is done by
        // this process, so its CPU time is not charged to the child.
        rssSampler.setInterval(250);
        QObject::connect(&rssSampler, &QTimer::timeout,
                         [&]
                         {
                             if (current)
                             {
                                 current->peakRssMiB =
                                     std::max(current->peakRssMiB, residentKiB(child.processId()) / 1024.0);
                             }
                         });
        // Closes the measurement while the child is still waiting: the clock and the thread times
        // are read first and "next" is written last. Answering earlier would charge the child's
        // walk to the next scene to this one.
        const auto finishScene = [&]
        {
            rssSampler.stop();
            SceneFigures& figures = *current;
            figures.seconds = clock.nsecsElapsed() / 1e9;
            const std::map<int, ThreadTimes> after = threadTimes(child.processId());
            // At the usual 100 ticks per second a tick is 10 ms, so 25 ticks over 10 s make 25 ms
            // per second. In a scene of one second a single tick already counts as 10 ms per
            // second.
            const double tick = 1000.0 / double(::sysconf(_SC_CLK_TCK));
            for (const auto& [tid, times] : after)
            {
                const auto earlier = before.find(tid);
                // A thread that started during the scene has no earlier entry, and all of its time
                // counts.
                const long long used = times.ticks - (earlier != before.end() ? earlier->second.ticks : 0);
                const double msPerS = used * tick / figures.seconds;
                // On Linux the main thread's id equals the process id. Its own name is the
                // program's, hence the fixed label.
                const QString name = tid == child.processId() ? QStringLiteral("UI") : times.name;
                // Adds up, because threads of a pool can share one name.
                figures.perThread[name] += msPerS;
                if (tid == child.processId())
                {
                    figures.uiMsPerS += msPerS;
                }
                else if (isAudioThread(times.name))
                {
                    figures.audioMsPerS += msPerS;
                }
                else
                {
                    figures.otherMsPerS += msPerS;
                }
            }
            figures.rssMiB = residentKiB(child.processId()) / 1024.0;
            figures.peakRssMiB = std::max(figures.peakRssMiB, figures.rssMiB);
            child.write("next\n");
        };
        QObject::connect(&child, &QProcess::readyReadStandardOutput,
                         [&]
                         {
                             pending += child.readAllStandardOutput();
                             qsizetype end;
                             // Output arrives in pieces of any size. An unfinished line stays in
                             // pending until its newline comes, and one arrival may bring several
                             // lines.
                             while ((end = pending.indexOf('\n')) >= 0)
                             {
                                 const QList<QByteArray> words = pending.left(end).split(' ');
                                 pending.remove(0, end + 1);
                                 // The line must split into exactly three words, so a scene's name
                                 // cannot contain a space.
                                 if (words.size() == 3 && words.at(0) == "scene")
                                 {
                                     current.emplace();
                                     current->scene = QString::fromUtf8(words.at(1));
                                     before = threadTimes(child.processId());
                                     clock.start();
                                     rssSampler.start();
                                     // finishScene reads current, which is still set by then: the
                                     // child sends its frames line, which clears it, only after
                                     // finishScene has answered.
                                     QTimer::singleShot(words.at(2).toInt(), finishScene);
                                 }
                                 else if (words.size() == 3 && words.at(0) == "frames" && current)
                                 {
                                     // Divides by the time that really passed, not the time asked
                                     // for: 590 frames in 10.02 s give 58.9 per second.
                                     current->framesPerS = words.at(2).toInt() / current->seconds;
                                     m_figures.push_back(*current);
                                     current.reset();
                                 }
                                 else if (words.at(0) == "failed")
                                 {
                                     // Only noted here. The child has already put the reason on
                                     // stderr and now exits by itself, which ends the loop.
                                     ok = false;
                                 }
                             }
                         });
        QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        // One minute for the start, then for each scene the longer of the two measuring times plus
        // 30 s for the walk. Five scenes with the defaults get 60000 + 5 * (20000 + 30000) =
        // 310000 ms.
        limit.start(60000 + scenes.size() * (std::max(m_restMs, m_songMs) + 30000));
        loop.exec();
        // Both the child's end and the time limit quit the loop; the process state tells which of
        // them it was.
        if (child.state() != QProcess::NotRunning)
        {
            std::fprintf(stderr, "the program did not end in time\n");
            child.kill();
            child.waitForFinished();
            return false;
        }
        // A reported failure, a crash and a non-zero exit code each fail the run. The exit code
        // means something only after a normal exit, so that is tested first.
        return ok && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    }

    // Prints whatever was gathered, also after a failed run. The goals are printed for comparison
    // and not checked, so the result is 0 in every case. "non-audio" is the sum of the UI and the
    // other threads.
    int report() const
    {
        std::printf("%-16s %8s %8s %8s %8s %7s %8s %8s\n", "scene", "UI", "audio", "others", "non-audio",
                    "frames", "RSS", "peak RSS");
        std::printf("%-16s %8s %8s %8s %8s %7s %8s %8s\n", "", "ms/s", "ms/s", "ms/s", "ms/s", "/s", "MiB",
                    "MiB");
        for (const SceneFigures& figures : m_figures)
        {
            std::printf("%-16s %8.1f %8.1f %8.1f %8.1f %7.1f %8.0f %8.0f\n", qPrintable(figures.scene),
                        figures.uiMsPerS, figures.audioMsPerS, figures.otherMsPerS,
                        figures.uiMsPerS + figures.otherMsPerS, figures.framesPerS, figures.rssMiB,
                        figures.peakRssMiB);
        }
        std::printf("\nthreads above 0.5 ms/s:\n");
        for (const SceneFigures& figures : m_figures)
        {
            std::printf("%-16s", qPrintable(figures.scene));
            for (const auto& [name, msPerS] : figures.perThread)
            {
                if (msPerS > 0.5)
                {
                    std::printf(" %s %.1f;", qPrintable(name), msPerS);
                }
            }
            std::printf("\n");
        }
        std::printf("\ngoals: at rest <= 10 ms/s outside the audio thread, RSS <= 350 MiB; in a song the UI "
                    "thread <= 350 ms/s, RSS <= 500 MiB\n");
        return 0;
    }

    const std::vector<SceneFigures>& figures() const { return m_figures; }

private:
    QString m_display;
    int m_restMs;
    int m_songMs;
    bool m_screenshots;
    TestHttpServer m_server;
    std::vector<SceneFigures> m_figures;
};

// Takes the first argument that begins with `name`, which therefore has to include the equals
// sign: "--rest-ms=" finds 500 in "--rest-ms=500". Text that is not a number gives 0, not the
// fallback.
int intArgument(const QStringList& arguments, const QString& name, int fallback)
{
    for (const QString& argument : arguments)
    {
        if (argument.startsWith(name))
        {
            return argument.mid(name.size()).toInt();
        }
    }
    return fallback;
}

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = kadenzo::bench::takeSmokeFlag(argc, argv);
    bool isChild = false;
    // Looked for before any application object exists, because the two roles need different ones
    // and a process can hold only one at a time.
    for (int i = 1; i < argc; ++i)
    {
        isChild = isChild || std::string(argv[i]) == "--child";
    }
    if (isChild)
    {
        // As the program builds its application object.
        kadenzo::host::ApplyLoggingDefaults();
        // Some of Qt's application attributes take effect only when they are set before the
        // application object is built.
        kadenzo::host::ApplyApplicationAttributes();
        QApplication app(argc, argv);
        const QStringList arguments = QApplication::arguments();
        QStringList scenes;
        for (const QString& argument : arguments)
        {
            if (argument.startsWith(QLatin1String("--scenes=")))
            {
                // 9 is the length of "--scenes=".
                scenes = argument.mid(9).split(QLatin1Char(','), Qt::SkipEmptyParts);
            }
        }
        return runChild(scenes, intArgument(arguments, QStringLiteral("--rest-ms="), 1000),
                        intArgument(arguments, QStringLiteral("--song-ms="), 1000),
                        arguments.contains(QStringLiteral("--screenshots")));
    }

    // The parent shows no window and so needs no display itself, but its process signals and
    // timers need an application object and an event loop.
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const int restMs = intArgument(arguments, QStringLiteral("--rest-ms="), smoke ? 1000 : 10000);
    const int songMs = intArgument(arguments, QStringLiteral("--song-ms="), smoke ? 1000 : 20000);
    // Lives until main returns, so one display serves every run, and its destructor stops the
    // server on the early returns too.
    OwnXServer ownServer;
    QString display = qEnvironmentVariable("KADENZO_TEST_DISPLAY");
    if (display.isEmpty())
    {
        display = ownServer.start();
        if (display.isEmpty())
        {
            std::fprintf(stderr, "no X server: KADENZO_TEST_DISPLAY is unset and Xvfb did not start\n");
            return 1;
        }
    }
    if (songFile("long.mid").isEmpty() || songFile("long_instruments.mp3").isEmpty())
    {
        std::fprintf(stderr, "the test song is missing in %s\n", KADENZO_TEST_SONGS_DIR);
        return 1;
    }
    Parent parent(display, restMs, songMs, arguments.contains(QStringLiteral("--screenshots")));
    const QPair<QString, QString> pads{QStringLiteral("drumPadsEnabled"), QStringLiteral("true")};
    const QPair<QString, QString> noPads{QStringLiteral("drumPadsEnabled"), QStringLiteral("false")};
    const QPair<QString, QString> sheet{QStringLiteral("sheetMusicEnabled"), QStringLiteral("true")};
    const QPair<QString, QString> noSheet{QStringLiteral("sheetMusicEnabled"), QStringLiteral("false")};
    bool ran = true;
    if (smoke)
    {
        // Home leaves the tab bar within reach, so here the song can follow it in the same
        // program.
        ran = parent.run({pads, noSheet}, {QStringLiteral("home-pads"), QStringLiteral("song-highway")});
    }
    else
    {
        // Settings covers the tab bar: the songs start in programs of their own.
        ran = parent.run({pads, noSheet}, {QStringLiteral("home-pads")}) &&
              parent.run({noPads, noSheet},
                         {QStringLiteral("home-drum-set"), QStringLiteral("courses"),
                          QStringLiteral("activity"), QStringLiteral("you"), QStringLiteral("settings")}) &&
              parent.run({noPads, noSheet}, {QStringLiteral("song-highway")}) &&
              parent.run({noPads, sheet}, {QStringLiteral("song-sheet")});
    }
    // Comes before the check of ran, so the scenes that were completed are shown even when a later
    // one failed.
    parent.report();
    if (!ran)
    {
        std::fprintf(stderr, "a scene was not reached\n");
        return 1;
    }
    if (smoke)
    {
        const auto& figures = parent.figures();
        // One figure for each of the two scenes. Fewer would mean that a scene was not completed,
        // and a memory of 0 that the child's status could not be read.
        const bool measured = figures.size() == 2 && std::all_of(figures.begin(), figures.end(),
                                                                 [](const SceneFigures& f) {
                                                                     return f.rssMiB > 0.0 && f.seconds > 0.0;
                                                                 });
        // The second check is reached only when the first one holds, so there is a last figure to
        // look at, and it is the song.
        if (!kadenzo::bench::smokeCheck(measured, "a scene was not measured") ||
            !kadenzo::bench::smokeCheck(figures.back().uiMsPerS > 0.0 && figures.back().framesPerS > 0.0,
                                        "the song drew nothing"))
        {
            return 1;
        }
    }
    return 0;
}
