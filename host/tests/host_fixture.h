// A created main window running the app module from bin/data, with a
// recorder on the app module's end of "com.kadenzo".
#ifndef KADENZO_HOST_FIXTURE_H
#define KADENZO_HOST_FIXTURE_H

#include "glintel_window.h"
#include "update_checker.h"

#include "glintel/method_call.h"

#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

using namespace kadenzo::host;

struct ChannelOutcome
{
    bool answered = false;
    QString kind; // "success", "error", "notImplemented"
    QVariant value;
};

class HostFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the window; the app side records host calls from the start.
    void CreateWindow(const QList<QUrl>& apiBases = {QUrl(QStringLiteral("https://api.example.test"))});
    // An app-to-host call, waited for.
    ChannelOutcome CallHost(const QString& method, const QVariant& arguments = QVariant());
    // The host-to-app calls received so far with this method name.
    QList<QVariant> Received(const QString& method) const;
    // Lets queued deliveries run.
    static void Settle();
    void SetActive(bool active);

    int m_layout = 1033;
    std::unique_ptr<GlintelWindow> m_window;
    std::unique_ptr<UpdateChecker> m_updates;
    QList<glintel::MethodCall> m_appCalls;
    std::unique_ptr<QWidget> m_otherWindow;
};

#endif
