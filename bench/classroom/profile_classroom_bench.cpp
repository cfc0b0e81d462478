// The You tab and the teacher's classroom, offscreen against a loopback
// server:
// - the own profile, cached: from making the page until its first frame is
//   painted, while the fresh profile and the activity are still held by
//   the server (goal 30 ms);
// - a classroom of 60 students (with pictures): a change of the list until
//   the grid is rebuilt and laid out (goal 16 ms), and the page opened on
//   it until its first frame.
// `--smoke`: a few of each.
#include "models/classes/profile_user.h"
#include "models/provider/model_registry.h"
#include "models/state/classroom_model.h"
#include "models/state/follow_model.h"
#include "models/state/user_model.h"
#include "screens/classroom/classroom_screen.h"
#include "screens/classroom/classroom_services.h"
#include "screens/classroom/student_grid_item_widget.h"
#include "screens/user_profile/profile_screen.h"
#include "services/api/classroom_api_service.h"
#include "services/api/profile_api_service.h"
#include "support/loopback_backend.h"
#include "support/manual_clock.h"
#include "support/smoke.h"
#include "support/test_app_context.h"
#include "support/test_screen_factory.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>
#include <vector>

namespace
{

using namespace kadenzo;

constexpr int kStudents = 60;

QByteArray picturePng()
{
    QImage image(240, 240, QImage::Format_ARGB32);
    image.fill(QColor(0x4a, 0x90, 0xe2));
    QPainter painter(&image);
    painter.setBrush(QColor(0xf5, 0xa6, 0x23));
    painter.drawEllipse(QRect(60, 40, 120, 120));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Active, not active and invited students in turn.
nlohmann::json students(const QUrl& server)
{
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < kStudents; ++i)
    {
        const std::string id = "e" + std::to_string(i);
        nlohmann::json student = {
            {"id", id},
            {"fullName", "Student " + std::to_string(i + 1)},
            {"profilePictureUrl", server.toString().toStdString() + "/pictures/" + id + ".png"}};
        student["lastSeen"] = i % 3 == 0
                                  ? nlohmann::json("2026-03-0" + std::to_string(1 + i % 4) + "T10:00:00Z")
                                  : nlohmann::json(nullptr);
        student["enrollmentDate"] =
            i % 3 == 2 ? nlohmann::json(nullptr) : nlohmann::json("2025-09-01T10:00:00Z");
        list.push_back(student);
    }
    return list;
}

// Counts the paint events of a page and the widgets in it.
class PaintCounter : public QObject
{
public:
    QWidget* root = nullptr;
    int paints = 0;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(object);
        if (event->type() == QEvent::Paint && root != nullptr && widget != nullptr &&
            (widget == root || root->isAncestorOf(widget)))
        {
            ++paints;
        }
        return false;
    }
};

// The next frame after a change: the layouts it asked for, then the window
// painted whole at once (an upper bound of the region it asked to repaint).
void nextFrame(QWidget& window)
{
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    window.repaint();
}

// Shows `page` in the shown `host`, as a tab or the navigator shows a page.
void place(QWidget& host, QWidget* page)
{
    host.layout()->addWidget(page);
    page->show();
}

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = bench::takeSmokeFlag(argc, argv);
    bench::useOffscreenPlatform();
    QApplication application(argc, argv);
    // The context the app's start would install.
    kadenzo::TestAppContext context;
    bench::loadAppLook(KADENZO_BENCH_ASSET_DIR);

    bench::LoopbackBackend backend;
    TestHttpServer& server = backend.server();
    // The fresh profile and its activity wait until released: the first
    // frame shows the cached one.
    TestHttpServer::Response held = TestHttpServer::Json(
        R"({"userId":"u1","username":"tess","name":"Tess Teacher","me":true,"followers":12,"following":7})");
    held.hold = true;
    server.Route("/users/self/profile", held);
    held.body = R"({"totalHits":293449,"playingTime":1155000,"lastActivity":0,"tensionRods":0,"drumHeads":0,)"
                R"("drumKeys":0,"totalTensionRods":0,"totalDrumHeads":0,"totalDrumKeys":0,)"
                R"("classroomStatus":"teacher","activeStudents":40,"invitations":20})";
    server.Route("/users/u1/activity", held);
    backend.serve("/classroom/self/enrollments", students(server.Url()));
    TestHttpServer::Response picture;
    picture.body = picturePng();
    picture.headers.insert("Content-Type", "image/png");
    for (int i = 0; i < kStudents; ++i)
    {
        server.Route(QByteArray("/pictures/e") + QByteArray::number(i) + ".png", picture);
    }

    // The own profile as the last start stored it, with its activity.
    ProfileUser cached;
    cached.id = QStringLiteral("u1");
    cached.username = QStringLiteral("tess");
    cached.name = QStringLiteral("Tess Teacher");
    cached.location = QStringLiteral("Leeds, United Kingdom");
    cached.me = true;
    cached.followersCount = 12;
    cached.followingCount = 7;
    ProfileActivityResponse activity;
    activity.totalHits = 293449;
    activity.playingTime = 1155000;
    activity.classroomStatus = QStringLiteral("teacher");
    activity.activeStudents = 40;
    activity.invitations = 20;
    cached.activity = activity;
    backend.preferences().setString(FollowModel::kCachedProfileKey, cached.toJson());

    ProfileApiService profiles(backend.client());
    ClassroomApiService classroomApi(backend.client());
    test::ManualClock clock{QDateTime(QDate(2026, 3, 5), QTime(14, 30), Qt::UTC)};
    ClassroomServices services;
    services.classroom = &classroomApi;
    services.profiles = &profiles;
    services.clock = &clock;

    ModelRegistry models;
    // The pages the profile and the classroom would open.
    test::TestScreenFactory screens;
    models.provide<UserModel>([] { return std::make_unique<UserModel>(); });
    models.provide<FollowModel>(
        [&] {
            return std::make_unique<FollowModel>(
                FollowModel::Dependencies{&profiles, &backend.preferences()});
        });
    models.provide<ClassroomModel>(
        [&]
        {
            return std::make_unique<ClassroomModel>(
                ClassroomModel::Dependencies{&classroomApi, models.get<UserModel>()});
        });
    User teacher;
    teacher.email = QStringLiteral("tess@example.org");
    teacher.name = QStringLiteral("Tess Teacher");
    teacher.verified = 1;
    models.get<UserModel>()->setUser(teacher);
    FollowModel& follow = *models.get<FollowModel>();

    QWidget host;
    auto* hostLayout = new QVBoxLayout(&host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    host.resize(420, 780);
    host.show();
    if (!QTest::qWaitForWindowExposed(&host) || !follow.ownProfile())
    {
        std::fprintf(stderr, "the window did not show or the cached profile was not read\n");
        return 1;
    }

    // The own profile's first frame, made anew each time.
    const int openings = smoke ? 3 : 200;
    std::vector<double> profileTimes;
    bool cachedShown = true;
    int unpainted = 0;
    for (int i = 0; i < openings; ++i)
    {
        PaintCounter painted;
        application.installEventFilter(&painted);
        QElapsedTimer timer;
        timer.start();
        auto* page = new ProfileScreen(models, screens, services, std::nullopt, clock);
        painted.root = page;
        place(host, page);
        nextFrame(host);
        profileTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
        application.removeEventFilter(&painted);
        unpainted += painted.paints == 0 ? 1 : 0;
        const std::optional<ProfileUser> shown = page->shownProfile();
        cachedShown = cachedShown && shown && shown->name == cached.name;
        delete page;
        server.ReleaseHeld();
        QApplication::processEvents();
    }

    // The classroom of 60.
    ClassroomModel& classroom = *models.get<ClassroomModel>();
    bool fetched = false;
    classroom.fetchStudents().then([&fetched] { fetched = true; });
    if (!QTest::qWaitFor([&] { return fetched; }, 30000) || classroom.students().size() != kStudents)
    {
        std::fprintf(stderr, "the students did not load\n");
        return 1;
    }
    const int pages = smoke ? 2 : 100;
    std::vector<double> openTimes;
    for (int i = 0; i < pages; ++i)
    {
        QElapsedTimer timer;
        timer.start();
        auto* page = new ClassroomScreen(models, screens, services);
        place(host, page);
        nextFrame(host);
        openTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
        delete page;
        QApplication::processEvents();
    }
    auto* grid = new ClassroomScreen(models, screens, services);
    place(host, grid);
    nextFrame(host);
    const int changes = smoke ? 3 : 300;
    std::vector<double> gridTimes;
    for (int i = 0; i < changes; ++i)
    {
        QElapsedTimer timer;
        timer.start();
        classroom.notifyListeners();
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        gridTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
        QApplication::processEvents();
    }
    const auto tiles = grid->grid()->findChildren<StudentGridItemWidget*>();
    const bool laidOut = tiles.size() == kStudents && tiles.last()->geometry().bottom() > host.height();

    const bench::Spread profile = bench::spreadOf(profileTimes);
    const bench::Spread open = bench::spreadOf(openTimes);
    const bench::Spread layout = bench::spreadOf(gridTimes);
    std::printf("own profile, cached, to its first frame before any answer: median %.3f ms, p95 %.3f ms, max "
                "%.3f ms over %d openings (goal 30 ms)\n",
                profile.median, profile.p95, profile.worst, openings);
    std::printf(
        "classroom of %d students, a change of the list to the laid-out grid: median %.3f ms, p95 %.3f "
        "ms, max %.3f ms over %d changes (goal 16 ms)\n",
        kStudents, layout.median, layout.p95, layout.worst, changes);
    std::printf(
        "classroom of %d students opened to its first frame: median %.3f ms, p95 %.3f ms, max %.3f ms\n",
        kStudents, open.median, open.p95, open.worst);
    bool sane = bench::smokeCheck(cachedShown, "the first frame did not show the cached profile");
    sane = bench::smokeCheck(unpainted == 0, "a profile page was not painted") && sane;
    sane = bench::smokeCheck(laidOut, "the grid did not hold and lay out every student") && sane;
    sane = bench::smokeCheck(profile.median > 0.0 && layout.median > 0.0 && open.median > 0.0,
                             "a step took no time") &&
           sane;
    return (smoke && !sane) ? 1 : 0;
}
