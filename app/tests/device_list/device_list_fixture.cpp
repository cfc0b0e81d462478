/*
 * Builds the two levels of navigation the connection pages run in, a root navigator whose first
 * page is the left pane's navigator, and publishes both through the app context. Both constructors
 * end in setUpContext, and the destructor empties the navigators and then takes the context's
 * pointers back. Tests feed devices in through connectDevices and offer, show a page with open,
 * click with press, and read the outcome from calls and sensorEvents. The helpers that change the
 * screen flush events before they return, so a test reads the page after its queued work has run.
 */
#include "device_list_fixture.h"

#include "shared_widgets_test_support.h"

#include "models/state/assignment_model.h"
#include "models/state/electronic_drum_kit_model.h"
#include "models/state/notes_model.h"
#include "models/state/position_model.h"
#include "models/state/sensors_model.h"
#include "models/state/user_model.h"
#include "models/state/volume_model.h"
#include "services/database/sql_worker.h"
#include "utils/context/app_context.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/navigation/kadenzo_navigator.h"

#include <QLabel>

#include <nlohmann/json.hpp>

namespace kadenzo::test
{

// The left pane's navigator is made as the root's first page and fetched back from there by the
// cast. This needs root to be declared before navigator in the class, because members are
// initialised in declaration order.
DeviceListFixture::DeviceListFixture()
    : root(new Navigator(new QLabel(QStringLiteral("Free play")))),
      navigator(*qobject_cast<Navigator*>(root.firstPage()))
{
    setUpContext();
}

DeviceListFixture::DeviceListFixture(const QString& libraryPath)
    : DeviceFixture(libraryPath), root(new Navigator(new QLabel(QStringLiteral("Free play")))),
      navigator(*qobject_cast<Navigator*>(root.firstPage()))
{
    setUpContext();
}

void DeviceListFixture::setUpContext()
{
    appContext().applicationKey = &root;
    // The screens report through the context: to this fixture's controller.
    appContext().setAnalytics(&analytics);
    appContext().leftNavigator = &navigator;
    screens.deviceDetected = [this](QWidget* context) { deviceDetected.presentScreen(context, screens); };
    // The sender is looked up at each call instead of being stored, so the context gets null for
    // as long as there is no interop.
    appContext().sender = [this]() -> KadenzoInteropSender*
    { return interop ? &interop->sender() : nullptr; };
    texts = [](const QString& key) { return appContext().localizations()->templateText(key); };
    showAt(root, QSize(375, 700));
}

DeviceListFixture::~DeviceListFixture()
{
    // Analytics goes first, so pages that close below no longer report to the fixture's
    // controller. The pages are popped and their events flushed while the context still points at
    // both navigators; clearing those pointers earlier would leave closing pages without them.
    appContext().setAnalytics(nullptr);
    root.popToFirst();
    navigator.popToFirst();
    flushEvents();
    appContext().applicationKey = nullptr;
    appContext().leftNavigator = nullptr;
    appContext().sender = {};
}

void DeviceListFixture::connectDevices(const std::vector<std::pair<QString, QString>>& devices)
{
    // The ordered type keeps the devices in the order given. The plain json type sorts its keys as
    // text, which would put "10" before "2".
    nlohmann::ordered_json report = nlohmann::ordered_json::object();
    int index = 0;
    for (const auto& [name, id] : devices)
    {
        report[std::to_string(index++)] = {
            {"name", name.toStdString()}, {"uuid", id.toStdString()}, {"identifier", "port"}, {"battery", 57},
            {"placement", false},         {"firmware", "2.4.1"},      {"hardware", "C"}};
    }
    await(models.get<SensorsModel>()->deviceUpdated(
        {QString::fromStdString(report.dump())}, drumKit, models.get<UserModel>(),
        models.get<AssignmentModel>(), models.get<NotesModel>(), models.get<PositionModel>(),
        models.get<ElectronicDrumKitModel>(), models.get<VolumeModel>()));
    settle();
    // A new device has the selected kit sent once the database has read it
    // on its worker. A job queued behind that read, and what the reads
    // handed back, end the report here, so that the kit is not sent into a
    // later take of the native calls (on a busy machine it was).
    await(database->database().submit<void>([](SqlConnection&) {}));
    EXPECT_TRUE(flushEvents());
}

void DeviceListFixture::offer(const std::vector<std::pair<QString, bool>>& devices)
{
    // An empty list clears the earlier offers. Otherwise each device is added by itself, with the
    // total count as its first field: two devices both carry 2, with the ids bt-0 and bt-1.
    if (devices.empty())
    {
        offered().clearDevices();
        return;
    }
    int index = 0;
    for (const auto& [name, connected] : devices)
    {
        offered().addAll({qlonglong(devices.size()), name, QStringLiteral("bt-%1").arg(index++),
                          connected ? QStringLiteral("connected") : QString()});
    }
}

void DeviceListFixture::open(QWidget* page)
{
    PushOptions options;
    options.showModal = true;
    options.animated = false;
    // A failed ASSERT here leaves only this helper, so the calling test runs on with the page
    // possibly not shown.
    ASSERT_TRUE(KadenzoNavigator::push(&navigator, page, options));
    ASSERT_TRUE(flushEvents());
}

QString DeviceListFixture::topName() const
{
    return navigator.currentPage() ? navigator.currentPage()->objectName() : QString();
}

void DeviceListFixture::press(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(flushEvents());
    auto* button = qobject_cast<KadenzoButton*>(widget);
    const QPoint at = button ? button->boxRect().center() : widget->rect().center();
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    ASSERT_TRUE(flushEvents());
}

std::vector<std::string> DeviceListFixture::calls(const std::vector<std::string>& prefixes)
{
    std::vector<std::string> kept;
    // takeCalls empties the record, so calls that match no prefix are lost too. Ask for all the
    // prefixes of interest in one call.
    for (const std::string& call : takeCalls())
    {
        for (const std::string& prefix : prefixes)
        {
            // rfind from position 0 tests whether the call starts with the prefix. The break keeps
            // a call once even when two prefixes fit it.
            if (call.rfind(prefix, 0) == 0)
            {
                kept.push_back(call);
                break;
            }
        }
    }
    return kept;
}

void DeviceListFixture::screenshot(const QString& name)
{
    EXPECT_TRUE(settleAnimations(navigator));
    EXPECT_TRUE(flushEvents());
    saveScreenshot(navigator, name);
}

QStringList DeviceListFixture::sensorEvents() const
{
    QStringList names;
    for (const UsageEvent& event : usageEvents)
    {
        if (event.name.startsWith(QLatin1String("sensor_")))
        {
            names << event.name;
        }
    }
    return names;
}

} // namespace kadenzo::test
