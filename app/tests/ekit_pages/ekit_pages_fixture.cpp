/*
 * Points the application-wide context at objects owned by the running test, and gives the tests
 * the steps they share for driving pages. The constructor puts the navigator, analytics, sender,
 * backend and picture cache into the context before a page is opened, and the destructor removes
 * the pages before it takes them out again. Tests then open pages over a "Home" root, press
 * widgets by name or pointer, and read back the top page's name and the recorded usage events. A
 * kit is connected by feeding a device report to the models and moving time on until it is
 * matched.
 */
#include "ekit_pages_fixture.h"

#include "shared_widgets_test_support.h"
#include "support/loopback_api.h"

#include "models/classes/sensor.h"
#include "models/state/assignment_model.h"
#include "models/state/electronic_drum_kit_model.h"
#include "models/state/notes_model.h"
#include "models/state/position_model.h"
#include "models/state/sensors_model.h"
#include "models/state/user_model.h"
#include "models/state/volume_model.h"
#include "screens/onboarding/ekit/drum_module_picture.h"
#include "services/api/api_client.h"
#include "utils/context/app_context.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/buttons/pressable_text.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/page/onboarding_bottom_widget.h"
#include "widgets/page/settings_button.h"

#include "app_localizations.h"

#include <QLabel>

#include <nlohmann/json.hpp>

namespace kadenzo::test
{

// The picture cache is built from the folder's path, so `pictureFolder` must stay declared before
// `pictures`.
EkitPagesFixture::EkitPagesFixture()
    : navigator(new QLabel(QStringLiteral("Home"))), pictures(pictureFolder.path())
{
    appContext().applicationKey = &navigator;
    // The screens report through the context: to this fixture's controller.
    appContext().setAnalytics(&analytics);
    // The sender is looked up at each call instead of being stored once.
    appContext().sender = [this]() -> KadenzoInteropSender* { return &interop->sender(); };
    texts = [](const QString& key) { return appContext().localizations()->templateText(key); };
    appContext().backend = api.get();
    signIn();
    // Waiting here has the token ready before the first page asks for a picture.
    await(api->getTokenHeaders());
    // `contextPictures` took the former cache when the members were initialised, before this line
    // replaces it, so the destructor can put it back.
    appContext().networkImages = &pictures;
    showAt(navigator, QSize(900, 900));
}

EkitPagesFixture::~EkitPagesFixture()
{
    // The pages go first, while the context they work with is still filled in.
    navigator.popToFirst();
    flushEvents();
    appContext().networkImages = contextPictures;
    appContext().setAnalytics(nullptr);
    appContext().applicationKey = nullptr;
    appContext().sender = {};
    appContext().backend = nullptr;
}

QStringList EkitPagesFixture::events() const
{
    QStringList lines;
    for (const UsageEvent& event : usageEvents)
    {
        if (!event.name.startsWith(QLatin1String("ob_")))
        {
            continue;
        }
        QString line = event.name;
        // An event without parameters stays a bare name, so tests can compare whole lines such as
        // "ob_help_tapped type=cable2".
        for (const auto& [key, value] : event.parameters)
        {
            line += QLatin1Char(' ') + key + QLatin1Char('=') + value.toString();
        }
        lines << line;
    }
    return lines;
}

// A failed ASSERT ends only this helper; the calling test goes on. The same holds for `press` by
// name.
void EkitPagesFixture::open(QWidget* page)
{
    PushOptions options;
    options.showModal = true;
    options.animated = false;
    ASSERT_TRUE(KadenzoNavigator::push(&navigator, page, options));
    ASSERT_TRUE(flushEvents());
}

// Pages are told apart by their object names; without a page the result is empty.
QString EkitPagesFixture::top() const
{
    return navigator.currentPage() ? navigator.currentPage()->objectName() : QString();
}

void EkitPagesFixture::press(const QString& name)
{
    QWidget* page = navigator.currentPage();
    ASSERT_NE(page, nullptr);
    // The page itself may carry the name, which a search of its children would miss.
    QWidget* target = page->objectName() == name ? page : page->findChild<QWidget*>(name);
    ASSERT_NE(target, nullptr) << name.toStdString() << " on " << top().toStdString();
    if (auto* button = qobject_cast<KadenzoButton*>(target))
    {
        press(button);
    }
    else if (auto* row = qobject_cast<SettingsButton*>(target))
    {
        press(row);
    }
    else
    {
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    }
    ASSERT_TRUE(flushEvents());
}

// The click aims at the drawn box, not the widget's middle, and events are not flushed: callers
// holding a pointer do that themselves.
void EkitPagesFixture::press(KadenzoButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->boxRect().center());
}

void EkitPagesFixture::press(SettingsButton* row)
{
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rowRect().center());
}

void EkitPagesFixture::connectKit()
{
    // The display name is stored under the device's uuid before the report arrives, so that the
    // kit appears as "Stage Kit" and not by its reported name.
    preferences.setString(Sensor::displayNameKey(QStringLiteral("u-9")), QStringLiteral("Stage Kit"));
    const nlohmann::json report = {{"0",
                                    {{"name", "Drumbox Z9"},
                                     {"uuid", "u-9"},
                                     {"identifier", "port"},
                                     {"battery", 80},
                                     {"placement", false},
                                     {"firmware", "1.2"},
                                     {"hardware", "B"}}}};
    await(models.get<SensorsModel>()->deviceUpdated(
        {QString::fromStdString(report.dump())}, drumKit, models.get<UserModel>(),
        models.get<AssignmentModel>(), models.get<NotesModel>(), models.get<PositionModel>(),
        models.get<ElectronicDrumKitModel>(), models.get<VolumeModel>()));
    // The kit is matched a while after the device count changed.
    advance(SensorsModel::kAssignmentDelayMs);
    settle();
}

void EkitPagesFixture::storePreset(const QString& manufacturer, const QString& device)
{
    // `storeRows` takes the device before the maker, the reverse of this method's own order.
    storeRows(device, manufacturer, {{1, 36}, {2, 38}}, true);
}

void EkitPagesFixture::screenshot(const QString& name)
{
    // Settling first keeps a half-finished transition out of the image.
    EXPECT_TRUE(settleAnimations(navigator));
    EXPECT_TRUE(flushEvents());
    saveScreenshot(navigator, name);
}

} // namespace kadenzo::test
