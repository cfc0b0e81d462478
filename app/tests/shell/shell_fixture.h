#pragma once

#include "app_start.h"
#include "authenticated_downloader.h"
#include "fake_library.h"

#include "services/analytics/analytics_controller.h"

#include "glintel/binary_messenger.h"
#include "glintel/native_ports.h"
#include "support/test_screen_factory.h"
#include "support/wait.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace kadenzo
{
class CredentialStore;
class ModelRegistry;
class Navigator;
} // namespace kadenzo

namespace kadenzo::test
{

// The app started as the program starts it, on temporary folders (data,
// configuration, database, preferences), the fake native library and a
// host messenger of the test's own, whose downloads go through the host
// program's own downloader.
class ShellFixture : public testing::Test
{
protected:
    ShellFixture();
    ~ShellFixture() override;

    // Starts the app in a canvas of `size`; with `guideDone` the first-run
    // guide counts as finished. Waits until it started or failed: succeeds
    // once it started, fails naming why when its start failed or did not end
    // within the wait. A test goes on with `ASSERT_TRUE(start())`; the app's
    // models and pages are not there after a failed start.
    [[nodiscard]] testing::AssertionResult start(QSize size = QSize(1000, 800), bool guideDone = true,
                                                 StartupModelFactories factories = {});
    // Runs the event loop until `condition` holds (at most 5 s).
    static bool waitFor(const std::function<bool()>& condition);
    // Runs the event loop until the animations of the canvas have ended:
    // those of the pages it shows live under the root it scales, which is
    // no child of the canvas's window. False after 5 s.
    [[nodiscard]] bool settleCanvas() const;
    // Saves what the canvas shows under build/screenshots/<name>.png, once
    // its animations (route transitions, fades) have ended.
    void screenshot(const QString& name) const;
    // Hands the usage events of the started app, and of any started after,
    // to `observer`; an empty one stops it.
    void observeUsageEvents(AnalyticsController::EventObserver observer);
    // Records the usage events whose names start with `prefix` into
    // `events`, as "name key=value,…", until the observer is reset.
    void recordUsageEvents(const QString& prefix, QStringList& events);

    // The started app's models and navigator.
    ModelRegistry& models() const;
    Navigator* navigator() const;
    // The object name of the page on top (empty when there is none).
    QString top() const;
    // Pushes `page` without animation.
    void open(QWidget* page) const;
    // Clicks the child `name` of the page on top: a button in the middle of
    // its box, another widget in its middle.
    void pressNamed(const QString& name) const;
    // Leaves a verified user (4, "Ann") in the database as an earlier run
    // would, with tokens of this profile, the app stopped; the next start()
    // starts signed in. Call it under ASSERT_NO_FATAL_FAILURE: it fails when
    // its own start fails.
    void storeSignedInUser();
    // Reports `names` as the connected devices and waits until the sensor
    // model has taken the report.
    void devices(const QStringList& names) const;

    QTemporaryDir folder;
    glintel::NativePorts ports;
    glintel::BinaryMessenger appMessenger;
    glintel::BinaryMessenger hostMessenger;
    FakeLibrary fake{QString::fromUtf8(KADENZO_BRIDGE_FAKE_PATH)};
    // The screens the started app opens, unless `appScreens` asks for the app's own.
    TestScreenFactory screens;
    bool appScreens = false;
    // What the started app reads of the courses; null: the start's own.
    CourseContent* courseContent = nullptr;
    // The started app's shell clock; null: the system's.
    Clock* shellClock = nullptr;
    std::unique_ptr<AppStart> app;
    QString initialLink;
    // The calls the app made on "com.kadenzo": method and arguments.
    QVariantList hostCalls;
    // Serves the app's downloads into a file, as the host program does.
    host::AuthenticatedDownloader downloader{QList<QUrl>{}};
    // Runs on the new AppStart before its steps (to provide test models).
    std::function<void(AppStart&)> beforeRun;
    // Stored under the token entry of the start's credential store.
    std::optional<QString> storedTokens;
    // The keychain the start keeps its secrets in, shared as the system's
    // is with other profiles; null: a keychain of each start's own.
    CredentialStore* keychain = nullptr;

private:
    // What observeUsageEvents() set, for the apps started later.
    AnalyticsController::EventObserver m_usageObserver;
};

} // namespace kadenzo::test
