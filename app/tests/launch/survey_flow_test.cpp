// The survey's steps without a screen: choices, the Other text, stepping
// back and forth, the answers' order and the request body.
#include "models/classes/survey_flow.h"

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// The bar has one segment for the intro, one per question and one for feedback, so 3 questions
// give 3 + 2 = 5 and 6 give 8. progressCurrent() is the zero-based index of the last filled
// segment: for the brief kind it reads 0 on the intro, 1 to 3 on the questions and 4 = 5 - 1 on
// the feedback page.
TEST(SurveyFlowTest, QuestionsAndProgressOfBothKinds)
{
    const struct
    {
        SurveyType type;
        int questions;
        int segments;
    } cases[] = {{SurveyType::brief, 3, 5}, {SurveyType::full, 6, 8}};
    for (const auto& c : cases)
    {
        SurveyFlow flow(c.type);
        EXPECT_EQ(flow.questions().size(), c.questions);
        EXPECT_EQ(flow.progressTotal(), c.segments);
        EXPECT_EQ(flow.progressCurrent(), 0); // the intro fills one segment
        ASSERT_TRUE(flow.next());
        EXPECT_EQ(flow.progressCurrent(), 1); // question 0 fills two
        for (int i = 0; i < c.questions; ++i)
        {
            // The same radio call answers every question, though question 1 of the full kind is a
            // checkbox one. next() has to return true there as well.
            flow.chooseRadio(QStringLiteral("x"));
            ASSERT_TRUE(flow.next());
        }
        EXPECT_EQ(flow.page(), SurveyScreenState::feedback);
        EXPECT_EQ(flow.progressCurrent(), c.segments - 1); // all filled
    }
}

// Uses the full kind because its question 1 takes checkboxes, so the intro and the radio question
// 0 must be passed first.
TEST(SurveyFlowTest, ContinueNeedsAChoiceAndOtherAloneIsSentAsOther)
{
    SurveyFlow flow(SurveyType::full);
    flow.next();
    flow.chooseRadio(QStringLiteral("Satisfied"));
    flow.next();
    // Stops here if the order of the questions changes, since the toggles below mean nothing on a
    // radio question.
    ASSERT_EQ(flow.currentQuestion().type, QuestionType::checkbox);
    EXPECT_FALSE(flow.canContinue());
    flow.toggleCheckbox(SurveyFlow::kOther);
    EXPECT_TRUE(flow.canContinue());
    // A second toggle takes the choice out again, and with no choice left the flow may not
    // continue.
    flow.toggleCheckbox(SurveyFlow::kOther);
    EXPECT_FALSE(flow.canContinue());
    flow.toggleCheckbox(SurveyFlow::kOther);
    flow.next();
    // Leaving a question puts its answer at the end of the list, so last() is the checkbox
    // question. No text was typed, so kOther itself stands as the answer.
    const SurveyQuestion& given = flow.givenAnswers().last();
    EXPECT_EQ(given.answers, QStringList{SurveyFlow::kOther});
}

// kOther is a placeholder in the choices while the question is open. Leaving swaps it for the
// typed text, and coming back swaps the text for kOther and refills the field.
TEST(SurveyFlowTest, OtherTextReplacesOtherAndComesBackOnReturn)
{
    SurveyFlow flow(SurveyType::full);
    flow.next();
    flow.chooseRadio(QStringLiteral("Satisfied"));
    flow.next();
    flow.toggleCheckbox(QStringLiteral("Free Play"));
    // Typing is enough to select kOther; no toggle is made before it.
    flow.setOtherText(QStringLiteral("Metronome"));
    EXPECT_TRUE(flow.checkboxChoices().contains(SurveyFlow::kOther));
    flow.next();
    EXPECT_EQ(flow.givenAnswers().last().answers,
              (QStringList{QStringLiteral("Free Play"), QStringLiteral("Metronome")}));
    // The text belongs to the question just left, so the next one starts with an empty field.
    EXPECT_TRUE(flow.otherText().isEmpty());

    ASSERT_TRUE(flow.back());
    EXPECT_EQ(flow.questionIndex(), 1);
    EXPECT_EQ(flow.checkboxChoices(), (QStringList{QStringLiteral("Free Play"), SurveyFlow::kOther}));
    EXPECT_EQ(flow.otherText(), QStringLiteral("Metronome"));
    // Clearing the field takes "Other:" out again.
    flow.setOtherText({});
    EXPECT_EQ(flow.checkboxChoices(), QStringList{QStringLiteral("Free Play")});
}

// The answers are ordered by when a question was last left, not by when it was first answered. The
// leavings here run 0, 1 (through back), 0, 1, 2, and the last one of each gives 0, 1, 2.
TEST(SurveyFlowTest, BackAndForthKeepsChoicesAndAnswersFollowTheLastLeaving)
{
    SurveyFlow flow(SurveyType::brief);
    flow.next();
    flow.chooseRadio(QStringLiteral("I haven't tried to connect yet"));
    flow.next(); // question 0 left first
    flow.chooseRadio(QStringLiteral("Neutral"));
    ASSERT_TRUE(flow.back()); // question 1 saved, question 0 restored
    EXPECT_EQ(flow.questionIndex(), 0);
    EXPECT_EQ(flow.radioChoice(), QStringLiteral("I haven't tried to connect yet"));
    // No new choice is made before this step: the restored one has to be enough to go on.
    flow.next(); // question 0 left again, after question 1
    EXPECT_EQ(flow.questionIndex(), 1);
    EXPECT_EQ(flow.radioChoice(), QStringLiteral("Neutral"));
    flow.next();
    flow.chooseRadio(QStringLiteral("Easy"));
    flow.next();
    flow.setFeedbackText(QStringLiteral("More songs"));
    flow.next();
    EXPECT_EQ(flow.page(), SurveyScreenState::sending);

    // ordered_json compares objects in key order, so "questions" must come before "feedback" and
    // "question" before "answers" in the body.
    const nlohmann::ordered_json expected = nlohmann::ordered_json::parse(R"({
        "questions": [
            {"question": "Have you successfully connected your electronic drum kit to Kadenzo?",
             "answers": ["I haven't tried to connect yet"]},
            {"question": "How satisfied are you with the drum lessons so far?", "answers": ["Neutral"]},
            {"question": "How easy is it to navigate and use the app?", "answers": ["Easy"]}
        ],
        "feedback": "More songs"})");
    // Each question counts where it was last left: 0, then 1, then 2.
    EXPECT_EQ(flow.requestBody(), expected);
}

// back() returns whether it moved. It does so from a question and from the feedback page, but not
// from the intro or while sending.
TEST(SurveyFlowTest, BackStepsAndPagesWithout)
{
    SurveyFlow flow(SurveyType::brief);
    EXPECT_FALSE(flow.back()); // intro
    flow.next();
    EXPECT_TRUE(flow.back());
    EXPECT_EQ(flow.page(), SurveyScreenState::intro);
    flow.next();
    for (int i = 0; i < 3; ++i)
    {
        flow.chooseRadio(QStringLiteral("x"));
        flow.next();
    }
    ASSERT_TRUE(flow.back()); // feedback → the last question
    EXPECT_EQ(flow.page(), SurveyScreenState::question);
    EXPECT_EQ(flow.questionIndex(), 2);
    EXPECT_EQ(flow.radioChoice(), QStringLiteral("x"));
    // Two steps: from question 2 to feedback, then to sending. The feedback text is left empty,
    // which does not hold the flow up.
    flow.next();
    flow.next();
    EXPECT_FALSE(flow.back()); // sending
}

// Each row drives a fresh flow to the sending page, then applies a time-out, an answer or both,
// and checks the page it ends on.
TEST(SurveyFlowTest, OutcomeOfThePost)
{
    const struct
    {
        // nullopt means that no answer arrives, so only the time-out decides the page.
        std::optional<bool> answer;
        bool timedOutFirst;
        SurveyScreenState page;
    } cases[] = {
        {true, false, SurveyScreenState::finished},
        {false, false, SurveyScreenState::failed},
        {std::nullopt, true, SurveyScreenState::failed},
        {true, true, SurveyScreenState::finished}, // a late true still counts
    };
    for (const auto& c : cases)
    {
        SurveyFlow flow(SurveyType::brief);
        flow.next();
        for (int i = 0; i < 3; ++i)
        {
            flow.chooseRadio(QStringLiteral("x"));
            flow.next();
        }
        flow.next();
        // The first call returns true and a repeat returns false, so a caller that posts only on
        // true sends the survey once.
        EXPECT_TRUE(flow.markSent());
        EXPECT_FALSE(flow.markSent());
        if (c.timedOutFirst)
        {
            // The time-out has to come before the answer: the last row checks that true still
            // moves the flow to finished after it.
            flow.timedOut();
        }
        if (c.answer)
        {
            flow.postAnswered(*c.answer);
        }
        EXPECT_EQ(flow.page(), c.page);
        EXPECT_FALSE(flow.next()); // Done closes
    }
}

} // namespace
} // namespace kadenzo::test
