// The Bluetooth search of the connection flow: its header, rows and
// buttons for the offered devices, the rows' tap table, the requests on
// every report, the switch to the device list when a kit or set connects,
// and the launcher of the desktop's Bluetooth settings.
#include "device_list_fixture.h"
#include "shared_widgets_test_support.h"
#include "support/foreign_window_colour.h"
#include "support/log_capture.h"

#include "models/state/sensors_model.h"
#include "screens/connection/bluetooth_connection_screen.h"
#include "screens/connection/connection_button.h"
#include "screens/connection/connection_widget.h"
#include "screens/connection/device_list_screen.h"
#include "utils/context/bluetooth_settings_launcher.h"
#include "utils/navigation/connection_screen_presenter.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/connection/device_activity_animations.h"
#include "widgets/feedback/kadenzo_toast.h"
#include "widgets/navigation/overlay_layer.h"
#include "widgets/page/asset_image.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/styled_label.h"

#include <QFile>
#include <QTemporaryDir>

namespace kadenzo::test
{
namespace
{

using State = BluetoothDeviceConnectingState;

// Opens the search page on the fixture's models and navigator. The tests feed it device reports
// and then read the result from its ConnectionWidget.
class BluetoothPageTest : public DeviceListFixture
{
protected:
    BluetoothConnectionScreen* openPage()
    {
        auto* page = new BluetoothConnectionScreen(models, screens, &navigator, &ticker);
        open(page);
        return page;
    }
    static ConnectionWidget& body(BluetoothConnectionScreen* page) { return *page->content(); }
};

TEST_F(BluetoothPageTest, WithoutDevicesTheSearchingPictureAndTheSettingsButtonShow)
{
    BluetoothConnectionScreen* page = openPage();
    // Header texts are compared with their trailing blank.
    EXPECT_EQ(body(page).headerText(), QStringLiteral("0 devices found "));
    EXPECT_TRUE(body(page).showsSearching());
    auto* searching = page->findChild<StyledLabel*>(QStringLiteral("searchingTitle"));
    ASSERT_NE(searching, nullptr);
    EXPECT_EQ(searching->text(), QStringLiteral("Searching..."));
    ASSERT_NE(body(page).openSettingsButton(), nullptr);
    EXPECT_EQ(body(page).openSettingsButton()->title(), QStringLiteral("Open Devices Settings"));
    // There is no button to continue until at least one device is offered; the next test finds it
    // as soon as there is a row.
    EXPECT_EQ(body(page).continueButton(), nullptr);
    EXPECT_TRUE(body(page).rows().isEmpty());
    // The search says what to do while it finds nothing.
    auto* hint = page->findChild<StyledLabel*>(QStringLiteral("noDeviceFoundHint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_TRUE(hint->text().startsWith(QStringLiteral("Nothing found yet.")));
}

// Only the outer edges of the group are rounded: the first row at the top, the last at the bottom,
// a single row at both. Dividers stand between rows, so there is one fewer than there are rows.
TEST_F(BluetoothPageTest, RowsAreRoundedAsAGroupWithDividersBetween)
{
    BluetoothConnectionScreen* page = openPage();
    struct Case
    {
        int count;
        QString header;
        std::vector<std::pair<bool, bool>> corners; // top, bottom
        int dividers;
    };
    const Case cases[] = {
        {1, "1 device found ", {{true, true}}, 0},
        {3, "3 devices found ", {{true, false}, {false, false}, {false, true}}, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        std::vector<std::pair<QString, bool>> devices;
        // Only the second device is connected, so the single-row case has none, and the three-row
        // case leaves rows[1] connected for the colour checks after the loop.
        for (int i = 0; i < c.count; ++i)
        {
            devices.emplace_back(QStringLiteral("Pad %1 (Bluetooth MIDI IN)").arg(i + 1), i == 1);
        }
        offer(devices);
        // The rows are read only after pending events are handled, so that the page has caught up
        // with the report.
        ASSERT_TRUE(flushEvents());
        EXPECT_EQ(body(page).headerText(), c.header);
        const QList<ConnectionButton*> rows = body(page).rows();
        // Stops here on a wrong count, because the loop below indexes both the rows and the
        // expected corners.
        ASSERT_EQ(rows.size(), c.count);
        for (int i = 0; i < c.count; ++i)
        {
            EXPECT_EQ(std::make_pair(rows[i]->topRounded(), rows[i]->bottomRounded()), c.corners[i]) << i;
        }
        EXPECT_EQ(body(page).dividerCount(), c.dividers);
        EXPECT_FALSE(body(page).showsSearching());
        ASSERT_NE(body(page).continueButton(), nullptr);
        EXPECT_EQ(body(page).continueButton()->title(), QStringLiteral("Continue to My Devices"));
        EXPECT_EQ(body(page).openSettingsButton()->title(), QStringLiteral("Open Devices Settings"));
    }
    // The connected row's state is drawn lighter than the others.
    const QList<ConnectionButton*> rows = body(page).rows();
    // The page still shows the three devices of the last case.
    EXPECT_EQ(rows[1]->stateText(), QStringLiteral("Connected"));
    EXPECT_EQ(rows[1]->stateColor(), QColor(0x69, 0x69, 0x69));
    EXPECT_EQ(rows[0]->stateColor(), QColor(0x46, 0x46, 0x46));
    screenshot(QStringLiteral("bluetooth_page_three_rows"));
    // The page's own background shows beside the rows, whatever the desktop's window colour.
    EXPECT_EQ(
        colourUnderForeignWindow(page, rows[0]->parentWidget(), QPoint(4, rows[0]->geometry().center().y())),
        Theme::pageBackground);
}

// Runs through the states a row can be tapped in. From a settled state the tap sends one request
// and shows the matching step in between. From connecting or disconnecting it sends nothing and
// falls back to "Not Connected".
TEST_F(BluetoothPageTest, ATapSetsTheShownStateAndConnectsOrDisconnectsByTheFullName)
{
    BluetoothConnectionScreen* page = openPage();
    offer({{QStringLiteral("Kit (Bluetooth MIDI IN)"), false}});
    ASSERT_TRUE(flushEvents());
    ASSERT_EQ(body(page).rows().size(), 1);
    // The row hides the "(Bluetooth MIDI IN)" suffix but keeps the blank before it. The requests
    // below still need the full name.
    EXPECT_EQ(body(page).rows().first()->nameText(), QStringLiteral("Kit "));
    struct Case
    {
        State before;
        State after;
        QString shown;
        std::vector<std::string> sent;
    };
    const std::string connect = "connectToWindowsBluetoothSensor(Kit (Bluetooth MIDI IN), bt-0)";
    const std::string disconnect = "disconnectToWindowsBluetoothSensor(Kit (Bluetooth MIDI IN), bt-0)";
    // Offline is handled like disconnected: both lead to connecting and one connect request.
    const Case cases[] = {
        {State::disconnected, State::connecting, "Connecting", {connect}},
        {State::offline, State::connecting, "Connecting", {connect}},
        {State::connected, State::disconnecting, "Disconnecting", {disconnect}},
        {State::connecting, State::disconnected, "Not Connected", {}},
        {State::disconnecting, State::disconnected, "Not Connected", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shown.toStdString());
        // The state is written straight into the model and announced by hand, so each case starts
        // from its own state whatever the previous tap left behind.
        offered().items().first()->state = c.before;
        offered().notifyListeners();
        ASSERT_TRUE(flushEvents());
        // Empties the record of calls, so that the comparison below sees only what the tap sends.
        // It has to come after the flush, which may let the page send requests of its own.
        takeCalls();
        press(body(page).rows().first());
        EXPECT_EQ(calls({"connectToWindows", "disconnectToWindows"}), c.sent);
        EXPECT_EQ(offered().items().first()->state, c.after);
        EXPECT_EQ(body(page).rows().first()->stateText(), c.shown);
    }
    // The next report overwrites the shown state.
    offer({{QStringLiteral("Kit (Bluetooth MIDI IN)"), true}});
    ASSERT_TRUE(flushEvents());
    // The last case left the row at "Not Connected", so this text can only come from the new
    // report.
    EXPECT_EQ(body(page).rows().first()->stateText(), QStringLiteral("Connected"));
}

// Requests are counted per report, not per device: a report with two devices and an empty one each
// bring exactly one handshake and one sensor request, in that order.
TEST_F(BluetoothPageTest, EveryReportAsksForAHandshakeAndTheSensors)
{
    openPage();
    // Drops the calls made while the page opened.
    takeCalls();
    offer({{QStringLiteral("A"), false}, {QStringLiteral("B"), false}});
    offer({});
    EXPECT_EQ(calls({"performHandshake", "requestSensors"}),
              (std::vector<std::string>{"performHandshake()", "requestSensors()", "performHandshake()",
                                        "requestSensors()"}));
}

// The switch depends on what was connected when the search opened. A kit or set there at the start
// keeps the search open, even if another kit joins. A first-generation sensor neither causes the
// switch nor prevents it.
TEST_F(BluetoothPageTest, TheListSwapsInOnlyWhenAKitOrSetConnectsWithNeitherThereAtOpening)
{
    const std::pair<QString, QString> kit{QStringLiteral("Drumbox Z9"), QStringLiteral("u-kit")};
    const std::pair<QString, QString> otherKit{QStringLiteral("Pad Kit"), QStringLiteral("u-pad")};
    const std::pair<QString, QString> stick{QStringLiteral("VX1 Stick"), QStringLiteral("u-stick")};
    const std::pair<QString, QString> set{QStringLiteral("VX2:AB12"), QStringLiteral("u-set")};
    struct Case
    {
        const char* what;
        std::vector<std::pair<QString, QString>> atOpening;
        std::vector<std::pair<QString, QString>> later;
        bool switches;
    };
    // The later list is the whole set of connected devices, not an addition, so a device that
    // stays is named again: the second kit case goes from {kit} to {kit, otherKit}.
    const Case cases[] = {
        {"a kit after nothing", {}, {kit}, true},
        {"a set after nothing", {}, {set}, true},
        {"a first-generation sensor after nothing", {}, {stick}, false},
        {"a kit after a first-generation sensor", {stick}, {kit}, true},
        {"a second kit", {kit}, {kit, otherKit}, false},
        {"a kit beside a set there at opening", {set}, {set, kit}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Must come before the flow is shown, since the devices present at opening decide whether
        // a switch may happen.
        connectDevices(c.atOpening);
        QFuture<bool> flow = ConnectionScreenPresenter(screens).showConnectionScreen(&navigator, false);
        ASSERT_TRUE(settleAnimations(navigator));
        // The flow opens on the list with devices connected: start from the search.
        if (auto* list = topAs<DeviceListScreen>())
        {
            // Leads from the list to the search, so that every case goes on from the same screen,
            // as the check below confirms.
            list->showAllDevices();
            ASSERT_TRUE(settleAnimations(navigator));
        }
        ASSERT_EQ(topName(), QStringLiteral("BluetoothConnectionScreen"));
        connectDevices(c.later);
        ASSERT_TRUE(settleAnimations(navigator));
        EXPECT_EQ(topName(), c.switches ? QStringLiteral("DeviceListScreen")
                                        : QStringLiteral("BluetoothConnectionScreen"));
        // Two routes in both outcomes: the device list takes the place of the search instead of
        // being stacked on it. The flow's future must survive that swap and stay unfinished.
        EXPECT_EQ(navigator.routeCount(), 2);
        EXPECT_FALSE(flow.isFinished());
        // One pop ends the flow, whichever screen is on top. The devices are then cleared, because
        // all the cases share one fixture.
        navigator.pop();
        ASSERT_TRUE(waitFor([&] { return flow.isFinished(); }));
        connectDevices({});
    }
}

// A folder on PATH with one program that notes its arguments in a file.
class BluetoothSettingsTest : public BluetoothPageTest
{
protected:
    // The environment belongs to the whole process, so PATH is kept here and put back in
    // TearDown() for the tests that follow.
    void SetUp() override { m_path = qgetenv("PATH"); }
    void TearDown() override { qputenv("PATH", m_path); }

    // Writes a small shell script under the given name that records its start and arguments in the
    // marker file. Without the execute permission set at the end, it could not be started as a
    // program.
    void install(const QString& name)
    {
        const QString program = folder.filePath(name);
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\necho \"started $*\" > '%1'\n").arg(marker()).toUtf8());
        script.close();
        ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    QString marker() const { return folder.filePath(QStringLiteral("marker")); }

    QTemporaryDir folder;

private:
    QByteArray m_path;
};

TEST_F(BluetoothSettingsTest, TheButtonStartsTheFirstSettingsProgramOnPath)
{
    install(QStringLiteral("blueman-manager"));
    // PATH holds nothing but the test's folder, so no settings program of the real desktop can be
    // started. The script still runs, as it names its shell by full path and echo is built into
    // the shell.
    qputenv("PATH", folder.path().toUtf8());
    BluetoothConnectionScreen* page = openPage();
    LogCapture log("kadenzo.devices");
    press(body(page).openSettingsButton());
    ASSERT_TRUE(waitFor([this] { return QFile::exists(marker()); }));
    QFile written(marker());
    // The shell creates the marker before echo fills it, so its existence is not enough and the
    // content is polled too. With no arguments the script writes "started " and a line end, which
    // trims to "started"; any argument would make the comparison fail.
    ASSERT_TRUE(waitFor(
        [&]
        {
            written.open(QIODevice::ReadOnly);
            const bool done = written.readAll().trimmed() == "started";
            written.close();
            return done;
        }));
    // A successful start logs nothing to this category, whereas the test without a program expects
    // one line.
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(BluetoothSettingsTest, TheListIsTriedInOrderWithFixedArguments)
{
    // The program that should lose is installed too, so finding systemsettings shows that the
    // launcher's own order of preference decides.
    install(QStringLiteral("blueman-manager"));
    install(QStringLiteral("systemsettings"));
    // The search path is passed in as colon-separated folders, so PATH itself need not change
    // here. The folder that does not exist must be skipped rather than end the search.
    const std::optional<BluetoothSettingsLauncher::Program> found =
        BluetoothSettingsLauncher::find(QStringLiteral("/nonexistent:") + folder.path());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, folder.filePath(QStringLiteral("systemsettings")));
    EXPECT_EQ(found->arguments, QStringList{QStringLiteral("kcm_bluetooth")});
    // An empty search path gives no program.
    EXPECT_FALSE(BluetoothSettingsLauncher::find(QString()));
}

TEST_F(BluetoothSettingsTest, WithNoProgramOnPathNothingStartsAndTheUserIsTold)
{
    // With an empty PATH the launcher finds no program, whatever is installed on the machine
    // running the test.
    qputenv("PATH", "");
    BluetoothConnectionScreen* page = openPage();
    LogCapture log("kadenzo.devices");
    press(body(page).openSettingsButton());
    // The failure is logged once and shown once as a toast, and the search page stays on top.
    EXPECT_EQ(log.lines().size(), 1);
    EXPECT_EQ(topName(), QStringLiteral("BluetoothConnectionScreen"));
    const QList<KadenzoToastWidget*> toasts = navigator.overlay()->findChildren<KadenzoToastWidget*>();
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0]->title(),
              QStringLiteral("Couldn't open your computer's Bluetooth settings. Open them "
                             "from your desktop to pair your device."));
    // The toast's icon names the fault: Bluetooth, not the network.
    auto* icon = qobject_cast<AssetImageView*>(toasts[0]->icon());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->assetPath(), QString::fromLatin1(KadenzoToast::kBluetoothIssueAsset));
    // Loads the picture as well, since a matching path alone would not show that the asset exists
    // and can be read.
    EXPECT_FALSE(assetPixmap(icon->assetPath(), 2).isNull());
    // Lets the toast finish moving before the screenshot is taken.
    ASSERT_TRUE(settleAnimations(navigator));
    saveScreenshot(navigator, QStringLiteral("bluetooth_settings_toast"));
}

} // namespace
} // namespace kadenzo::test
