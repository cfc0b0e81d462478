/*
 * Holds the two question lists and steps a survey from the intro through its questions and the
 * feedback page to sending. The choices on screen live apart from the given answers: saveAnswer
 * files them when a question is left, and restoreAnswer takes them out again when it is shown once
 * more. The sending page is left only through postAnswered or timedOut. requestBody reads just the
 * filed answers and the feedback text, so it is complete once next has left the last question.
 */
#include "models/classes/survey_flow.h"

namespace kadenzo
{

namespace
{
QStringList satisfaction()
{
    return {QStringLiteral("Very satisfied"), QStringLiteral("Satisfied"), QStringLiteral("Neutral"),
            QStringLiteral("Unsatisfied"), QStringLiteral("Very unsatisfied")};
}

QStringList ease()
{
    return {QStringLiteral("Very easy"), QStringLiteral("Easy"), QStringLiteral("Neutral"),
            QStringLiteral("Difficult"), QStringLiteral("Very difficult")};
}

const QString kEaseQuestion = QStringLiteral("How easy is it to navigate and use the app?");
} // namespace

QString SurveyQuestion::toString() const
{
    return question + QLatin1Char('{') + answers.join(QStringLiteral(", ")) + QLatin1Char('}');
}

const QList<SurveyQuestion>& surveyQuestions(SurveyType type)
{
    // Built on the first call and kept, so the returned references stay valid. Question texts must
    // be unique within a list, because answers are matched to questions by text alone. The trouble
    // answer uses the shared constant that troubleConnectingChosen compares with.
    static const QList<SurveyQuestion> brief{
        {QStringLiteral("Have you successfully connected your electronic drum kit to Kadenzo?"),
         {QStringLiteral("Yes, the connection was successful"), SurveyFlow::kTroubleConnecting,
          QStringLiteral("I haven't tried to connect yet")},
         QuestionType::radio},
        {QStringLiteral("How satisfied are you with the drum lessons so far?"), satisfaction(),
         QuestionType::radio},
        {kEaseQuestion, ease(), QuestionType::radio},
    };
    static const QList<SurveyQuestion> full{
        {QStringLiteral("How satisfied are you with your overall experience in Kadenzo?"), satisfaction(),
         QuestionType::radio},
        {QStringLiteral("Which features do you use the most? (Check all that apply)"),
         {QStringLiteral("Practice Mode"), QStringLiteral("Perform Mode"), QStringLiteral("Note Highway"),
          QStringLiteral("Sheet Music"), QStringLiteral("Activity Tracking"), QStringLiteral("Leaderboards"),
          QStringLiteral("Free Play"), QStringLiteral("Finger Drumming")},
         QuestionType::checkbox},
        {QStringLiteral("What new features would you like to see added to Kadenzo?"),
         {QStringLiteral("Improved guided practice tools"), QStringLiteral("Popular songs"),
          QStringLiteral("Adding your own songs"), QStringLiteral("Acoustic drums support"),
          QStringLiteral("More social features (e.g., challenges)"), QStringLiteral("More beginner lessons"),
          QStringLiteral("More intermediate lessons"), QStringLiteral("More advanced lessons"),
          QStringLiteral("Improved activity tracking")},
         QuestionType::checkbox},
        {QStringLiteral("How satisfied are you with the quality of the lessons and content?"), satisfaction(),
         QuestionType::radio},
        {kEaseQuestion, ease(), QuestionType::radio},
        {QStringLiteral("How often do you use Kadenzo to play or practice drums?"),
         {QStringLiteral("Daily"), QStringLiteral("A few times a week"), QStringLiteral("Once a week"),
          QStringLiteral("A few times a month"), QStringLiteral("Once a month or less")},
         QuestionType::radio},
    };
    return type == SurveyType::brief ? brief : full;
}

void SurveyFlow::toggleCheckbox(const QString& option)
{
    // removeOne returns false when the option was not chosen, and only then is it added. Choices
    // therefore keep the order of ticking, not that of the question.
    if (!m_checkboxChoices.removeOne(option))
    {
        m_checkboxChoices.append(option);
    }
}

void SurveyFlow::setOtherText(const QString& text)
{
    m_otherText = text;
    if (text.isEmpty())
    {
        m_checkboxChoices.removeAll(kOther);
    }
    else if (!m_checkboxChoices.contains(kOther))
    {
        m_checkboxChoices.append(kOther);
    }
}

bool SurveyFlow::canContinue() const
{
    if (m_page == SurveyScreenState::question)
    {
        // Typed Other text counts as well, since setOtherText puts "Other:" among the checkbox
        // choices.
        return m_radioChoice.has_value() || !m_checkboxChoices.isEmpty();
    }
    return m_page != SurveyScreenState::sending;
}

bool SurveyFlow::next()
{
    switch (m_page)
    {
    case SurveyScreenState::intro:
        m_page = SurveyScreenState::question;
        break;
    case SurveyScreenState::question:
        // This must run before the index moves, because saveAnswer files the choices under the
        // current question.
        saveAnswer();
        // The index stays on the last question when the page turns to feedback, so back can return
        // to it and progressCurrent keeps rising. A brief survey has 5 segments: 0 at the intro, 1
        // to 3 for the questions, 4 at feedback, 5 while sending.
        if (m_questionIndex + 1 < questions().size())
        {
            ++m_questionIndex;
        }
        else
        {
            m_page = SurveyScreenState::feedback;
        }
        break;
    case SurveyScreenState::feedback:
        m_page = SurveyScreenState::sending;
        break;
    case SurveyScreenState::sending:
        return true;
    case SurveyScreenState::finished:
    case SurveyScreenState::failed:
        return false;
    }
    // Clearing comes before restoring, because restoreAnswer leaves the choices alone when it
    // finds no earlier answer, and the last question's choices would show on this one.
    clearChoices();
    if (m_page == SurveyScreenState::question)
    {
        restoreAnswer();
    }
    return true;
}

bool SurveyFlow::back()
{
    if (m_page == SurveyScreenState::question)
    {
        // An untouched question files nothing on the way back. If an earlier answer was restored
        // and then fully unticked, it is gone, since restoreAnswer had already taken it out.
        if (m_radioChoice || !m_checkboxChoices.isEmpty() || !m_otherText.isEmpty())
        {
            saveAnswer();
        }
        if (m_questionIndex > 0)
        {
            --m_questionIndex;
        }
        else
        {
            m_page = SurveyScreenState::intro;
        }
    }
    else if (m_page == SurveyScreenState::feedback)
    {
        m_page = SurveyScreenState::question;
    }
    else
    {
        return false;
    }
    clearChoices();
    if (m_page == SurveyScreenState::question)
    {
        restoreAnswer();
    }
    return true;
}

void SurveyFlow::saveAnswer()
{
    QStringList answers;
    for (const QString& choice : m_checkboxChoices)
    {
        if (!answers.contains(choice))
        {
            answers.append(choice);
        }
    }
    if (m_radioChoice && !answers.contains(*m_radioChoice))
    {
        answers.append(*m_radioChoice);
    }
    // The typed text takes the place of the "Other:" marker: "Popular songs" and "Other:" with the
    // text "Jazz" are filed as "Popular songs" and "Jazz".
    if (!m_otherText.isEmpty())
    {
        answers.removeAll(kOther);
        if (!answers.contains(m_otherText))
        {
            answers.append(m_otherText);
        }
        m_otherText.clear();
    }
    // Equality looks at the question text only, so a probe with an empty answer list finds the
    // earlier entry.
    const SurveyQuestion& question = currentQuestion();
    // One answer per question, the latest behind the others.
    m_givenAnswers.removeAll(SurveyQuestion{question.question, {}, question.type});
    m_givenAnswers.append(SurveyQuestion{question.question, answers, question.type});
}

void SurveyFlow::restoreAnswer()
{
    const SurveyQuestion& question = currentQuestion();
    const qsizetype index = m_givenAnswers.indexOf(SurveyQuestion{question.question, {}, question.type});
    if (index < 0)
    {
        return;
    }
    // The answer is moved, not copied, and returns to the list only through saveAnswer. Going back
    // from feedback to the second of three questions leaves first and third; two next steps then
    // file the second and the third again, in that order.
    const SurveyQuestion given = m_givenAnswers.takeAt(index);
    if (question.type == QuestionType::radio)
    {
        if (!given.answers.isEmpty())
        {
            m_radioChoice = given.answers.first();
        }
        return;
    }
    m_checkboxChoices.clear();
    for (const QString& answer : given.answers)
    {
        // Reverses saveAnswer: a text that is no option must have been typed, so it returns to the
        // Other field and the marker is chosen again.
        if (question.answers.contains(answer) || answer == kOther)
        {
            m_checkboxChoices.append(answer);
        }
        else
        {
            m_otherText = answer;
            if (!m_checkboxChoices.contains(kOther))
            {
                m_checkboxChoices.append(kOther);
            }
        }
    }
}

void SurveyFlow::clearChoices()
{
    // m_otherText is not reset here, as saveAnswer empties it when it files the text.
    m_radioChoice.reset();
    m_checkboxChoices.clear();
}

nlohmann::ordered_json SurveyFlow::requestBody() const
{
    // Starting from an explicit array makes a survey without answers send [] instead of null.
    nlohmann::ordered_json questions = nlohmann::ordered_json::array();
    for (const SurveyQuestion& given : m_givenAnswers)
    {
        nlohmann::ordered_json answers = nlohmann::ordered_json::array();
        for (const QString& answer : given.answers)
        {
            answers.push_back(answer.toStdString());
        }
        questions.push_back({{"question", given.question.toStdString()}, {"answers", std::move(answers)}});
    }
    return {{"questions", std::move(questions)}, {"feedback", m_feedbackText.toStdString()}};
}

bool SurveyFlow::markSent()
{
    if (m_sent)
    {
        return false;
    }
    // The flag is not reset, not even by a failed post, so one flow sends at most once.
    m_sent = true;
    return true;
}

void SurveyFlow::postAnswered(bool accepted)
{
    // The page is set whatever it was, so an answer that arrives after timedOut still replaces
    // `failed`.
    m_page = accepted ? SurveyScreenState::finished : SurveyScreenState::failed;
}

void SurveyFlow::timedOut()
{
    // The check keeps a late timer from overwriting a result that has already arrived.
    if (m_page == SurveyScreenState::sending)
    {
        m_page = SurveyScreenState::failed;
    }
}

} // namespace kadenzo
