// The six code boxes and the code form against the loopback server.
#include "account/account_screen_fixture.h"
#include "screens/account/verify_account_screen.h"
#include "widgets/account/validation_widget.h"
#include "widgets/account/verify_account_widget.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/buttons/link_text.h"

#include <QApplication>
#include <QClipboard>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

const QString kEmpty(kEmptyCodeBox);

class VerifyCodeTest : public AccountScreenFixture
{
protected:
    void SetUp() override
    {
        m_server.Route("/security/verify-email-step2", answer(400, errorBody("invalid-code", 400)));
        m_server.Route("/security/resend-verification", answer(200, "{}"));
        page = open(new CreateAccountVerifyScreen(account, QStringLiteral("vid-1")));
        form = page->form();
    }
    QLineEdit* edit(int position) const { return form->codeWidget()->box(position)->lineEdit(); }
    QString boxes() const { return form->codeWidget()->code(); }
    int focused() const
    {
        for (int position = 1; position <= kCodeLength; ++position)
        {
            if (edit(position)->hasFocus())
            {
                return position;
            }
        }
        return 0;
    }
    void paste(int position, const QString& text)
    {
        QApplication::clipboard()->setText(text);
        edit(position)->setFocus();
        EXPECT_TRUE(flushEvents());
        QTest::keyClick(edit(position), Qt::Key_V, Qt::ControlModifier);
    }
    QList<QByteArray> codesSent() const
    {
        QList<QByteArray> codes;
        for (const QByteArray& body : bodies("/security/verify-email-step2"))
        {
            codes.append(QByteArray::fromStdString(
                nlohmann::json::parse(body.toStdString())["code"].get<std::string>()));
        }
        return codes;
    }

    CreateAccountVerifyScreen* page = nullptr;
    VerifyAccountWidget* form = nullptr;
};

TEST_F(VerifyCodeTest, TypingMovesBoxByBoxAndTheSixthDigitVerifies)
{
    EXPECT_EQ(focused(), 1);
    for (int position = 1; position <= kCodeLength; ++position)
    {
        ASSERT_EQ(focused(), position);
        QTest::keyClick(edit(position), Qt::Key(Qt::Key_0 + position));
        EXPECT_TRUE(flushEvents());
    }
    EXPECT_EQ(focused(), 0);
    EXPECT_EQ(boxes(), QStringLiteral("123456"));
    ASSERT_TRUE(eventually([this] { return form->errorBanner()->shownValue() == 1.0; }));
    EXPECT_EQ(codesSent(), QList<QByteArray>{"123456"});
    EXPECT_EQ(bodies("/security/verify-email-step2").value(0),
              R"({"vid":"vid-1","code":"123456","timeZone":"Europe/Berlin","platform":"windows"})");
    // A wrong code keeps the digits.
    EXPECT_EQ(form->errorBanner()->message()->plainText(), QStringLiteral("Wrong verification code."));
    EXPECT_EQ(boxes(), QStringLiteral("123456"));
    screenshot(QStringLiteral("account_code_wrong"));
}

TEST_F(VerifyCodeTest, PastedCodesFillFromTheirBoxAndSixDigitsVerifyAtOnce)
{
    paste(4, QStringLiteral("987"));
    EXPECT_EQ(boxes(), kEmpty + kEmpty + kEmpty + QStringLiteral("987"));
    EXPECT_EQ(requests("/security/verify-email-step2"), 0);

    paste(1, QStringLiteral("12a3456"));
    EXPECT_EQ(boxes(), QStringLiteral("123456"));
    ASSERT_TRUE(eventually([this] { return requests("/security/verify-email-step2") == 1; }));
    ASSERT_TRUE(eventually([this] { return !form->isVerifying(); }));

    paste(1, QStringLiteral("24681357"));
    EXPECT_EQ(boxes(), QStringLiteral("246813"));
    ASSERT_TRUE(eventually([this] { return requests("/security/verify-email-step2") == 2; }));
    EXPECT_EQ(codesSent().value(1), "246813");
}

TEST_F(VerifyCodeTest, BackspaceEmptiesAndStepsBackAndATypedDigitReplacesTheOldOne)
{
    paste(1, QStringLiteral("12"));
    ASSERT_EQ(focused(), 2);
    // Box 3 is empty: a backspace there only steps back.
    edit(3)->setFocus();
    EXPECT_TRUE(flushEvents());
    QTest::keyClick(edit(3), Qt::Key_Backspace);
    EXPECT_EQ(focused(), 2);
    EXPECT_EQ(boxes(), QStringLiteral("12") + kEmpty + kEmpty + kEmpty + kEmpty);
    // A full box empties and steps back.
    QTest::keyClick(edit(2), Qt::Key_Backspace);
    EXPECT_EQ(focused(), 1);
    EXPECT_EQ(boxes(), QStringLiteral("1") + kEmpty + kEmpty + kEmpty + kEmpty + kEmpty);
    // Typing after or before the old digit replaces it.
    QTest::keyClick(edit(1), Qt::Key_7);
    EXPECT_EQ(boxes().left(1), QStringLiteral("7"));
    edit(1)->setFocus();
    EXPECT_TRUE(flushEvents());
    edit(1)->setCursorPosition(0);
    QTest::keyClick(edit(1), Qt::Key_5);
    EXPECT_EQ(boxes().left(1), QStringLiteral("5"));
    EXPECT_EQ(focused(), 2);
    // In the first box the focus leaves the boxes.
    edit(1)->setFocus();
    EXPECT_TRUE(flushEvents());
    QTest::keyClick(edit(1), Qt::Key_Backspace);
    EXPECT_EQ(focused(), 0);
    EXPECT_EQ(boxes(), QString(kCodeLength, kEmptyCodeBox));
    EXPECT_EQ(requests("/security/verify-email-step2"), 0);
}

TEST_F(VerifyCodeTest, VerifyWithEmptyBoxesSendsTheirMarksAndResendRunsOnceAtATime)
{
    QTest::mouseClick(form->verifyButton(), Qt::LeftButton);
    ASSERT_TRUE(eventually([this] { return requests("/security/verify-email-step2") == 1; }));
    EXPECT_EQ(codesSent().value(0), QString(kCodeLength, kEmptyCodeBox).toUtf8());

    TestHttpServer::Response held = answer(200, "{}");
    held.hold = true;
    m_server.Route("/security/resend-verification", held);
    QTest::mouseClick(form->resendButton(), Qt::LeftButton);
    ASSERT_TRUE(eventually([this] { return requests("/security/resend-verification") == 1; }));
    QTest::mouseClick(form->resendButton(), Qt::LeftButton);
    EXPECT_TRUE(flushEvents());
    EXPECT_EQ(requests("/security/resend-verification"), 1);
    m_server.ReleaseHeld();
    ASSERT_TRUE(eventually([this] { return form->successBanner()->shownValue() == 1.0; }));
    EXPECT_EQ(form->errorState(), std::nullopt);
    EXPECT_EQ(form->successBanner()->message()->plainText(),
              QStringLiteral("Verification code sent. Please check your email."));
    screenshot(QStringLiteral("account_code_resent"));

    m_server.Route("/security/resend-verification", answer(200, "{}"));
    QTest::mouseClick(form->resendButton(), Qt::LeftButton);
    ASSERT_TRUE(eventually([this] { return requests("/security/resend-verification") == 2; }));
    EXPECT_EQ(bodies("/security/resend-verification").value(1), R"({"vid":"vid-1"})");
    EXPECT_EQ(eventCount(QStringLiteral("resend_code_requested")), 2); // not for the ignored press
}

TEST_F(VerifyCodeTest, AnAcceptedCodeStaysAcceptedWhenOnlyTheUserReloadFails)
{
    serveUserData();
    m_server.Route("/security/verify-email-step2",
                   answer(200, QByteArray::fromStdString(tokenAnswer().dump())));
    paste(1, QStringLiteral("123456"));
    // The step-2 reload works; the page's own reload afterwards fails.
    ASSERT_TRUE(eventually([this] { return requests("/users/self") == 1; }));
    m_server.Route("/users/self", answer(500, "Internal Server Error"));
    ASSERT_TRUE(eventually([this] { return form->errorBanner()->shownValue() == 1.0; }));
    EXPECT_TRUE(signInStored());
    EXPECT_TRUE(m_userModel.hasVerifiedUser());
    EXPECT_EQ(navigator.currentPage(), page);
    EXPECT_EQ(eventCount(QStringLiteral("email_verified")), 1);

    serveUserData();
    QPointer<CreateAccountVerifyScreen> watched(page);
    QTest::mouseClick(form->verifyButton(), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return !watched || navigator.currentPage() != watched; }));
    EXPECT_EQ(requests("/security/verify-email-step2"), 1);
    EXPECT_EQ(requests("/users/self"), 3);
    EXPECT_EQ(eventCount(QStringLiteral("account_created")), 1);
}

} // namespace
} // namespace kadenzo::test
