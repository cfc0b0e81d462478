#pragma once

#include "device_fixture.h"

#include "models/classes/device_name.h"
#include "services/analytics/analytics_controller.h"
#include "support/context_models.h"
#include "support/test_screen_factory.h"
#include "utils/context/app_context.h"
#include "utils/images/network_image_cache.h"
#include "widgets/navigation/navigator.h"

#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace kadenzo
{
class KadenzoButton;
class SettingsButton;
} // namespace kadenzo

namespace kadenzo::test
{

// The electronic kit's pages on the device models: a root navigator in the
// app context, the fixture's API client on the loopback server with a
// signed-in token as the context's backend and a picture cache in a temporary folder.
class EkitPagesFixture : public DeviceFixture
{
protected:
    EkitPagesFixture();
    ~EkitPagesFixture() override;

    // Pushes `page` over the root without animation.
    void open(QWidget* page);
    QString top() const;
    template <typename T> T* topAs() const { return qobject_cast<T*>(navigator.currentPage()); }
    // Presses the button or row named `name` on the top page.
    void press(const QString& name);
    static void press(KadenzoButton* button);
    static void press(SettingsButton* row);
    // A kit "Drumbox Z9" connects, shown as "Stage Kit".
    void connectKit();
    // Stores a preset of two rows under `device` by `manufacturer`.
    void storePreset(const QString& manufacturer, const QString& device);
    void screenshot(const QString& name);
    // The "ob_" usage events as "name key=value" lines.
    QStringList events() const;

    // The fixture's models are the context's while it lives.
    ContextModels contextModels{models};
    Navigator navigator;
    // The screens the pages open: the connection screen is the test's.
    TestScreenFactory screens;
    QTemporaryDir pictureFolder;
    NetworkImageCache pictures;
    // The context's own, back once the test is done.
    NetworkImageCache* const contextPictures = appContext().networkImages;
};

} // namespace kadenzo::test
