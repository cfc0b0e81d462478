// What the tests of the running program on a profile of their own share:
// the profile's folders, a verified user stored in it the way an earlier
// run leaves one, the routes a signed-in start reaches on the loopback
// server, the app's tokens in the runner's Secret Service, and pictures of
// the window for a person to look at. Everything here runs on the test's
// main thread.
#ifndef KADENZO_HOST_TESTS_STORED_PROFILE_H
#define KADENZO_HOST_TESTS_STORED_PROFILE_H

#include "test_http_server.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace kadenzo::host::test
{

// Points the app's data, configuration, cache and runtime folders below `base`.
void useProfileFolder(const QString& base);

// The app's preferences file in this process's standard locations.
QString preferencesPath();

// The verified user "ringo" (id 1) as the backend answers "/users/self".
QByteArray verifiedUser();

// The user, no courses, no glossary and no kits: what a signed-in start asks for.
void serveSignedInStart(TestHttpServer& server);

// A verified user past the guide, written by a process of its own with the
// app's database code, and the given preferences set on top (by default:
// the experience survey behind them).
testing::AssertionResult storeSignedInUser(const QList<QPair<QString, QString>>& preferences = {
                                               {QStringLiteral("survey_shown"), QStringLiteral("true")}});

// The app's tokens in the Secret Service: written with `accessToken` (lasting
// until `accessExpiration`) and a refresh token that lasts, as earlier
// versions kept them for every profile alike (a stored user's profile takes
// them over at its start); read back from the profile's own entry; or taken
// away, both.
testing::AssertionResult
storeTokens(const QByteArray& accessToken,
            const QString& accessExpiration = QStringLiteral("2099-01-01T00:00:00.000Z"));
std::optional<QString> storedTokens();
void forgetTokens();

// The tab shell's bottom bar once it shows (null if it never does), and a
// click on the bar's item `index` of four (Home, Courses, Activity, You).
QWidget* waitForTabBar(QWidget* window);
void clickTab(QWidget* bar, int index);

// The visible widget named `name` inside `parent` (none: null), or inside the app.
QWidget* shownIn(QWidget* parent, const QString& name);
QWidget* shownInApp(QWidget* window, const QString& name);
// Whether a visible widget inside `parent` reads `text` (labels carry
// their text as their accessible name).
bool showsText(QWidget* parent, const QString& text);

// Saves the window as `name` under the screenshots folder once the app's
// animations have ended.
void saveScreenshot(QWidget* window, const QString& name);

} // namespace kadenzo::host::test

#endif
