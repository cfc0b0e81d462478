// The Courses tab and its cards on the loopback server: which courses are
// listed, the progress texts, opening a course (stored, fetched, offline,
// gone), the first-run guide's one-shot requests and the usage events.
#include "course_pages_fixture.h"

#include "models/state/appearance_model.h"
#include "models/state/tab_bar_model.h"
#include "screens/courses/courses_screen.h"
#include "support/foreign_window_colour.h"
#include "support/wait.h"
#include "utils/painters/chapter_path_painter.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/courses/course_card.h"
#include "widgets/courses/course_progress_widget.h"
#include "widgets/feedback/kadenzo_progress_indicator.h"
#include "widgets/feedback/server_failure_widget.h"

#include <QLabel>
#include <QTest>

namespace kadenzo::test
{
namespace
{

// Checks the dotted path between chapters, then the course list as a user meets it: placeholders,
// cards, failures and opened pages. CoursesTabTest shows a real CoursesScreen on the root
// navigator but gives it a page factory that notes the course's id and returns a plain label, so
// opening is tested without the course page itself. A test registers its routes before showing the
// tab, because an empty catalogue is requested straight away; storeCatalogue() then changes the
// list through the model. Results are read from the cards, the noted ids, the toasts, the usage
// events and the server's request counts.
TEST(ChapterPathPainter, PlacesOneDotPerSevenPixelsAndGildsTheShareOfProgress)
{
    // A line of 70 pixels gets dots at 0, 7 and so on up to 63. The end point gets none, hence ten
    // and not eleven.
    QPainterPath straight(QPointF(0, 0));
    straight.lineTo(70, 0);
    const std::vector<QPointF> dots = ChapterPathPainter::dotsAlong(straight);
    ASSERT_EQ(dots.size(), 10u);
    EXPECT_EQ(dots[1], QPointF(7, 0));
    // At half progress the dots 0 to 4 of ten are gold and dot 5 is the first that is not.
    const ChapterPathPainter half(true, 0.5);
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(half.isGold(i, 10), i < 5) << i;
    }
    // Even rows start under the left head, odd rows under the right one.
    const QSizeF row(375, 80);
    // In a row 375 wide the heads are 84 from either edge, at x 84 and 291. An even row runs from
    // 84 to 291 and an odd one back again, so each path begins where the row above ended.
    EXPECT_EQ(ChapterPathPainter(true, 0).dots(row).front(), QPointF(84, 0));
    EXPECT_EQ(ChapterPathPainter(false, 0).dots(row).front(), QPointF(375 - 84, 0));
    // The last dot falls on a whole step along the curve and not on its end point, so it is
    // compared with a tolerance.
    EXPECT_NEAR(ChapterPathPainter(true, 0).dots(row).back().x(), 375 - 84, 0.5);
    EXPECT_NEAR(ChapterPathPainter(false, 0).dots(row).back().x(), 84, 0.5);
}

class CoursesTabTest : public CoursePagesFixture
{
protected:
    // Builds the tab on the root navigator's current page, at the navigator's size, and lets
    // pending events run before returning it. The page owns the screen, but a test may delete it
    // earlier to see what a closed tab leaves behind.
    CoursesScreen* showTab()
    {
        CoursesScreen::Services services;
        services.api = m_coursesApi.get();
        services.content = m_content.get();
        // Runs when a card really opens its course, so the length of `opened` counts the pages
        // shown. The object name lets a test recognise the label as the current page.
        services.coursePage = [this](const Course& course, const QList<Tooltip>& tooltips) -> QWidget*
        {
            opened << course.id;
            m_openedTooltips = tooltips.size();
            auto* page = new QLabel(QStringLiteral("Course %1").arg(course.id));
            page->setObjectName(QStringLiteral("coursePage"));
            return page;
        };
        auto* screen = new CoursesScreen(m_models, services, m_root->currentPage());
        screen->resize(m_root->size());
        screen->show();
        // A fatal assertion needs a function returning void, so a failure here is recorded and the
        // screen is still returned.
        EXPECT_TRUE(flushEvents());
        return screen;
    }
    // Finds a card by its course and passes over placeholders, which have none. Null if the course
    // is not listed.
    CourseCard* cardOf(CoursesScreen* screen, std::int64_t id)
    {
        for (CourseCard* card : screen->cards())
        {
            if (card->course() && card->course()->id == id)
            {
                return card;
            }
        }
        return nullptr;
    }
    // The ids in the order shown, with -1 for a placeholder, so that one comparison covers the
    // number, the order and the kind of the cards.
    QList<std::int64_t> listed(CoursesScreen* screen)
    {
        QList<std::int64_t> ids;
        for (CourseCard* card : screen->cards())
        {
            ids << (card->course() ? card->course()->id : -1);
        }
        return ids;
    }

    // Course ids in the order their pages were opened, with repeats kept.
    QList<std::int64_t> opened;
    qsizetype m_openedTooltips = -1;
};

TEST_F(CoursesTabTest, ListsCoursesWithChaptersAndHidesTheTutorialWhileSheetMusicIsChosen)
{
    // An empty catalogue asks the server once and shows four placeholders.
    m_server.Route("/courses", answer(200, "[]"));
    m_server.Route("/tooltips", answer(200, "[]"));
    CoursesScreen* screen = showTab();
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_server.RequestsFor("/courses").size() == 1; }));
    EXPECT_EQ(listed(screen), (QList<std::int64_t>{-1, -1, -1, -1}));
    ASSERT_FALSE(eventNames().isEmpty());
    EXPECT_EQ(m_events.front().first, QStringLiteral("courses_tapped"));
    // value(0) gives a default entry if the event has no parameters, so a missing one fails the
    // comparison instead of being read out of range.
    EXPECT_EQ(m_events.front().second.value(0).second, QVariant(false));
    // A placeholder has no course to open, so this must have no effect.
    screen->cards().front()->openCourse();
    EXPECT_TRUE(opened.isEmpty());
    saveShot(*screen, QStringLiteral("courses_tab_placeholders"));

    // Course 1 is the tutorial and course 3 has no chapters. Course 3 is therefore left out of
    // every list below, and course 1 comes and goes with the sheet music setting.
    storeCatalogue(
        nlohmann::json::array({courseJson(1, 3, 1), courseJson(2, 12), courseJson(3, 0), courseJson(4, 1)}));
    ASSERT_TRUE(flushEvents());
    EXPECT_EQ(listed(screen), (QList<std::int64_t>{1, 2, 4}));
    // The setting is changed in memory and announced by hand; the tab rebuilds its list on the
    // notification.
    courses()->setSheetMusicEnabledInMemory(true);
    courses()->notifyListeners();
    ASSERT_TRUE(flushEvents());
    EXPECT_EQ(listed(screen), (QList<std::int64_t>{2, 4}));
    courses()->setSheetMusicEnabledInMemory(false);
    courses()->notifyListeners();
    ASSERT_TRUE(flushEvents());
    EXPECT_EQ(listed(screen), (QList<std::int64_t>{1, 2, 4}));

    // "1 Chapter" and 8 rods; 12 chapters: 96 rods, 12 heads, 3 keys.
    struct Case
    {
        std::int64_t id;
        QString chapters;
        QStringList counters;
    };
    for (const Case& c :
         {Case{4,
               QStringLiteral("1 Chapter"),
               {QStringLiteral("5 / 8"), QStringLiteral("0 / 1"), QStringLiteral("0 / 3")}},
          Case{2,
               QStringLiteral("12 Chapters"),
               {QStringLiteral("5 / 96"), QStringLiteral("0 / 12"), QStringLiteral("0 / 3")}}})
    {
        CourseCard* card = cardOf(screen, c.id);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->progress()->chapterText(), c.chapters);
        EXPECT_EQ(card->progress()->counterTexts(), c.counters);
    }
    EXPECT_EQ(cardOf(screen, 2)->newsText(), QStringLiteral("New"));
    EXPECT_TRUE(cardOf(screen, 4)->newsText().isEmpty());
    saveShot(*screen, QStringLiteral("courses_tab"));
    // The page's own background shows between the cards, whatever the desktop's window colour.
    const QList<CourseCard*> cards = screen->cards();
    // Guards the two indexed cards below; the gap between them is where the colour is sampled.
    ASSERT_GE(cards.size(), 2);
    EXPECT_EQ(colourUnderForeignWindow(screen, cards[0]->parentWidget(), gapBetween(cards[0], cards[1])),
              Theme::pageBackground);
}

// The appearance button takes the look of the chosen appearance as soon as
// it changes: a light grey pill with a dark grey picture, a grey pill with a
// white one.
TEST_F(CoursesTabTest, TheAppearanceButtonFollowsTheAppearanceAtOnce)
{
    m_server.Route("/courses", answer(200, "[]"));
    m_server.Route("/tooltips", answer(200, "[]"));
    storeCatalogue(nlohmann::json::array({courseJson(1, 3, 1), courseJson(2, 12)}));
    CoursesScreen* screen = showTab();
    AppearanceModel* appearance = m_models.get<AppearanceModel>();
    ASSERT_NE(appearance, nullptr);
    struct Case
    {
        AppearanceType type;
        KadenzoButtonStyle style;
        QRgb pill;
        QRgb picture;
        const char* shot;
    };
    // Both cases run on the same screen, so the second one shows a button changing its look in
    // place rather than one built with it.
    for (const Case& c : {Case{AppearanceType::dark, KadenzoButtonStyle::tertiary, 0xFF696969, 0xFFFFFFFF,
                               "courses_tab_dark"},
                          Case{AppearanceType::light, KadenzoButtonStyle::secondary, 0xFFEFEFEF, 0xFF464646,
                               "courses_tab_light"}})
    {
        SCOPED_TRACE(c.shot);
        appearance->updateType(c.type);
        ASSERT_TRUE(flushEvents());
        KadenzoButton* button = screen->appearanceButton();
        EXPECT_EQ(button->buttonStyle(), c.style);
        // Drawn as on a screen of density 2, where the picture must stay in
        // its place in the middle of the pill.
        QImage shown(screen->size() * 2, QImage::Format_ARGB32_Premultiplied);
        shown.setDevicePixelRatio(2);
        // A new QImage holds undefined pixels, so it is cleared before the screen is drawn on it.
        shown.fill(Qt::transparent);
        screen->render(&shown);
        const QRect box = button->boxRect();
        ASSERT_NE(button->child(), nullptr);
        // The picture's geometry is relative to the button, as is the box, so the two centres can
        // be compared directly.
        const QRect picture = button->child()->geometry();
        EXPECT_EQ(picture.center(), box.center());
        // The pill beside the picture, and the middle of the picture's sun.
        const QPoint pill = button->mapTo(screen, QPoint(box.left() + 6, box.center().y()));
        const QPoint sun = button->mapTo(screen, picture.topLeft() + QPoint(8, 8));
        // pixel() counts device pixels while the points are logical, hence the factor: a logical
        // (10, 12) is read at (20, 24).
        EXPECT_EQ(shown.pixel(pill * 2), c.pill);
        EXPECT_EQ(shown.pixel(sun * 2), c.picture);
        saveShot(*screen, QString::fromLatin1(c.shot));
    }
}

// A placeholder's pulse wakes the UI thread every frame: it runs while the
// card is on screen and rests while another tab hides it.
TEST_F(CoursesTabTest, APlaceholderPulsesOnlyWhileItIsShown)
{
    m_server.Route("/courses", answer(200, "[]"));
    m_server.Route("/tooltips", answer(200, "[]"));
    CoursesScreen* screen = showTab();
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_server.RequestsFor("/courses").size() == 1; }));
    ASSERT_FALSE(screen->cards().isEmpty());
    CourseCard* card = screen->cards().front();
    // True if any animation below the card is running, found through the object tree, so the card
    // needs no accessor for it.
    const auto pulses = [card]
    {
        for (const QAbstractAnimation* animation : card->findChildren<QAbstractAnimation*>())
        {
            if (animation->state() == QAbstractAnimation::Running)
            {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(card->isVisible());
    EXPECT_TRUE(pulses());
    const QColor first = card->pulseColour();
    // A running animation alone would not show that anything is repainted differently; the colour
    // has to move as well.
    EXPECT_TRUE(QTest::qWaitFor([&] { return card->pulseColour() != first; }));

    // Hides the whole tab and not the card, since that is how a card disappears when another tab
    // is chosen.
    screen->hide();
    ASSERT_TRUE(flushEvents());
    EXPECT_FALSE(pulses());
    screen->show();
    ASSERT_TRUE(flushEvents());
    EXPECT_TRUE(pulses());
}

// With nothing stored, a list the server does not give is said, not left as
// placeholders pulsing without end: why (the server unreachable, or
// answering with a fault), with a "Retry" that asks again; a list that
// comes says nothing.
TEST_F(CoursesTabTest, AnEmptyListThatCannotBeFetchedSaysWhyAndRetries)
{
    const QString unreachable = QStringLiteral("Can't reach the server, please try again later.");
    const QString generic = QStringLiteral("Something went wrong, please try again later");
    m_server.Route("/tooltips", answer(200, "[]"));
    // The server is reachable here but answers with a fault, which must give the general message
    // and not the one about reaching it.
    m_server.Route("/courses", answer(500, "{}"));
    CoursesScreen* screen = showTab();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_toasts.isEmpty(); }));
    EXPECT_EQ(m_toasts, QStringList{generic});
    // The four placeholder cards still exist after the failure; the loop below checks that they
    // are hidden.
    EXPECT_EQ(listed(screen), (QList<std::int64_t>{-1, -1, -1, -1}));
    ASSERT_TRUE(screen->failure()->isVisible());
    EXPECT_EQ(screen->failure()->message(), generic);
    // Nothing loads: no placeholder shows or pulses.
    for (CourseCard* card : screen->cards())
    {
        EXPECT_FALSE(card->isVisible());
    }
    // Covers the whole screen and not only the cards, so a spinner left running is caught too. The
    // message names the class of the widget that owns the animation.
    for (const QAbstractAnimation* animation : screen->findChildren<QAbstractAnimation*>())
    {
        EXPECT_NE(animation->state(), QAbstractAnimation::Running)
            << animation->parent()->metaObject()->className();
    }
    // The first tab goes before the second is made, so that the toasts and requests that follow
    // can only be the new one's.
    delete screen;

    m_toasts.clear();
    goOffline();
    screen = showTab();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_toasts.isEmpty(); }));
    EXPECT_EQ(m_toasts, QStringList{unreachable});
    // The toast may come before the failure view is shown, so the view is waited for separately.
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->failure()->isVisible(); }));
    EXPECT_EQ(screen->failure()->message(), unreachable);

    // Back: Retry gets the list; it shows, and nothing more is said.
    m_toasts.clear();
    // Ends the offline state. The route for the list still answers 500 from the first part, so it
    // is replaced before Retry is clicked.
    api().setEnvironment(Environment::production);
    m_server.Route("/courses",
                   answer(200, QByteArray::fromStdString(nlohmann::json::array({courseJson(5, 2)}).dump())));
    KadenzoButton* retry = screen->failure()->retryButton();
    QTest::mouseClick(retry, Qt::LeftButton, {}, retry->boxRect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed(screen) == QList<std::int64_t>{5}; }));
    EXPECT_FALSE(screen->failure()->isVisible());
    EXPECT_TRUE(m_toasts.isEmpty());
    delete screen;
}

TEST_F(CoursesTabTest, OpensStoredChaptersAtOnceAndFetchesMissingOnesWithARetryAfterAFailure)
{
    // Course 1 comes with its one chapter row, while course 2 only states a count of 2. That
    // difference decides whether a card opens at once or has to fetch first.
    storeCatalogue(nlohmann::json::array(
        {courseJson(1, 1, 0, nlohmann::json::array({chapterJson(11, 0, 0)})), courseJson(2, 2)}));
    CoursesScreen* screen = showTab();
    // Taken before the card is opened, so that only requests caused by opening it are counted.
    const qsizetype before = m_server.RequestsFor("/courses/1").size();
    // The future ends when the page closes.
    cardOf(screen, 1)->openCourse();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QList<std::int64_t>{1});
    EXPECT_EQ(m_root->currentPage()->objectName(), QStringLiteral("coursePage"));
    EXPECT_EQ(m_server.RequestsFor("/courses/1").size(), before);
    ASSERT_EQ(courses()->chapters().size(), 1);
    EXPECT_TRUE(eventNames().contains(QStringLiteral("course_tapped")));
    // Closes the label page, which also ends the future of the first openCourse().
    m_root->pop();

    // Course 2 has no stored chapters: a failed fetch tells and opens nothing.
    m_server.Route("/courses/2", answer(500, errorBody("network-issue", 500)));
    CourseCard* card = cardOf(screen, 2);
    // This future can be awaited, since no page opens and nothing has to be closed for it to end.
    await(card->openCourse());
    EXPECT_FALSE(card->isLoading());
    EXPECT_EQ(m_toasts, QStringList{QStringLiteral(
                            "You are offline. Internet connection is required to download the chapter.")});
    EXPECT_EQ(opened, QList<std::int64_t>{1});

    m_server.Route(
        "/courses/2",
        answer(200,
               QByteArray::fromStdString(
                   courseJson(2, 2, 0, nlohmann::json::array({chapterJson(21, 0, 0), chapterJson(22, 0, 0)}))
                       .dump())));
    // Not awaited: this time a page opens, and the future would stay pending until it closed.
    card->openCourse();
    ASSERT_TRUE(QTest::qWaitFor([this] { return opened.size() == 2; }));
    EXPECT_EQ(opened, (QList<std::int64_t>{1, 2}));
    EXPECT_EQ(courses()->chapters().size(), 2);
    // One failed request and one good one. A third would mean that the card had repeated the
    // failed fetch by itself.
    EXPECT_EQ(m_server.RequestsFor("/courses/2").size(), 2);
}

TEST_F(CoursesTabTest, ACardGoneWhileItsChaptersAreFetchedOpensNothing)
{
    storeCatalogue(nlohmann::json::array({courseJson(1, 2), courseJson(2, 2)}));
    // The answer stays pending, so the card is still loading when the tab is deleted.
    m_server.Route("/courses/2", hungAnswer());
    CoursesScreen* screen = showTab();
    CourseCard* card = cardOf(screen, 2);
    card->openCourse();
    // The request must have reached the server first; otherwise the deletion would only test a
    // fetch that had not begun.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_server.RequestsFor("/courses/2").size() == 1; }));
    EXPECT_TRUE(card->isLoading());
    EXPECT_TRUE(card->spinner()->isVisible());
    saveShot(*screen, QStringLiteral("courses_tab_loading"));
    delete screen;
    // Gives anything still queued for the deleted card the chance to run before the checks that
    // nothing was opened or said.
    ASSERT_TRUE(flushEvents());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(m_toasts.isEmpty());
}

TEST_F(CoursesTabTest, TheGuidesRequestsAreServedOnceAlsoWhenSetBeforeTheList)
{
    // With a chapter row stored, the courses open without a fetch, for which no route is set here.
    const auto withChapter = [](std::int64_t id) { return nlohmann::json::array({chapterJson(id, 0, 0)}); };
    TabBarModel* tabBar = m_models.get<TabBarModel>();
    // Set before the tab exists and while the catalogue is empty, so the request has to wait until
    // the list arrives.
    tabBar->openGettingStartedCourse = true;
    m_server.Route("/courses", answer(200, "[]"));
    CoursesScreen* screen = showTab();
    EXPECT_TRUE(opened.isEmpty());
    storeCatalogue(
        nlohmann::json::array({courseJson(5, 1, 1, withChapter(7)), courseJson(31, 1, 0, withChapter(8))}));
    ASSERT_TRUE(QTest::qWaitFor([this] { return opened.size() == 1; }));
    EXPECT_EQ(opened, QList<std::int64_t>{5});
    EXPECT_FALSE(tabBar->openGettingStartedCourse);

    tabBar->openAbsoluteBeginnersCourse = true;
    // Assigning the field tells nobody, so the tab learns of the second request through this
    // change of the selected tab.
    tabBar->changeSelectedTabBar(1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return opened.size() == 2; }));
    EXPECT_EQ(opened.back(), 31);
    // Both models notify again with the requests already served. The count must stay at 2, or a
    // course would reopen each time the tab was chosen.
    courses()->notifyListeners();
    tabBar->changeSelectedTabBar(1);
    ASSERT_TRUE(flushEvents());
    EXPECT_EQ(opened.size(), 2);
    delete screen;
}

} // namespace
} // namespace kadenzo::test
