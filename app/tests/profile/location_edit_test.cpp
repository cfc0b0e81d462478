// The location editor against the loopback server, its timers on a stepped clock.
#include "profile/profile_fixture.h"
#include "screens/profile/location_edit_screen.h"
#include "widgets/buttons/image_button.h"
#include "widgets/buttons/pressable_text.h"
#include "widgets/feedback/kadenzo_toast.h"
#include "widgets/inputs/kadenzo_text_field.h"
#include "widgets/navigation/overlay_layer.h"
#include "widgets/profile/location_edit_widget.h"
#include "widgets/profile/place_row.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

using json = nlohmann::json;

// Exercises the location editor from the tap on a row to the saved user. The country and region
// come from a side panel and the city from a text field. Together they form one place, which the
// editor's saver sends as a whole, and saved() is true once the user model holds that place. The
// holding and failing switches of the server and the stepped clock bring out what happens between
// saves: waiting for a running one, trying again after a failure, and finishing when the page is
// already left. Helpers need openEditor() first, since they go through `screen`.
class LocationEditTest : public ProfileFixture
{
protected:
    LocationEditWidget* openEditor()
    {
        screen = open(new LocationEditScreen(account, clock));
        return screen->editor();
    }
    // Goes through the open page on each call, so it must not be used after a test has popped that
    // page.
    LocationEditWidget* editor() const { return screen->editor(); }
    // Taps a row and chooses the entry whose text ends with `name` in its panel.
    void choose(PlaceRow* row, const QString& name)
    {
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(10, 10));
        settle();
        DialogListWidget* list = panel();
        // An ASSERT in a helper leaves the helper and not the test, so the caller's next checks
        // still run after a failure here.
        ASSERT_NE(list, nullptr);
        list->setQuery(name);
        const QStringList shown = list->shownEntries();
        // Country entries carry something in front of the name, so the end of the text is compared
        // as well as its start. The first match is taken.
        const auto match = std::find_if(shown.begin(), shown.end(),
                                        [&](const QString& entry)
                                        { return entry.endsWith(name) || entry.startsWith(name); });
        ASSERT_NE(match, shown.end()) << name.toStdString();
        list->choose(*match);
        settle();
    }
    // No save is running and the stored user holds the shown place.
    bool saved() const
    {
        // Three things have to hold: a saver exists, it is not busy, and the model has the same
        // place as the editor. The last one also covers the time in which the model reads the
        // answer back.
        return editor()->saver() && !editor()->saver()->isSaving() &&
               editor()->place().storedIn(m_userModel.user());
    }
    // Without a saver the editor counts as idle, whereas saved() is false then.
    bool idle() const { return !editor()->saver() || !editor()->saver()->isSaving(); }
    // Adds to the text already in the field: finishing "x" on "Calgary" gives "Calgaryx".
    void finishCity(const QString& text)
    {
        QLineEdit* edit = editor()->cityField()->lineEdit();
        type(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // The body of a location save. The three place fields go together each time, with an empty
    // string for a part that is not set, and everything else is null, the privacy flag included.
    static json location(const json& country, const json& region, const json& city)
    {
        return json{{"newName", nullptr},
                    {"newUsername", nullptr},
                    {"privateProfile", nullptr},
                    {"countryCode", country},
                    {"regionCode", region},
                    {"city", city},
                    {"dateOfBirth", nullptr},
                    {"newFollowerNotification", nullptr},
                    {"followRequestNotification", nullptr},
                    {"acceptedFollowRequestNotification", nullptr}};
    }

    LocationEditScreen* screen = nullptr;
};

TEST_F(LocationEditTest, CountryRegionAndTrimmedCityGoOutAsTheirCodes)
{
    openEditor();
    EXPECT_EQ(eventCount(QStringLiteral("ob_search_e_kit_tapped")), 1);
    EXPECT_TRUE(editor()->countryRow()->showsPrompt());
    EXPECT_EQ(editor()->countryRow()->shownText(), QStringLiteral("Select Your Country"));
    // There is no region row at all until a country with regions is chosen, so it is checked as a
    // null pointer and not as a hidden widget.
    EXPECT_EQ(editor()->regionRow(), nullptr);
    screenshot(QStringLiteral("profile_location_empty"));

    QTest::mouseClick(editor()->countryRow(), Qt::LeftButton, {}, QPoint(10, 10));
    settle();
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->entryButtons().size(), 237u);
    // The panel lies along the left edge over the navigator's full height.
    EXPECT_EQ(panel()->geometry(), QRect(0, 0, DialogListWidget::kWidth, navigator.height()));
    screenshot(QStringLiteral("profile_location_country_panel"));
    panel()->setQuery(QStringLiteral("Canada"));
    ASSERT_EQ(panel()->shownEntries().size(), 1);
    // Beside an entry's text the list shows the panel's own white.
    const auto shownButton = std::find_if(panel()->entryButtons().begin(), panel()->entryButtons().end(),
                                          [](const PressableText* button) { return !button->isHidden(); });
    ASSERT_NE(shownButton, panel()->entryButtons().end());
    const QImage picture = panel()->grab().toImage();
    // Four pixels in from the button's right edge and four down from its top, turned into panel
    // coordinates because the picture is of the whole panel.
    const QPoint besideText = (*shownButton)->mapTo(panel(), QPoint((*shownButton)->width() - 4, 4));
    EXPECT_EQ(picture.pixelColor(besideText), QColor(Qt::white));
    panel()->choose(panel()->shownEntries().first());
    settle();
    ASSERT_NE(editor()->regionRow(), nullptr);
    EXPECT_EQ(editor()->regionRow()->shownText(), QStringLiteral("Select Your Province/Territory"));
    screenshot(QStringLiteral("profile_location_region_prompt"));
    // The country is saved by itself before a region is chosen. No button is needed for that.
    ASSERT_TRUE(eventually([this] { return saved(); }));

    choose(editor()->regionRow(), QStringLiteral("Alberta (AB)"));
    EXPECT_EQ(editor()->regionRow()->shownText(), QStringLiteral("Alberta (AB)"));
    // The outer spaces have to be gone from the request and from the stored user.
    finishCity(QStringLiteral(" Calgary "));
    ASSERT_TRUE(eventually([this] { return saved(); }));
    // Several saves have gone out by now, and the last one holds the complete place.
    EXPECT_EQ(puts().last(), location("CA", "AB", "Calgary"));
    EXPECT_EQ(keysOf(puts().last()), keysOf(location("", "", "")));
    EXPECT_EQ(m_userModel.user()->city, QStringLiteral("Calgary"));
    screenshot(QStringLiteral("profile_location_filled"));
}

TEST_F(LocationEditTest, AnUnknownStoredCountrySendsAnEmptyCodeAndCloseStillSaves)
{
    // A code the editor does not know is treated as no country: the row shows its prompt and there
    // is no region row.
    storeUser({{"countryCode", "QQ"}, {"city", "Atlantis"}});
    openEditor();
    EXPECT_TRUE(editor()->countryRow()->showsPrompt());
    EXPECT_EQ(editor()->regionRow(), nullptr);
    QTest::mouseClick(editor()->countryRow(), Qt::LeftButton, {}, QPoint(10, 10));
    settle();
    ASSERT_NE(panel(), nullptr);
    // Closing the panel without a choice still starts a save. It sends an empty code in place of
    // "QQ" and keeps the city.
    QTest::mouseClick(panel()->closeButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(panel(), nullptr);
    ASSERT_TRUE(eventually([this] { return putCount() == 1 && idle(); }));
    EXPECT_EQ(puts().first(), location("", "", "Atlantis"));
}

TEST_F(LocationEditTest, ClearingTheRegionWaitsForTheNextSaveAndANewCountryClearsIt)
{
    storeUser({{"countryCode", "CA"}, {"regionCode", "AB"}, {"city", "Calgary"}});
    openEditor();
    ASSERT_NE(editor()->regionRow(), nullptr);
    EXPECT_EQ(editor()->regionRow()->shownText(), QStringLiteral("Alberta (AB)"));
    QTest::mouseClick(editor()->regionRow()->clearButton(), Qt::LeftButton);
    // A full second passes without a request, so clearing the region does not start a save by
    // itself. The empty region goes out with the city below.
    pass(1000, [this] { return idle(); });
    EXPECT_EQ(putCount(), 0);
    EXPECT_TRUE(editor()->regionRow()->showsPrompt());
    finishCity(QStringLiteral("x"));
    ASSERT_TRUE(eventually([this] { return saved(); }));
    EXPECT_EQ(puts().last(), location("CA", "", "Calgaryx"));

    // The region is chosen without waiting for the country's save. The last request has to carry
    // both.
    choose(editor()->countryRow(), QStringLiteral("United States"));
    choose(editor()->regionRow(), QStringLiteral("Texas (TX)"));
    ASSERT_TRUE(eventually([this] { return saved(); }));
    EXPECT_EQ(puts().last(), location("US", "TX", "Calgaryx"));
    // "TX" belongs to the country being left, so the change empties the region and the row returns
    // to its prompt.
    choose(editor()->countryRow(), QStringLiteral("Canada"));
    ASSERT_TRUE(eventually([this] { return saved(); }));
    EXPECT_EQ(puts().last(), location("CA", "", "Calgaryx"));
    EXPECT_EQ(editor()->regionRow()->shownText(), QStringLiteral("Select Your Province/Territory"));
}

TEST_F(LocationEditTest, TheRegionPromptIsEnglishInEveryLanguage)
{
    appContext().setLocale(QLocale(QLocale::German));
    storeUser({{"countryCode", "BR"}});
    openEditor();
    ASSERT_NE(editor()->regionRow(), nullptr);
    // The wording depends on the country, "State" here and "Province/Territory" for Canada, but it
    // is not translated. The country name is.
    EXPECT_EQ(editor()->regionRow()->shownText(), QStringLiteral("Select Your State"));
    EXPECT_EQ(editor()->countryRow()->shownText(), QStringLiteral("Brasilien"));
    screenshot(QStringLiteral("profile_location_de"));
}

TEST_F(LocationEditTest, TheSearchMatchesPartsOfNamesAndTheShortForms)
{
    openEditor();
    QTest::mouseClick(editor()->countryRow(), Qt::LeftButton, {}, QPoint(10, 10));
    settle();
    DialogListWidget* list = panel();
    ASSERT_NE(list, nullptr);
    const auto names = [list]
    {
        QStringList shown;
        for (const QString& entry : list->shownEntries())
        {
            // Keeps what follows the first double space, which leaves the bare country name. The
            // list is read anew on each call, so names() has to come after setQuery().
            shown.append(entry.section(QStringLiteral("  "), 1));
        }
        return shown;
    };
    struct Case
    {
        const char* query;
        QStringList includes;
        QStringList excludes;
    };
    // "usa" is not part of the name United States, so it has to match a short form, and "sa" shows
    // that a part of the short form is enough. "uk" finds the United Kingdom in the same way and
    // Ukraine by its name. Outer spaces and capitals make no difference.
    const Case cases[] = {
        {"usa", {QStringLiteral("United States")}, {QStringLiteral("Canada")}},
        {" usa ", {QStringLiteral("United States")}, {QStringLiteral("Canada")}},
        {"uk",
         {QStringLiteral("United Kingdom"), QStringLiteral("Ukraine")},
         {QStringLiteral("United States")}},
        {"sa",
         {QStringLiteral("United States"), QStringLiteral("Saudi Arabia")},
         {QStringLiteral("United Kingdom")}},
        {"GERM", {QStringLiteral("Germany")}, {QStringLiteral("France")}},
    };
    for (const Case& c : cases)
    {
        list->setQuery(QString::fromLatin1(c.query));
        const QStringList shown = names();
        for (const QString& name : c.includes)
        {
            EXPECT_TRUE(shown.contains(name)) << c.query << " " << name.toStdString();
        }
        for (const QString& name : c.excludes)
        {
            EXPECT_FALSE(shown.contains(name)) << c.query << " " << name.toStdString();
        }
    }
    list->setQuery(QStringLiteral("usa"));
    // The table checks chosen names alone. This one makes sure that nothing else is listed.
    EXPECT_EQ(names(), QStringList{QStringLiteral("United States")});
    // An empty query brings back the whole list.
    list->setQuery(QString());
    EXPECT_EQ(list->shownEntries().size(), 237);
}

TEST_F(LocationEditTest, SavesRunOneAtATimeAndTheLastPlaceFollows)
{
    storeUser({{"countryCode", "DE"}, {"city", ""}});
    openEditor();
    holding = true;
    QLineEdit* edit = editor()->cityField()->lineEdit();
    type(edit, QStringLiteral("Ber"));
    ASSERT_TRUE(eventually([this] { return putCount() == 1; }));
    // Three seconds of typing, the debounce and the checks while the save is held.
    for (const char* more : {"l", "i", "n"})
    {
        QTest::keyClicks(edit, QString::fromLatin1(more));
        // The held save keeps idle() false, so the condition here is simply true and the clock can
        // go on.
        pass(1000, [] { return true; });
    }
    EXPECT_TRUE(flushEvents());
    EXPECT_EQ(putCount(), 1);
    // Cleared before the release, or the save that follows would be held too.
    holding = false;
    m_server.ReleaseHeld();
    ASSERT_TRUE(eventually([this] { return saved(); }));
    // Three more letters and three seconds lead to one further save, not three, and it carries the
    // final text.
    EXPECT_EQ(putCount(), 2);
    EXPECT_EQ(puts().last()["city"], "Berlin");
    EXPECT_EQ(serverUser["city"], "Berlin");
    EXPECT_EQ(m_userModel.user()->city, QStringLiteral("Berlin"));
}

TEST_F(LocationEditTest, WhileSavesFailTheCheckBacksOffThenTheCitySaves)
{
    storeUser({{"countryCode", "NO"}, {"city", ""}});
    openEditor();
    failing = true;
    type(editor()->cityField()->lineEdit(), QStringLiteral("Oslo"));
    // checkDelay() gives 1, 2, 4 and 8 seconds after one to four failures, so about four tries fit
    // into ten seconds. A steady check each second would come to about ten, well over the upper
    // bound.
    pass(10000, [this] { return idle(); });
    const int failed = putCount();
    EXPECT_GE(failed, 2);
    EXPECT_LE(failed, 5);
    failing = false;
    // After at most five failures the longest wait is 16 seconds, so a new try falls within these
    // 20.
    pass(20000, [this] { return idle(); });
    ASSERT_TRUE(eventually([this] { return saved(); }));
    EXPECT_EQ(puts().last()["city"], "Oslo");
    EXPECT_EQ(m_userModel.user()->city, QStringLiteral("Oslo"));
    // A save that succeeds sets the count back, and with it the delay.
    EXPECT_EQ(editor()->saver()->failuresInARow(), 0);
}

TEST_F(LocationEditTest, LeavingAtOnceStillSendsTheTypedCity)
{
    storeUser({{"countryCode", "IT"}, {"city", ""}});
    openEditor();
    type(editor()->cityField()->lineEdit(), QStringLiteral("Rome"));
    // The page is left 300 ms after the last key, before any save has been waited for.
    clock.advance(300);
    navigator.pop();
    // Looks at the server and the model and not at the editor, whose page has been popped.
    ASSERT_TRUE(eventually(
        [this]
        { return serverUser["city"] == "Rome" && m_userModel.user()->city == QStringLiteral("Rome"); }));
    // A save that succeeds after the page is left stays silent. The message is for failures, as
    // the next test shows.
    EXPECT_TRUE(navigator.overlay()->findChildren<KadenzoToastWidget*>().isEmpty());
}

TEST_F(LocationEditTest, LeavingWhileTheServerFailsSaysSo)
{
    storeUser({{"countryCode", "IT"}, {"city", ""}});
    openEditor();
    failing = true;
    type(editor()->cityField()->lineEdit(), QStringLiteral("Milan"));
    navigator.pop();
    // The toast is looked for on the navigator's overlay, which is still there after the page is
    // gone. Waiting for it also makes first() below valid.
    ASSERT_TRUE(
        eventually([this] { return !navigator.overlay()->findChildren<KadenzoToastWidget*>().isEmpty(); }));
    EXPECT_EQ(navigator.overlay()->findChildren<KadenzoToastWidget*>().first()->title(),
              QStringLiteral("You are offline. Internet connection is required to edit your profile."));
    screenshot(QStringLiteral("profile_location_offline_toast"));
}

TEST(LocationSaverTest, TheCheckBacksOffToEveryThirtySeconds)
{
    // The index is the number of failures in a row. The delay doubles from the second failure on:
    // 2, 4, 8, 16. The sixth would give 32 and is cut to 30, where it stays.
    const int expected[] = {1, 1, 2, 4, 8, 16, 30, 30};
    for (int failures = 0; failures < 8; ++failures)
    {
        EXPECT_EQ(LocationSaver::checkDelay(failures), std::chrono::seconds(expected[failures])) << failures;
    }
}

} // namespace
} // namespace kadenzo::test
