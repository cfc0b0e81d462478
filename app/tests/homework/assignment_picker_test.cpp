/*
 * Opens the homework picker and its neighbouring widgets against a local test server and checks
 * lists, limits, tags and figures. The fixture's server answers with JSON built here; the homework
 * is fetched into its model first, then the picker is pushed and both the catalogue and the tags
 * are awaited before anything is clicked. A click changes the title and check mark at once, while
 * the PUT it causes is answered later, so tests poll with eventually() before they look at
 * requests or at an undone change. The tag model is shared with the picker, which lets tests
 * change the filter directly.
 */
#include "homework_screen_fixture.h"
#include "models/classes/assignment_catalogue.h"
#include "screens/classroom/chapter_assignment_widget.h"
#include "screens/classroom/chapter_part_assignment_widget.h"
#include "screens/classroom/course_assignment_widget.h"
#include "screens/classroom/homework_assignment_screen.h"
#include "screens/classroom/student_homework_widget.h"
#include "screens/classroom/tags_filter_screen.h"
#include "screens/classroom/tags_filter_widget.h"
#include "support/foreign_window_colour.h"
#include "support/test_course_content.h"
#include "utils/context/app_context.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/volantix_filter_chip.h"
#include "widgets/classroom/active_homework_assignments_widget.h"
#include "widgets/classroom/assignment_limit_dialog.h"
#include "widgets/classroom/homework_activity_widget.h"
#include "widgets/classroom/homework_assignment_widget.h"
#include "widgets/classroom/homework_parts.h"
#include "widgets/page/styled_label.h"

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>

namespace kadenzo::test
{
namespace
{

// The tabs are not exclusive: a name with both "Getting Started" and "Advanced" is in two of them,
// and one with no such word, as "Jazz Styles", is in none.
TEST(AssignmentCatalogue, CoursesBelongToTheTabsTheirNamesName)
{
    struct Case
    {
        const char* name;
        bool beginner;
        bool intermediate;
        bool advanced;
    };
    const Case cases[] = {
        {"Getting Started", true, false, false},   {"Beginner Rock", true, false, false},
        {"Intermediate Funk", false, true, false}, {"Getting Started: Advanced Fills", true, false, true},
        {"Jazz Styles", false, false, false},
    };
    for (const Case& c : cases)
    {
        CourseAssignmentResponse course;
        course.name = QString::fromLatin1(c.name);
        EXPECT_EQ(AssignmentCatalogue::belongsTo(course, AssignmentDifficulty::beginner), c.beginner)
            << c.name;
        EXPECT_EQ(AssignmentCatalogue::belongsTo(course, AssignmentDifficulty::intermediate), c.intermediate)
            << c.name;
        EXPECT_EQ(AssignmentCatalogue::belongsTo(course, AssignmentDifficulty::advanced), c.advanced)
            << c.name;
    }
}

// Two beginner courses (the second with a basic-only chapter), one advanced.
nlohmann::json catalogue()
{
    // Part ids derive from the chapter id: chapter 12 has 121, 122 and 123 for its three levels.
    const auto chapter = [](int id, int level, nlohmann::json basicTags, bool onlyBasic = false)
    {
        nlohmann::json c = {{"courseId", 3},
                            {"chapterId", id},
                            {"songTitle", "Song " + std::to_string(id)},
                            {"level", level},
                            {"basicTags", basicTags},
                            {"moderateTags", nlohmann::json::array()},
                            {"challengingTags", nlohmann::json::array()},
                            {"basicId", id * 10 + 1}};
        // A basic-only chapter lacks the other two keys altogether; they are not sent as null.
        if (!onlyBasic)
        {
            c["moderateId"] = id * 10 + 2;
            c["challengingId"] = id * 10 + 3;
        }
        return c;
    };
    // Deliberately out of order: the course of level 2 stands before that of level 1, and chapter
    // 12 before chapter 11, so a list that kept the server's order would fail.
    return nlohmann::json::array(
        {{{"name", "Beginner Rock"}, {"level", 2}, {"chapters", {chapter(12, 2, {1}), chapter(11, 1, {1})}}},
         {{"name", "Getting Started"},
          {"level", 1},
          {"chapters", {chapter(21, 1, nlohmann::json::array(), true)}}},
         {{"name", "Advanced Fills"}, {"level", 3}, {"chapters", {chapter(31, 1, {2})}}}});
}

class AssignmentPickerTest : public HomeworkScreenFixture
{
protected:
    // The routes are in place before a picker is opened, since it loads from them. Tag 4, "Flam",
    // is carried by no chapter and sorts before "Tom run" by name though it follows it here.
    AssignmentPickerTest()
    {
        m_server.Route("/classroom/self/assignments",
                       answer(200, QByteArray::fromStdString(catalogue().dump())));
        m_server.Route("/skill-tags", answer(200, R"([{"id":1,"type":"Groove","name":"Backbeat"},)"
                                                  R"({"id":2,"type":"Fill","name":"Tom run"},)"
                                                  R"({"id":4,"type":"Fill","name":"Flam"}])"));
    }

    // Waits for the catalogue and for the tags separately, as either may arrive last. The checks
    // are EXPECTs because the function returns a value, so after a timeout the picker is still
    // handed back.
    HomeworkAssignmentScreen* openPicker()
    {
        auto* picker = new HomeworkAssignmentScreen(models());
        KadenzoNavigator::push(&navigator, picker);
        EXPECT_TRUE(eventually([picker] { return !picker->isLoading(); }));
        EXPECT_TRUE(
            eventually([this] { return models().get<SkillTagFilterModel>()->allTags().has_value(); }));
        // Lets the layout follow the loaded data, so that clicks land on the widgets.
        settle();
        return picker;
    }
};

// Fourteen assignments leave one free place under the limit of 15, so a single click reaches it
// and the next one meets the dialog.
TEST_F(AssignmentPickerTest, ListsTheTabsCoursesAndTogglesUpToTheLimit)
{
    QList<std::int64_t> fourteen;
    nlohmann::json assignments = nlohmann::json::array();
    for (int i = 0; i < 14; ++i)
    {
        assignments.push_back(assignmentJson(900 + i));
    }
    serveHomework(nlohmann::json::array({homeworkJson(5, true, assignments)}));
    // Fetched before the picker opens, so its first title already counts the fourteen.
    await(homework().fetchHomework(QStringLiteral("e1")));
    HomeworkAssignmentScreen* picker = openPicker();
    EXPECT_EQ(picker->title(), "Assignments (14/15)");
    const auto courses = picker->courseWidgets();
    // The picker starts on the beginner tab, which leaves out "Advanced Fills".
    ASSERT_EQ(courses.size(), 2);
    // The page's own background shows between the courses, whatever the desktop's window colour.
    EXPECT_EQ(
        colourUnderForeignWindow(picker, courses[0]->parentWidget(), gapBetween(courses[0], courses[1])),
        Theme::pageBackground);
    EXPECT_EQ(courses[0]->course().name, "Getting Started"); // by level
    courses[0]->setExpanded(true);
    courses[1]->setExpanded(true);
    ASSERT_EQ(courses[0]->chapters().size(), 1);
    courses[0]->chapters()[0]->setExpanded(true);
    EXPECT_EQ(courses[0]->chapters()[0]->parts().size(), 1); // basic only
    ASSERT_EQ(courses[1]->chapters().size(), 2);
    // Chapter 11, of level 1, comes first though the server lists it second.
    EXPECT_EQ(courses[1]->chapters()[0]->chapter().level, 1);
    ChapterAssignmentWidget* chapter = courses[1]->chapters()[0];
    chapter->setExpanded(true);
    ASSERT_EQ(chapter->parts().size(), 3);
    EXPECT_EQ(chapter->row()->subtitle(), "Beginner Rock - Ch. 1");

    // The 15th fits; the 16th shows the limit dialog and stays off.
    QTest::mouseClick(chapter->parts()[0]->checkButton(), Qt::LeftButton);
    // The count is up before the PUT is awaited further down: the title follows the click, not the
    // answer.
    EXPECT_EQ(picker->title(), "Assignments (15/15)");
    EXPECT_TRUE(chapter->parts()[0]->isChecked());
    EXPECT_TRUE(courses[1]->isMarked());
    // The top bar's "Tags" stays on one line beside its icon.
    auto* tags = picker->findChild<StyledLabel*>(QStringLiteral("tagsText"));
    ASSERT_NE(tags, nullptr);
    // At least as wide as its hint and no taller at that width than at the hint's: together these
    // show that the text does not wrap.
    EXPECT_GE(tags->width(), tags->sizeHint().width());
    EXPECT_EQ(tags->heightForWidth(tags->width()), tags->heightForWidth(tags->sizeHint().width()));
    screenshot(QStringLiteral("homework_assignment_picker"));
    QTest::mouseClick(chapter->parts()[1]->checkButton(), Qt::LeftButton);
    settle();
    ASSERT_NE(top<AssignmentLimitDialog>(), nullptr);
    EXPECT_FALSE(chapter->parts()[1]->isChecked());
    screenshot(QStringLiteral("homework_limit_dialog"));
    navigator.pop();
    settle();
    // Taking an item off is still possible at the limit and brings the count back to 14.
    QTest::mouseClick(chapter->parts()[0]->checkButton(), Qt::LeftButton);
    EXPECT_EQ(picker->title(), "Assignments (14/15)");
    // Two requests for three clicks: the one refused by the limit sends nothing. The wait for
    // updating() to end lets the last answer be taken in before the test goes on.
    ASSERT_TRUE(eventually(
        [&] { return requests(kEnrollmentHomework, "PUT").size() == 2 && !homework().updating(); }));
    // Each PUT carries the whole selection and not just the change, hence 15 ids and then 14.
    EXPECT_EQ(body(requests(kEnrollmentHomework, "PUT")[0])["chapterPartIds"].size(), 15u);
    EXPECT_EQ(body(requests(kEnrollmentHomework, "PUT")[1])["chapterPartIds"].size(), 14u);

    // A tab change puts other courses at the places: they start closed.
    picker->selectDifficulty(AssignmentDifficulty::advanced);
    // Just "Advanced Fills" has the word for this tab.
    ASSERT_EQ(picker->courseWidgets().size(), 1);
    EXPECT_FALSE(picker->courseWidgets()[0]->isExpanded());
}

TEST_F(AssignmentPickerTest, TagsNarrowTheListAndAFailedUpdateIsUndone)
{
    serveHomework(nlohmann::json::array({homeworkJson(5, true)}));
    await(homework().fetchHomework(QStringLiteral("e1")));
    HomeworkAssignmentScreen* picker = openPicker();
    SkillTagFilterModel& tags = *models().get<SkillTagFilterModel>();

    // A chapter's read-only chips show no check mark when selected.
    picker->courseWidgets()[1]->setExpanded(true);
    ChapterAssignmentWidget* chapter = picker->courseWidgets()[1]->chapters()[0];
    chapter->setExpanded(true);
    // Tag 1, "Backbeat", is on the chapters of "Beginner Rock" alone, so the list shrinks from two
    // courses to one while `chapter` stays in use.
    tags.updateSelection(tags.grooves()[0], true);
    ASSERT_EQ(chapter->parts()[0]->chips().size(), 1);
    EXPECT_TRUE(chapter->parts()[0]->chips()[0]->isSelected());
    EXPECT_FALSE(chapter->parts()[0]->chips()[0]->isInteractive());
    EXPECT_EQ(picker->courseWidgets().size(), 1); // "Getting Started" has no backbeat

    picker->openTags();
    settle();
    ASSERT_NE(top<TagsFilterScreen>(), nullptr);
    screenshot(QStringLiteral("homework_tags_filter"));
    TagsFilterScreen* tagsPage = top<TagsFilterScreen>();
    EXPECT_EQ(colourUnderForeignWindow(tagsPage, tagsPage->grooves()->parentWidget(),
                                       gapBetween(tagsPage->grooves(), tagsPage->fills())),
              Theme::pageBackground);
    navigator.pop();
    settle();

    // A fill no beginner chapter has.
    tags.clearTags(SkillTagType::groove);
    tags.updateSelection(tags.fills()[0], true); // "Flam" (by name)
    ASSERT_NE(picker->emptyText(), nullptr);
    EXPECT_EQ(picker->emptyText()->text(), "No courses found with selected tags.");

    // A PUT answered 500: the toast, the item off again, the count back.
    tags.clearTags(SkillTagType::fill);
    // Looked up again, since the list was emptied by the last filter; with no tags both courses
    // are back and "Beginner Rock" is at index 1 once more.
    picker->courseWidgets()[1]->setExpanded(true);
    chapter = picker->courseWidgets()[1]->chapters()[0];
    chapter->setExpanded(true);
    // Takes the place of the earlier answer for this path, so the next change fails.
    m_server.Route(kEnrollmentHomework, [](const TestHttpServer::Request&)
                   { return answer(500, errorBody("server-error", 500)); });
    QTest::mouseClick(chapter->parts()[0]->checkButton(), Qt::LeftButton);
    // Counted before the server has answered; the failure then takes it back to 0.
    EXPECT_EQ(picker->title(), "Assignments (1/15)");
    // The toast marks the point where the failed answer has been handled, so the undone state is
    // read after it.
    ASSERT_TRUE(eventually([&] { return !toasts().isEmpty(); }));
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("Something went wrong")});
    EXPECT_EQ(picker->title(), "Assignments (0/15)");
    EXPECT_FALSE(chapter->parts()[0]->isChecked());

    // Closing empties the selection; a new opening starts without tags.
    tags.updateSelection(tags.fills()[0], true);
    // Popped with a tag still selected, so an empty selection afterwards is the closing's doing.
    navigator.pop();
    settle();
    EXPECT_TRUE(tags.selectedTags().isEmpty());
}

// One beginner course of forty chapters, each level with one groove.
nlohmann::json longCourse()
{
    // Chapters 100 to 139 have the levels 1 to 40. The tag is 1 + i % 2, so even places carry tag
    // 1 and odd ones tag 2, and a filter on tag 1 leaves 20 of the 40.
    nlohmann::json chapters = nlohmann::json::array();
    for (int i = 0; i < 40; ++i)
    {
        const int id = 100 + i;
        chapters.push_back({{"courseId", 7},
                            {"chapterId", id},
                            {"songTitle", "Song " + std::to_string(id)},
                            {"level", i + 1},
                            {"basicTags", {1 + i % 2}},
                            {"moderateTags", {1 + i % 2}},
                            {"challengingTags", {1 + i % 2}},
                            {"basicId", id * 10 + 1},
                            {"moderateId", id * 10 + 2},
                            {"challengingId", id * 10 + 3}});
    }
    return nlohmann::json::array({{{"name", "Beginner Long"}, {"level", 1}, {"chapters", chapters}}});
}

// Scrolls, filters and resizes a list far taller than the view, and after each step compares which
// chapters are hidden with where they lie. Positions are read fresh each time, so layOut() has to
// finish before checkShown() runs.
TEST_F(AssignmentPickerTest, ALongListShowsTheChaptersNearTheViewAsItScrollsAndNarrows)
{
    // Replaces the short catalogue of the constructor, and has to do so before the picker loads
    // it.
    m_server.Route("/classroom/self/assignments",
                   answer(200, QByteArray::fromStdString(longCourse().dump())));
    serveHomework(nlohmann::json::array({homeworkJson(5, true)}));
    await(homework().fetchHomework(QStringLiteral("e1")));
    HomeworkAssignmentScreen* picker = openPicker();
    SkillTagFilterModel& tags = *models().get<SkillTagFilterModel>();
    auto* scroll = picker->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    QWidget* view = scroll->viewport();
    QWidget* list = scroll->widget();
    CourseAssignmentWidget* course = picker->courseWidgets().at(0);
    // Each step waits until the list has its height again: a change
    // travels up through several layout passes, and the scroll bar comes
    // or goes after them.
    const auto layOut = [&]
    {
        settle();
        // An ASSERT inside a lambda leaves only the lambda: after a timeout the test goes on to
        // its next check.
        ASSERT_TRUE(eventually(
            [&]
            {
                const QScrollBar* bar = scroll->verticalScrollBar();
                // Asked anew at each poll, because the view's width, and with it the wanted
                // height, changes when the scroll bar comes or goes.
                const int content = list->heightForWidth(view->width());
                // Settled means three things at once: the content has a height, the bar is visible
                // exactly when there is something to scroll, and the list is as tall as its
                // content or as the view, whichever is more.
                return content > 0 && bar->isVisible() == (bar->maximum() > 0) &&
                       list->height() == std::max(view->height(), content);
            }));
    };
    // Opens chapters outside the view too. The course is opened first, and chapters() is read
    // anew, so after a filter just the remaining ones are touched.
    const auto openAll = [&]
    {
        course->setExpanded(true);
        for (ChapterAssignmentWidget* chapter : course->chapters())
        {
            chapter->setExpanded(true);
        }
        layOut();
    };
    // Every chapter that reaches into the view is shown, and none further
    // than one view's height above or below it.
    const auto checkShown = [&](const char* when)
    {
        const QRect seen = view->rect();
        // For a view 800 high this spans rows -800 to 1599. A chapter inside it but outside the
        // view may be shown or hidden; neither check below applies to it.
        const QRect near = seen.adjusted(0, -view->height(), 0, view->height());
        for (ChapterAssignmentWidget* chapter : course->chapters())
        {
            // Mapped into the view's coordinates, so the place moves with scrolling. Hidden
            // chapters are measured as well, which means they must keep their place and size in
            // the layout.
            const QRect place(chapter->mapTo(view, QPoint(0, 0)), chapter->size());
            if (place.intersects(seen))
            {
                // isVisibleTo() tells whether something up to the picker is explicitly hidden;
                // being scrolled out of sight does not make it false.
                EXPECT_TRUE(chapter->isVisibleTo(picker)) << when << ": " << chapter->y();
            }
            if (!place.intersects(near))
            {
                EXPECT_FALSE(chapter->isVisibleTo(picker)) << when << ": " << chapter->y();
            }
            // A shown box shows its levels only while open.
            for (ChapterPartAssignmentWidget* part : chapter->parts())
            {
                EXPECT_EQ(part->isVisibleTo(picker), chapter->isVisibleTo(picker) && chapter->isExpanded())
                    << when << ": " << chapter->y();
            }
        }
    };
    const auto toEnd = [&]
    {
        // The maximum is that of the last layout. Chapters that come into view by the jump may
        // need another pass, hence the layOut() after it.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        layOut();
    };

    openAll();
    checkShown("at the top");
    // Forty open chapters are much taller than the view and its margin, so the first and the last
    // are never shown together.
    EXPECT_TRUE(course->chapters().first()->isVisibleTo(picker));
    EXPECT_FALSE(course->chapters().last()->isVisibleTo(picker));
    toEnd();
    checkShown("at the end");
    EXPECT_FALSE(course->chapters().first()->isVisibleTo(picker));
    EXPECT_TRUE(course->chapters().last()->isVisibleTo(picker));
    screenshot(QStringLiteral("homework_assignment_long_list_end"));

    // A groove keeps every other chapter, and the chapters that moved
    // close: the list ends higher up, and the view shows what is there.
    tags.updateSelection(tags.grooves()[0], true);
    // The list has become shorter, so the old scroll position may lie past its end; the view is
    // checked once that has been put right.
    layOut();
    ASSERT_EQ(course->chapters().size(), 20);
    checkShown("narrowed");
    // Boxes closed while out of view come into view closed.
    scroll->verticalScrollBar()->setValue(0);
    // From the end to the top in one jump, which brings in chapters that were hidden when the
    // filter closed them.
    layOut();
    checkShown("narrowed, at the top");
    // Opened again because the filter closed the chapters that moved, and a closed list would be
    // much shorter.
    openAll();
    toEnd();
    checkShown("narrowed and opened");
    EXPECT_TRUE(course->chapters().last()->isVisibleTo(picker));
    tags.updateSelection(tags.grooves()[0], false);
    layOut();
    // The chapters that the filter took out are back, while the view stands at the end of the
    // shorter list.
    ASSERT_EQ(course->chapters().size(), 40);
    checkShown("widened");

    // A taller window shows what now reaches into the view.
    openAll();
    // The view grows without any scrolling, so the resize alone has to bring in more chapters.
    navigator.resize(520, 1300);
    layOut();
    checkShown("taller");
}

// Percentages are cut, not rounded: 0.599 gives 59 % and 0.857 gives 85 %. Values over 1 are
// capped at 100 %. The good colour starts at 0.6 itself, so 0.599 is just below it. German puts a
// no-break space before the sign.
TEST_F(AssignmentPickerTest, ActivityFiguresAndTheirColours)
{
    struct Case
    {
        double fraction;
        const char* language;
        QString shown;
        bool good;
    };
    const Case cases[] = {
        {0.6, "en", QStringLiteral("60%"), true},         {0.599, "en", QStringLiteral("59%"), false},
        {1.2, "en", QStringLiteral("100%"), true},        {0.857, "en", QStringLiteral("85%"), true},
        {0.857, "de", QStringLiteral("85\u00a0%"), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fraction);
        // The locale belongs to the application and not to the widget, so it is set before the
        // widget is built and put back after the loop.
        appContext().setLocale(QLocale(QString::fromLatin1(c.language)));
        HomeworkAssignmentActivityResponse activity;
        activity.playtime = 0;
        // Both figures get the same fraction, so one expected text and colour serve for both rows.
        activity.timingAccuracy = c.fraction;
        activity.dynamicConsistency = c.fraction;
        HomeworkActivityWidget widget(activity);
        for (auto row :
             {HomeworkActivityWidget::Row::timingAccuracy, HomeworkActivityWidget::Row::dynamicConsistency})
        {
            EXPECT_EQ(widget.valueLabel(row)->text(), c.shown);
            EXPECT_EQ(widget.valueLabel(row)->color(), c.good ? HomeworkParts::kGood : HomeworkParts::kBad);
        }
    }
    appContext().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    // With no field set, the play time still reads as zero minutes and takes the bad colour.
    HomeworkAssignmentActivityResponse idle;
    HomeworkActivityWidget widget(idle);
    EXPECT_EQ(widget.valueLabel(HomeworkActivityWidget::Row::playtime)->text(), "0 minutes");
    EXPECT_EQ(widget.valueLabel(HomeworkActivityWidget::Row::playtime)->color(), HomeworkParts::kBad);
}

TEST_F(AssignmentPickerTest, StudentCardAndPlayingAnAssignment)
{
    // The student page's card, without and with activity.
    DetailedStudentEnrollmentResponse enrollment;
    // No activity is set on the enrolment, which is what brings up the line about the last 7 days.
    enrollment.id = QStringLiteral("e1");
    // The callback returns a finished future, so nothing the card starts through it stays pending.
    auto* card = new StudentHomeworkWidget(models(), m_screens, nullptr, enrollment,
                                           [] { return QtFuture::makeReadyFuture(); });
    KadenzoNavigator::push(&navigator, card);
    settle();
    ASSERT_NE(card->findChild<StyledLabel*>(QStringLiteral("noActivity")), nullptr);
    EXPECT_EQ(card->findChild<StyledLabel*>(QStringLiteral("noActivity"))->text(),
              "No assignments played in the last 7 days");
    HomeworkAssignmentActivityResponse activity;
    activity.assignment.courseName = QStringLiteral("Rock");
    activity.assignment.songTitle = QStringLiteral("Back in Time");
    activity.assignment.chapterLevel = 3;
    activity.assignment.difficulty = QStringLiteral("Moderate");
    activity.playtime = 5400;
    activity.timingAccuracy = 0.82;
    activity.dynamicConsistency = 0.41;
    enrollment.activeHomework = QList<HomeworkAssignmentActivityResponse>{activity};
    // The same card takes the new enrolment in place; no second one is built.
    card->setEnrollment(enrollment);
    screenshot(QStringLiteral("homework_student_card"));

    // Play opens the course page on chapter index 2 at "Moderate".
    Course rock;
    rock.id = 3;
    rock.title = QStringLiteral("Rock");
    // Play hands the opener a Course, so the model needs one before the button is clicked.
    models().get<CourseModel>()->updateCourses({rock});
    TestCourseContent content;
    std::optional<std::pair<int, QString>> opened;
    // Records what Play asks for instead of building the course page. It writes to a local by
    // reference, so it must not be called after this test has ended.
    m_screens.courseDetailScreen = [&opened](const Course& course, int index,
                                             const QString& level) -> QWidget*
    {
        opened = {index, level};
        return new QLabel(course.title);
    };
    serveOwnHomework(nlohmann::json::array({homeworkJson(
        6, true, nlohmann::json::array({assignmentJson(9, 3, "Moderate"), assignmentJson(10)}))}));
    // The list below looks up homework 6 in this model, so it has to be fetched before the widget
    // is made.
    await(homework().fetchOwnHomework());
    auto* list = new ActiveHomeworkAssignmentsWidget(homework(), models().get<CourseModel>(), &content, 6,
                                                     false, m_screens);
    KadenzoNavigator::push(&navigator, list);
    settle();
    ASSERT_EQ(list->cardCount(), 2);
    QTest::mouseClick(list->button(0), Qt::LeftButton);
    // The page is not necessarily opened within the click, so the test polls until the opener has
    // been called.
    ASSERT_TRUE(eventually([&] { return opened.has_value(); }));
    // The assignment names chapter level 3, counted from one; the page takes an index counted from
    // zero, so 2.
    EXPECT_EQ(opened->first, 2);
    EXPECT_EQ(opened->second, "Moderate");

    // An unknown homework shows nothing.
    ActiveHomeworkAssignmentsWidget unknown(homework(), nullptr, &content, 99, false, m_screens);
    EXPECT_EQ(unknown.cardCount(), 0);
}

} // namespace
} // namespace kadenzo::test
