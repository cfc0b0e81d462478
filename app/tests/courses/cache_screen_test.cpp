// "Stored Songs": the measured size, "Calculating" while the walk runs, the
// confirmation that names the size, and the button held while clearing.
#include "models/provider/model_registry.h"
#include "models/state/cache_model.h"
#include "screens/courses/cache_screen.h"
#include "support/wait.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/dialogs/clear_cache_dialog.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/elided_label.h"
#include "widgets/page/settings_button.h"
#include "widgets/page/styled_label.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// Clicks through CacheScreen inside a Navigator while a real CacheModel from the registry works on
// a temporary root. The model's pool has one thread, and hold() parks it on a semaphore, so a
// measurement or a clearing stays pending and the screen's interim state can be checked until
// release(). After that the tests wait on the model's flags or the label text before they check
// the outcome. Dialogs are looked up among the navigator's descendants, where a null result means
// that none is open.
class CacheScreenTest : public testing::Test
{
protected:
    CacheScreenTest() : navigator(new QLabel(QStringLiteral("Settings")))
    {
        pool.setMaxThreadCount(1);
        registry.provide<CacheModel>(
            [this] { return std::make_unique<CacheModel>([this] { return root.path(); }, &pool); });
        navigator.resize(375, 700);
        navigator.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    }
    ~CacheScreenTest() override
    {
        // A test that ends early may leave the worker blocked, and waitForDone() would hang on it.
        // The task must also be over before m_gate is destroyed, which happens ahead of the pool.
        release();
        pool.waitForDone();
    }

    void write(const QString& relative, qint64 bytes)
    {
        const QString path = root.path() + '/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
    }
    // Keeps the one worker busy until release().
    void hold()
    {
        // Resetting the flag allows several holds in one test. It starts as true, so a release()
        // without a hold adds no permit that would let the next hold through at once.
        m_released = false;
        pool.start([this] { m_gate.acquire(); });
    }
    void release()
    {
        if (!m_released)
        {
            m_released = true;
            m_gate.release();
        }
    }
    CacheScreen* open()
    {
        auto* screen = new CacheScreen(registry);
        PushOptions options;
        options.animated = false;
        navigator.push(screen, options);
        EXPECT_TRUE(flushEvents());
        return screen;
    }
    void screenshot(const QString& name)
    {
        EXPECT_TRUE(settleAnimations(navigator));
        QDir().mkpath(QStringLiteral(KADENZO_SCREENSHOT_DIR));
        // Twice the window size with a pixel ratio of 2: a 375 x 700 window gives a 750 x 1400
        // image.
        QImage image(navigator.size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        navigator.render(&image);
        EXPECT_TRUE(image.save(QStringLiteral(KADENZO_SCREENSHOT_DIR "/") + name + QStringLiteral(".png")));
    }
    template <typename T> T* top() const { return navigator.findChild<T*>(); }

    // Destruction runs in reverse order: the navigator and its screens go before the registry they
    // use, and the registry before the pool and root its model borrows.
    QTemporaryDir root;
    QThreadPool pool;
    ModelRegistry registry;
    Navigator navigator;
    QSemaphore m_gate;
    bool m_released = true;
};

TEST_F(CacheScreenTest, ShowsCalculatingWhileMeasuringThenTheSize)
{
    write("courses/1/song.ogg", 1536);
    // Lies outside the cache folders; counting it would show 99.2 KB instead of 1.5 KB.
    write("unrelated/other.bin", 100000);
    hold();
    CacheScreen* screen = open();
    EXPECT_EQ(screen->sizeLabel()->text(), QStringLiteral("Calculating"));
    release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !registry.get<CacheModel>()->isCalculating(); }));
    EXPECT_EQ(screen->sizeLabel()->text(), QStringLiteral("1.5 KB"));
    screenshot(QStringLiteral("cache_screen"));
}

TEST_F(CacheScreenTest, TheConfirmationNamesTheSizeAndConfirmClearsWhileCancelKeeps)
{
    write("courses/1/song.ogg", 1024);
    write("tooltips/kick.wav", 1024);
    CacheScreen* screen = open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->sizeLabel()->text() == QLatin1String("2.0 KB"); }));

    // Without a position QTest clicks the centre of the whole widget, so the row's own centre is
    // passed.
    QTest::mouseClick(screen->clearButton(), Qt::LeftButton, {}, screen->clearButton()->rowRect().center());
    auto* dialog = top<ClearCacheDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(
        dialog->questionLabel()->text(),
        QStringLiteral("Are you sure you want to delete all stored songs (2.0 KB)? \nYou'll need to download "
                       "them again to play them."));
    EXPECT_EQ(dialog->cancelButton()->title(), QStringLiteral("Cancel"));
    EXPECT_GE(dialog->confirmButton()->width(), 216);
    screenshot(QStringLiteral("cache_clear_dialog"));
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    // The dialog may still be found while it animates out, so the lookup waits for the animations
    // to settle.
    EXPECT_TRUE(settleAnimations(navigator));
    EXPECT_EQ(top<ClearCacheDialog>(), nullptr);
    EXPECT_TRUE(QFileInfo::exists(root.path() + "/courses/1/song.ogg"));

    QTest::mouseClick(screen->clearButton(), Qt::LeftButton, {}, screen->clearButton()->rowRect().center());
    ASSERT_NE(top<ClearCacheDialog>(), nullptr);
    // Taken before the confirming click, so the clearing cannot finish before the checks on the
    // held button.
    hold();
    QTest::mouseClick(top<ClearCacheDialog>()->confirmButton(), Qt::LeftButton);
    EXPECT_TRUE(settleAnimations(navigator));
    EXPECT_EQ(top<ClearCacheDialog>(), nullptr);
    // Held while the clearing runs: no second confirmation.
    EXPECT_TRUE(registry.get<CacheModel>()->isClearing());
    EXPECT_FALSE(screen->clearButton()->options().isActive);
    QTest::mouseClick(screen->clearButton(), Qt::LeftButton, {}, screen->clearButton()->rowRect().center());
    // Gives a dialog the chance to appear, so that the null below shows the click was ignored.
    EXPECT_TRUE(flushEvents());
    EXPECT_EQ(top<ClearCacheDialog>(), nullptr);
    release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !registry.get<CacheModel>()->isClearing(); }));
    // The label has to be up to date by the time the clearing flag drops, as nothing else is
    // waited for.
    EXPECT_EQ(screen->sizeLabel()->text(), QStringLiteral("0 B"));
    EXPECT_FALSE(QFileInfo::exists(root.path() + "/courses"));
    EXPECT_TRUE(screen->clearButton()->options().isActive);
}

} // namespace
} // namespace kadenzo::test
