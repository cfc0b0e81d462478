/*
 * Tests the program's main window: its size limits, the layout of the view, a start that works and
 * one that fails, the host channel's answers and the end of the event loop. Most tests let the
 * fixture create the window; the two start tests build their own, because StartMainWindow() has to
 * receive a window that is not yet created. The channel test checks both the answer to a call and
 * the state it leaves in the window.
 */
#include "host_fixture.h"
#include "host_main.h"
#include "plugin_registrant.h"
#include "wait_for.h"

#include "glintel/view_controller.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QMenuBar>
#include <QTimeZone>
#include <QTimer>

using namespace kadenzo::host;

TEST_F(HostFixture, OpensAtTheStartSizeAndNeverSizesBelowTheMinimum)
{
    CreateWindow();
    // 96 DPI offscreen: 831 x 762 scaled, raised to the 846 minimum height.
    EXPECT_EQ(m_window->pos(), QPoint(10, 10));
    EXPECT_EQ(m_window->size(), QSize(831, 846));
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Kadenzo"));
    // The icon drawn beside the program, at its full size.
    ASSERT_TRUE(QFileInfo::exists(Win32Window::ProgramIconPath()))
        << Win32Window::ProgramIconPath().toStdString();
    EXPECT_EQ(m_window->windowIcon().availableSizes(), QList<QSize>{QSize(256, 256)});
    // Both directions are below the minimum here, so the width is held at 831 as well as the
    // height at 846.
    m_window->resize(400, 300);
    EXPECT_EQ(m_window->size(), QSize(831, 846));
    m_window->resize(1200, 900);
    EXPECT_EQ(m_window->size(), QSize(1200, 900));
}

TEST_F(HostFixture, ViewFillsTheClientAreaAndGetsTheFocus)
{
    CreateWindow();
    QWidget* view = m_window->ChildContent();
    ASSERT_NE(view, nullptr);
    m_window->resize(1000, 1000);
    Settle();
    EXPECT_EQ(view->geometry().width(), 1000);
    // QRect::bottom() is the last row inside the rectangle: a view that ends with the 1000 high
    // window has its bottom at 999, and its top one row below the menu bar's bottom.
    EXPECT_EQ(view->geometry().bottom(), 999);
    EXPECT_EQ(view->geometry().top(), m_window->menuBar()->geometry().bottom() + 1);
    // Going inactive and active again makes the window hand out the focus anew; it may land on the
    // view or on a widget inside it.
    SetActive(false);
    SetActive(true);
    EXPECT_TRUE(view->hasFocus() || view->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(m_window->ViewController()->engine()->registeredPluginNames(), PluginNames());
}

TEST_F(HostFixture, MissingAppModuleFailsTheStartWithoutUpdateInitialisation)
{
    // No such folder exists, so the start fails, and the checker must be left untouched by then.
    glintel::Project project(QStringLiteral("no-such-data"));
    GlintelWindow window(project);
    UpdateChecker updates(QUrl(), QStringLiteral("1"));
    EXPECT_FALSE(StartMainWindow(window, updates));
    EXPECT_FALSE(updates.IsInitialised());
    EXPECT_FALSE(window.isVisible());
}

TEST_F(HostFixture, StartInitialisesTheUpdateChecker)
{
    GlintelWindow window(glintel::Project(QStringLiteral("host-test-data")));
    UpdateChecker updates(QUrl(), QStringLiteral("1"));
    EXPECT_TRUE(StartMainWindow(window, updates));
    EXPECT_TRUE(updates.IsInitialised());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(HostFixture, AnswersTheHostChannelMethods)
{
    CreateWindow();
    ChannelOutcome zone = CallHost(QStringLiteral("getTimeZone"));
    EXPECT_EQ(zone.kind, QStringLiteral("success"));
    EXPECT_EQ(zone.value.typeId(), QMetaType::QString);
    EXPECT_EQ(zone.value.toString(), QString::fromUtf8(QTimeZone::systemTimeZoneId()));

    // The last name differs from "getTimeZone" only in its first letter: method names are matched
    // with their case.
    for (const QString& unknown :
         {QStringLiteral("saveVideo"), QStringLiteral("recordingStopped"),
          QStringLiteral("requestAndroidPermissions"), QStringLiteral("GetTimeZone")})
    {
        EXPECT_EQ(CallHost(unknown).kind, QStringLiteral("notImplemented")) << unknown.toStdString();
    }

    const QVariantMap on{{QStringLiteral("enabled"), true}};
    const QVariantMap off{{QStringLiteral("enabled"), false}};
    EXPECT_EQ(CallHost(QStringLiteral("toggleFingerDrumming"), on).value, QVariant(true));
    EXPECT_TRUE(m_window->IsFingerDrumming());
    EXPECT_EQ(CallHost(QStringLiteral("windowsInputFieldFocusChanged"), on).value, QVariant(true));
    EXPECT_TRUE(m_window->IsTextFieldFocused());
    // Switching it off again shows that the state follows the argument and is not merely set by
    // any call.
    CallHost(QStringLiteral("windowsInputFieldFocusChanged"), off);
    EXPECT_FALSE(m_window->IsTextFieldFocused());
}

TEST_F(HostFixture, ClosingTheWindowEndsTheLoopWithZero)
{
    CreateWindow();
    // The test program turns off Qt's own quit on the last closed window, so this setting is what
    // lets exec() return.
    m_window->SetQuitOnClose(true);
    int result = -1;
    // The close is queued so that it happens inside exec(); a quit asked for before the loop runs
    // would be lost.
    QTimer::singleShot(0, m_window.get(), [this]() { m_window->close(); });
    result = QCoreApplication::exec();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(m_window->ViewController(), nullptr);
}
