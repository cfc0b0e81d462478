#pragma once

#include "account/account_test_support.h"
#include "security/security_fixture.h"
#include "services/async_helpers.h"
#include "support/wait.h"
#include "utils/context/app_context.h"
#include "widgets/account/account_services.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/lazy_row_column.h"

#include <QDir>
#include <QLabel>
#include <QTest>

#include <algorithm>

namespace kadenzo::test
{

// The account pages on a shown navigator, against the loopback server with
// the account calls of SecurityFixture; the host's time zone answers at once.
class AccountScreenFixture : public SecurityFixture
{
protected:
    AccountScreenFixture() : navigator(new QLabel(QStringLiteral("Guide")))
    {
        // The screens report through the context: to this fixture's controller.
        appContext().setAnalytics(&m_analytics);
        account.security = &security();
        account.models = [this] { return models(); };
        account.timeZone = [this]
        {
            ++timeZoneAsks;
            return QtFuture::makeReadyFuture(QStringLiteral("Europe/Berlin"));
        };
        account.reloadUser = [this](const AccountModels& models)
        {
            Completer<void> done;
            whenFinished(
                unowned, userApi().getUser(UserModels{models.user, models.drumKit, models.notes}),
                [done](User) { done.complete(); }, [done](std::exception_ptr error) { done.fail(error); });
            return done.future();
        };
        navigator.resize(420, 780);
        navigator.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    }
    ~AccountScreenFixture() override { appContext().setAnalytics(nullptr); }
    template <typename T> T* open(T* page)
    {
        PushOptions options;
        options.showModal = true;
        navigator.push(page, options);
        settle();
        return page;
    }
    template <typename T> T* top() const { return qobject_cast<T*>(navigator.currentPage()); }
    // Animations ended, the rows of lazy lists in view made, posted events delivered.
    void settle()
    {
        EXPECT_TRUE(settleAnimations(navigator));
        EXPECT_TRUE(QTest::qWaitFor(
            [this]
            {
                const QList<LazyRowColumn*> columns = navigator.findChildren<LazyRowColumn*>();
                return std::none_of(columns.begin(), columns.end(),
                                    [](const LazyRowColumn* column) { return column->rowsPending(); });
            }));
        EXPECT_TRUE(flushEvents());
    }
    // Waits for `condition` with the event loop running.
    static bool eventually(const std::function<bool()>& condition)
    {
        return QTest::qWaitFor(condition, 10000);
    }
    static void type(QWidget* edit, const QString& text)
    {
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }
    void screenshot(const QString& name)
    {
        settle();
        QDir().mkpath(QStringLiteral(KADENZO_SCREENSHOT_DIR));
        QImage image(navigator.size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2.0);
        image.fill(QColor(0xEF, 0xEF, 0xEF));
        navigator.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        EXPECT_TRUE(image.save(QStringLiteral(KADENZO_SCREENSHOT_DIR "/") + name + QStringLiteral(".png")));
    }
    int eventCount(const QString& name) const { return int(m_events.count(name)); }
    int requests(const QByteArray& path) const { return int(m_server.RequestsFor(path).size()); }

    int timeZoneAsks = 0;
    // What the pages opened here reach; it outlives them.
    AccountServices account;
    Navigator navigator;
};

} // namespace kadenzo::test
