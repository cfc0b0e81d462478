// The location editor in the running program: the program's window with the
// real app module (data/app.so) against a loopback server, on a stored
// verified user's profile. The You tab's "Edit Profile", then "Location":
// Canada from the country panel, Alberta from the province panel, "Calgary"
// typed into the city, then back. The server holds the user the program
// saves: it saw the codes and the city, and the location row of "Edit
// Profile" and the You tab's header read the place back. Saves pictures of
// the country panel and of both pages.
#include "glintel_window.h"

#include "running_app.h"
#include "stored_profile.h"
#include "test_http_server.h"
#include "wait_for.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace kadenzo::host;
using namespace kadenzo::host::test;

namespace
{

// The visible entry of a list panel whose accessible name ends with `name`.
QWidget* shownEntry(QWidget* panel, const QString& name)
{
    if (!panel)
    {
        return nullptr;
    }
    for (QWidget* candidate : panel->findChildren<QWidget*>())
    {
        if (candidate->isVisible() && candidate->accessibleName().endsWith(name))
        {
            return candidate;
        }
    }
    return nullptr;
}

class ProfileLocationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        useProfileFolder(folder.path());
        qputenv("KADENZO_API_BASE_URL", server.Url().toString().toUtf8());
        serveSignedInStart(server);
        user = QJsonDocument::fromJson(verifiedUser()).object();
        // The server keeps the place each save sends and answers with the user.
        server.Route("/users/self",
                     [this](const TestHttpServer::Request& request)
                     {
                         if (request.method == "PUT")
                         {
                             const QJsonObject sent = QJsonDocument::fromJson(request.body).object();
                             for (const char* key : {"countryCode", "regionCode", "city"})
                             {
                                 user.insert(QLatin1String(key), sent.value(QLatin1String(key)));
                             }
                         }
                         return TestHttpServer::Json(QJsonDocument(user).toJson(QJsonDocument::Compact));
                     });
    }
    void TearDown() override { window.reset(); }

    // Waits for a visible widget named `name` on the visible page `page`.
    QWidget* waitOnPage(const char* page, const char* name)
    {
        QWidget* found = nullptr;
        EXPECT_TRUE(WaitFor(
            [&]
            {
                found = shownIn(visiblePage(window.get(), QLatin1String(page)), QLatin1String(name));
                return found != nullptr;
            },
            20000))
            << "no " << name << " on " << page;
        return found;
    }
    // Taps a row of the location editor and chooses `entry` from its panel,
    // found by typing `query` into the panel's search.
    void choose(const char* row, const QString& query, const QString& entry, const QString& picture = {})
    {
        QWidget* target = waitOnPage("LocationEditScreen", row);
        ASSERT_NE(target, nullptr);
        EXPECT_TRUE(WaitForAnimations(*appRoot(window.get())));
        clickAt(target, QPoint(10, 10));
        QWidget* panel = nullptr;
        ASSERT_TRUE(WaitFor(
            [&] {
                return (panel = shownIn(appRoot(window.get()), QStringLiteral("dialogListWidget"))) !=
                       nullptr;
            },
            20000))
            << "no panel from " << row;
        auto* search = panel->findChild<QLineEdit*>(QStringLiteral("searchField"));
        ASSERT_NE(search, nullptr);
        QTest::keyClicks(search, query);
        QWidget* button = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (button = shownEntry(panel, entry)) != nullptr; }, 20000))
            << "the panel shows no " << entry.toStdString();
        if (!picture.isEmpty())
        {
            saveScreenshot(window.get(), picture);
        }
        clickAt(button, button->rect().center());
        EXPECT_TRUE(WaitFor(
            [this] { return shownIn(appRoot(window.get()), QStringLiteral("dialogListWidget")) == nullptr; },
            20000))
            << "the panel stays after choosing " << entry.toStdString();
    }
    // The bodies of the saves so far.
    QList<QJsonObject> saves() const
    {
        QList<QJsonObject> bodies;
        for (const TestHttpServer::Request& request : server.RequestsFor("/users/self"))
        {
            if (request.method == "PUT")
            {
                bodies.append(QJsonDocument::fromJson(request.body).object());
            }
        }
        return bodies;
    }

    QTemporaryDir folder;
    TestHttpServer server;
    QJsonObject user;
    std::unique_ptr<GlintelWindow> window;
};

TEST_F(ProfileLocationTest, TheYouTabsEditProfileSavesCanadaAlbertaAndCalgary)
{
    ASSERT_TRUE(storeSignedInUser());
    window = std::make_unique<GlintelWindow>(glintel::Project(QStringLiteral("data")));
    ASSERT_TRUE(window->Create(QStringLiteral("Kadenzo"), QPoint(10, 10), QSize(831, 762)));
    QWidget* bar = waitForTabBar(window.get());
    ASSERT_NE(bar, nullptr) << "no tab shell";

    // The You tab, the last of four, and its "Edit Profile".
    EXPECT_TRUE(WaitForAnimations(*appRoot(window.get())));
    clickTab(bar, 3);
    QWidget* editProfile = waitOnPage("ProfileScreen", "mainButton");
    ASSERT_NE(editProfile, nullptr);
    EXPECT_TRUE(WaitForAnimations(*appRoot(window.get())));
    clickAt(editProfile, editProfile->rect().center());

    QWidget* locationRow = waitOnPage("EditProfileScreen", "locationRow");
    ASSERT_NE(locationRow, nullptr);
    EXPECT_TRUE(WaitForAnimations(*appRoot(window.get())));
    clickAt(locationRow, locationRow->rect().center());

    choose("countryRow", QStringLiteral("can"), QStringLiteral("Canada"),
           QStringLiteral("host_profile_location_countries.png"));
    ASSERT_FALSE(HasFatalFailure());
    choose("regionRow", QStringLiteral("alb"), QStringLiteral("Alberta (AB)"));
    ASSERT_FALSE(HasFatalFailure());
    QWidget* city = waitOnPage("LocationEditScreen", "cityField");
    ASSERT_NE(city, nullptr);
    auto* cityEdit = city->findChild<QLineEdit*>();
    ASSERT_NE(cityEdit, nullptr);
    QTest::keyClicks(cityEdit, QStringLiteral("Calgary"));
    saveScreenshot(window.get(), QStringLiteral("host_profile_location_editor.png"));

    QWidget* back = waitOnPage("LocationEditScreen", "topBarBack");
    ASSERT_NE(back, nullptr);
    clickAt(back, back->rect().center());

    // Leaving sends the place the page showed.
    ASSERT_TRUE(WaitFor([this] { return user.value(QStringLiteral("city")).toString() == "Calgary"; }, 20000))
        << "the city never reached the server";
    const QJsonObject last = saves().last();
    EXPECT_EQ(last.value(QStringLiteral("countryCode")).toString(), QStringLiteral("CA"));
    EXPECT_EQ(last.value(QStringLiteral("regionCode")).toString(), QStringLiteral("AB"));
    EXPECT_EQ(last.value(QStringLiteral("city")).toString(), QStringLiteral("Calgary"));

    // The row's text is its accessible name.
    QWidget* place = nullptr;
    EXPECT_TRUE(WaitFor(
        [&]
        {
            place = shownIn(visiblePage(window.get(), QStringLiteral("EditProfileScreen")),
                            QStringLiteral("locationText"));
            return place && place->accessibleName() == QStringLiteral("Calgary, AB, Canada");
        },
        20000))
        << "the location row reads "
        << (place ? place->accessibleName().toStdString() : std::string("nothing"));
    EXPECT_EQ(visiblePage(window.get(), QStringLiteral("LocationEditScreen")), nullptr);
    saveScreenshot(window.get(), QStringLiteral("host_profile_location_saved.png"));

    // Back on the You tab, the profile's header shows the place too.
    QWidget* editBack = waitOnPage("EditProfileScreen", "topBarBack");
    ASSERT_NE(editBack, nullptr);
    clickAt(editBack, editBack->rect().center());
    QWidget* header = nullptr;
    EXPECT_TRUE(WaitFor(
        [&]
        {
            header = visiblePage(window.get(), QStringLiteral("EditProfileScreen"))
                         ? nullptr
                         : shownIn(visiblePage(window.get(), QStringLiteral("ProfileScreen")),
                                   QStringLiteral("profileLocation"));
            return header && header->accessibleName() == QStringLiteral("Calgary, AB, Canada");
        },
        20000))
        << "the profile reads "
        << (header ? header->accessibleName().toStdString() : std::string("no place"));
}

} // namespace
