/*
 * Sets up the course page tests: real models, API services and database work against the loopback
 * server, while the clock, ticker and reward screens are replaced so that a test controls them.
 * Course data travels as JSON through a server route and the API service into the database and
 * CourseModel, and pages are built from the copy read back. So a test calls storeCatalogue first,
 * then storedCourse, then openPage.
 */
#include "course_pages_fixture.h"

#include "models/state/appearance_model.h"
#include "models/state/sample_model.h"
#include "models/state/song_loading_model.h"
#include "models/state/tab_bar_model.h"
#include "models/state/user_model.h"
#include "support/wait.h"
#include "utils/context/app_context.h"

#include <QDir>
#include <QLabel>
#include <QTest>

namespace kadenzo::test
{

CoursePagesFixture::CoursePagesFixture()
    : m_preferences(m_folder.filePath(QStringLiteral("preferences.json"))), m_coursesDatabase(*m_handler)
{
    storeTokens(QStringLiteral("access-1"), 3600);
    m_coursesApi = std::make_unique<CoursesApiService>(api(), m_coursesDatabase);
    m_activity = std::make_unique<ActivityApiService>(api());
    m_models.provide<CourseModel>([this] { return std::make_unique<CourseModel>(&m_preferences); });
    m_models.provide<TabBarModel>([] { return std::make_unique<TabBarModel>(); });
    m_models.provide<UserModel>([] { return std::make_unique<UserModel>(); });
    m_models.provide<SongLoadingModel>([] { return std::make_unique<SongLoadingModel>(); });
    m_models.provide<SampleModel>([] { return std::make_unique<SampleModel>(); });
    m_models.provide<AppearanceModel>([this] { return std::make_unique<AppearanceModel>(m_preferences); });
    // The model gets plain pointers and the fixture keeps ownership, so the services must live as
    // long as the model uses them.
    courses()->setServices({&m_coursesDatabase, m_coursesApi.get(), m_activity.get()});
    m_content = std::make_unique<CourseContentService>(m_coursesDatabase, *m_coursesApi, m_models);

    appContext().analytics().setEventObserver(
        [this](const QString& name, const AnalyticsParameters& parameters)
        { m_events.emplace_back(name, parameters); });

    // The label is the bottom route, so routeCount is 1 before a page is pushed and 2 with it; the
    // tests count dialogs above that.
    m_root = std::make_unique<Navigator>(new QLabel(QStringLiteral("Tabs")));
    m_root->resize(430, 900);
    m_root->show();
    // EXPECT, because googletest's ASSERT macros return from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(m_root.get()));
    appContext().applicationKey = m_root.get();
}

CoursePagesFixture::~CoursePagesFixture()
{
    // The root goes while the members handed out by pageServices still exist. The context is
    // cleared too, since its observer captures this fixture.
    m_root.reset();
    appContext().applicationKey = nullptr;
    appContext().analytics().setEventObserver({});
}

nlohmann::json CoursePagesFixture::courseJson(std::int64_t id, std::int64_t chapterCount,
                                              std::int64_t isTutorial, nlohmann::json chapters)
{
    return {{"id", id},
            {"level", id},
            {"title", "Course " + std::to_string(id)},
            {"description", "Grooves for every drummer, one song at a time."},
            {"chapterCount", chapterCount},
            {"earnedTensionRods", 5},
            {"earnedDrumHeads", 0},
            {"earnedDrumKeys", 0},
            {"tutorial", isTutorial == 1},
            {"news", id == 2 ? "New" : ""},
            {"chapters", chapters}};
}

// Rods decide what is unlocked: 3 and 3 make the 6 that open the next chapter, 3 and 2 leave it
// locked at 5.
nlohmann::json CoursePagesFixture::chapterJson(std::int64_t id, std::int64_t basicRods,
                                               std::int64_t moderateRods)
{
    return {{"id", id},
            {"level", id},
            {"title", "Chapter " + std::to_string(id)},
            {"description", "A song"},
            {"bpms", "120"},
            {"bpm", 120},
            {"songTitle", "Song " + std::to_string(id)},
            {"timeSignatures", {"4/4"}},
            {"artist", "Band"},
            {"hasVocals", false},
            {"hasInstrumentals", true},
            {"hasAlbumArt", false},
            {"earnedBasicTensionRods", basicRods},
            {"earnedModerateTensionRods", moderateRods},
            {"drumHead", false}};
}

// Waits for the fetch to finish, so the courses can be read right after it returns.
void CoursePagesFixture::storeCatalogue(const nlohmann::json& catalogue)
{
    m_server.Route("/courses", answer(200, QByteArray::fromStdString(catalogue.dump())));
    await(m_coursesApi->getCourses(courses()));
}

// An unknown id records a failure without stopping the test, which goes on with a default Course.
Course CoursePagesFixture::storedCourse(std::int64_t id)
{
    for (const Course& course : courses()->courses())
    {
        if (course.id == id)
        {
            return course;
        }
    }
    ADD_FAILURE() << "no course " << id;
    return {};
}

CourseDetailScreen::Services CoursePagesFixture::pageServices()
{
    CourseDetailScreen::Services services;
    services.models = &m_models;
    services.preferences = &m_preferences;
    services.api = m_coursesApi.get();
    services.database = &m_coursesDatabase;
    services.activity = m_activity.get();
    services.clock = &m_clock;
    services.ticker = &m_ticker;
    // Nothing is shown: the achievement and its callback are stored at the same index, and the
    // sequence waits until the test calls m_closeReward[i].
    services.showReward = [this](QWidget*, const EarnedAchievement& achievement, std::function<void()> closed)
    {
        m_rewards.push_back(achievement);
        m_closeReward.push_back(std::move(closed));
        return true;
    };
    return services;
}

CourseDetailScreen* CoursePagesFixture::openPage(const Course& course, std::optional<int> chapterIndex,
                                                 std::optional<QString> levelName)
{
    const QList<Tooltip> tooltips = await(m_coursesDatabase.getTooltips());
    auto* page = new CourseDetailScreen(course, tooltips, chapterIndex, std::move(levelName), pageServices());
    PushOptions options;
    // Without animation the page is in place once the events are flushed.
    options.animated = false;
    m_root->push(page, options);
    EXPECT_TRUE(flushEvents());
    return page;
}

void CoursePagesFixture::saveShot(QWidget& widget, const QString& name)
{
    QDir().mkpath(QStringLiteral(KADENZO_SCREENSHOT_DIR));
    // Twice the size at a pixel ratio of 2: a 430 by 900 widget gives 860 by 1800 pixels. The fill
    // is needed because a new QImage holds uninitialised pixels.
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(QColor(0xEF, 0xEF, 0xEF));
    widget.render(&image);
    EXPECT_TRUE(image.save(QStringLiteral(KADENZO_SCREENSHOT_DIR "/") + name + QStringLiteral(".png")));
}

QStringList CoursePagesFixture::eventNames() const
{
    QStringList names;
    for (const auto& event : m_events)
    {
        names << event.first;
    }
    return names;
}

} // namespace kadenzo::test
