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

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace kadenzo::test
{
namespace
{

using CanvasInputTest = ShellFixture;

// One page serves all three cases, so a click must also hide what the case before it showed:
// technicalIssues brings up the help, other swaps it for the text field, and marketing leaves
// neither. The confirmation and the delete button are expected after each of the three clicks.
TEST_F(CanvasInputTest, AReasonRowTakesAClickFromTheWindowAndShowsWhatFollows)
{
    ASSERT_TRUE(start());
    auto* page = new DeleteAccountScreen(models(), app->screenServices().account);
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
        SCOPED_TRACE(name(c.reason, appContext().texts()).toStdString());
        // The row to click is found by the reason's place in allDeleteAccountReasons(), so the
        // page has to keep its rows in that same order.
        const int index = int(allDeleteAccountReasons().indexOf(c.reason));
        clickInWindow(*app->canvas(), page->reasonRows().at(index));
        // The visibility checks below mean something only after the page has taken the new reason,
        // so the test stops here if the click never arrives.
        ASSERT_TRUE(waitFor([&] { return page->reason() == c.reason; }));
        EXPECT_TRUE(page->confirmation()->isVisible());
        EXPECT_TRUE(page->deleteButton()->isVisible());
        EXPECT_EQ(page->explanationField()->isVisible(), c.field);
        EXPECT_EQ(page->technicalHelp()->isVisible(), c.help);
    }
    screenshot(QStringLiteral("canvas_input_delete_reason"));
}

// A home folder of the test's own (HOME and its configuration folder) for
// as long as it lives; the previous ones come back when it goes.
class OwnHome
{
public:
    // Both variables are read before the body overwrites them. When the temporary folder could not
    // be made the environment stays untouched, and the destructor makes the same check, so a
    // failed set-up restores nothing.
    OwnHome() : m_savedHome(qgetenv("HOME")), m_savedConfig(qgetenv("XDG_CONFIG_HOME"))
    {
        if (m_folder.isValid())
        {
            qputenv("HOME", QFile::encodeName(m_folder.path()));
            // A configuration folder named in the environment wins over the one under HOME, so
            // changing HOME alone could leave the user's real settings in play.
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_folder.filePath(QStringLiteral(".config"))));
        }
    }
    // The body runs before the members are destroyed: the variables point back to the real folders
    // before m_folder removes the temporary one.
    ~OwnHome()
    {
        if (m_folder.isValid())
        {
            qputenv("HOME", m_savedHome);
            // qgetenv gives a null array for a variable that was not set, which differs from one
            // set to nothing. The null case has to unset it again, or later code would find an
            // empty value where there was none.
            m_savedConfig.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", m_savedConfig);
        }
    }
    // A second owner would restore the environment a second time, possibly while the first still
    // relies on the temporary home.
    OwnHome(const OwnHome&) = delete;
    OwnHome& operator=(const OwnHome&) = delete;

    bool isValid() const { return m_folder.isValid(); }
    QString path() const { return m_folder.path(); }
    QString filePath(const QString& name) const { return m_folder.filePath(name); }

private:
    QTemporaryDir m_folder;
    QByteArray m_savedHome;
    QByteArray m_savedConfig;
};

class PhotoDialogTest : public ShellFixture
{
protected:
    // Opens the in-canvas file dialog from the left pane, where the
    // profile's picture sheet lies.
    QFileDialog* openDialog()
    {
        // The ASSERT macros return without a value and cannot be used in a function that returns a
        // pointer. The failure is recorded by hand instead, and the caller stops on the null
        // result.
        if (const testing::AssertionResult started = start(); !started)
        {
            ADD_FAILURE() << started.message();
            return nullptr;
        }
        // The answer is dropped, as the tests that come this way look at the dialog and pick
        // nothing.
        return showDialog([](std::optional<QString>) {});
    }
    // The same on the started app, answering to `chosen`.
    QFileDialog* showDialog(std::function<void(std::optional<QString>)> chosen)
    {
        Navigator* left = appContext().leftNavigator;
        EXPECT_NE(left, nullptr);
        if (!left)
        {
            return nullptr;
        }
        // The call hands back no dialog, so it is looked up by object name under the app's root
        // widget. The lookup cannot tell two dialogs apart: one shown earlier has to be gone
        // before this is called again.
        ProfilePictureSheet::pickWithFileDialog(left->currentPage(), std::move(chosen));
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
        // The widget's corner is moved into the root widget's coordinates, so that both rectangles
        // in the next check share one origin.
        const QRect inRoot(widget->mapTo(app->app(), QPoint(0, 0)), widget->size());
        // Lying inside the root is not enough, as a parent may clip the widget or another may
        // cover it. The visible region leaves such parts out, and its bounding rectangle equals
        // the widget's own only while no side is cut off.
        return QRect(QPoint(0, 0), app->app()->size()).contains(inRoot) && widget->isVisible() &&
               !widget->visibleRegion().isEmpty() && widget->visibleRegion().boundingRect() == widget->rect();
    }
};

TEST_F(PhotoDialogTest, TheDialogLiesOverTheWholeWindowWithItsButtons)
{
    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // The sheet's page belongs to the left pane's navigator, yet the dialog has to be held by the
    // one that navigator() gives; otherwise it would be confined to the pane.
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
    // The home is swapped before openDialog() starts the app, so the folder the dialog opens in is
    // worked out from the test's home.
    OwnHome home;
    ASSERT_TRUE(home.isValid());
    // A temporary folder can be reached through a symbolic link, so one folder may have two
    // spellings. Canonical paths make them equal.
    const auto canonical = [](const QString& path) { return QDir(path).canonicalPath().toStdString(); };
    const QString pictures = home.filePath(QStringLiteral("Pictures"));
    EXPECT_EQ(canonical(ProfilePictureSheet::startFolder()), canonical(home.path()))
        << "without a pictures folder";
    // The folder is made between two calls of startFolder(), which therefore has to look at the
    // disk anew and may not keep its first answer.
    ASSERT_TRUE(QDir().mkpath(pictures));
    EXPECT_EQ(canonical(ProfilePictureSheet::startFolder()), canonical(pictures)) << "with a pictures folder";
    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->directory().canonicalPath().toStdString(), canonical(pictures));
}

// What the dialog picks or opens for what the user clicks and types, in a
// pictures folder holding a picture and a folder with a picture of the
// same name: a name typed picks the file in the folder shown, even after a
// click selected a folder in the list.
TEST_F(PhotoDialogTest, ClicksAndTypedNamesPickTheFileOrEnterTheFolder)
{
    OwnHome home;
    ASSERT_TRUE(home.isValid());
    const QDir root(home.path());
    // Two pictures share a file name, so the path that comes back tells which folder the name was
    // looked up in. The third lies outside the pictures folder, where only a whole path leads.
    for (const char* file : {"Pictures/drummer.png", "Pictures/Holiday/drummer.png", "Other/kit.png"})
    {
        const QString path = root.filePath(QLatin1String(file));
        // QImage::save() makes no folders, so the parent has to exist first. It takes the format
        // from the file's suffix.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::green);
        ASSERT_TRUE(picture.save(path)) << file;
    }
    enum class Open
    {
        returnKey,
        button,
        none
    };
    // Every row sets exactly one of `picked` and `shownFolder`. The end of the loop branches on
    // `picked` and reads `shownFolder` unchecked when it is null.
    struct Case
    {
        const char* what;
        const char* clicked;     // a folder clicked in the list first
        bool doubleClicked;      // that click a double click
        QString typed;           // then typed in the name field
        Open open;               // then the dialog told to open
        const char* picked;      // what the dialog answers, under the home
        const char* shownFolder; // or the folder it shows, still open
    };
    const Case cases[] = {
        {"a name typed after a folder was clicked", "Holiday", false, QStringLiteral("drummer.png"),
         Open::returnKey, "Pictures/drummer.png", nullptr},
        {"a name typed", nullptr, false, QStringLiteral("drummer.png"), Open::returnKey,
         "Pictures/drummer.png", nullptr},
        {"a name under a folder typed", nullptr, false, QStringLiteral("Holiday/drummer.png"),
         Open::returnKey, "Pictures/Holiday/drummer.png", nullptr},
        {"a whole path typed", "Holiday", false, root.filePath(QStringLiteral("Other/kit.png")),
         Open::returnKey, "Other/kit.png", nullptr},
        {"a folder's name typed", nullptr, false, QStringLiteral("Holiday"), Open::returnKey, nullptr,
         "Pictures/Holiday"},
        {"a folder clicked and opened", "Holiday", false, QString(), Open::button, nullptr,
         "Pictures/Holiday"},
        {"a folder double-clicked", "Holiday", true, QString(), Open::none, nullptr, "Pictures/Holiday"},
    };
    ASSERT_TRUE(start());
    ScaledCanvas& canvas = *app->canvas();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        bool answered = false;
        std::optional<QString> picked;
        // The guarded pointer turns null once the dialog is deleted, which the end of the loop
        // waits for. The callback writes to locals of this turn by reference, so the dialog may
        // not outlive the turn.
        QPointer<QFileDialog> dialog = showDialog(
            [&](std::optional<QString> path)
            {
                answered = true;
                picked = path;
            });
        ASSERT_NE(dialog, nullptr);
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(field, nullptr);
        if (c.clicked)
        {
            // The list shows as a list or as a table of details.
            QAbstractItemView* files = nullptr;
            for (const char* view : {"listView", "treeView"})
            {
                auto* shown = dialog->findChild<QAbstractItemView*>(QLatin1String(view));
                // Both views may exist at once; the hidden one is passed over, since a click at
                // its place would land on something else.
                files = shown && shown->isVisible() ? shown : files;
            }
            ASSERT_NE(files, nullptr);
            const QString wanted = QLatin1String(c.clicked);
            QModelIndex folder;
            // The file model reads the folder in the background, so the rows may not be there yet.
            // The search runs again until one bears the wanted name.
            ASSERT_TRUE(waitFor(
                [&]
                {
                    const QAbstractItemModel* model = files->model();
                    for (int row = 0; row < model->rowCount(files->rootIndex()); ++row)
                    {
                        const QModelIndex index = model->index(row, 0, files->rootIndex());
                        folder = index.data().toString() == wanted ? index : folder;
                    }
                    return folder.isValid();
                }));
            // visualRect() counts from the viewport's corner, not the view's, so the viewport is
            // the widget named for the click.
            const QPoint at = files->visualRect(folder).center();
            c.doubleClicked ? doubleClickInWindow(canvas, files->viewport(), at)
                            : clickInWindow(canvas, files->viewport(), at);
        }
        if (!c.typed.isEmpty())
        {
            // The keys go to the window and reach whichever widget has the focus, so the field is
            // clicked first.
            clickInWindow(canvas, field);
            typeInWindow(canvas, c.typed);
            EXPECT_EQ(field->text(), c.typed);
        }
        if (c.open == Open::returnKey)
        {
            // Return is given to the window too, and has to find its way through the focused field
            // to the dialog.
            QTest::keyClick(canvas.window()->windowHandle(), Qt::Key_Return);
        }
        else if (c.open == Open::button)
        {
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            clickInWindow(canvas, buttons->button(QDialogButtonBox::Open));
        }
        if (c.picked)
        {
            ASSERT_TRUE(waitFor([&] { return answered; })) << "nothing picked";
            ASSERT_TRUE(picked.has_value());
            EXPECT_EQ(QFileInfo(*picked).canonicalFilePath().toStdString(),
                      QFileInfo(root.filePath(QLatin1String(c.picked))).canonicalFilePath().toStdString());
        }
        else
        {
            const QString expected = QDir(root.filePath(QLatin1String(c.shownFolder))).canonicalPath();
            // The dialog is tested first because it may have closed by mistake and been deleted;
            // the message then says "nothing" instead of reading a dead pointer.
            EXPECT_TRUE(waitFor([&] { return dialog && dialog->directory().canonicalPath() == expected; }))
                << "shows " << (dialog ? dialog->directory().path().toStdString() : "nothing");
            // Entering a folder is not an answer. Rejecting the dialog afterwards has to give one,
            // and an empty one.
            EXPECT_FALSE(answered);
            if (dialog)
            {
                dialog->reject();
            }
            ASSERT_TRUE(waitFor([&] { return answered; }));
            EXPECT_FALSE(picked.has_value());
        }
        // The next turn finds its dialog by the same object name, so this one must be gone or it
        // could be found again.
        ASSERT_TRUE(waitFor([&] { return dialog == nullptr; }));
    }
}

} // namespace
} // namespace kadenzo::test
