/*
 * Drives the homework page through real mouse clicks and key presses against a test HTTP server,
 * and checks both what the teacher or student sees and which requests go out. A test serves a
 * canned list, opens the page over the shared homework model, acts on its widgets, then waits with
 * eventually() until the request or the model change shows up. The server's routes, its request
 * log, the model and the navigator are shared by all steps of a test. A route therefore has to be
 * set before the action that uses it, and the log cleared before requests are counted from a
 * certain point.
 */
#include "homework_screen_fixture.h"
#include "screens/classroom/homework_screen.h"
#include "screens/classroom/homework_widget.h"
#include "support/foreign_window_colour.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/buttons/pressable_text.h"
#include "widgets/classroom/active_homework_assignments_widget.h"
#include "widgets/classroom/add_homework_dialog.h"
#include "widgets/classroom/homework_dialog.h"
#include "widgets/classroom/no_homework_widget.h"
#include "widgets/classroom/remove_homework_dialog.h"
#include "widgets/dialogs/reply_dialog.h"
#include "widgets/inputs/kadenzo_segmented_control.h"
#include "widgets/navigation/dialog_route.h"
#include "widgets/page/styled_label.h"

#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// The fatal assertion leaves this helper only: with a null widget the failure is recorded, no
// click is sent and the calling test carries on with its next line.
void click(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// The click goes to the centre of boxRect(), not of the whole widget as in click(), so it follows
// the box the button reports even where that differs from the widget's rectangle.
void press(KadenzoButton* button)
{
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->boxRect().center());
}

class HomeworkScreenTest : public HomeworkScreenFixture
{
protected:
    // Opens the teacher's page of enrolment "e1" once its list has come.
    HomeworkScreen* openTeacher(const nlohmann::json& list)
    {
        // The route has to stand before the fetch begins. The page is then pushed before the load
        // is awaited, so it takes in the list as a live page, and settle() runs last so that
        // callers find it at rest.
        serveHomework(list);
        QFuture<void> load = homework().fetchHomework(QStringLiteral("e1"));
        auto* screen = new HomeworkScreen(models(), m_screens, nullptr, QStringLiteral("e1"));
        KadenzoNavigator::push(&navigator, screen);
        await(load);
        settle();
        return screen;
    }
    // Same order of steps as openTeacher(), but with the user's own homework and std::nullopt in
    // place of an enrolment id. That missing id is all that tells the page it is a student's.
    HomeworkScreen* openStudent(const nlohmann::json& list)
    {
        serveOwnHomework(list);
        QFuture<void> load = homework().fetchOwnHomework();
        auto* screen = new HomeworkScreen(models(), m_screens, nullptr, std::nullopt);
        KadenzoNavigator::push(&navigator, screen);
        await(load);
        settle();
        return screen;
    }
    HomeworkWidget* onlyCard(HomeworkScreen* screen)
    {
        // value(0) gives a null pointer for an empty list where an index would run out of range.
        // The count is only an EXPECT, so callers still get a result and can stop on null
        // themselves.
        const auto cards = screen->cards();
        EXPECT_EQ(cards.size(), 1);
        return cards.value(0);
    }
};

TEST_F(HomeworkScreenTest, TeacherSeesTheActiveHomeworkWithItsRepliesAndAssignments)
{
    // The newer reply r2 is served before r1, while the headers checked further down run from Mar
    // 5 to Mar 6. A card that just kept the served order would fail there.
    const nlohmann::json replies = nlohmann::json::array(
        {noteJson("r2", "Will do", false, {}, "2024-03-06T09:05:00Z"), noteJson("r1", "Thanks!", true)});
    HomeworkScreen* screen = openTeacher(nlohmann::json::array(
        {homeworkJson(5, true, nlohmann::json::array({assignmentJson(7, 3, "Moderate"), assignmentJson(8)}),
                      noteJson("n1", "Work on the fills at 80 bpm first.", true, replies))}));
    HomeworkWidget* card = onlyCard(screen);
    ASSERT_NE(card, nullptr);
    EXPECT_NE(screen->addButton(), nullptr);
    EXPECT_EQ(card->createdText(), QStringLiteral("Created Mar 5, 2024 1:30\u202fPM"));
    ASSERT_NE(card->noteField(), nullptr);
    EXPECT_EQ(card->noteField()->toPlainText(), "Work on the fills at 80 bpm first.");
    EXPECT_NE(card->overflowButton(), nullptr);
    ASSERT_NE(card->repliesToggle(), nullptr);
    EXPECT_EQ(card->repliesToggle()->text(), "2 replies");
    EXPECT_NE(card->addAssignmentButton(), nullptr);
    EXPECT_EQ(card->noAssignmentsLabel(), nullptr);
    auto* assignments = card->findChild<ActiveHomeworkAssignmentsWidget*>();
    ASSERT_EQ(assignments->cardCount(), 2);
    // The object name tells the two kinds of assignment button apart: the teacher's card carries
    // one for removing, the student's one for playing.
    EXPECT_EQ(assignments->button(0)->objectName(), "removeAssignment");

    click(card->repliesToggle());
    // The header positions are also the indexes for replyOverflow(): 0 is r1, written by the
    // teacher, and 1 is Ann's r2, which offers the teacher no menu.
    EXPECT_EQ(card->replyHeaders(), (QStringList{QStringLiteral("You replied Mar 5, 2024 1:30\u202fPM"),
                                                 QStringLiteral("Ann replied Mar 6, 2024 9:05\u202fAM")}));
    EXPECT_NE(card->replyOverflow(0), nullptr); // the teacher's own
    EXPECT_EQ(card->replyOverflow(1), nullptr);
    EXPECT_NE(card->replyField(), nullptr);
    screenshot(QStringLiteral("homework_teacher_active"));

    // The own reply's sheet removes it on the server.
    m_server.Route("/classroom/self/enrollments/e1/notes/r1", answer(200, ""));
    click(card->replyOverflow(0));
    settle();
    ASSERT_NE(top<ReplyDialog>(), nullptr);
    click(top<ReplyDialog>()->actionRow(ReplyDialogAction::remove));
    ASSERT_TRUE(
        eventually([&] { return !requests("/classroom/self/enrollments/e1/notes/r1", "DELETE").isEmpty(); }));
    // Read without a further wait, so the label must already have dropped from two to one, and to
    // the singular, when the DELETE turns up in the log.
    EXPECT_EQ(card->repliesToggle()->text(), "1 reply");

    // The remove button takes an assignment off at once.
    click(assignments->button(0));
    ASSERT_TRUE(eventually([&] { return !requests(kEnrollmentHomework, "PUT").isEmpty(); }));
    // The PUT carries the whole list that remains, not the part taken off. The card held parts 7
    // and 8 and button 0 belongs to 7, so chapterPartIds is [8]; the note goes along by its id.
    EXPECT_EQ(body(requests(kEnrollmentHomework, "PUT")[0]),
              (nlohmann::json{{"homeworkId", 5}, {"chapterPartIds", {8}}, {"noteId", "n1"}}));
    EXPECT_TRUE(eventually([&] { return assignments->cardCount() == 1; }));
}

TEST_F(HomeworkScreenTest, StudentReadsRepliesAndAnswers)
{
    HomeworkScreen* screen = openStudent(nlohmann::json::array({homeworkJson(
        6, true, nlohmann::json::array({assignmentJson(9)}), noteJson("n1", "Practise daily.", true))}));
    HomeworkWidget* card = onlyCard(screen);
    ASSERT_NE(card, nullptr);
    // The student's card lacks each control that changes the homework: no add button, no menu, no
    // assignment button for adding. The note appears as plain text, so noteText() is set where the
    // teacher has noteField().
    EXPECT_EQ(screen->addButton(), nullptr);
    EXPECT_EQ(card->overflowButton(), nullptr);
    EXPECT_EQ(card->noteField(), nullptr);
    ASSERT_NE(card->noteText(), nullptr);
    EXPECT_EQ(card->noteText()->text(), "Practise daily.");
    EXPECT_EQ(card->addAssignmentButton(), nullptr);
    auto* assignments = card->findChild<ActiveHomeworkAssignmentsWidget*>();
    EXPECT_EQ(assignments->button(0)->objectName(), "playAssignment");

    ASSERT_NE(card->repliesToggle(), nullptr);
    // Without replies the toggle shows an invitation in place of a count. Opening it must also put
    // the focus in the field, so that typing can start at once.
    EXPECT_EQ(card->repliesToggle()->text(), "Reply");
    click(card->repliesToggle());
    ASSERT_NE(card->replyField(), nullptr);
    EXPECT_TRUE(card->replyField()->hasFocus());
    QTest::keyClicks(card->replyField(), QStringLiteral("Done, it was fun"));
    screenshot(QStringLiteral("homework_student_active"));

    // A student's page has no enrolment id, and its requests use 0 in that place of the path.
    m_server.Route("/classroom/self/enrollments/0/replies",
                   answer(200, R"({"id":"r9","note":"Done, it was fun","noteDate":"2024-03-05T14:30:00Z",)"
                               R"("name":"Ann","teacherNote":false})"));
    click(card->replySendButton());
    ASSERT_TRUE(
        eventually([&] { return !requests("/classroom/self/enrollments/0/replies", "POST").isEmpty(); }));
    // The enrolment in the path does not name the homework, so the body has to: 6 is the id of the
    // served card.
    EXPECT_EQ(body(requests("/classroom/self/enrollments/0/replies", "POST")[0]),
              (nlohmann::json{{"note", "Done, it was fun"}, {"homeworkId", 6}}));
    // The field empties on sending. The reply's menu is waited for separately, because it depends
    // on the answer with the stored reply.
    EXPECT_TRUE(card->replyField()->toPlainText().isEmpty());
    ASSERT_TRUE(eventually([&] { return card->replyOverflow(0) != nullptr; })); // the own, stored reply
    EXPECT_EQ(card->repliesToggle()->text(), "1 reply");
}

TEST_F(HomeworkScreenTest, EmptyAndArchivedTabs)
{
    struct Case
    {
        // Serves both as the trace label on a failure and as the name of the screenshot.
        const char* name;
        bool teacher;
        bool addButton;
    };
    for (const Case& c :
         {Case{"homework_teacher_empty", true, true}, Case{"homework_student_empty", false, false}})
    {
        SCOPED_TRACE(c.name);
        // Both rounds use the same model, so it is reset to keep the teacher's list out of the
        // student's round.
        homework().reset();
        // The list is not empty: it holds one archived homework. The empty state must depend on
        // there being no active one, not on the list's length.
        const nlohmann::json list = nlohmann::json::array({homeworkJson(2, false)});
        HomeworkScreen* screen = c.teacher ? openTeacher(list) : openStudent(list);
        ASSERT_NE(screen->emptyState(), nullptr);
        EXPECT_EQ(screen->emptyState()->title(), "No active homework");
        EXPECT_EQ(screen->emptyState()->addButton() != nullptr, c.addButton);
        screenshot(QString::fromLatin1(c.name));
        // Takes this round's page off again, so the next round starts from the same navigator
        // stack.
        navigator.pop();
        settle();
    }

    // An archived homework without a note: "No Note", nothing to reply with.
    homework().reset();
    // The two homeworks complement each other: 1 has an assignment but no note, 2 has a note with
    // a reply but no assignments. They are served oldest first, so the page has to turn them round
    // and cards[0] is 2.
    HomeworkScreen* screen = openTeacher(nlohmann::json::array(
        {homeworkJson(1, false, nlohmann::json::array({assignmentJson(4)}), std::nullopt,
                      "2024-01-02T08:00:00Z"),
         homeworkJson(2, false, {},
                      noteJson("n2", "Great progress.", true,
                               nlohmann::json::array({noteJson("r1", "Thanks", false)})),
                      "2024-02-02T08:00:00Z")}));
    screen->showTab(HomeworkListType::archived);
    settle();
    const auto cards = screen->cards();
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0]->homework()->id, 2); // newest first
    // The page's own background shows between the cards, whatever the desktop's window colour.
    EXPECT_EQ(colourUnderForeignWindow(screen, cards[0]->parentWidget(), gapBetween(cards[0], cards[1])),
              Theme::pageBackground);
    EXPECT_EQ(cards[1]->noteText()->text(), "No Note");
    EXPECT_EQ(cards[1]->repliesToggle(), nullptr);
    EXPECT_EQ(cards[1]->replyField(), nullptr);
    EXPECT_EQ(cards[1]->noteField(), nullptr);
    EXPECT_EQ(cards[1]->addAssignmentButton(), nullptr);
    auto* archivedAssignments = cards[1]->findChild<ActiveHomeworkAssignmentsWidget*>();
    // The assignment of this card still exists, yet it has no button: an archived homework offers
    // the teacher nothing to remove.
    EXPECT_EQ(archivedAssignments->button(0), nullptr);
    EXPECT_NE(cards[0]->noAssignmentsLabel(), nullptr);
    // Replies of an archived homework open, without a field.
    ASSERT_NE(cards[0]->repliesToggle(), nullptr);
    click(cards[0]->repliesToggle());
    EXPECT_EQ(cards[0]->replyHeaders().size(), 1);
    EXPECT_EQ(cards[0]->replyField(), nullptr);
    screenshot(QStringLiteral("homework_teacher_archived"));
}

TEST_F(HomeworkScreenTest, WhileTheListLoadsNothingShows)
{
    TestHttpServer::Response held = answer(200, "[]");
    // The server keeps this answer back until ReleaseHeld(), which makes the moment between
    // opening the page and receiving the list last long enough to look at.
    held.hold = true;
    m_server.Route(kEnrollmentHomework, held);
    // The steps of openTeacher() are written out here because that helper waits for the load,
    // which cannot finish while the answer is held.
    QFuture<void> load = homework().fetchHomework(QStringLiteral("e1"));
    auto* screen = new HomeworkScreen(models(), m_screens, nullptr, QStringLiteral("e1"));
    KadenzoNavigator::push(&navigator, screen);
    settle();
    EXPECT_TRUE(screen->cards().isEmpty());
    // An unanswered list must not pass for an empty one. Only after the release does the same page
    // show its empty state.
    EXPECT_EQ(screen->emptyState(), nullptr);
    m_server.ReleaseHeld();
    await(load);
    EXPECT_NE(screen->emptyState(), nullptr);
}

TEST_F(HomeworkScreenTest, AddingOverAnActiveHomeworkAsksThenArchivesBeforeCreating)
{
    HomeworkScreen* screen = openTeacher(nlohmann::json::array({homeworkJson(5, true)}));
    m_server.Route(kEnrollmentHomework + "/5/archive", answer(200, ""));
    serveHomework(nlohmann::json::array());
    m_server.Route(kEnrollmentHomework,
                   [](const TestHttpServer::Request& request)
                   {
                       // Creating and listing share one path, so the answer goes by the method: a
                       // POST returns the new homework 6, anything else an empty list.
                       return answer(200, request.method == "POST"
                                              ? QByteArray::fromStdString(homeworkJson(6, true).dump())
                                              : QByteArray("[]"));
                   });
    click(screen->addButton());
    settle();
    AddHomeworkDialog* dialog = top<AddHomeworkDialog>();
    ASSERT_NE(dialog, nullptr);
    screenshot(QStringLiteral("homework_add_dialog"));

    // Cancelled: nothing is sent.
    press(dialog->cancelButton());
    settle();
    EXPECT_EQ(top<HomeworkScreen>(), screen);
    click(screen->addButton());
    settle();
    // Clears out the requests of the opening and of the cancelled round, so that the exact count
    // below covers the confirmed dialog alone.
    m_server.ClearRequests();
    press(top<AddHomeworkDialog>()->addButton());
    // Id 6 comes only from the answer to the POST, so once the model holds it both requests have
    // been made and the log can be read.
    ASSERT_TRUE(
        eventually([&] { return homework().currentHomework() && homework().currentHomework()->id == 6; }));
    const auto sent = m_server.Requests();
    ASSERT_EQ(sent.size(), 2);
    // The order is the point here: homework 5 is archived first and the new one is created after
    // it, so the two are never asked for the other way round.
    EXPECT_EQ(sent[0].method, "DELETE");
    EXPECT_EQ(sent[0].path, kEnrollmentHomework + "/5/archive");
    EXPECT_EQ(sent[1].method, "POST");
    ASSERT_EQ(screen->cards().size(), 1);
    EXPECT_EQ(screen->cards()[0]->homework()->id, 6);

    // From the archived tab, adding switches to the active one.
    m_server.Route(kEnrollmentHomework + "/6/archive", answer(200, ""));
    // With 6 archived no homework is active, so addPressed() has nothing to ask about and creates
    // without a dialog. The archived tab now holds 5 and 6.
    await(homework().archiveActiveHomework());
    screen->showTab(HomeworkListType::archived);
    EXPECT_EQ(screen->cards().size(), 2);
    screen->addPressed();
    EXPECT_EQ(screen->shownTab(), HomeworkListType::active);
    // The log was not cleared after the first creation, so the second POST brings the count to
    // two.
    ASSERT_TRUE(eventually([&] { return requests(kEnrollmentHomework, "POST").size() == 2; }));
}

TEST_F(HomeworkScreenTest, TheSheetOffersWhatTheHomeworkAllows)
{
    // One homework of each kind: 5 is active, 3 is archived. The cases below pick their id by
    // that, and both ids must be in the list because the lookup is dereferenced.
    HomeworkScreen* screen = openTeacher(nlohmann::json::array(
        {homeworkJson(5, true), homeworkJson(3, false, {}, noteJson("n3", "Old", true))}));
    struct Case
    {
        bool active;
        QList<HomeworkDialogAction> actions;
    };
    for (const Case& c : {Case{true, {HomeworkDialogAction::archive, HomeworkDialogAction::remove}},
                          Case{false, {HomeworkDialogAction::remove}}})
    {
        SCOPED_TRACE(c.active);
        // Opened directly and not through a card's menu, so the archived homework needs no change
        // of tab.
        HomeworkDialog::show(&navigator, homework(), *homework().homeworkWithId(c.active ? 5 : 3));
        settle();
        ASSERT_NE(top<HomeworkDialog>(), nullptr);
        // The lists compare in order as well, so archive has to come before remove.
        EXPECT_EQ(top<HomeworkDialog>()->actions(), c.actions);
        if (c.active)
        {
            screenshot(QStringLiteral("homework_sheet_active"));
        }
        navigator.pop();
        settle();
    }

    // Removing the active homework asks; cancelled, nothing is sent and both close.
    click(screen->cards()[0]->overflowButton());
    settle();
    click(top<HomeworkDialog>()->actionRow(HomeworkDialogAction::remove));
    settle();
    ASSERT_NE(top<RemoveHomeworkDialog>(), nullptr);
    screenshot(QStringLiteral("homework_remove_dialog"));
    m_server.ClearRequests();
    press(top<RemoveHomeworkDialog>()->cancelButton());
    settle();
    // A single cancel has to close the sheet under the question too; otherwise the sheet would be
    // the top page here.
    EXPECT_EQ(top<HomeworkScreen>(), screen);
    // Runs the pending events first, since a request still on its way would otherwise escape the
    // check that nothing was sent.
    flushEvents();
    EXPECT_TRUE(m_server.Requests().isEmpty());

    // A tap outside cancels as well.
    click(screen->cards()[0]->overflowButton());
    settle();
    click(top<HomeworkDialog>()->actionRow(HomeworkDialogAction::remove));
    settle();
    // A point close to the corner of the page's parent lies beside the dialog, not on it.
    QTest::mouseClick(navigator.currentPage()->parentWidget(), Qt::LeftButton, {}, QPoint(4, 4));
    settle();
    EXPECT_EQ(top<HomeworkScreen>(), screen);
    // The log has not been cleared since the first cancel, so this covers both ways of cancelling.
    EXPECT_TRUE(m_server.Requests().isEmpty());

    // An archived homework goes without asking.
    m_server.Route(kEnrollmentHomework + "/3/remove", answer(200, ""));
    HomeworkDialog::show(&navigator, homework(), *homework().homeworkWithId(3));
    settle();
    click(top<HomeworkDialog>()->actionRow(HomeworkDialogAction::remove));
    settle();
    EXPECT_EQ(top<HomeworkScreen>(), screen);
    // The model has to lose homework 3 while the active 5 stays as it was.
    ASSERT_TRUE(eventually([&] { return !homework().homeworkWithId(3); }));
    EXPECT_EQ(homework().currentHomework()->id, 5);
}

TEST_F(HomeworkScreenTest, UnsavedNotesAndRepliesStayToBeSentAgain)
{
    HomeworkScreen* screen =
        openTeacher(nlohmann::json::array({homeworkJson(5, true, {}, noteJson("n1", "Old", true))}));
    HomeworkWidget* card = onlyCard(screen);
    const QByteArray fail = errorBody("server-error", 500);
    // Both routes fail until they are replaced further down, so each text goes through one failed
    // and one successful attempt.
    m_server.Route("/classroom/self/enrollments/e1/notes", answer(500, fail));
    m_server.Route("/classroom/self/enrollments/e1/replies", answer(500, fail));

    // The note is saved once at each loss of focus; a failure keeps it typed.
    card->noteField()->setFocus();
    EXPECT_TRUE(card->noteField()->hasFocus());
    // Selecting everything makes the typed text replace "Old"; without it the two would run
    // together and the comparisons below would fail.
    card->noteField()->selectAll();
    QTest::keyClicks(card->noteField(), QStringLiteral("New plan"));
    click(screen->tabs()); // a tap outside the field
    ASSERT_TRUE(eventually([&] { return !toasts().isEmpty(); }));
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("Something went wrong")});
    EXPECT_EQ(requests("/classroom/self/enrollments/e1/notes", "POST").size(), 1);
    EXPECT_EQ(card->noteField()->toPlainText(), "New plan");
    // The failure splits the two states: the field keeps the new text while the model stays at the
    // last stored note.
    EXPECT_EQ(homework().currentHomework()->note->note, "Old");
    // The answer is a bare JSON string holding the id of the stored note, which the model takes
    // over in place of n1.
    m_server.Route("/classroom/self/enrollments/e1/notes", answer(200, R"("n2")"));
    // Nothing is typed this time. Gaining and losing the focus is enough to send the text that is
    // not stored yet.
    card->noteField()->setFocus();
    card->noteField()->clearFocus();
    ASSERT_TRUE(eventually([&] { return homework().currentHomework()->note->id == "n2"; }));
    const auto notes = requests("/classroom/self/enrollments/e1/notes", "POST");
    // One failed and one successful POST; the second has to carry the text kept in the field.
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(body(notes[1]), (nlohmann::json{{"note", "New plan"}, {"homeworkId", 5}}));

    // A reply not stored comes back into its field; the next send posts it.
    click(card->repliesToggle());
    QTest::keyClicks(card->replyField(), QStringLiteral("See you Friday"));
    settle();
    click(card->replySendButton());
    // The field empties as soon as the reply is sent, before the outcome is known, and the failure
    // then puts the text back.
    EXPECT_TRUE(card->replyField()->toPlainText().isEmpty());
    ASSERT_TRUE(eventually([&] { return card->replyField()->toPlainText() == "See you Friday"; }));
    // A reply that failed must leave no trace under the note in the model.
    EXPECT_TRUE(homework().currentHomework()->note->childrenNotes.isEmpty());
    m_server.Route("/classroom/self/enrollments/e1/replies",
                   answer(200, R"({"id":"r5","note":"See you Friday","noteDate":"2024-03-05T14:30:00Z",)"
                               R"("name":"Ms Lee","teacherNote":true})"));
    card->replyField()->setFocus();
    settle(); // the send button has grown in
    click(card->replySendButton());
    // The log still holds the failed attempt, so the repeated send is the second entry, at index
    // 1.
    ASSERT_TRUE(
        eventually([&] { return requests("/classroom/self/enrollments/e1/replies", "POST").size() == 2; }));
    EXPECT_EQ(body(requests("/classroom/self/enrollments/e1/replies", "POST")[1])["note"], "See you Friday");
}

} // namespace
} // namespace kadenzo::test
