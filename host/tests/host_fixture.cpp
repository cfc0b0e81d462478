/*
 * Runs a host window inside a test and stands in for the app on its method channel. The checker
 * made in SetUp is lent to the window by CreateWindow, which must run before CallHost or
 * SetActive, as both use the window. Calls from the host collect in m_appCalls, which Received
 * filters, while CallHost sends calls the other way over the same channel name.
 */
#include "host_fixture.h"

#include "glintel/method_channel.h"
#include "glintel/view_controller.h"

#include "wait_for.h"
#include <QApplication>

#include <QTest>

using namespace kadenzo::host;

void HostFixture::SetUp()
{
    m_updates = std::make_unique<UpdateChecker>(QUrl(), QStringLiteral("1.8.3+390"));
    m_updates->SetShowsResults(false);
}

void HostFixture::TearDown()
{
    // The window holds a plain pointer to the checker, so it goes first.
    m_otherWindow.reset();
    m_window.reset();
    m_updates.reset();
    Settle();
}

void HostFixture::CreateWindow(const QList<QUrl>& apiBases)
{
    m_window = std::make_unique<GlintelWindow>(glintel::Project(QStringLiteral("host-test-data")), apiBases);
    m_window->SetUpdateChecker(m_updates.get());
    // Reads m_layout at the time of each call, so a test can change the layout while the window is
    // open.
    m_window->SetKeyboardLayoutProvider([this]() { return m_layout; });
    ASSERT_TRUE(m_window->Create(QStringLiteral("Kadenzo"), QPoint(10, 10), QSize(831, 762)));
    // Host-to-app calls are delivered later, so a recorder set now sees all.
    glintel::MethodChannel(m_window->ViewController()->engine()->appMessenger(),
                           QStringLiteral("com.kadenzo"))
        .setMethodCallHandler(
            [this](const glintel::MethodCall& call, std::unique_ptr<glintel::MethodResult> result)
            {
                m_appCalls.append(call);
                result->success(QVariantMap());
            });
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    Settle();
}

ChannelOutcome HostFixture::CallHost(const QString& method, const QVariant& arguments)
{
    // Shared with the three callbacks, so that a reply arriving after the 10 s wait has failed
    // still writes to a live object.
    auto outcome = std::make_shared<ChannelOutcome>();
    glintel::MethodChannel(m_window->ViewController()->engine()->appMessenger(),
                           QStringLiteral("com.kadenzo"))
        .invokeMethod(method, arguments,
                      std::make_unique<glintel::MethodResultFunctions>(
                          [outcome](const QVariant& v) {
                              *outcome = {true, QStringLiteral("success"), v};
                          },
                          [outcome](const QString&, const QString&, const QVariant& d) {
                              *outcome = {true, QStringLiteral("error"), d};
                          },
                          [outcome]() {
                              *outcome = {true, QStringLiteral("notImplemented"), {}};
                          }));
    EXPECT_TRUE(WaitFor([&] { return outcome->answered; }, 10000)) << method.toStdString();
    return *outcome;
}

QList<QVariant> HostFixture::Received(const QString& method) const
{
    // Arguments come in order of arrival, one entry per call, repeats included; empty when the
    // method was not called.
    QList<QVariant> found;
    for (const glintel::MethodCall& call : m_appCalls)
    {
        if (call.method == method)
        {
            found.append(call.arguments);
        }
    }
    return found;
}

void HostFixture::Settle()
{
    // Handling one event can post another, hence several rounds; timers due later are not waited
    // for.
    for (int i = 0; i < 5; ++i)
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
}

void HostFixture::SetActive(bool active)
{
    if (active)
    {
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }
    else
    {
        if (!m_otherWindow)
        {
            m_otherWindow = std::make_unique<QWidget>();
            m_otherWindow->resize(100, 100);
        }
        m_otherWindow->show();
        m_otherWindow->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_otherWindow.get()));
        // The other window being active does not prove that the host's own state has followed, so
        // that is awaited too.
        ASSERT_TRUE(WaitFor([&] { return !m_window->IsActive(); }));
    }
    Settle();
}
