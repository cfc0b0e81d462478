// The drum module set-up and the preset search: the rows for each kind of
// set-up, the learn page's starting notes, choosing and removing a set-up
// with what reaches the library and the backend, and the picker.
#include "ekit_pages_fixture.h"

#include "models/state/electronic_drum_kit_model.h"
#include "models/state/sensors_model.h"
#include "screens/onboarding/ekit/electronic_kit_search_screen.h"
#include "screens/onboarding/ekit/electronic_kit_settings_screen.h"
#include "screens/onboarding/ekit/electronic_kit_setup_screen.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/dialogs/remove_preset_dialog.h"
#include "widgets/page/elided_label.h"
#include "widgets/page/settings_button.h"

#include <QAbstractButton>

#include <nlohmann/json.hpp>

namespace kadenzo::test
{
namespace
{

using Type = AssignmentType;

class EkitSettingsTest : public EkitPagesFixture
{
protected:
    // Connecting a kit or choosing a preset reports to this path, so it is answered for every test
    // of the class.
    EkitSettingsTest() { server.Route("/electronic-drum-kits/connect", TestHttpServer::Response{}); }

    ElectronicDrumKitModel& eKit() { return *models.get<ElectronicDrumKitModel>(); }
    SensorsModel& sensors() { return *models.get<SensorsModel>(); }

    // The callback writes down both the match it is handed and the one the kit model holds at that
    // moment. Equal names in one log line prove that the model was updated before the page
    // reported.
    ElectronicKitSettingsScreen* openSettings()
    {
        auto* page = new ElectronicKitSettingsScreen(
            models,
            [this](const std::optional<DeviceName>& match)
            {
                // What the kit model holds when the page hears of it.
                const auto& held = eKit().matchedKit();
                log << QStringLiteral("callback %1, matched %2")
                           .arg(match ? match->name(texts) : QStringLiteral("none"),
                                held ? held->name(texts) : QStringLiteral("none"));
            });
        open(page);
        return page;
    }
    // Each row's title, and whether it can be tapped.
    static QStringList rows(const ElectronicKitSettingsScreen& page)
    {
        QStringList texts;
        // A row the page did not create is null and left out, so the length of the list also tells
        // whether the remove row is there. A row without a press handler is marked, as in "User
        // MIDI Setup Assigned (inactive)".
        for (SettingsButton* row : {page.presetRow(), page.supportRow(), page.setupRow(), page.removeRow()})
        {
            if (row)
            {
                texts << row->titleLabel()->text() +
                             (row->options().onPressed ? QString() : QStringLiteral(" (inactive)"));
            }
        }
        return texts;
    }
    // The connect reports the server saw, as JSON.
    std::vector<nlohmann::json> connectReports() const
    {
        std::vector<nlohmann::json> reports;
        // A body that is not valid JSON throws here and fails the test.
        for (const TestHttpServer::Request& request : server.RequestsFor("/electronic-drum-kits/connect"))
        {
            reports.push_back(nlohmann::json::parse(request.body.toStdString()));
        }
        return reports;
    }
    ElectronicKitSearchScreen* openSearch()
    {
        auto* page =
            new ElectronicKitSearchScreen(models, [this](const DeviceName& name) { chosen.push_back(name); });
        open(page);
        // The presets arrive after the page has opened, so callers get the page once the list is
        // filled. The page is returned even if the wait fails.
        EXPECT_TRUE(waitFor([page] { return !page->presets().empty(); }));
        return page;
    }
    QAbstractButton* pickerRow(const QString& text) const
    {
        // Hidden rows with the same text are passed over. When no visible row fits, the result is
        // null, which `tap` turns into a failure.
        for (auto* row : navigator.currentPage()->findChildren<QAbstractButton*>(QStringLiteral("pickerRow")))
        {
            if (row->text() == text && row->isVisible())
            {
                return row;
            }
        }
        return nullptr;
    }
    void tap(QAbstractButton* button)
    {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        ASSERT_TRUE(flushEvents());
    }
    // The header is looked up on the current page at each call, so no pointer is kept from an
    // earlier page.
    QAbstractButton* header() const
    {
        return navigator.currentPage()->findChild<QAbstractButton*>(QStringLiteral("pickerHeader"));
    }

    QStringList log;
    std::vector<DeviceName> chosen;
};

TEST_F(EkitSettingsTest, TheRowsFollowTheKitsSetUp)
{
    // The preset is in the store for all three cases, and the first one shows that its mere
    // presence does not match it to the kit.
    storePreset(QStringLiteral("Acme"), QStringLiteral("K-100"));
    struct Case
    {
        const char* what;
        std::function<void()> arrange;
        QStringList rows;
    };
    const Case cases[] = {
        {"nothing", [] {}, {"Select your Drum Module", "Contact Customer Support", "Create MIDI Setup"}},
        {"copied preset",
         [this]
         {
             // These rows are stored under the kit's own name but keep the maker and model they
             // were copied from, so the page shows "Acme K-100" and offers no removal.
             storeRows(QStringLiteral("Stage Kit"), QStringLiteral("Acme"), {{1, 36}}, false,
                       QStringLiteral("K-100"));
         },
         {"Acme K-100", "Contact Customer Support", "Create MIDI Setup"}},
        {"user set-up",
         [this]
         {
             // Snare 40, kick 35, a row of no kit part, kick 36.
             storeRows(QStringLiteral("Stage Kit"), std::nullopt, {{11, 40}, {12, 35}, {6, 50}, {12, 36}},
                       false);
         },
         {"User MIDI Setup Assigned (inactive)", "Contact Customer Support", "Edit MIDI Setup",
          "Remove MIDI Setup"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The order matters: the last case's rows go, the new ones are stored, and only then is
        // the kit connected, since the match is made from what is stored at that time.
        await(assignments->removeAssignments(QStringLiteral("Stage Kit")));
        c.arrange();
        // The connected kit is forgotten, so that connecting it again changes the device count,
        // which is what starts the matching.
        sensors().cleared(nullptr);
        connectKit();
        ElectronicKitSettingsScreen& page = *openSettings();
        // Joined into one string, both lists can be read whole in a failure message.
        EXPECT_EQ(rows(page).join(QLatin1Char('|')).toStdString(),
                  c.rows.join(QLatin1Char('|')).toStdString());
        // Wrapped in QLatin1String the texts are compared; two plain `const char*` would compare
        // addresses.
        if (QLatin1String(c.what) == QLatin1String("user set-up"))
        {
            screenshot(QStringLiteral("ekit_settings_user_setup"));
            // The learn page starts with the user's rows in stored order,
            // without the row of no kit part.
            press(page.setupRow());
            auto* learn = topAs<ElectronicKitSetupScreen>();
            ASSERT_NE(learn, nullptr);
            // Part 12 occurs twice, with notes 35 and 36, and both go to the kick in stored order.
            // Part 11 gives the snare its 40.
            EXPECT_EQ(learn->notesOf(Type::kick), (std::vector<int>{35, 36}));
            EXPECT_EQ(learn->notesOf(Type::snare), (std::vector<int>{40}));
            int learned = 0;
            for (int index = 0; index < kAssignmentTypeCount; ++index)
            {
                learned += int(learn->notesOf(Type(index)).size());
            }
            // Four rows were stored and the one for part 6 is dropped, so three notes over all
            // types prove that it did not end up under another part.
            EXPECT_EQ(learned, 3);
        }
        navigator.popToFirst();
        ASSERT_TRUE(flushEvents());
    }
}

TEST_F(EkitSettingsTest, TheLearnPageStartsWithTenPartsAndLeavesOutRowsOfNoPart)
{
    Assignment kick;
    kick.assignmentPartId = assignmentPartId(Type::kick);
    kick.midiNote = 36;
    Assignment stray;
    stray.assignmentPartId = 6;
    stray.midiNote = 50;
    // The stray row is passed first, so skipping it must not stop the rows behind it from being
    // read.
    const ElectronicKitSettingsScreen::LearnedNotes notes =
        ElectronicKitSettingsScreen::learnedNotes({stray, kick});
    // Each type has an entry even without a note, so the learn page can rely on finding all of
    // them.
    ASSERT_EQ(notes.size(), std::size_t(kAssignmentTypeCount));
    for (const auto& [type, list] : notes)
    {
        EXPECT_EQ(list, type == Type::kick ? std::vector<int>{36} : std::vector<int>{}) << int(type);
    }
}

TEST_F(EkitSettingsTest, AChosenPresetIsStoredAndSentThenReportedThenHandedBack)
{
    storePreset(QStringLiteral("Acme"), QStringLiteral("K-100"));
    connectKit();
    // The report caused by connecting is awaited here, so that it cannot arrive after the requests
    // are cleared and pass for the report of the choice.
    ASSERT_TRUE(waitFor([&] { return connectReports().size() == 1; })); // the kit's own match: none
    takeCalls();
    ElectronicKitSettingsScreen& page = *openSettings();
    press(page.presetRow());
    ASSERT_EQ(top(), QStringLiteral("ElectronicKitSearchScreen"));
    // The picker has nothing to list until the presets have been read.
    ASSERT_TRUE(waitFor([&] { return !topAs<ElectronicKitSearchScreen>()->presets().empty(); }));
    tap(header());
    tap(pickerRow(QStringLiteral("Acme")));
    // Cleared right before the model is tapped, so whatever is reported afterwards comes from the
    // choice.
    server.ClearRequests();
    // The rows reach the library before the match is reported, which the
    // page hears of last.
    QObject::connect(&eKit(), &StateModel::changed, &navigator,
                     [this]
                     {
                         // Counting the sends inside the handler captures the order: one
                         // assignment at this point means the rows went out before the match
                         // changed, while zero would mean they came later.
                         log << QStringLiteral("matched after %1 assignment(s)")
                                    .arg(takeCalls({"sendDrumKitAssignment"}).size());
                     });
    tap(pickerRow(QStringLiteral("K-100")));
    // Two lines are one model change and one callback. A second change of the match would add a
    // line and break the comparison below.
    ASSERT_TRUE(waitFor([&] { return log.size() == 2; }));
    EXPECT_EQ(log, (QStringList{"matched after 1 assignment(s)", "callback Acme K-100, matched Acme K-100"}));
    // The request reaches the server on its own time, so it is awaited separately from the
    // callback.
    ASSERT_TRUE(waitFor([&] { return !connectReports().empty(); }));
    EXPECT_EQ(connectReports().back(),
              (nlohmann::json{
                  {"deviceName", "K-100"}, {"manufacturerName", "Acme"}, {"midiDeviceName", "Stage Kit"}}));
    // The settings page lay under the picker all the while and has to refresh its first row by
    // itself.
    EXPECT_EQ(rows(page).first(), QStringLiteral("Acme K-100"));
    // A chosen preset must not count as a set-up made by the user, or the page would offer to edit
    // and remove it.
    EXPECT_TRUE(sensors().userSetup().empty());
}

TEST_F(EkitSettingsTest, WithoutADeviceAChosenPresetIsNeitherStoredNorReported)
{
    storePreset(QStringLiteral("Acme"), QStringLiteral("K-100"));
    // No kit is connected in this test, so there is no device name to store the rows under.
    ElectronicKitSettingsScreen& page = *openSettings();
    press(page.presetRow());
    auto* search = topAs<ElectronicKitSearchScreen>();
    ASSERT_TRUE(waitFor([&] { return !search->presets().empty(); }));
    // The picker is driven through its own methods here instead of mouse clicks.
    search->headerTapped();
    search->rowTapped(QStringLiteral("Acme"));
    search->rowTapped(QStringLiteral("K-100"));
    ASSERT_TRUE(flushEvents());
    // Work still pending gets its chance to run, as the checks for nothing sent and nothing
    // reported would otherwise pass too early.
    settle();
    EXPECT_EQ(log, QStringList{"callback Acme K-100, matched Acme K-100"});
    EXPECT_TRUE(takeCalls({"sendDrumKitAssignment"}).empty());
    EXPECT_TRUE(connectReports().empty());
    // The model holds the chosen match even without a device; only storing, sending and reporting
    // are left out.
    ASSERT_TRUE(eKit().matchedKit());
    EXPECT_EQ(eKit().matchedKit()->name(texts), QStringLiteral("Acme K-100"));
}

TEST_F(EkitSettingsTest, RemovingTheUserSetUpAsksThenClearsItEverywhere)
{
    // Rows under the kit's name and without a maker make the connecting kit match as a user
    // set-up, which is what brings up the remove row.
    storeRows(QStringLiteral("Stage Kit"), std::nullopt, {{1, 36}, {2, 38}}, false);
    connectKit();
    // The connect report has to be in before the clearing below, or it would become the `front()`
    // checked at the end.
    ASSERT_TRUE(waitFor([&] { return connectReports().size() == 1; })); // the user's set-up
    server.ClearRequests();
    takeCalls();
    ElectronicKitSettingsScreen& page = *openSettings();
    ASSERT_NE(page.removeRow(), nullptr);
    press(page.removeRow());
    // The dialog may be a child of the current page or that page itself, and `findChild` looks at
    // children only.
    auto* dialog = navigator.currentPage()->findChild<RemovePresetConfirmationDialog*>();
    if (!dialog)
    {
        dialog = qobject_cast<RemovePresetConfirmationDialog*>(navigator.currentPage());
    }
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->cancelButton()->title(), QStringLiteral("Cancel"));
    press(dialog->removeButton());
    // Checked straight after the click, without waiting: the model has already dropped the match
    // when the callback runs.
    EXPECT_EQ(log, QStringList{"callback none, matched none"});
    // The rows follow later than the callback. The list shrinks from four to three when the remove
    // row disappears.
    ASSERT_TRUE(waitFor([&] { return rows(page).size() == 3; }));
    settle();
    EXPECT_EQ(rows(page),
              (QStringList{"Select your Drum Module", "Contact Customer Support", "Create MIDI Setup"}));
    // The last send is an empty list, so the library is told of the removal as well.
    EXPECT_EQ(takeCalls({"sendDrumKitAssignment"}).back(), "sendDrumKitAssignment([])");
    ASSERT_FALSE(connectReports().empty());
    // The backend gets null for both model and maker, while the kit's own name still says which
    // device the report is about.
    EXPECT_EQ(connectReports().front(),
              (nlohmann::json{
                  {"deviceName", nullptr}, {"manufacturerName", nullptr}, {"midiDeviceName", "Stage Kit"}}));
}

TEST_F(EkitSettingsTest, ThePresetsSortByCodeUnitsAndEachMakerIsListedOnce)
{
    // Capitals come before small letters in code units: "A" is 65, "Z" is 90 and "a" is 97, so
    // "acme" ends up behind "Zeta". Models of one maker are sorted among themselves, which puts A
    // before B.
    const std::vector<DeviceName> sorted =
        ElectronicKitSearchScreen::sorted({{QStringLiteral("acme"), QStringLiteral("X")},
                                           {QStringLiteral("Zeta"), QStringLiteral("Y")},
                                           {QStringLiteral("Acme"), QStringLiteral("B")},
                                           {QStringLiteral("Acme"), QStringLiteral("A")}});
    QStringList names;
    for (const DeviceName& name : sorted)
    {
        names << name.name(texts);
    }
    EXPECT_EQ(names, (QStringList{"Acme A", "Acme B", "Zeta Y", "acme X"}));
    // "Acme" is listed once for its two models, while "acme" counts as another maker because case
    // matters.
    EXPECT_EQ(ElectronicKitSearchScreen::manufacturers(sorted), (QStringList{"Acme", "Zeta", "acme"}));
    EXPECT_EQ(ElectronicKitSearchScreen::models(sorted, QStringLiteral("Acme")), (QStringList{"A", "B"}));
}

TEST_F(EkitSettingsTest, ThePickerGoesFromMakerToModelAndClosesOnAModel)
{
    storePreset(QStringLiteral("Acme"), QStringLiteral("K-100"));
    storePreset(QStringLiteral("Acme"), QStringLiteral("K-200"));
    storePreset(QStringLiteral("Zeta"), QStringLiteral("Y"));
    ElectronicKitSearchScreen& search = *openSearch();
    EXPECT_TRUE(events().contains(QStringLiteral("ob_search_e_kit_tapped")));
    // A closed box lists nothing, even though the presets are loaded.
    EXPECT_TRUE(search.listedRows().isEmpty());
    tap(header());
    // Two presets by Acme give one row, as the first step lists makers only.
    EXPECT_EQ(search.listedRows(), (QStringList{"Acme", "Zeta"}));
    tap(pickerRow(QStringLiteral("Acme")));
    EXPECT_EQ(search.listedRows(), (QStringList{"K-100", "K-200"}));
    // Picking a maker is only the first step: the callback has not run and the page is still open.
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(top(), QStringLiteral("ElectronicKitSearchScreen"));
    screenshot(QStringLiteral("ekit_search_models"));
    // The header clears the maker and the box stays open.
    tap(header());
    EXPECT_FALSE(search.selectedManufacturer());
    EXPECT_TRUE(search.isExpanded());
    EXPECT_EQ(search.listedRows(), (QStringList{"Acme", "Zeta"}));
    tap(pickerRow(QStringLiteral("Acme")));
    // The model completes the choice, and the callback gets it together with the maker picked
    // before.
    tap(pickerRow(QStringLiteral("K-200")));
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].name(texts), QStringLiteral("Acme K-200"));
    EXPECT_FALSE(chosen[0].userDefined);
    EXPECT_TRUE(events().contains(QStringLiteral("ob_search_e_kit_changed")));
    // Only the root is left, so the page closed itself after the choice.
    EXPECT_EQ(navigator.routeCount(), 1);
}

TEST_F(EkitSettingsTest, TheListIsReadOnceWhenThePageStarts)
{
    storePreset(QStringLiteral("Acme"), QStringLiteral("K-100"));
    ElectronicKitSearchScreen& search = *openSearch();
    // `openSearch` has already waited for the presets, so this one is stored after the list was
    // read and must not show up when the box is opened.
    storePreset(QStringLiteral("Zeta"), QStringLiteral("Y"));
    search.headerTapped();
    EXPECT_EQ(search.listedRows(), QStringList{"Acme"});
}

} // namespace
} // namespace kadenzo::test
