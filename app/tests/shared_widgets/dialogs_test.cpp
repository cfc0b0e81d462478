// The generic dialogs on a navigator: texts, icons, the order of closing
// and acting, the privacy link, the wait boxes and the reply sheet.
#include "dialog_fixture.h"
#include "models/state/homework_model.h"
#include "url_recorder.h"
#include "utils/context/app_context.h"
#include "utils/context/model_scope.h"
#include "utils/styles/localization_extension.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/buttons/link_text.h"
#include "widgets/buttons/pressable_text.h"
#include "widgets/dialogs/address_dialog.h"
#include "widgets/dialogs/delete_confirmation_dialog.h"
#include "widgets/dialogs/dialog_text_scroll_area.h"
#include "widgets/dialogs/error_dialog.h"
#include "widgets/dialogs/reply_dialog.h"
#include "widgets/dialogs/user_action_dialog.h"
#include "widgets/dialogs/wait_box.h"
#include "widgets/feedback/kadenzo_progress_indicator.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// The click goes to the centre of the box rect, not of the whole widget, which is where mouseClick
// aims when no point is given. The events are delivered before the call returns, so callers check
// counters and route counts right after it without waiting.
void press(KadenzoButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->boxRect().center());
}

using ErrorDialogTest = DialogFixture;

// These dialogs are built on the stack and never shown on a navigator. Only the type and the
// message are filled in, so the title and button texts that are read back are the defaults of the
// fields.
TEST_F(ErrorDialogTest, DefaultsAndTheIconPerKind)
{
    for (DialogType type : {DialogType::warning, DialogType::error})
    {
        ErrorDialog::Fields fields;
        fields.type = type;
        fields.message = QStringLiteral("Something went wrong.");
        ErrorDialog dialog(fields);
        EXPECT_EQ(dialog.titleLabel()->text(), QStringLiteral("Oops"));
        EXPECT_EQ(dialog.button()->title(), QStringLiteral("Close"));
        EXPECT_EQ(dialog.button()->buttonStyle(), KadenzoButtonStyle::cancel);
        EXPECT_EQ(dialog.button()->buttonSize(), KadenzoButtonSize::small);
        EXPECT_EQ(dialog.icon()->assetPath(), type == DialogType::error
                                                  ? QStringLiteral("assets/images/general/icon-alert.png")
                                                  : QStringLiteral("assets/images/general/icon-warning.png"));
    }
}

// One long message is shown at two window heights: at 640 it fits whole, at 330 the message area
// has to give up height while everything around it keeps its own.
TEST_F(ErrorDialogTest, OnlyTheMessageScrollsInALowWindow)
{
    ErrorDialog::Fields fields;
    fields.type = DialogType::warning;
    fields.message = QStringLiteral(
        "To find your sensors the app needs Bluetooth. Allow it in the next step, and keep your sensors "
        "close to the computer while they are searched for. ");
    // The text ends in a space so that its four copies stay separate sentences; trimming drops the
    // one left over after the last copy.
    fields.message = fields.message.repeated(4).trimmed();
    fields.privacyLink = true;

    struct Case
    {
        int windowHeight;
        bool scrolls;
    };
    for (const Case& test : {Case{640, false}, Case{330, true}})
    {
        SCOPED_TRACE(test.windowHeight);
        // The height is set before the dialog opens, so its layout is made for this window.
        navigator.resize(600, test.windowHeight);
        ASSERT_TRUE(ErrorDialog::show(&navigator, fields));
        settle();
        ErrorDialog* dialog = top<ErrorDialog>();
        ASSERT_NE(dialog, nullptr);
        DialogTextScrollArea* area = dialog->messageArea();
        EXPECT_EQ(area->scrolls(), test.scrolls);
        // The card stays inside the window; icon, title and button keep
        // their sizes and none overlaps another.
        EXPECT_LE(dialog->height(), test.windowHeight);
        EXPECT_EQ(dialog->icon()->size(), QSize(48, 48));
        EXPECT_EQ(dialog->titleLabel()->height(), dialog->titleLabel()->sizeHint().height());
        EXPECT_EQ(dialog->button()->height(), dialog->button()->sizeHint().height());
        EXPECT_LE(dialog->titleLabel()->geometry().bottom(), area->geometry().top());
        EXPECT_LE(area->geometry().bottom(), dialog->button()->geometry().top());
        // The button's lower corner is mapped from the content into the dialog, so that it can be
        // compared with the content's geometry.
        const QRect content = dialog->content()->geometry();
        EXPECT_LE(dialog->content()->mapTo(dialog, dialog->button()->geometry().bottomLeft()).y(),
                  content.bottom());
        if (test.scrolls)
        {
            // The wheel moves the text, and the text keeps the area's width
            // less the scroll bar.
            EXPECT_LT(area->height(), dialog->message()->height());
            // An angle delta of -120 is one notch of a common mouse wheel turned towards the user.
            // It scrolls down, so the bar's value has to rise from 0.
            QWheelEvent wheel(QPointF(area->rect().center()),
                              area->mapToGlobal(QPointF(area->rect().center())), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            // The event goes to the viewport, the child of a scroll area that gets the wheel under
            // the pointer.
            QCoreApplication::sendEvent(area->viewport(), &wheel);
            EXPECT_GT(area->verticalScrollBar()->value(), 0);
            EXPECT_LE(dialog->message()->width(), area->viewport()->width());
            screenshot(QStringLiteral("error_dialog_low_window"));
        }
        else
        {
            // When nothing scrolls, the area is exactly as tall as the message and leaves no gap
            // between the text and the button.
            EXPECT_EQ(area->height(), dialog->message()->height());
        }
        // The dialog is taken down and the navigator settled in each round, so the next height
        // starts with the first page alone.
        EXPECT_TRUE(KadenzoDialog::close(dialog));
        settle();
    }
}

TEST_F(ErrorDialogTest, TheButtonRunsTheActionAndThenCloses)
{
    ErrorDialog::Fields fields;
    fields.message = QStringLiteral("It seems as though we encountered an error.");
    fields.title = QStringLiteral("Recording");
    fields.buttonText = QStringLiteral("Next");
    // Starts as false, so an action that never runs fails the check just as one that runs after
    // closing does.
    bool shownDuringAction = false;
    int actions = 0;
    fields.action = [&]
    {
        ++actions;
        // top() casts the current page and gives null for another type, so a non-null result means
        // the dialog was still the top route while the action ran.
        shownDuringAction = top<ErrorDialog>() != nullptr;
    };
    ASSERT_TRUE(ErrorDialog::show(&navigator, fields));
    ErrorDialog* dialog = top<ErrorDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Recording"));
    screenshot(QStringLiteral("shared_error_dialog"));
    press(dialog->button());
    EXPECT_EQ(actions, 1);
    EXPECT_TRUE(shownDuringAction);
    EXPECT_EQ(navigator.routeCount(), 1);
}

TEST_F(ErrorDialogTest, ThePrivacyLinkOpensTheNoticeOrShowsItsAddressAndTheDialogStays)
{
    // The key is shared through the app context, while the navigator belongs to this test, so the
    // earlier key is kept to be put back in the last line. A QPointer reads null if its navigator
    // has gone in the meantime.
    const QPointer<Navigator> previousKey = appContext().applicationKey;
    appContext().applicationKey = &navigator;
    ErrorDialog::Fields fields;
    fields.type = DialogType::warning;
    // The message breaks off after "Read our " because the dialog appends the link text: the plain
    // text then ends in "Read our privacy policy".
    fields.message = QStringLiteral("We need your permission to find Bluetooth devices. Read our ");
    fields.privacyLink = true;
    fields.buttonText = QStringLiteral("Next");
    ErrorDialog::show(&navigator, fields);
    ErrorDialog* dialog = top<ErrorDialog>();
    screenshot(QStringLiteral("shared_warning_dialog_privacy_link"));
    EXPECT_TRUE(dialog->message()->plainText().endsWith(QStringLiteral("Read our privacy policy")));
    // Span 1 is the link that follows the message text. Its point is asked for at each click, so
    // it fits the layout of that moment.
    const auto clickLink = [dialog]
    { QTest::mouseClick(dialog->message(), Qt::LeftButton, {}, dialog->message()->spanPoint(1).toPoint()); };
    {
        // The recorder lives only in this block. The same click is made again after it, when no
        // recorder takes the address any more.
        UrlRecorder recorder;
        clickLink();
        ASSERT_EQ(recorder.urls.size(), 1);
        EXPECT_EQ(recorder.urls[0], ErrorDialog::privacyNoticeUrl());
        EXPECT_TRUE(recorder.urls[0].toString().endsWith(QStringLiteral("/pages/privacy-notice")));
        EXPECT_EQ(top<ErrorDialog>(), dialog);
    }
    // The offscreen platform opens no browser: the address comes over the
    // dialog, which is there again once it closes.
    clickLink();
    // The address dialog is looked up and clicked only once its opening animation has ended.
    settle();
    auto* address = top<AddressDialog>();
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->addressField()->text(), ErrorDialog::privacyNoticeUrl().toString());
    QTest::mouseClick(address->closeButton(), Qt::LeftButton, {}, address->closeButton()->boxRect().center());
    settle();
    EXPECT_EQ(top<ErrorDialog>(), dialog);
    appContext().applicationKey = previousKey;
}

// The last argument of show() decides whether a click on the barrier closes the dialog; both
// values get the same click.
TEST_F(ErrorDialogTest, TheBarrierClosesOnlyWhereTheOpenerAllowsIt)
{
    ErrorDialog::Fields fields;
    fields.message = QStringLiteral("Message");
    ErrorDialog::show(&navigator, fields, false);
    settle();
    // The click goes to the widget around the dialog, at a corner point the dialog does not cover.
    // A count of 2 is the first page plus the dialog, so it is still open.
    QTest::mouseClick(navigator.currentPage()->parentWidget(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(navigator.routeCount(), 2);
    navigator.pop();
    ErrorDialog::show(&navigator, fields, true);
    settle();
    QTest::mouseClick(navigator.currentPage()->parentWidget(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(navigator.routeCount(), 1);
}

using DeleteConfirmationDialogTest = DialogFixture;

TEST_F(DeleteConfirmationDialogTest, DeleteClosesFirstAndCancelOnlyCloses)
{
    int deletes = 0;
    // No route count is negative, so -1 would show that the callback never ran.
    int routesDuringDelete = -1;
    auto onDelete = [&]
    {
        ++deletes;
        routesDuringDelete = navigator.routeCount();
    };
    DeleteConfirmationDialog::show(&navigator, onDelete);
    screenshot(QStringLiteral("shared_delete_confirmation_dialog"));
    press(top<DeleteConfirmationDialog>()->cancelButton());
    EXPECT_EQ(navigator.routeCount(), 1);
    EXPECT_EQ(deletes, 0);

    DeleteConfirmationDialog::show(&navigator, onDelete);
    DeleteConfirmationDialog* dialog = top<DeleteConfirmationDialog>();
    EXPECT_EQ(dialog->deleteButton()->title(), QStringLiteral("Delete"));
    EXPECT_EQ(dialog->cancelButton()->title(), QStringLiteral("Cancel"));
    EXPECT_EQ(dialog->cancelButton()->buttonStyle(), KadenzoButtonStyle::secondary);
    press(dialog->deleteButton());
    EXPECT_EQ(deletes, 1);
    // Just the first page is counted while the callback runs: the dialog has left the navigator by
    // then. The error and user action dialogs work the other way round and close after their
    // callback.
    EXPECT_EQ(routesDuringDelete, 1);
}

using UserActionDialogTest = DialogFixture;

TEST_F(UserActionDialogTest, TextsPerAction)
{
    struct Row
    {
        UserAction action;
        const char* title;
        const char* confirm;
        const char* icon;
    };
    const Row rows[] = {
        {UserAction::block, "Block Profile", "Block", "assets/images/profile/block-big-icon.png"},
        {UserAction::mute, "Mute Profile", "Mute", "assets/images/profile/mute-big-icon.png"},
        {UserAction::private_, "Switch to Private Account", "Confirm",
         "assets/images/profile/private-big-icon.png"},
    };
    for (const Row& row : rows)
    {
        // The callback is left empty because the dialog is only read here, never confirmed.
        UserActionDialog dialog(row.action, {});
        EXPECT_EQ(dialog.titleLabel()->text(), QString::fromUtf8(row.title));
        EXPECT_EQ(dialog.confirmButton()->title(), QString::fromUtf8(row.confirm));
        EXPECT_EQ(UserActionContext::iconAsset(row.action), QString::fromUtf8(row.icon));
        EXPECT_FALSE(UserActionContext::description(row.action).isEmpty());
    }
    EXPECT_EQ(UserActionContext::description(UserAction::mute),
              AppLocalization::instance().muteActionConfirmation());
}

TEST_F(UserActionDialogTest, ConfirmRunsTheCallbackBeforeClosing)
{
    int confirms = 0;
    // Expected to become 2, the page and the dialog, which shows that the callback runs while the
    // dialog is still open.
    int routesDuringConfirm = -1;
    UserActionDialog::show(&navigator, UserAction::block,
                           [&]
                           {
                               ++confirms;
                               routesDuringConfirm = navigator.routeCount();
                           });
    screenshot(QStringLiteral("shared_user_action_dialog"));
    // The card may be 500 wide at most, and the dialog adds the window margin on its left and
    // right.
    EXPECT_LE(top<UserActionDialog>()->width(), 500 + 2 * DialogCard::kWindowMargin);
    press(top<UserActionDialog>()->confirmButton());
    EXPECT_EQ(confirms, 1);
    EXPECT_EQ(routesDuringConfirm, 2);
    EXPECT_EQ(navigator.routeCount(), 1);

    // The callback shares the counter with the first dialog, so a count that stays at 1 shows that
    // cancelling did not call it.
    UserActionDialog::show(&navigator, UserAction::private_, [&] { ++confirms; });
    press(top<UserActionDialog>()->cancelButton());
    EXPECT_EQ(confirms, 1);
    EXPECT_EQ(navigator.routeCount(), 1);
}

using WaitBoxTest = DialogFixture;

TEST_F(WaitBoxTest, NeitherEscapeNorTheBarrierClosesAWaitBox)
{
    ActivityIndicator* box = ActivityIndicator::show(&navigator, QStringLiteral("Uploading photo"));
    ASSERT_NE(box, nullptr);
    screenshot(QStringLiteral("shared_activity_indicator"));
    EXPECT_EQ(box->size(), QSize(213, 164));
    EXPECT_TRUE(box->spinner()->isDark());
    EXPECT_EQ(box->spinner()->indicatorSize(), 52);
    EXPECT_TRUE(navigator.handleBack()); // handled: refused
    // The back request above was consumed without closing anything; the barrier click must leave
    // the route in place too.
    QTest::mouseClick(box->parentWidget(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(navigator.routeCount(), 2);
    // Code can still close the box: close() reports success and the route is gone at once.
    EXPECT_TRUE(box->close());
    EXPECT_EQ(navigator.routeCount(), 1);

    ProcessingDialog* processing = ProcessingDialog::show(&navigator, QStringLiteral("Preparing preview..."));
    EXPECT_EQ(processing->size(), QSize(213, 160));
    // The result is not looked at here; the route count that stays at 2 shows the refusal.
    navigator.handleBack();
    EXPECT_EQ(navigator.routeCount(), 2);
    processing->close();

    // Other dialogs still close on the back request.
    ErrorDialog::Fields fields;
    fields.message = QStringLiteral("Message");
    ErrorDialog::show(&navigator, fields);
    EXPECT_TRUE(navigator.handleBack());
    EXPECT_EQ(navigator.routeCount(), 1);
}

// Records the replies the sheet asks to remove.
class RecordingHomework : public HomeworkModel
{
public:
    // The base class gets empty dependencies, which is enough because the one call made here is
    // overridden.
    RecordingHomework() : HomeworkModel(Dependencies{}) {}
    // Ids are appended in call order and repeats are kept, so a reply removed twice would show up
    // as two entries.
    void removeReply(const QString& replyId) override { removed.append(replyId); }
    QStringList removed;
};

using ReplyDialogTest = DialogFixture;

TEST_F(ReplyDialogTest, RemoveAsksTheHomeworkModelOnceAndCloses)
{
    ModelRegistry outer;
    // The scope sits on the navigator, so a sheet opened there finds the models provided in it.
    auto* scope = new ModelScope(&navigator, outer);
    RecordingHomework* homework = nullptr;
    // The model is registered under its base type, the one that widgets ask for. The registry gets
    // the ownership; `homework` only observes the model and stays null until the factory has run.
    scope->models().provide<HomeworkModel>(
        [&]
        {
            auto model = std::make_unique<RecordingHomework>();
            homework = model.get();
            return model;
        });
    ASSERT_TRUE(ReplyDialog::show(&navigator, QStringLiteral("reply-17")));
    ReplyDialog* sheet = top<ReplyDialog>();
    screenshot(QStringLiteral("shared_reply_dialog"));
    EXPECT_EQ(sheet->scaffold()->titleLabel()->text(), QStringLiteral("Reply"));
    EXPECT_EQ(sheet->scaffold()->rightItem()->text(), QStringLiteral("Close"));
    // QRect::bottom() is the last row inside the rectangle, so a sheet resting on the lower edge
    // of a navigator 640 high ends at 639. The screenshot above has already waited for the slide
    // to finish.
    EXPECT_EQ(sheet->geometry().bottom(), navigator.height() - 1);
    QWidget* row = sheet->actionRow(ReplyDialogAction::remove);
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    ASSERT_NE(homework, nullptr);
    EXPECT_EQ(homework->removed, QStringList({QStringLiteral("reply-17")}));
    EXPECT_EQ(navigator.routeCount(), 1);

    ReplyDialog::show(&navigator, QStringLiteral("reply-18"));
    // Closing from the title bar must not remove anything: the list still holds only reply-17.
    QTest::mouseClick(top<ReplyDialog>()->scaffold()->rightItem(), Qt::LeftButton);
    EXPECT_EQ(navigator.routeCount(), 1);
    EXPECT_EQ(homework->removed.size(), 1);
    // `outer` is a local and dies before the navigator, a member of the fixture. The scope was
    // made with both, so it is deleted by hand while both still exist.
    delete scope;
}

} // namespace
} // namespace kadenzo::test
