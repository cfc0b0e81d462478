// The assignment picker with 30 courses of 10 chapters, every course and
// chapter open, offscreen against a loopback server:
// - a toggle: a level's check item tapped until the next frame is
//   painted (its layouts, then the window repainted; goal 16 ms);
// - a tag change: a groove or fill selected or dropped until the filtered
//   list is laid out (goal 2 ms).
// `--smoke`: a few of each.
#include "models/provider/model_registry.h"
#include "models/state/homework_model.h"
#include "models/state/skill_tag_filter_model.h"
#include "models/state/user_model.h"
#include "screens/classroom/chapter_assignment_widget.h"
#include "screens/classroom/chapter_part_assignment_widget.h"
#include "screens/classroom/course_assignment_widget.h"
#include "screens/classroom/homework_assignment_screen.h"
#include "services/api/classroom_api_service.h"
#include "services/api/courses_api_service.h"
#include "services/database/courses_database_service.h"
#include "services/database/database_handler.h"
#include "support/loopback_backend.h"
#include "support/smoke.h"
#include "support/test_app_context.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <cstdio>
#include <vector>

namespace
{

using namespace kadenzo;

constexpr int kCourses = 30;
constexpr int kChapters = 10;
constexpr int kGrooves = 4;
constexpr int kFills = 4;

// Every course in the beginner tab; each level of a chapter carries a groove
// or a fill, so that any one tag keeps about a quarter of the chapters.
nlohmann::json catalogue()
{
    nlohmann::json courses = nlohmann::json::array();
    for (int course = 0; course < kCourses; ++course)
    {
        nlohmann::json chapters = nlohmann::json::array();
        for (int chapter = 0; chapter < kChapters; ++chapter)
        {
            const int id = 1000 + course * kChapters + chapter;
            const int spread = course + chapter;
            chapters.push_back(
                {{"courseId", course + 1},
                 {"chapterId", id},
                 {"songTitle", "Song " + std::to_string(id)},
                 {"level", chapter + 1},
                 {"basicTags", {1 + spread % kGrooves}},
                 {"moderateTags", {1 + kGrooves + spread % kFills}},
                 {"challengingTags", {1 + (spread + 1) % kGrooves, 1 + kGrooves + (spread + 2) % kFills}},
                 {"basicId", id * 10 + 1},
                 {"moderateId", id * 10 + 2},
                 {"challengingId", id * 10 + 3}});
        }
        courses.push_back({{"name", "Beginner Course " + std::to_string(course + 1)},
                           {"level", course + 1},
                           {"chapters", chapters}});
    }
    return courses;
}

nlohmann::json skillTags()
{
    nlohmann::json tags = nlohmann::json::array();
    for (int i = 0; i < kGrooves + kFills; ++i)
    {
        tags.push_back({{"id", i + 1},
                        {"type", i < kGrooves ? "Groove" : "Fill"},
                        {"name", (i < kGrooves ? "Groove " : "Fill ") + std::to_string(i % kGrooves + 1)}});
    }
    return tags;
}

// Counts the paint events of one widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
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

// Until a pass of the event loop shows, lays out, moves or resizes nothing
// more and calls no queued slot: a change travels up through several
// layout passes, new boxes show on the next pass and the scroll bar comes
// or goes after them.
class LayoutCounter : public QObject
{
public:
    int events = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type())
        {
        case QEvent::LayoutRequest:
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::MetaCall:
            ++events;
            break;
        default:
            break;
        }
        return false;
    }
};

bool settleLayouts()
{
    LayoutCounter counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    const bool quiet = QTest::qWaitFor(
        [&counter]
        {
            counter.events = 0;
            QApplication::processEvents();
            return counter.events == 0;
        },
        30000);
    QCoreApplication::instance()->removeEventFilter(&counter);
    return quiet;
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
    backend.serve("/classroom/self/assignments", catalogue());
    backend.serve("/skill-tags", skillTags());
    const nlohmann::json homework = nlohmann::json::array({{{"id", 5},
                                                            {"createdAt", "2024-03-05T13:30:00Z"},
                                                            {"active", true},
                                                            {"assignments", nlohmann::json::array()}}});
    backend.server().Route("/classroom/self/enrollments/e1/homework",
                           [homework](const TestHttpServer::Request& request)
                           {
                               return TestHttpServer::Json(request.method == "GET"
                                                               ? QByteArray::fromStdString(homework.dump())
                                                               : QByteArray());
                           });
    ClassroomApiService classroom(backend.client());
    DatabaseHandler database(backend.folder(), backend.preferences(), backend.credentials());
    CoursesDatabaseService courseDatabase(database);
    CoursesApiService coursesApi(backend.client(), courseDatabase);

    ModelRegistry models;
    models.provide<UserModel>([] { return std::make_unique<UserModel>(); });
    models.provide<SkillTagFilterModel>([&] { return std::make_unique<SkillTagFilterModel>(&coursesApi); });
    models.provide<HomeworkModel>(
        [&]
        {
            HomeworkModel::Dependencies dependencies;
            dependencies.api = &classroom;
            dependencies.account = models.get<UserModel>();
            return std::make_unique<HomeworkModel>(dependencies);
        });
    HomeworkModel& homeworkModel = *models.get<HomeworkModel>();
    SkillTagFilterModel& tags = *models.get<SkillTagFilterModel>();
    homeworkModel.fetchHomework(QStringLiteral("e1"));
    if (!QTest::qWaitFor([&] { return homeworkModel.chosenChapterPartIds().has_value(); }, 30000))
    {
        std::fprintf(stderr, "the homework did not load\n");
        return 1;
    }

    HomeworkAssignmentScreen picker(models);
    picker.resize(520, 900);
    picker.show();
    if (!QTest::qWaitFor([&] { return !picker.isLoading() && tags.allTags().has_value(); }, 30000) ||
        !QTest::qWaitForWindowExposed(&picker))
    {
        std::fprintf(stderr, "the catalogue or the tags did not load\n");
        return 1;
    }
    const auto openAll = [&]
    {
        for (CourseAssignmentWidget* course : picker.courseWidgets())
        {
            course->setExpanded(true);
            for (ChapterAssignmentWidget* chapter : course->chapters())
            {
                chapter->setExpanded(true);
            }
        }
        nextFrame(picker);
    };
    openAll();
    if (!settleLayouts())
    {
        std::fprintf(stderr, "the opened list was not laid out\n");
        return 1;
    }
    int openParts = 0;
    for (CourseAssignmentWidget* course : picker.courseWidgets())
    {
        for (ChapterAssignmentWidget* chapter : course->chapters())
        {
            openParts += chapter->isExpanded() ? int(chapter->parts().size()) : 0;
        }
    }

    // Toggles: the first chapter's three levels on and off in turn, each
    // frame painted as the app would paint it.
    ChapterAssignmentWidget* first = picker.courseWidgets().at(0)->chapters().at(0);
    PaintCounter checkPaints;
    for (ChapterPartAssignmentWidget* part : first->parts())
    {
        part->checkButton()->installEventFilter(&checkPaints);
    }
    const int toggles = smoke ? 6 : 300;
    std::vector<double> toggleTimes;
    for (int i = 0; i < toggles; ++i)
    {
        ChapterPartAssignmentWidget* part = first->parts().at((i / 2) % 3);
        QElapsedTimer timer;
        timer.start();
        part->toggle();
        nextFrame(picker);
        toggleTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
        // The update's answer comes between taps, as it would for a person.
        QApplication::processEvents();
    }
    const bool allOff =
        homeworkModel.chosenChapterPartIds() && homeworkModel.chosenChapterPartIds()->isEmpty();

    // Tag changes: each groove and fill selected, then dropped.
    const QList<SkillTagFilterModel::Tag> allTags = *tags.allTags();
    const int changes = smoke ? 4 : 200;
    std::vector<double> tagTimes;
    const auto shownChapters = [&]
    {
        int shown = 0;
        for (CourseAssignmentWidget* course : picker.courseWidgets())
        {
            shown += int(course->course().chapters.size());
        }
        return shown;
    };
    int narrowest = shownChapters();
    for (int i = 0; i < changes; ++i)
    {
        const SkillTagFilterModel::Tag& tag = allTags.at((i / 2) % allTags.size());
        const bool select = i % 2 == 0;
        QElapsedTimer timer;
        timer.start();
        tags.updateSelection(tag, select);
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        tagTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (select)
        {
            narrowest = std::min(narrowest, shownChapters());
        }
        QApplication::processEvents();
    }
    const bool allBack = shownChapters() == kCourses * kChapters;

    const bench::Spread toggle = bench::spreadOf(toggleTimes);
    const bench::Spread filter = bench::spreadOf(tagTimes);
    std::printf("picker with %d courses of %d chapters, all open (%d check items)\n", kCourses, kChapters,
                openParts);
    std::printf(
        "toggle to painted frame: median %.3f ms, p95 %.3f ms, max %.3f ms over %d toggles (goal 16 ms)\n",
        toggle.median, toggle.p95, toggle.worst, toggles);
    std::printf("tag change to laid-out list: median %.3f ms, p95 %.3f ms, max %.3f ms over %d changes, "
                "%d chapters left at the narrowest (goal 2 ms)\n",
                filter.median, filter.p95, filter.worst, changes, narrowest);
    bool sane = bench::smokeCheck(openParts == kCourses * kChapters * 3, "not every level was open");
    sane = bench::smokeCheck(toggle.median > 0.0 && filter.median > 0.0, "a step took no time") && sane;
    sane = bench::smokeCheck(checkPaints.paints >= toggles, "a toggle painted no check item") && sane;
    sane = bench::smokeCheck(allOff, "the toggles did not end with no assignment") && sane;
    sane =
        bench::smokeCheck(narrowest < kCourses * kChapters && allBack, "the tags did not narrow the list") &&
        sane;
    return (smoke && !sane) ? 1 : 0;
}
