// Input that reaches the app as a window system delivers it: mouse events
// given to the canvas's window at a position, never to the widget itself.
#include "shell_fixture.h"

#include "models/enums/delete_account_reason.h"
#include "screens/account_settings/delete_account_screen.h"
#include "utils/context/app_context.h"
#include "widgets/account/profile_picture_sheet.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/canvas/scaled_canvas.h"
#include "widgets/inputs/kadenzo_text_field.h"
#include "widgets/navigation/navigator.h"

#include "support/window_click.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace kadenzo::test
{
namespace
{

using CanvasInputTest = ShellFixture;

TEST_F(CanvasInputTest, AReasonRowTakesAClickFromTheWindowAndShowsWhatFollows)
{
    start();
    auto* page = new DeleteAccountScreen(models());
    open(page);
    ASSERT_TRUE(waitFor([page] { return page->isVisible(); }));
    struct Case
    {
        DeleteAccountReason reason;
        bool field;
        bool help;
    };
    for (const Case& c :
         {Case{DeleteAccountReason::technicalIssues, false, true},
          Case{DeleteAccountReason::other, true, false}, Case{DeleteAccountReason::marketing, false, false}})
    {
        SCOPED_TRACE(name(c.reason).toStdString());
        const int index = int(allDeleteAccountReasons().indexOf(c.reason));
        clickInWindow(*app->canvas(), page->reasonRows().at(index));
        ASSERT_TRUE(waitFor([&] { return page->reason() == c.reason; }));
        EXPECT_TRUE(page->confirmation()->isVisible());
        EXPECT_TRUE(page->deleteButton()->isVisible());
        EXPECT_EQ(page->explanationField()->isVisible(), c.field);
        EXPECT_EQ(page->technicalHelp()->isVisible(), c.help);
    }
    screenshot(QStringLiteral("canvas_input_delete_reason"));
}

class PhotoDialogTest : public ShellFixture
{
protected:
    // Opens the in-canvas file dialog from the left pane, where the
    // profile's picture sheet lies.
    QFileDialog* openDialog()
    {
        start();
        Navigator* left = appContext().leftNavigator;
        EXPECT_NE(left, nullptr);
        if (!left)
        {
            return nullptr;
        }
        ProfilePictureSheet::pickWithFileDialog(left->currentPage(), [](std::optional<QString>) {});
        auto* dialog = app->app()->findChild<QFileDialog*>(QStringLiteral("photoFileDialog"));
        EXPECT_NE(dialog, nullptr);
        if (dialog)
        {
            EXPECT_TRUE(waitFor([dialog] { return dialog->isVisible(); }));
        }
        return dialog;
    }
    // Whether `widget` is shown whole inside the canvas.
    bool wholeInCanvas(const QWidget* widget) const
    {
        const QRect inRoot(widget->mapTo(app->app(), QPoint(0, 0)), widget->size());
        return QRect(QPoint(0, 0), app->app()->size()).contains(inRoot) && widget->isVisible() &&
               !widget->visibleRegion().isEmpty() && widget->visibleRegion().boundingRect() == widget->rect();
    }
};

TEST_F(PhotoDialogTest, TheDialogLiesOverTheWholeWindowWithItsButtons)
{
    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Navigator::of(dialog), navigator());
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QPushButton* open = buttons->button(QDialogButtonBox::Open);
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(wholeInCanvas(dialog));
    EXPECT_TRUE(wholeInCanvas(open));
    screenshot(QStringLiteral("canvas_input_photo_dialog"));
}

// The dialog opens in the pictures folder, or in the home folder when the
// home has none.
TEST_F(PhotoDialogTest, TheDialogOpensInThePicturesFolderOrElseTheHome)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    const auto restore = qScopeGuard(
        [&]
        {
            qputenv("HOME", savedHome);
            savedConfig.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", savedConfig);
        });
    const auto canonical = [](const QString& path) { return QDir(path).canonicalPath().toStdString(); };
    const QString pictures = home.filePath(QStringLiteral("Pictures"));
    EXPECT_EQ(canonical(ProfilePictureSheet::startFolder()), canonical(home.path()))
        << "without a pictures folder";
    ASSERT_TRUE(QDir().mkpath(pictures));
    EXPECT_EQ(canonical(ProfilePictureSheet::startFolder()), canonical(pictures)) << "with a pictures folder";
    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->directory().canonicalPath().toStdString(), canonical(pictures));
}

} // namespace
} // namespace kadenzo::test
