// The language page in the started app, driven as a user drives it: clicks
// on the window that reach the page through the scaled canvas. Choosing a
// language relabels the app at once, stores the choice and puts it into the
// "language" header of the backend calls that follow.
#include "shell_fixture.h"

#include "kadenzo_app.h"
#include "screens/account/languages_screen.h"
#include "services/kadenzo_interop.h"
#include "services/storage/preferences.h"
#include "widgets/canvas/scaled_canvas.h"
#include "widgets/inputs/kadenzo_picker.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"

#include "../support/wait.h"
#include "test_http_server.h"

#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QWindow>

namespace kadenzo::test
{
namespace
{

class LanguageChoiceTest : public ShellFixture
{
protected:
    LanguageChoiceTest()
    {
        screens.languagesScreen = [this](LanguageModel& language) -> QWidget*
        { return new LanguagesScreen(language, app->screenServices().account); };
        server.Route("/courses", TestHttpServer::Json("[]"));
        server.Route("/tooltips", TestHttpServer::Json("[]"));
        m_previousBaseUrl = qgetenv("KADENZO_API_BASE_URL");
        qputenv("KADENZO_API_BASE_URL", server.Url().toString().toUtf8());
    }
    ~LanguageChoiceTest() override { qputenv("KADENZO_API_BASE_URL", m_previousBaseUrl); }

    // A click of the window where `widget` shows `at`: the path of a real
    // click, from the window through the canvas's view to the widget.
    void clickThroughWindow(QWidget* widget, QPoint at)
    {
        ScaledCanvas* canvas = app->canvas();
        const QPoint onScene = widget->mapTo(widget->window(), at);
        const QPoint inViewport = canvas->mapFromScene(QPointF(onScene));
        const QPoint inWindow = canvas->viewport()->mapTo(canvas->window(), inViewport);
        QTest::mouseClick(canvas->window()->windowHandle(), Qt::LeftButton, {}, inWindow);
    }

    TestHttpServer server;
    QByteArray m_previousBaseUrl;
};

TEST_F(LanguageChoiceTest, ClickingGermanRelabelsTheAppStoresItAndSendsItsHeader)
{
    ASSERT_TRUE(start(QSize(1100, 900)));
    ASSERT_TRUE(fake.post({QStringLiteral("setupComplete")}));
    ASSERT_TRUE(waitFor([this] { return app->interop().sender().isReady(); }));
    app->app()->showLanguages();
    LanguagesScreen* page = nullptr;
    ASSERT_TRUE(waitFor(
        [&]
        {
            page = qobject_cast<LanguagesScreen*>(navigator()->currentPage());
            return page != nullptr;
        }));
    ASSERT_TRUE(settleCanvas());
    KadenzoPicker* picker = page->picker();
    ASSERT_EQ(picker->selectedText(), QStringLiteral("English"));
    ASSERT_EQ(page->scaffold()->titleLabel()->text(), QStringLiteral("Languages"));

    clickThroughWindow(picker, picker->rect().center());
    ASSERT_TRUE(waitFor([picker] { return picker->menu() && picker->menu()->isVisible(); }))
        << "the click opened no list";
    QListWidget* menu = picker->menu();
    const QList<QListWidgetItem*> german = menu->findItems(QStringLiteral("German"), Qt::MatchExactly);
    ASSERT_EQ(german.size(), 1);
    const QPoint item = menu->viewport()->mapTo(menu, menu->visualItemRect(german.first()).center());
    server.ClearRequests();
    clickThroughWindow(menu, item);

    // At once: the list closes, the page and the app speak German.
    EXPECT_FALSE(picker->isOpen());
    EXPECT_EQ(picker->selectedText(), QStringLiteral("Deutsch"));
    EXPECT_EQ(page->scaffold()->titleLabel()->text(), QStringLiteral("Sprachen"));
    EXPECT_EQ(app->preferences().getString(QStringLiteral("language")), QStringLiteral("de"));
    // The guest's reload goes out in German.
    ASSERT_TRUE(waitFor([this] { return !server.RequestsFor("/courses").isEmpty(); }));
    EXPECT_EQ(server.RequestsFor("/courses").last().headers.value("language"), "de");
    ASSERT_TRUE(waitFor([page] { return !page->isLoading(); }));
    screenshot(QStringLiteral("language_chosen_through_the_canvas"));
}

} // namespace
} // namespace kadenzo::test
