// The survey, the review prompt and the connection-issues offer as the user
// meets them: buttons enable with the choices, back steps stay inside, the
// answers go out once and the outcome shows after at most 5 seconds.
#include "launch_test_support.h"

#include "screens/dialogs/connection_issues_dialog.h"
#include "screens/dialogs/review_dialog.h"
#include "screens/dialogs/survey_dialog.h"
#include "services/async_helpers.h"
#include "support/foreign_window_colour.h"
#include "url_recorder.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/buttons/pressable_text.h"
#include "widgets/inputs/kadenzo_text_field.h"
#include "widgets/page/onboarding_bottom_widget.h"
#include "widgets/survey/survey_checkbox_option.h"
#include "widgets/survey/survey_progress_widget.h"
#include "widgets/survey/survey_radio_option.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace kadenzo::test
{
namespace
{

// Clicks the centre of the button's box, in the button's own coordinates. The button may be
// disabled, as tests use that to show that nothing moves. A null button ends only this helper: the
// failure is recorded and the calling test runs on.
void press(KadenzoButton* button)
{
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->boxRect().center());
}

void tap(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    // A KadenzoButton has to be hit inside its boxRect(), so it goes through press(). Any other
    // widget is clicked 4 px from its left edge at half height, which is (4, 20) for a height of
    // 40.
    if (auto* button = qobject_cast<KadenzoButton*>(widget))
    {
        press(button);
        return;
    }
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(4, widget->height() / 2));
}

// findChildren() also returns hidden widgets, so the visibility check keeps the match to the page
// on show. The text must match exactly, otherwise the result is null: tap() reports that as a
// failure, while callers that read isSelected() at once rely on a match.
template <typename Option> Option* option(QWidget& root, const QString& text)
{
    for (Option* candidate : root.findChildren<Option*>())
    {
        if (candidate->text() == text && candidate->isVisible())
        {
            return candidate;
        }
    }
    return nullptr;
}

// Drives the survey through its buttons and reads the result from flow(). Each test works with one
// open survey at a time, because find() returns a single match under the navigator.
class SurveyDialogTest : public LaunchDialogFixture
{
protected:
    // The survey is made with the fixture's dialogs, so a test replaces entries such as sendSurvey
    // before calling this. The result is null if no survey is found once the route's animation has
    // ended.
    SurveyDialog* open(SurveyType type)
    {
        EXPECT_TRUE(SurveyDialog::show(&navigator, type, dialogs));
        settle();
        return find<SurveyDialog>();
    }
    KadenzoButton* main(SurveyDialog* dialog) { return dialog->bottomBlock()->primaryButton(); }
    // Only for radio questions. With the trouble-connecting choice the press opens the support
    // offer and the flow stays on the same question until that is answered.
    void answerRadio(SurveyDialog* dialog, const QString& text)
    {
        tap(option<SurveyRadioOption>(*dialog, text));
        press(main(dialog));
    }

    // Answers of the posts, in order; a missing one stays silent.
    std::vector<Completer<bool>> posts;
    // Grows in step with posts: bodies[i] is what was sent for the answer held in posts[i]. Tests
    // that send more than once clear both together.
    std::vector<nlohmann::ordered_json> bodies;
    void recordPosts()
    {
        dialogs.sendSurvey = [this](const nlohmann::ordered_json& body)
        {
            bodies.push_back(body);
            // The completer stays in the vector and only its future goes to the dialog, so a test
            // decides later whether to complete it, and with what.
            posts.emplace_back();
            return posts.back().future();
        };
    }
    // Records the posts, opens the brief survey and answers its three
    // questions; the feedback page is shown.
    SurveyDialog* openAnsweredBrief()
    {
        recordPosts();
        SurveyDialog* dialog = open(SurveyType::brief);
        // Leaves the intro; each answerRadio() below then moves one question on.
        press(main(dialog));
        // This choice goes straight to the next question, whereas the trouble-connecting one would
        // put a second dialog in the way.
        answerRadio(dialog, QStringLiteral("I haven't tried to connect yet"));
        answerRadio(dialog, QStringLiteral("Satisfied"));
        answerRadio(dialog, QStringLiteral("Easy"));
        return dialog;
    }
};

TEST_F(SurveyDialogTest, BriefHasFiveSegmentsAndFullEight)
{
    // Both surveys run on the same navigator, so each round closes its dialog and checks that it
    // is gone before the next one opens.
    for (auto [type, total] : {std::pair{SurveyType::brief, 5}, std::pair{SurveyType::full, 8}})
    {
        SurveyDialog* dialog = open(type);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->progress()->total(), total);
        EXPECT_EQ(dialog->bottomBlock()->textButton()->text(), QStringLiteral("No Thanks"));
        if (type == SurveyType::brief)
        {
            screenshot(QStringLiteral("survey_intro"));
        }
        tap(dialog->bottomBlock()->textButton());
        // The closed route still has its animation to run, so the dialog can only be expected to
        // be gone after this.
        settle();
        EXPECT_EQ(find<SurveyDialog>(), nullptr);
    }
}

TEST_F(SurveyDialogTest, ContinueWaitsForAChoiceAndBackNeverCloses)
{
    SurveyDialog* dialog = open(SurveyType::brief);
    navigator.handleBack(); // the intro has no back step
    ASSERT_EQ(find<SurveyDialog>(), dialog);
    press(main(dialog));
    EXPECT_EQ(dialog->flow().page(), SurveyScreenState::question);
    EXPECT_FALSE(main(dialog)->isButtonEnabled());
    // Nothing is chosen yet, so this click must leave the flow on question 0.
    press(main(dialog));
    EXPECT_EQ(dialog->flow().questionIndex(), 0);
    tap(option<SurveyRadioOption>(*dialog, QStringLiteral("Yes, the connection was successful")));
    EXPECT_TRUE(main(dialog)->isButtonEnabled());
    EXPECT_TRUE(option<SurveyRadioOption>(*dialog, QStringLiteral("Yes, the connection was successful"))
                    ->isSelected());
    screenshot(QStringLiteral("survey_question"));
    // The popup card's own background shows in the page's side margin (below the card's rounded
    // corner), whatever the desktop's window colour.
    auto* page = dialog->findChild<QWidget*>(QStringLiteral("surveyPage"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(colourUnderForeignWindow(dialog->parentWidget(), page, QPoint(4, 24)), Theme::pageBackground);
    press(main(dialog));
    EXPECT_EQ(dialog->flow().questionIndex(), 1);
    navigator.handleBack(); // Escape: back to question 1, its choice shown
    EXPECT_EQ(find<SurveyDialog>(), dialog);
    EXPECT_EQ(dialog->flow().questionIndex(), 0);
    EXPECT_TRUE(option<SurveyRadioOption>(*dialog, QStringLiteral("Yes, the connection was successful"))
                    ->isSelected());
    // From question 0 the first step returns to the intro. The second one, on the intro, must
    // change nothing and leave the survey open.
    navigator.handleBack();
    navigator.handleBack();
    EXPECT_EQ(dialog->flow().page(), SurveyScreenState::intro);
    EXPECT_EQ(find<SurveyDialog>(), dialog);
}

TEST_F(SurveyDialogTest, OtherFieldChecksOtherAndComesBack)
{
    SurveyDialog* dialog = open(SurveyType::full);
    press(main(dialog));
    answerRadio(dialog, QStringLiteral("Satisfied"));
    ASSERT_NE(dialog->otherField(), nullptr);
    EXPECT_FALSE(main(dialog)->isButtonEnabled());
    // Types into the field without touching its checkbox: the text alone has to check the option
    // and thereby enable the button.
    QTest::keyClicks(dialog->otherField()->lineEdit(), QStringLiteral("Loops"));
    EXPECT_TRUE(option<SurveyCheckboxOption>(*dialog, SurveyFlow::kOther)->isSelected());
    EXPECT_TRUE(main(dialog)->isButtonEnabled());
    screenshot(QStringLiteral("survey_checkbox_question"));
    press(main(dialog));
    navigator.handleBack();
    // Asked for again rather than kept from before, so the test does not depend on the same widget
    // surviving the page changes.
    ASSERT_NE(dialog->otherField(), nullptr);
    EXPECT_EQ(dialog->otherField()->text(), QStringLiteral("Loops"));
    EXPECT_TRUE(option<SurveyCheckboxOption>(*dialog, SurveyFlow::kOther)->isSelected());
}

TEST_F(SurveyDialogTest, AnswersGoOutOnceAndTheOutcomeShows)
{
    const struct
    {
        std::optional<bool> answer; // none: silent
        // Added to the clock after the first kWaitMs - 1, together with 1 ms more. With a wait of
        // 5000, an answered case ends at 4999 + 1 = 5000 and a silent one at 4999 + 5001 = 10000.
        int waitMs;
        SurveyScreenState page;
    } cases[] = {
        {true, 0, SurveyScreenState::finished},
        {false, 0, SurveyScreenState::failed},
        {std::nullopt, SurveyDialog::kWaitMs, SurveyScreenState::failed},
    };
    for (const auto& c : cases)
    {
        SurveyDialog* dialog = openAnsweredBrief();
        auto* feedback = find<QPlainTextEdit>("surveyFeedbackField");
        ASSERT_NE(feedback, nullptr);
        QTest::keyClicks(feedback, QStringLiteral("Great"));
        press(main(dialog));
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(bodies.back()["feedback"], "Great");
        EXPECT_EQ(bodies.back()["questions"].size(), 3u);
        EXPECT_EQ(dialog->flow().page(), SurveyScreenState::sending);
        // One millisecond short of the wait, the page must still be the sending one.
        clock.advance(SurveyDialog::kWaitMs - 1);
        EXPECT_EQ(dialog->flow().page(), SurveyScreenState::sending);
        if (c.answer)
        {
            posts.back().complete(*c.answer);
            // The answer reaches the dialog through the event loop, so the test has to let events
            // run before it looks at the page.
            ASSERT_TRUE(
                QTest::qWaitFor([dialog] { return dialog->flow().page() != SurveyScreenState::sending; }));
        }
        // For an answered case this brings the clock to exactly kWaitMs, which shows that the end
        // of the wait does not replace an outcome already on show.
        clock.advance(c.waitMs + 1);
        EXPECT_EQ(dialog->flow().page(), c.page);
        if (c.page == SurveyScreenState::failed)
        {
            screenshot(QStringLiteral("survey_failed"));
        }
        // Still one post after the outcome, so neither a refusal nor silence leads to a second
        // attempt.
        EXPECT_EQ(posts.size(), 1u);
        press(main(dialog)); // Done
        settle();
        EXPECT_EQ(find<SurveyDialog>(), nullptr);
        // The next round again expects exactly one post, so the records start empty.
        posts.clear();
        bodies.clear();
    }
}

TEST_F(SurveyDialogTest, LateTrueAfterTheWaitStillFinishes)
{
    SurveyDialog* dialog = openAnsweredBrief();
    // The feedback field is left empty here, and the survey is sent all the same.
    press(main(dialog));
    // Exactly kWaitMs is enough to fail, with no extra millisecond.
    clock.advance(SurveyDialog::kWaitMs);
    EXPECT_EQ(dialog->flow().page(), SurveyScreenState::failed);
    // The failed page does not end the interest in the answer: a late success still replaces it.
    posts.back().complete(true);
    EXPECT_TRUE(QTest::qWaitFor([dialog] { return dialog->flow().page() == SurveyScreenState::finished; }));
    screenshot(QStringLiteral("survey_finished"));
}

TEST_F(SurveyDialogTest, TroubleConnectingOffersSupportOnEveryContinue)
{
    SurveyDialog* dialog = open(SurveyType::brief);
    press(main(dialog));
    for (int round = 0; round < 2; ++round)
    {
        tap(option<SurveyRadioOption>(*dialog, SurveyFlow::kTroubleConnecting));
        press(main(dialog));
        settle();
        auto* issues = find<ConnectionIssuesDialog>();
        ASSERT_NE(issues, nullptr);
        EXPECT_EQ(dialog->flow().questionIndex(), 0); // waits for the offer
        if (round == 0)
        {
            screenshot(QStringLiteral("connection_issues_dialog"));
        }
        press(issues->noButton());
        settle();
        EXPECT_EQ(find<ConnectionIssuesDialog>(), nullptr);
        EXPECT_EQ(dialog->flow().questionIndex(), 1);
        // Returns to question 0 so that the second round makes the same choice again. The offer
        // must come back although it was already declined once.
        navigator.handleBack();
    }
    // The events are not cleared between rounds, so 2 means one offer for each press.
    EXPECT_EQ(eventNames().count(QStringLiteral("survey_connection_issue_presented")), 2);
}

TEST_F(SurveyDialogTest, ConnectionIssuesAnswers)
{
    UrlRecorder urls;
    const struct
    {
        bool yes;
        const char* event;
        int pages;
    } cases[] = {{false, "survey_connection_issue_declined", 0},
                 {true, "survey_connection_issue_finished", 1}};
    for (const auto& c : cases)
    {
        // Both cases share the recorders. Without clearing, the declined round's events would
        // still be in the list when the second round is checked.
        events.clear();
        urls.urls.clear();
        ASSERT_TRUE(KadenzoDialog::show(&navigator, new ConnectionIssuesDialog()));
        settle();
        auto* dialog = find<ConnectionIssuesDialog>();
        ASSERT_NE(dialog, nullptr);
        press(c.yes ? dialog->yesButton() : dialog->noButton());
        settle();
        EXPECT_EQ(find<ConnectionIssuesDialog>(), nullptr);
        EXPECT_TRUE(eventNames().contains(QString::fromLatin1(c.event)));
        EXPECT_EQ(urls.urls.size(), c.pages);
        if (c.yes)
        {
            // first() needs a non-empty list, so a missing page stops the test here.
            ASSERT_FALSE(urls.urls.isEmpty());
            EXPECT_TRUE(urls.urls.first().path().contains(QStringLiteral("contact")));
        }
        // Only the page below is left, so the dialog's route went along with its widget.
        EXPECT_EQ(navigator.routeCount(), 1);
    }
}

class ReviewDialogTest : public LaunchDialogFixture
{
protected:
    ReviewDialog* open()
    {
        EXPECT_TRUE(ReviewDialog::show(&navigator, dialogs));
        settle();
        return find<ReviewDialog>();
    }
    KadenzoButton* main(ReviewDialog* dialog) { return dialog->bottomBlock()->primaryButton(); }
    // The first press leads from the intro to the review page, the second from there to the
    // feedback form. The second does so only for the negative response; after the positive one it
    // goes to the store instead.
    ReviewDialog* toFeedback()
    {
        ReviewDialog* dialog = open();
        tap(option<SurveyRadioOption>(*dialog, QStringLiteral("I Have Feedback 👎")));
        press(main(dialog));
        press(main(dialog));
        return dialog;
    }
};

TEST_F(ReviewDialogTest, ContinueWaitsForAResponseAndTheResponsePicksThePage)
{
    ReviewDialog* dialog = open();
    EXPECT_EQ(eventNames(), QStringList{QStringLiteral("survey_experience_presented")});
    EXPECT_FALSE(main(dialog)->isButtonEnabled());
    tap(option<SurveyRadioOption>(*dialog, QStringLiteral("I'm Loving It 👍")));
    // The second tap must replace the first choice. The button title and the negative event
    // checked below show which one counted.
    tap(option<SurveyRadioOption>(*dialog, QStringLiteral("I Have Feedback 👎")));
    EXPECT_TRUE(main(dialog)->isButtonEnabled());
    screenshot(QStringLiteral("review_intro"));
    // The popup card's own background shows in the page's side margin (below the card's rounded
    // corner), whatever the desktop's window colour.
    auto* page = dialog->findChild<QWidget*>(QStringLiteral("reviewPage"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(colourUnderForeignWindow(dialog->parentWidget(), page, QPoint(4, 24)), Theme::pageBackground);
    press(main(dialog));
    EXPECT_EQ(dialog->page(), ReviewScreenState::review);
    EXPECT_EQ(main(dialog)->title(), QStringLiteral("Send Feedback"));
    EXPECT_TRUE(eventNames().contains(QStringLiteral("survey_negative_experience")));
    screenshot(QStringLiteral("review_negative"));
}

TEST_F(ReviewDialogTest, PositiveReviewStaysWithoutAStore)
{
    ReviewDialog* dialog = open();
    tap(option<SurveyRadioOption>(*dialog, QStringLiteral("I'm Loving It 👍")));
    press(main(dialog));
    screenshot(QStringLiteral("review_positive"));
    press(main(dialog));        // the stand-in store fails
    ASSERT_TRUE(flushEvents()); // its failure, already posted, has been delivered
    EXPECT_EQ(find<ReviewDialog>(), dialog);
    EXPECT_EQ(dialog->page(), ReviewScreenState::review);
    EXPECT_FALSE(eventNames().contains(QStringLiteral("survey_experience_finished")));
    tap(dialog->bottomBlock()->textButton());
    settle();
    EXPECT_EQ(find<ReviewDialog>(), nullptr);
    EXPECT_TRUE(eventNames().contains(QStringLiteral("survey_skip_review_tapped")));
}

TEST_F(ReviewDialogTest, NoThanksOnTheIntro)
{
    ReviewDialog* dialog = open();
    tap(dialog->bottomBlock()->textButton());
    settle();
    EXPECT_EQ(find<ReviewDialog>(), nullptr);
    // Compares the whole list, so an extra event or a different order fails as well.
    EXPECT_EQ(eventNames(), (QStringList{QStringLiteral("survey_experience_presented"),
                                         QStringLiteral("survey_experience_dismissed")}));
}

TEST_F(ReviewDialogTest, SubmitNeedsTextAndBackKeepsBoth)
{
    ReviewDialog* dialog = toFeedback();
    ASSERT_EQ(dialog->page(), ReviewScreenState::feedback);
    EXPECT_FALSE(main(dialog)->isButtonEnabled());
    // A single character in either field is enough. Here it is the improvements field;
    // FeedbackOutcome sends with only the issue filled in.
    QTest::keyClicks(dialog->improvementsField(), QStringLiteral("x"));
    EXPECT_TRUE(main(dialog)->isButtonEnabled());
    QTest::keyClicks(dialog->issueField(), QStringLiteral("Crash"));
    screenshot(QStringLiteral("review_feedback"));
    navigator.handleBack();
    EXPECT_EQ(find<ReviewDialog>(), dialog);
    EXPECT_EQ(dialog->page(), ReviewScreenState::review);
    press(main(dialog));
    EXPECT_EQ(dialog->issueField()->toPlainText(), QStringLiteral("Crash"));
    EXPECT_EQ(dialog->improvementsField()->toPlainText(), QStringLiteral("x"));
}

TEST_F(ReviewDialogTest, FeedbackOutcome)
{
    enum class Answer
    {
        success,
        error,
        silence,
    };
    const struct
    {
        Answer answer;
        ReviewScreenState page;
    } cases[] = {{Answer::success, ReviewScreenState::finished},
                 {Answer::error, ReviewScreenState::failed},
                 {Answer::silence, ReviewScreenState::failed}};
    for (const auto& c : cases)
    {
        events.clear();
        std::vector<Completer<void>> posts;
        nlohmann::ordered_json body;
        // The recorder refers to this round's posts and body, so it is set anew in each round,
        // before the dialog opens.
        dialogs.sendFeedback = [&](const nlohmann::ordered_json& sent)
        {
            body = sent;
            posts.emplace_back();
            return posts.back().future();
        };
        ReviewDialog* dialog = toFeedback();
        QTest::keyClicks(dialog->issueField(), QStringLiteral("Lag"));
        clock.advance(3000);
        press(main(dialog));
        ASSERT_EQ(posts.size(), 1u);
        // The untouched field is sent as an empty string rather than left out. The order of the
        // keys counts too in an ordered_json comparison.
        EXPECT_EQ(body, (nlohmann::ordered_json{{"issue", "Lag"}, {"improvements", ""}}));
        EXPECT_EQ(dialog->page(), ReviewScreenState::loading);
        if (c.answer == Answer::success)
        {
            posts.back().complete();
        }
        else if (c.answer == Answer::error)
        {
            posts.back().fail(std::make_exception_ptr(std::runtime_error("refused")));
        }
        else
        {
            // No answer is given, so only the clock can end the loading page. These milliseconds
            // also count towards the duration checked below.
            clock.advance(ReviewDialog::kWaitMs);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->page() == c.page; })) << int(dialog->page());
        screenshot(c.page == ReviewScreenState::finished ? QStringLiteral("review_finished")
                                                         : QStringLiteral("review_failed"));
        clock.advance(1500);
        press(main(dialog));
        settle();
        EXPECT_EQ(find<ReviewDialog>(), nullptr);
        ASSERT_EQ(events.last().first, QStringLiteral("survey_experience_finished"));
        // 3 s before the post, 1.5 s after it (5 more when silent): whole seconds.
        const int expected = c.answer == Answer::silence ? 9 : 4;
        // The duration is the event's first parameter and is cut, not rounded: 3000 + 1500 = 4500
        // ms gives 4, and 3000 + 5000 + 1500 = 9500 ms gives 9.
        EXPECT_EQ(events.last().second.first().second.toInt(), expected);
    }
}

} // namespace
} // namespace kadenzo::test
