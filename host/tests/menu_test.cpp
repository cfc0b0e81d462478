/*
 * Drives the menu of a host window made by HostFixture and checks what reaches the app as
 * "menuInvoked" calls. Commands go in by three ways: key presses on the window, triggered menu
 * actions, and host calls such as "startPracticeMode" that move playback from one state to
 * another. The window has to be created before any of these, and the fixture has to settle before
 * the received calls are read. Item texts and enabled flags are checked beside the calls, because
 * a label can change while its command stays the same.
 */
#include "host_fixture.h"
#include "host_menu.h"
#include "test_http_server.h"
#include "wait_for.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QTest>
#include <QWindow>

using namespace kadenzo::host;

namespace
{

// One key press to try. The name is just the key under which PressAll files the result, and the
// expected maps must spell it the same way.
struct KeyCase
{
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// A key that is not listed here is never pressed, so the matrix says nothing about it. The menu
// labels write the two arrow keys as "Ctrl+>" and "Ctrl+<".
const KeyCase kKeys[] = {
    {"Space", Qt::Key_Space, Qt::NoModifier},
    {"Alt+R", Qt::Key_R, Qt::AltModifier},
    {"Ctrl+Right", Qt::Key_Right, Qt::ControlModifier},
    {"Ctrl+Left", Qt::Key_Left, Qt::ControlModifier},
    {"Alt+M", Qt::Key_M, Qt::AltModifier},
    {"Alt+V", Qt::Key_V, Qt::AltModifier},
    {"Alt+T", Qt::Key_T, Qt::AltModifier},
    {"Alt+S", Qt::Key_S, Qt::AltModifier},
    {"Alt+A", Qt::Key_A, Qt::AltModifier},
};

} // namespace

// Adds a sweep over all of kKeys to the fixture. It needs a created window and leaves the playback
// state to the calling test.
class MenuTest : public HostFixture
{
protected:
    // The "args" of the "menuInvoked" calls each key sends, by key name.
    QMap<QString, QString> PressAll()
    {
        // A key that sends nothing gets no entry, so comparing the whole map also proves which
        // keys stay silent.
        QMap<QString, QString> sent;
        for (const KeyCase& k : kKeys)
        {
            // Counts are compared, rather than testing for an empty list, so that calls from
            // earlier keys or an earlier sweep are not credited to this key.
            const int before = int(Received(QStringLiteral("menuInvoked")).size());
            QTest::keyClick(m_window->windowHandle(), k.key, k.modifiers);
            Settle();
            const QList<QVariant> calls = Received(QStringLiteral("menuInvoked"));
            if (calls.size() > before)
            {
                sent.insert(QLatin1String(k.name),
                            calls.last().toMap().value(QStringLiteral("args")).toString());
            }
        }
        return sent;
    }
};

TEST_F(MenuTest, ItemsIdsTextsAndStatesAtCreation)
{
    CreateWindow();
    HostMenu* menu = m_window->Menu();
    EXPECT_EQ(menu->PlaybackMenu()->title(), QStringLiteral("&Playback"));
    EXPECT_EQ(menu->HelpMenu()->title(), QStringLiteral("&Help"));
    // No playback mode has started yet, so each of these items must exist but be disabled.
    const QList<QPair<int, QString>> playback = {
        {200, QStringLiteral("&Pause\tSpace")},
        {201, QStringLiteral("&Restart\tAlt+R")},
        {203, QStringLiteral("&Next Section\tCtrl+>")},
        {204, QStringLiteral("&Previous Section\tCtrl+<")},
        {206, QStringLiteral("&Toggle Metronome\tAlt+M")},
        {208, QStringLiteral("&Open Volume Settings\tAlt+V")},
        {209, QStringLiteral("&Open Tempo Settings\tAlt+T")},
        {210, QStringLiteral("&Open Section Settings\tAlt+S")},
    };
    for (const auto& [id, text] : playback)
    {
        EXPECT_EQ(menu->Action(id)->text(), text);
        EXPECT_FALSE(menu->Action(id)->isEnabled()) << id;
        // The part after the tab is only text that QMenu draws in its shortcut column. A real
        // shortcut would make Qt trigger the action on the key by itself.
        EXPECT_TRUE(menu->Action(id)->shortcut().isEmpty()) << "labels never become shortcuts";
    }
    // The eight items listed above and three separators make 11.
    EXPECT_EQ(menu->PlaybackMenu()->actions().size(), 11); // with three separators
    EXPECT_EQ(menu->Action(300)->text(), QStringLiteral("&Contact Us"));
    EXPECT_EQ(menu->Action(301)->text(), QStringLiteral("&Your Account\tAlt+A"));
    EXPECT_EQ(menu->Action(303)->text(), QStringLiteral("&Check for Updates..."));
    EXPECT_TRUE(menu->Action(303)->isEnabled());
    // Items that cannot act are drawn greyed, unlike the Help menu's.
    for (const QMenu* shown : {menu->PlaybackMenu(), menu->HelpMenu()})
    {
        const QPalette palette = shown->palette();
        EXPECT_NE(palette.color(QPalette::Disabled, QPalette::Text),
                  palette.color(QPalette::Active, QPalette::Text));
        EXPECT_NE(palette.color(QPalette::Disabled, QPalette::WindowText),
                  palette.color(QPalette::Active, QPalette::WindowText));
    }
    // Saving a picture does not create missing folders, so the folder has to exist first.
    QDir().mkpath(QStringLiteral(KADENZO_SCREENSHOTS_PATH));
    for (QMenu* shown : {menu->PlaybackMenu(), menu->HelpMenu()})
    {
        // The menu was never shown, so it is given its size here before being drawn into the
        // picture.
        shown->adjustSize();
        EXPECT_TRUE(shown->grab().save(QStringLiteral(KADENZO_SCREENSHOTS_PATH "/host_menu_") +
                                       shown->objectName() + QStringLiteral(".png")));
    }
}

// Walks one window through start, performance, practice, paused, resumed and stopped. Each step
// starts from the state the one before left, so their order matters.
TEST_F(MenuTest, PlaybackStateByKeyMatrix)
{
    CreateWindow();
    // Space sends this same command whether the song is playing or paused; only the item's label
    // tells the two apart.
    const QString pause = QStringLiteral("pause play");
    const QMap<QString, QString> atStart = {{QStringLiteral("Alt+A"), QStringLiteral("open account")}};
    EXPECT_EQ(PressAll(), atStart);

    EXPECT_EQ(CallHost(QStringLiteral("startPerformanceMode")).value, QVariant(true));
    const QMap<QString, QString> performance = {{QStringLiteral("Space"), pause},
                                                {QStringLiteral("Alt+R"), QStringLiteral("restart")},
                                                {QStringLiteral("Alt+M"), QStringLiteral("toggle metronome")},
                                                {QStringLiteral("Alt+A"), QStringLiteral("open account")}};
    EXPECT_EQ(PressAll(), performance);

    EXPECT_EQ(CallHost(QStringLiteral("startPracticeMode")).value, QVariant(true));
    // Practice keeps the four performance keys and adds five, so all nine entries of kKeys send
    // something.
    QMap<QString, QString> practice = performance;
    practice.insert(QStringLiteral("Ctrl+Right"), QStringLiteral("next section"));
    practice.insert(QStringLiteral("Ctrl+Left"), QStringLiteral("previous section"));
    practice.insert(QStringLiteral("Alt+V"), QStringLiteral("open volume settings"));
    practice.insert(QStringLiteral("Alt+T"), QStringLiteral("open tempo settings"));
    practice.insert(QStringLiteral("Alt+S"), QStringLiteral("open section settings"));
    EXPECT_EQ(PressAll(), practice);

    CallHost(QStringLiteral("pausedSong"));
    // The new label has no ampersand, unlike the "&Pause" set at creation, and the resumed label
    // below has none either.
    EXPECT_EQ(m_window->Menu()->Action(200)->text(), QStringLiteral("Resume\tSpace"));
    EXPECT_EQ(PressAll().value(QStringLiteral("Space")), pause);
    CallHost(QStringLiteral("resumedSong"));
    EXPECT_EQ(m_window->Menu()->Action(200)->text(), QStringLiteral("Pause\tSpace"));

    CallHost(QStringLiteral("stopPlayingSong"));
    EXPECT_EQ(PressAll(), atStart);
    // Silent keys do not prove greyed items, so the enabled flags are checked separately after
    // stopping.
    for (int id : {200, 201, 203, 204, 206, 208, 209, 210})
    {
        EXPECT_FALSE(m_window->Menu()->Action(id)->isEnabled()) << id;
    }
}

// A pause with no mode running changes the label but must not enable any playback command.
TEST_F(MenuTest, PausedSongBeforeAnyModeOnlyRelabelsItem200)
{
    CreateWindow();
    CallHost(QStringLiteral("pausedSong"));
    EXPECT_EQ(m_window->Menu()->Action(200)->text(), QStringLiteral("Resume\tSpace"));
    EXPECT_FALSE(m_window->Menu()->Action(200)->isEnabled());
    EXPECT_FALSE(m_window->Menu()->Action(201)->isEnabled());
}

TEST_F(MenuTest, HelpItemsSendTheirCommandsAndUpdateCheckSendsNothing)
{
    TestHttpServer feed;
    feed.Route("/appcast.xml", {200,
                                R"(<rss xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">
<channel><item><title>1.9.0</title><link>https://example.test/news</link>
<enclosure url="https://example.test/k.deb" sparkle:version="400" sparkle:shortVersionString="1.9.0+400"/>
</item></channel></rss>)",
                                {},
                                false});
    // Put in place before the window is created, so that item 303 starts this checker. The feed's
    // 1.9.0+400 is newer than the 1.8.3+390 given here, so the check has an item to report.
    m_updates = std::make_unique<UpdateChecker>(feed.Url(QStringLiteral("/appcast.xml")),
                                                QStringLiteral("1.8.3+390"));
    m_updates->SetShowsResults(false);
    CreateWindow();
    bool checked = false;
    std::optional<AppcastItem> newest;
    // Connected before the trigger so the signal cannot be missed. The separate flag is needed
    // because a check may also finish with no item.
    QObject::connect(m_updates.get(), &UpdateChecker::checkFinished,
                     [&](const std::optional<AppcastItem>& item, bool)
                     {
                         checked = true;
                         newest = item;
                     });
    m_window->Menu()->Action(303)->trigger();
    ASSERT_TRUE(WaitFor([&] { return checked; }));
    ASSERT_TRUE(newest.has_value());
    EXPECT_EQ(newest->displayVersion, QStringLiteral("1.9.0+400"));
    // Exactly one request shows that creating the window did not ask the feed by itself.
    EXPECT_EQ(feed.Requests().size(), 1);
    // Gives a stray call time to arrive; without the wait, the empty list would prove little.
    Settle();
    EXPECT_TRUE(Received(QStringLiteral("menuInvoked")).isEmpty());

    m_window->Menu()->Action(300)->trigger();
    m_window->Menu()->Action(301)->trigger();
    Settle();
    const QList<QVariant> sent = Received(QStringLiteral("menuInvoked"));
    // Stops the test here on a wrong count, since the next lines index both entries. They must
    // come in the order of the triggers.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0], QVariant(QVariantMap{{QStringLiteral("args"), QStringLiteral("send email")}}));
    EXPECT_EQ(sent[1], QVariant(QVariantMap{{QStringLiteral("args"), QStringLiteral("open account")}}));
}
