// Profile editing against the loopback server: each finished field and
// each picked date is saved by itself.
#include "profile/profile_fixture.h"
#include "screens/profile/edit_profile_screen.h"
#include "screens/profile/location_edit_screen.h"
#include "support/foreign_window_colour.h"
#include "utils/styles/theme.h"
#include "widgets/account/validation_widget.h"
#include "widgets/buttons/image_button.h"
#include "widgets/buttons/link_text.h"
#include "widgets/inputs/kadenzo_text_field.h"
#include "widgets/page/elided_label.h"
#include "widgets/profile/date_of_birth_row.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace kadenzo::test
{
namespace
{

using json = nlohmann::json;

// Edits a profile through the page's own fields and compares the full body of each save with
// request(). The constructor replaces the date dialog with one that answers from nextPick and
// notes the day it was opened on, so pick() can choose or cancel without a window. Most helpers
// work on the page that openScreen() keeps in `screen`, so it has to run before them. The
// fixture's refusal and holding switches make the server reject a save or keep its answer back,
// which is how the tests reach the states between two saves.
class EditProfileTest : public ProfileFixture
{
protected:
    EditProfileTest()
    {
        // Each opening also checks the allowed range, from 1 January 1900 to today. The answer is
        // given inside the call, before the picker reports that it opened.
        account.pickDate =
            [this](QWidget*, QDate initial, QDate first, QDate last, DatePickerDialog::Result result)
        {
            pickerOpenedOn.append(initial);
            EXPECT_EQ(first, QDate(1900, 1, 1));
            EXPECT_EQ(last, QDate::currentDate());
            result(nextPick);
            return true;
        };
    }
    EditProfileScreen* openScreen() { return screen = open(new EditProfileScreen(account)); }
    // Replaces a field's text and finishes it with Enter.
    void finish(KadenzoTextField* field, const QString& text)
    {
        // Selecting everything lets the first typed letter replace the old text. With an empty
        // text there is no letter to do that, so Backspace removes the selection. Enter follows in
        // both cases, which finishes the field even when its text is the same as before.
        QLineEdit* edit = field->lineEdit();
        edit->setFocus();
        edit->selectAll();
        if (text.isEmpty())
        {
            QTest::keyClick(edit, Qt::Key_Backspace);
        }
        else
        {
            QTest::keyClicks(edit, text);
        }
        QTest::keyClick(edit, Qt::Key_Return);
    }
    void pick(std::optional<QDate> day)
    {
        // Has to be set before the row opens, because the answer is read during that call. An
        // empty value cancels.
        nextPick = day;
        screen->dateOfBirthRow()->openPicker();
    }
    // A request is counted when it reaches the server, while the page may still be waiting for the
    // answer. Tests therefore wait for the count and for this together.
    bool idle() const { return !screen->isSaving(); }
    // The full body of a save from this page. An unchanged name, username or date is null, but the
    // privacy flag goes along with its current value each time. The location and notification
    // fields are not edited here and stay null.
    static json request(const json& name, const json& username, bool privateProfile, const json& date)
    {
        return json{{"newName", name},
                    {"newUsername", username},
                    {"privateProfile", privateProfile},
                    {"countryCode", nullptr},
                    {"regionCode", nullptr},
                    {"city", nullptr},
                    {"dateOfBirth", date},
                    {"newFollowerNotification", nullptr},
                    {"followRequestNotification", nullptr},
                    {"acceptedFollowRequestNotification", nullptr}};
    }

    EditProfileScreen* screen = nullptr;
    std::optional<QDate> nextPick;
    QList<QDate> pickerOpenedOn;
};

TEST_F(EditProfileTest, AFieldWithoutAChangeSendsNothingButIsLogged)
{
    storeUser({{"name", "Ann"}});
    openScreen();
    EXPECT_FALSE(screen->showsProgress());
    EXPECT_EQ(screen->nameField()->text(), QStringLiteral("Ann"));
    screenshot(QStringLiteral("profile_edit"));
    // The page's own background shows in the column's margin, whatever the desktop's window colour.
    auto* profileColumn = screen->findChild<QWidget*>(QStringLiteral("profileColumn"));
    ASSERT_NE(profileColumn, nullptr);
    EXPECT_EQ(colourUnderForeignWindow(screen, profileColumn, QPoint(4, 4)), Theme::pageBackground);
    // All three equal the stored name once the outer spaces are gone, so nothing is sent, yet each
    // Enter logs its event: three finishes, three events.
    for (const char* text : {"Ann", " Ann ", "Ann  "})
    {
        finish(screen->nameField(), QString::fromLatin1(text));
    }
    finish(screen->usernameField(), QStringLiteral(" ringo"));
    EXPECT_TRUE(flushEvents());
    EXPECT_EQ(putCount(), 0);
    EXPECT_EQ(eventCount(QStringLiteral("name_changed")), 3);
    EXPECT_EQ(eventCount(QStringLiteral("username_changed")), 1);

    // A change of case alone counts as a change.
    finish(screen->nameField(), QStringLiteral("ann"));
    ASSERT_TRUE(eventually([this] { return putCount() == 1 && idle(); }));
    EXPECT_EQ(puts().first(), request("ann", nullptr, false, nullptr));
    // The model reads the stored answer back a little after the save ends.
    EXPECT_TRUE(eventually([this] { return m_userModel.user()->name == QStringLiteral("ann"); }));
}

TEST_F(EditProfileTest, APickedDateGoesAsItsDayInUtcUntilAPickIsCancelled)
{
    // The flag is set here to show that it travels as true in both saves below, although neither
    // edits it.
    storeUser({{"hasPrivateProfile", true}});
    openScreen();
    EXPECT_EQ(screen->dateOfBirthRow()->shownText(), QStringLiteral("-"));
    pick(QDate(2001, 12, 31));
    // Without a stored date the picker starts on 1 January 1990. value() gives an invalid date if
    // the picker did not open, so the check fails without reading past the list.
    EXPECT_EQ(pickerOpenedOn.value(0), QDate(1990, 1, 1));
    ASSERT_TRUE(eventually([this] { return putCount() == 1 && idle(); }));
    EXPECT_EQ(puts().first(), request(nullptr, nullptr, true, "2001-12-31T00:00:00.000Z"));
    // The next pick has to open on the saved day, so the row must show it first.
    ASSERT_TRUE(
        eventually([this] { return screen->dateOfBirthRow()->shownText() == QStringLiteral("12/31/2001"); }));
    pick(std::nullopt);
    EXPECT_EQ(pickerOpenedOn.value(1), QDate(2001, 12, 31));
    EXPECT_TRUE(flushEvents());
    EXPECT_EQ(putCount(), 1);
    finish(screen->nameField(), QStringLiteral("Ringo Starr"));
    ASSERT_TRUE(eventually([this] { return putCount() == 2 && idle(); }));
    // The date is null again: after the cancelled pick, the day saved earlier is not sent along
    // with the name.
    EXPECT_EQ(puts().last(), request("Ringo Starr", nullptr, true, nullptr));
}

TEST_F(EditProfileTest, ARefusedSaveShowsTheBannerAndHoldsSavesUntilItCloses)
{
    openScreen();
    // The server turns down saves with this code until it is set back to null.
    refusal = "username-exists";
    finish(screen->usernameField(), QStringLiteral("paul"));
    ASSERT_TRUE(
        eventually([this] { return screen->banner()->state() == FormValidationState::usernameExists; }));
    // The state changes first and the banner comes in after it. The picture and the later click on
    // its close button need it fully shown.
    ASSERT_TRUE(eventually([this] { return screen->banner()->shownValue() == 1.0; }));
    EXPECT_EQ(screen->banner()->message()->plainText(), QStringLiteral("That username is already taken."));
    screenshot(QStringLiteral("profile_edit_username_taken"));
    refusal = nullptr;
    // With the banner open the pick is not sent, so the count stays at the one refused save.
    pick(QDate(1990, 5, 4));
    EXPECT_TRUE(flushEvents());
    EXPECT_EQ(putCount(), 1);
    QTest::mouseClick(screen->banner()->closeButton(), Qt::LeftButton);
    EXPECT_EQ(screen->banner()->state(), std::nullopt);
    pick(QDate(1990, 5, 4));
    ASSERT_TRUE(eventually([this] { return putCount() == 2 && idle(); }));
    // The refused username was kept and goes out again together with the date.
    EXPECT_EQ(puts().last(), request(nullptr, "paul", false, "1990-05-04T00:00:00.000Z"));
}

TEST_F(EditProfileTest, AFieldFinishedDuringASaveIsSentAfterIt)
{
    openScreen();
    holding = true;
    finish(screen->nameField(), QStringLiteral("Ringo Starr"));
    // idle() is left out of this wait because the held answer keeps the page saving.
    ASSERT_TRUE(eventually([this] { return putCount() == 1; }));
    finish(screen->usernameField(), QStringLiteral("starr"));
    EXPECT_TRUE(flushEvents());
    EXPECT_EQ(putCount(), 1);
    // Cleared before the release, so the save that follows is answered and not held as well.
    holding = false;
    m_server.ReleaseHeld();
    ASSERT_TRUE(eventually([this] { return putCount() == 2 && idle(); }));
    // The first save already carried the name, so the second sends the username alone.
    EXPECT_EQ(puts().last(), request(nullptr, "starr", false, nullptr));
    // The model reads the stored answer back a little after the save ends.
    ASSERT_TRUE(eventually([this] { return m_userModel.user()->username == QStringLiteral("starr"); }));
    EXPECT_EQ(m_userModel.user()->name, QStringLiteral("Ringo Starr"));
}

TEST_F(EditProfileTest, AnInvalidFieldNeverReachesTheServer)
{
    openScreen();
    finish(screen->nameField(), QString());
    EXPECT_EQ(screen->banner()->state(), FormValidationState::nameMissing);
    // A valid date has to wait too while another field is invalid.
    pick(QDate(2000, 1, 1));
    EXPECT_TRUE(flushEvents());
    EXPECT_EQ(putCount(), 0);
    // A field that validates again clears the banner, and the change goes.
    finish(screen->nameField(), QStringLiteral("Ringo"));
    EXPECT_EQ(screen->banner()->state(), std::nullopt);
    ASSERT_TRUE(eventually([this] { return putCount() == 1 && idle(); }));
    // The name typed last equals the stored one and is sent as null. The date goes without being
    // picked again.
    EXPECT_EQ(puts().first(), request(nullptr, nullptr, false, "2000-01-01T00:00:00.000Z"));
}

TEST_F(EditProfileTest, TheStoredDateReadsItsOwnCalendarDayInEachLanguage)
{
    // A null value means the variable was not set, which the end of the test tells apart from an
    // empty one.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "America/New_York");
    tzset();
    // Midnight UTC on 4 May is eight in the evening of 3 May in New York. A row that converted to
    // local time would show 5/3/1990.
    storeUser({{"dateOfBirth", "1990-05-04T00:00:00.000Z"}});
    openScreen();
    EXPECT_EQ(screen->dateOfBirthRow()->shownText(), QStringLiteral("5/4/1990"));
    screen->dateOfBirthRow()->openPicker();
    EXPECT_EQ(pickerOpenedOn.value(0), QDate(1990, 5, 4));
    appContext().setLocale(QLocale(QLocale::German));
    // A second page is opened for the German format. `screen` still points at the first one.
    EditProfileScreen* german = open(new EditProfileScreen(account));
    EXPECT_EQ(german->dateOfBirthRow()->shownText(), QStringLiteral("4.5.1990"));
    screenshot(QStringLiteral("profile_edit_de"));
    // Puts the zone back for the tests that follow in this process. The checks above are EXPECTs
    // for that reason: a failing ASSERT would return before this point.
    if (zone.isNull())
    {
        qunsetenv("TZ");
    }
    else
    {
        qputenv("TZ", zone);
    }
    tzset();
}

TEST_F(EditProfileTest, TheLocationRowShowsThePlaceAndOpensItsEditor)
{
    storeUser({{"countryCode", "CA"}, {"regionCode", "AB"}, {"city", "Calgary"}});
    openScreen();
    // The region appears as its code and the country as its name.
    EXPECT_EQ(screen->locationText()->text(), QStringLiteral("Calgary, AB, Canada"));
    QTest::mouseClick(screen->locationRow(), Qt::LeftButton, {}, QPoint(10, 10));
    settle();
    EXPECT_NE(top<LocationEditScreen>(), nullptr);
    EXPECT_EQ(eventCount(QStringLiteral("change_email_tapped")), 1);
    // Comes from the editor, which logs this event when it opens, and not from the tap on the row.
    EXPECT_EQ(eventCount(QStringLiteral("ob_search_e_kit_tapped")), 1);
}

TEST_F(EditProfileTest, WithoutAUserOnlyTheProgressShowsUntilOneArrives)
{
    m_userModel.setUser(std::nullopt);
    openScreen();
    EXPECT_TRUE(screen->showsProgress());
    // The waiting page fills itself as soon as the user is stored, with no need to open it again.
    storeUser({{"name", "George"}});
    EXPECT_FALSE(screen->showsProgress());
    EXPECT_EQ(screen->nameField()->text(), QStringLiteral("George"));
    // Later changes of the stored user keep what the page shows.
    storeUser({{"name", "John"}});
    EXPECT_EQ(screen->nameField()->text(), QStringLiteral("George"));
}

} // namespace
} // namespace kadenzo::test
