#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace kadenzo
{

// The survey's kind.
enum class SurveyType
{
    brief,
    full,
};

enum class QuestionType
{
    radio,    // exactly one option
    checkbox, // any number of options
};

// One question with its options, or one given answer with its chosen texts.
// Two are equal when their question texts are.
struct SurveyQuestion
{
    QString question;
    QStringList answers;
    QuestionType type = QuestionType::radio;

    bool operator==(const SurveyQuestion& other) const { return question == other.question; }
    // "question{a, b}".
    QString toString() const;
};

// The question list of a kind.
const QList<SurveyQuestion>& surveyQuestions(SurveyType type);

enum class SurveyScreenState
{
    intro,
    question,
    feedback,
    sending,
    finished,
    failed,
};

// The experience survey's steps without a screen: the page, the question on
// screen with its choices, the answers given so far and the request body.
// The Other field's and the feedback field's texts live here too; the dialog
// mirrors them. UI thread only.
class SurveyFlow
{
public:
    static inline const QString kOther = QStringLiteral("Other:");
    static inline const QString kTroubleConnecting = QStringLiteral("No, I'm having trouble connecting");

    explicit SurveyFlow(SurveyType type) : m_type(type) {}

    SurveyType type() const { return m_type; }
    const QList<SurveyQuestion>& questions() const { return surveyQuestions(m_type); }
    SurveyScreenState page() const { return m_page; }
    int questionIndex() const { return m_questionIndex; }
    const SurveyQuestion& currentQuestion() const { return questions().at(m_questionIndex); }

    const std::optional<QString>& radioChoice() const { return m_radioChoice; }
    const QStringList& checkboxChoices() const { return m_checkboxChoices; }
    const QList<SurveyQuestion>& givenAnswers() const { return m_givenAnswers; }
    const QString& otherText() const { return m_otherText; }
    const QString& feedbackText() const { return m_feedbackText; }

    void chooseRadio(const QString& option) { m_radioChoice = option; }
    // Adds the option to the checkbox choices, or takes it out.
    void toggleCheckbox(const QString& option);
    // The Other field changed: "Other:" is chosen while it holds text.
    void setOtherText(const QString& text);
    void setFeedbackText(const QString& text) { m_feedbackText = text; }

    // Whether the main button is enabled on the page shown.
    bool canContinue() const;
    // The radio choice is the trouble-connecting answer.
    bool troubleConnectingChosen() const { return m_radioChoice == kTroubleConnecting; }
    // The main button's page step (after the connection-issues offer). False
    // when the dialog is to close (`finished`, `failed`).
    bool next();
    // A back request; false when the page has no back step.
    bool back();

    // The progress bar: total segments and the last filled one.
    int progressTotal() const { return int(questions().size()) + 2; }
    int progressCurrent() const { return m_questionIndex + int(m_page); }

    // {"questions": [{"question", "answers"}], "feedback"} in the order of the
    // given answers.
    nlohmann::ordered_json requestBody() const;
    // True the first time only: the request goes out once per dialog.
    bool markSent();
    bool sent() const { return m_sent; }
    // The post answered (true: finished, false: failed).
    void postAnswered(bool accepted);
    // The 5-second wait ran out: failed, if still sending.
    void timedOut();

private:
    void saveAnswer();
    void restoreAnswer();
    void clearChoices();

    SurveyType m_type;
    SurveyScreenState m_page = SurveyScreenState::intro;
    int m_questionIndex = 0;
    std::optional<QString> m_radioChoice;
    QStringList m_checkboxChoices;
    QList<SurveyQuestion> m_givenAnswers;
    QString m_otherText;
    QString m_feedbackText;
    bool m_sent = false;
};

} // namespace kadenzo
