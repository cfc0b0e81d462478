// The launch steps in the running program: the program's window with the
// real app module (data/app.so) and native library, against a loopback
// server, on a profile that an earlier run of a verified, English-speaking
// user left behind. The experience survey opens over the tab shell once its
// first frame is out, and the answers reach the server. Saves pictures of
// the survey and of the connection button.
#include "glintel_window.h"

#include "running_app.h"
#include "stored_profile.h"
#include "test_http_server.h"
#include "wait_for.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace kadenzo::host;
using namespace kadenzo::host::test;

namespace
{

class LaunchSurveyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        useProfileFolder(folder.path());
        qputenv("KADENZO_API_BASE_URL", server.Url().toString().toUtf8());
        serveSignedInStart(server);
        server.Route("/users/self/finish-survey", TestHttpServer::Json("true"));
    }
    void TearDown() override { window.reset(); }

    QWidget* survey() const { return visiblePage(window.get(), QStringLiteral("SurveyDialog")); }
    QWidget* surveyChild(const char* name) const
    {
        QWidget* dialog = survey();
        return dialog ? dialog->findChild<QWidget*>(QLatin1String(name)) : nullptr;
    }
    // Presses the survey's main button and waits for the next page.
    void pressMainButton()
    {
        QPointer<QWidget> page = surveyChild("surveyPage");
        QWidget* button = surveyChild("primaryButton");
        ASSERT_NE(page, nullptr);
        ASSERT_NE(button, nullptr);
        clickAt(button, button->rect().center());
        ASSERT_TRUE(WaitFor([&page] { return page.isNull(); })) << "the survey stayed on its page";
    }

    QTemporaryDir folder;
    TestHttpServer server;
    std::unique_ptr<GlintelWindow> window;
};

TEST_F(LaunchSurveyTest, TheSurveyOpensAfterTheShellsFirstFrameAndItsAnswersReachTheServer)
{
    // The survey not yet shown.
    ASSERT_TRUE(storeSignedInUser({}));
    window =
        std::make_unique<GlintelWindow>(glintel::Project(QStringLiteral("data")), QList<QUrl>{server.Url()});
    ASSERT_TRUE(window->Create(QStringLiteral("Kadenzo"), QPoint(10, 10), QSize(831, 762)));

    ASSERT_TRUE(WaitFor([this] { return survey() != nullptr; }, 20000)) << "no survey at launch";
    QWidget* shell = findInApp(window.get(), QStringLiteral("TabBarWidget"));
    ASSERT_NE(shell, nullptr);
    EXPECT_TRUE(shell->isVisible()) << "the survey opens over the shown tab shell";
    EXPECT_EQ(findInApp(window.get(), QStringLiteral("OnboardingScreen")), nullptr);
    // Shown once: the next launch offers it no more.
    EXPECT_EQ(
        QSettings(preferencesPath(), QSettings::IniFormat).value(QStringLiteral("survey_shown")).toString(),
        QStringLiteral("true"));
    EXPECT_TRUE(WaitForAnimations(*appRoot(window.get()))); // the survey's fade
    saveScreenshot(window.get(), QStringLiteral("host_launch_survey.png"));

    // The intro, then each question's first answer.
    pressMainButton();
    ASSERT_FALSE(HasFatalFailure());
    QStringList questions;
    for (int question = 0; question < 3; ++question)
    {
        QWidget* page = surveyChild("surveyPage");
        ASSERT_NE(page, nullptr);
        const QList<QWidget*> options =
            page->findChildren<QWidget*>(QStringLiteral("SurveyRadioOption"), Qt::FindDirectChildrenOnly);
        ASSERT_FALSE(options.isEmpty()) << "question " << question;
        clickAt(options.first(), options.first()->rect().center());
        if (question == 0)
        {
            saveScreenshot(window.get(), QStringLiteral("host_launch_survey_question.png"));
        }
        pressMainButton();
        ASSERT_FALSE(HasFatalFailure()) << "question " << question;
    }
    auto* feedback = survey()->findChild<QPlainTextEdit*>(QStringLiteral("surveyFeedbackField"));
    ASSERT_NE(feedback, nullptr);
    feedback->setPlainText(QStringLiteral("More songs, please."));
    pressMainButton();
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_TRUE(WaitFor([this] { return !server.RequestsFor("/users/self/finish-survey").isEmpty(); }))
        << "the answers never reached the server";
    const TestHttpServer::Request sent = server.RequestsFor("/users/self/finish-survey").first();
    EXPECT_EQ(sent.method, QByteArray("POST"));
    const QJsonObject body = QJsonDocument::fromJson(sent.body).object();
    EXPECT_EQ(body.value(QStringLiteral("feedback")).toString(), QStringLiteral("More songs, please."));
    const QJsonArray answered = body.value(QStringLiteral("questions")).toArray();
    ASSERT_EQ(answered.size(), 3) << sent.body.toStdString();
    const QStringList firstAnswers = {QStringLiteral("Yes, the connection was successful"),
                                      QStringLiteral("Very satisfied"), QStringLiteral("Very easy")};
    for (int i = 0; i < answered.size(); ++i)
    {
        const QJsonObject entry = answered.at(i).toObject();
        EXPECT_FALSE(entry.value(QStringLiteral("question")).toString().isEmpty());
        EXPECT_EQ(entry.value(QStringLiteral("answers")).toArray(), QJsonArray{firstAnswers.at(i)});
    }

    // The server said yes: the thanks page, and Done closes the survey.
    ASSERT_TRUE(WaitFor(
        [this]
        {
            auto* emoji = qobject_cast<QLabel*>(surveyChild("surveyEmoji"));
            return emoji && emoji->text() == QStringLiteral("🎉");
        }))
        << "no thanks page";
    saveScreenshot(window.get(), QStringLiteral("host_launch_survey_thanks.png"));
    QWidget* done = surveyChild("primaryButton");
    ASSERT_NE(done, nullptr);
    clickAt(done, done->rect().center());
    ASSERT_TRUE(WaitFor([this] { return survey() == nullptr; })) << "Done left the survey open";

    // The connection button at the right of free play, as the user sees it next.
    QWidget* connection = findInApp(window.get(), QStringLiteral("ConnectionButtonWidget"));
    ASSERT_NE(connection, nullptr);
    EXPECT_TRUE(connection->isVisible());
    EXPECT_TRUE(WaitForAnimations(*appRoot(window.get())));
    saveScreenshot(connection, QStringLiteral("host_launch_connection_button.png"));
}

} // namespace
