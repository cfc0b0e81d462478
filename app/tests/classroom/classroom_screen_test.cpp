/*
 * Opens the profile, classroom, student and privacy list pages against a local test server and
 * checks what they show and which requests they send. Tests route their answers before opening a
 * page, then use eventually to wait for a state that depends on the network, and settle before
 * reading the layout or taking a screenshot. The helpers at the top build students and look for
 * toasts or colours in what is shown. Several tests hold back or fail an answer on purpose, to
 * look at a page between two states or after a change of account.
 */
#include "classroom/classroom_screen_fixture.h"
#include "screens/account_settings/profile_list_screen.h"
#include "screens/classroom/add_student_screen.h"
#include "screens/classroom/classroom_card.h"
#include "screens/classroom/classroom_screen.h"
#include "screens/classroom/remove_student_confirmation_dialog.h"
#include "screens/classroom/student_grid_item_widget.h"
#include "screens/classroom/student_profile_action_widget.h"
#include "screens/classroom/student_screen.h"
#include "screens/tab_bar/profile_tab_image.h"
#include "screens/user_profile/profile_activity_card.h"
#include "screens/user_profile/profile_classroom_cards.h"
#include "screens/user_profile/profile_dialog.h"
#include "screens/user_profile/profile_info_row.h"
#include "screens/user_profile/profile_screen.h"
#include "support/canvas_fade_probe.h"
#include "utils/context/app_context.h"
#include "widgets/account/validation_widget.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/feedback/kadenzo_toast.h"
#include "widgets/inputs/account_rules.h"
#include "widgets/inputs/kadenzo_text_field.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"

#include <QBackingStore>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// Builds the value the grid would hand on, without a server. A student with neither date counts as
// invited, one with an enrollment date but no last visit as not active.
ShortStudentEnrollmentResponse tile(const char* id, const char* name, std::optional<QDateTime> lastSeen,
                                    std::optional<QDateTime> enrolled)
{
    ShortStudentEnrollmentResponse student;
    student.id = QString::fromUtf8(id);
    student.fullName = QString::fromUtf8(name);
    student.lastSeen = lastSeen;
    student.enrollmentDate = enrolled;
    return student;
}

// A null pointer becomes an explicit JSON null rather than a missing key, so the parser meets the
// field in both forms: a time as text, or null.
nlohmann::json studentJson(const char* id, const char* name, const char* lastSeen, const char* enrolled)
{
    nlohmann::json student = {{"id", id}, {"fullName", name}};
    student["lastSeen"] = lastSeen ? nlohmann::json(lastSeen) : nlohmann::json(nullptr);
    student["enrollmentDate"] = enrolled ? nlohmann::json(enrolled) : nlohmann::json(nullptr);
    return student;
}

// The toasts shown over the navigator, by title.
QStringList shownToasts(const QWidget& navigator)
{
    QStringList titles;
    for (KadenzoToastWidget* toast : navigator.findChildren<KadenzoToastWidget*>())
    {
        // findChildren searches the whole tree and also returns hidden widgets, so a toast that is
        // still alive but no longer visible has to be left out here.
        if (toast->isVisible())
        {
            titles.append(toast->title());
        }
    }
    return titles;
}

// Whether the orange of the unread dot shows anywhere in `image`.
bool showsOrange(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            const QColor colour = image.pixelColor(x, y);
            // A range rather than one exact colour, so that smoothed edges do not matter. For
            // example (255, 140, 0) passes, while pure red fails on its green of 0 and white on
            // its blue of 255.
            if (colour.red() > 200 && colour.green() > 90 && colour.green() < 170 && colour.blue() < 60)
            {
                return true;
            }
        }
    }
    return false;
}

void press(KadenzoButton* button)
{
    // ASSERT_NE leaves this helper alone and not the calling test, so after a null button the test
    // is marked as failed but runs on without the click.
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

class ClassroomScreenTest : public ClassroomScreenFixture
{
protected:
    // Without a profile the page shows the user's own, or the signed-out samples; with one it
    // shows that user.
    ProfileScreen* openProfile(std::optional<ProfileUser> profile = std::nullopt)
    {
        return open(new ProfileScreen(registry, screens, classroomServices, std::move(profile), clock));
    }
    // The two routes belong together: the profile's answer carries the id u1, and the page then
    // asks for the activity under that id. Changing the id in one place alone would leave the
    // activity unanswered.
    void serveTeacher(const nlohmann::json& activity)
    {
        serve("/users/self/profile", profileJson("u1", "Tess Teacher", true));
        serve("/users/u1/activity", activityJson(activity));
    }
};

TEST_F(ClassroomScreenTest, TilesNameTheStudentsState)
{
    // The clock stands at 14:30 on 5 March. Going back 23 hours gives 15:30 on the 4th, which
    // still counts as today because no full 24 hours have passed; going back 25 hours gives 13:30
    // on the 4th, one full span and so yesterday.
    const QDateTime now = clock.now();
    // The table below keeps references to these texts, so both owners must stay alive until the
    // loop is done.
    const std::unique_ptr<AppLocalizations> english = lookupAppLocalizations(QLocale(QLocale::English));
    const std::unique_ptr<AppLocalizations> japanese = lookupAppLocalizations(QLocale(QLocale::Japanese));
    const struct
    {
        std::optional<QDateTime> lastSeen;
        std::optional<QDateTime> enrolled;
        const AppLocalizations& texts;
        const char* text;
    } cases[] = {
        {std::nullopt, std::nullopt, *english, "Invited"},
        {std::nullopt, now.addDays(-10), *english, "Not active"},
        // Whole 24-hour spans, not calendar days.
        {now.addSecs(-23 * 3600), now.addDays(-10), *english, "Active today"},
        {now.addSecs(-25 * 3600), now.addDays(-10), *english, "Active yesterday"},
        {now.addDays(-4), now.addDays(-10), *english, "Active 4 days ago"},
        // The day word is the language's.
        {now.addSecs(-23 * 3600), now.addDays(-10), *japanese, "Active 今日"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(StudentGridItemWidget::statusText(tile("e", "S", c.lastSeen, c.enrolled), now, c.texts),
                  QString::fromUtf8(c.text));
    }
    EXPECT_EQ(ProfileClassroomCards::studentsText(1), "1 student");
    // A missing count is written like zero, and zero takes the plural form.
    EXPECT_EQ(ProfileClassroomCards::studentsText(std::nullopt), "0 students");
    EXPECT_EQ(ProfileClassroomCards::invitationsText(0), "0 invitations");
    EXPECT_EQ(ProfileClassroomCards::invitationsText(1), "1 invitation");
}

TEST_F(ClassroomScreenTest, SignedOutShowsTheSamplesAndOnlySettings)
{
    ProfileScreen* screen = openProfile();
    EXPECT_EQ(screen->scaffold()->titleLabel()->text(), "You");
    EXPECT_EQ(screen->notificationsButton(), nullptr);
    EXPECT_NE(screen->settingsButton(), nullptr);
    EXPECT_EQ(screen->infoRow()->followingButton()->title(), "- Following");
    EXPECT_EQ(screen->infoRow()->followersButton()->title(), "- Followers");
    // The row is there to be looked at: with this attribute mouse clicks pass through it, so its
    // buttons cannot be pressed while signed out.
    EXPECT_TRUE(screen->infoRow()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(screen->activityCard()->values(), (QStringList{"293,449 hits", "320h 50m", "3 days ago"}));
    EXPECT_EQ(screen->classroomCard(), nullptr);
    // The numbers above are samples and not an answer, since the page sent no request for a
    // profile.
    EXPECT_EQ(requests("/users/self/profile"), 0);
    screenshot(QStringLiteral("profile_signed_out"));
}

// In the narrow column every label of the signed-out row shows whole, in
// each language.
TEST_F(ClassroomScreenTest, TheInfoRowsLabelsFitTheNarrowColumn)
{
    // The width is set before a page is opened, so that the row is laid out for 375 pixels from
    // the start.
    navigator.resize(375, 780);
    for (const char* language : {"en", "de", "es", "pt", "ja"})
    {
        // Set before the page is built, so its labels are created in this language and need no
        // later change.
        appContext().setLocale(QLocale(QString::fromUtf8(language)));
        ProfileScreen* screen = openProfile();
        ProfileInfoRow* row = screen->infoRow();
        for (KadenzoButton* button : {row->followingButton(), row->followersButton(), row->mainButton()})
        {
            // What is left of the button's box after its padding is the room the title really has.
            const QRect content = button->boxRect().marginsRemoved(button->look().padding);
            const double needed = QFontMetricsF(button->titleFont()).horizontalAdvance(button->title());
            // The text's width is fractional and the box's is whole, hence the one pixel of
            // tolerance: in a room of 80 a title of 80.6 passes and one of 81.4 fails.
            EXPECT_LE(needed, content.width() + 1)
                << language << ": \"" << button->title().toStdString() << "\" is cut";
            // Shown whole inside the row, which lies inside the page.
            EXPECT_TRUE(button->isVisible()) << language;
            // The button's rectangle is moved into the row's coordinates, and the row's into the
            // page's below, because contains compares two rectangles in the same system.
            const QRect inRow(button->mapTo(row, QPoint(0, 0)), button->size());
            EXPECT_TRUE(row->rect().contains(inRow)) << language << ": " << button->title().toStdString();
            EXPECT_TRUE(screen->rect().contains(QRect(row->mapTo(screen, QPoint(0, 0)), row->size())))
                << language;
        }
        if (QString::fromUtf8(language) == "ja")
        {
            screenshot(QStringLiteral("profile_signed_out_narrow_ja"));
        }
        navigator.pop();
        settle();
    }
    // The locale belongs to the shared context, so it is set back to American English before the
    // last checks, which expect the English title, and for the tests that follow.
    appContext().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    ProfileScreen* screen = openProfile();
    EXPECT_EQ(screen->infoRow()->mainButton()->title(), "Edit Profile");
    screenshot(QStringLiteral("profile_signed_out_narrow"));
    // With room, the three share one line.
    navigator.resize(900, 780);
    settle();
    EXPECT_FALSE(screen->infoRow()->isWrapped());
    const int top = screen->infoRow()->followingButton()->y();
    // Equal tops are what one line means here; following and main button are compared, with
    // isWrapped covering the row as a whole.
    EXPECT_EQ(screen->infoRow()->mainButton()->y(), top);
}

// The signed-out row is drawn half-transparent, whole and in its place,
// at every scale the window's canvas is drawn at.
TEST_F(ClassroomScreenTest, TheSignedOutInfoRowShowsWholeAtEveryCanvasScale)
{
    for (const CanvasScaleCase& scale : kCanvasScaleCases)
    {
        SCOPED_TRACE(testing::Message() << "scale " << scale.name);
        ScaledCanvas canvas;
        // Each scale gets its own navigator inside its own canvas, since the scaling under test
        // comes from the canvas and the fixture's navigator is not part of it.
        auto* pages =
            new Navigator(new ProfileScreen(registry, screens, classroomServices, std::nullopt, clock));
        canvas.setRoot(pages);
        canvas.resize(scale.window);
        canvas.show();
        // The window has to be on screen before it is probed. As an ASSERT it ends the test, since
        // the measurements after it would have no meaning.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
        settle();
        auto* screen = qobject_cast<ProfileScreen*>(pages->currentPage());
        ASSERT_NE(screen, nullptr);
        ProfileInfoRow* row = screen->infoRow();
        ASSERT_TRUE(row->testAttribute(Qt::WA_TransparentForMouseEvents));
        const FadeProbe probe = probeFade(canvas, row, scale.pixelRatio,
                                          QStringLiteral("profile_signed_out_row_at_%1").arg(scale.name));
        // Two separate checks: the row is drawn at half strength, and it is drawn where it
        // belongs. A row in the wrong place could still have the right opacity.
        EXPECT_DOUBLE_EQ(probe.opacity, 0.5);
        EXPECT_TRUE(drawnInPlace(probe));
    }
}

// A page that covered the signed-out profile leaves nothing of itself on
// screen once it closed: the half-transparent cards show what the page
// beneath paints, under their dividers too, at each canvas scale.
TEST_F(ClassroomScreenTest, AClosedPageLeavesNothingInTheHalfTransparentCards)
{
    // Red, a colour the profile does not show.
    const auto tinted = [](const QImage& image)
    {
        // Counts pixels whose red exceeds both other channels by more than 16. Half-transparent
        // red over white gives about (255, 128, 128) and is counted, as 255 is above 144; greys
        // have equal channels and are not, and the margin absorbs small rounding differences.
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
        {
            for (int x = 0; x < image.width(); ++x)
            {
                const QColor pixel = image.pixelColor(x, y);
                count += pixel.red() > std::max(pixel.green(), pixel.blue()) + 16 ? 1 : 0;
            }
        }
        return count;
    };
    for (const QSize window : {QSize(1000, 900), QSize(1000, 600), QSize(1000, 560)})
    {
        SCOPED_TRACE(testing::Message() << window.width() << "x" << window.height());
        ScaledCanvas canvas;
        auto* pages =
            new Navigator(new ProfileScreen(registry, screens, classroomServices, std::nullopt, clock));
        canvas.setRoot(pages);
        canvas.resize(window);
        canvas.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
        settle();
        const auto shown = [&canvas]
        {
            // What the window shows, once the canvas has painted what changed.
            canvas.viewport()->repaint();
            // The backing store is read as the QImage it paints into, which holds for Qt's raster
            // platforms. The copy is needed because later painting writes into that same image.
            return static_cast<QImage*>(canvas.backingStore()->paintDevice())->copy();
        };
        auto* cover = new QWidget();
        // A plain child widget does not paint its background by itself; without this the red
        // palette below would leave nothing to find.
        cover->setAutoFillBackground(true);
        QPalette palette = cover->palette();
        palette.setColor(QPalette::Window, Qt::red);
        cover->setPalette(palette);
        pages->push(cover, PushOptions{false});
        settle();
        // Proves first that the red cover can be seen by this count. Otherwise the zero after
        // closing would also come out if the cover had never been painted.
        ASSERT_GT(tinted(shown()), 0);
        pages->pop();
        settle();
        EXPECT_EQ(tinted(shown()), 0);
    }
}

TEST_F(ClassroomScreenTest, TheTeachersOwnProfileLeadsToTheClassroom)
{
    signIn();
    // The answer names two active students and no invitations, which the card writes as "2
    // students" and "0 invitations".
    serveTeacher({{"classroomStatus", "teacher"}, {"activeStudents", 2}});
    serve("/classroom/self/enrollments",
          nlohmann::json::array(
              {studentJson("e1", "Ann Active", "2026-03-05T02:00:00Z", "2024-03-05T10:00:00Z"),
               studentJson("e2", "Ben Invited", nullptr, nullptr)}));
    ProfileScreen* screen = openProfile();
    // The card depends on two answers in a row, the profile and then the activity with the role,
    // so it cannot be expected right after opening.
    ASSERT_TRUE(eventually([&] { return screen->classroomCard() != nullptr; }));
    auto* card = qobject_cast<ClassroomCard*>(screen->classroomCard());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->values(), (QStringList{"2 students", "0 invitations"}));
    EXPECT_EQ(screen->activityCard()->values().value(0), "1,234,567 hits");
    EXPECT_NE(screen->notificationsButton(), nullptr);
    screenshot(QStringLiteral("profile_teacher"));

    card->tap();
    settle();
    auto* grid = top<ClassroomScreen>();
    ASSERT_NE(grid, nullptr);
    // The grid fills once the enrollments have arrived. The tile for adding a student is looked up
    // by name and does not count among the two.
    ASSERT_TRUE(eventually([&] { return grid->grid()->findChildren<StudentGridItemWidget*>().size() == 2; }));
    EXPECT_NE(grid->grid()->findChild<QWidget*>(QStringLiteral("addStudentTile")), nullptr);
    screenshot(QStringLiteral("classroom_grid"));

    // Closing the classroom asks for the activity again.
    const int before = requests("/users/u1/activity");
    navigator.pop();
    ASSERT_TRUE(eventually([&] { return requests("/users/u1/activity") == before + 1; }));
}

// The own activity's values are written in the language shown, and a
// change of language writes them anew at once: no word of the language
// before stays.
TEST_F(ClassroomScreenTest, TheActivityCardFollowsAChangeOfLanguage)
{
    signIn();
    // The last activity is given in seconds since the epoch, one hour before the fixed clock, and
    // so reads "Today". The playing time stays at the default: 7500 seconds are two hours (7200)
    // and five minutes (300).
    serveTeacher({{"lastActivity", clock.now().toSecsSinceEpoch() - 3600}});
    ProfileScreen* screen = openProfile();
    // Looks the card up anew on each call and gives an empty list when there is none. Together
    // with value(), which returns an empty string past the end, this lets the waiting loops run
    // while the page is still being built.
    const auto values = [screen]
    { return screen->activityCard() ? screen->activityCard()->values() : QStringList(); };
    ASSERT_TRUE(eventually([&] { return values().value(2) == "Today"; }));
    EXPECT_EQ(values().value(1), "2h 5m");
    const struct
    {
        const char* language;
        const char* time;
        const char* last;
    } cases[] = {{"de", "2 Std. 5 Min.", "Heute"}, {"ja", "2時間5分", "今日"}, {"en", "2h 5m", "Today"}};
    for (const auto& c : cases)
    {
        appContext().setLocale(QLocale(QString::fromLatin1(c.language)));
        QEvent change(QEvent::LanguageChange);
        // sendEvent delivers to the page before it returns, so the wait that follows covers just
        // the page's own rewriting of its values.
        QCoreApplication::sendEvent(screen, &change);
        EXPECT_TRUE(eventually(
            [&]
            {
                const QStringList shown = values();
                return shown.value(1) == QString::fromUtf8(c.time) &&
                       shown.value(2) == QString::fromUtf8(c.last);
            }))
            << c.language << ": " << values().join(" | ").toStdString();
    }
    // Undoes the change to the shared locale for the tests that follow.
    appContext().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
}

// The role is matched exactly: a capital letter or a trailing space, as in "Teacher" and "teacher
// ", leads to no card at all, not to the teacher's.
TEST_F(ClassroomScreenTest, TheClassroomCardFollowsTheRole)
{
    signIn();
    const struct
    {
        const char* status;
        const char* card;
    } cases[] = {
        {"student", "studentCard"}, {"invited", "invitedCard"}, {"Teacher", nullptr}, {"teacher ", nullptr}};
    for (const auto& c : cases)
    {
        // Rerouted before the page opens, so that each case's page fetches its own role.
        serveTeacher({{"classroomStatus", c.status}, {"teacherName", "Mr. T"}});
        ProfileScreen* screen = openProfile();
        ASSERT_TRUE(
            eventually([&] { return screen->activityCard() && !screen->activityCard()->isWaiting(); }));
        // The page may first show the last case's activity, until this case's answer is in.
        const QString expected = c.card ? QString::fromUtf8(c.card) : QString();
        EXPECT_TRUE(eventually(
            [&]
            {
                QWidget* card = screen->classroomCard();
                // Without an expected name the condition is met by the absence of a card; with
                // one, by a card of just that name, so a card left from the case before keeps the
                // loop waiting.
                return card ? card->objectName() == expected : expected.isEmpty();
            }))
            << c.status;
        // The state is checked a second time after the page has come to rest, which catches a card
        // that was right for a moment and then replaced.
        settle();
        if (c.card)
        {
            ASSERT_NE(screen->classroomCard(), nullptr) << c.status;
            EXPECT_EQ(screen->classroomCard()->objectName(), QString::fromUtf8(c.card));
            if (QString::fromUtf8(c.status) == "invited")
            {
                screenshot(QStringLiteral("profile_invited"));
            }
            else
            {
                screenshot(QStringLiteral("profile_student"));
            }
        }
        else
        {
            EXPECT_EQ(screen->classroomCard(), nullptr) << c.status;
        }
        navigator.pop();
        settle();
    }
}

TEST_F(ClassroomScreenTest, AcceptingRefreshesTheProfileAfterItsRequest)
{
    signIn();
    serveTeacher({{"classroomStatus", "invited"}, {"teacherName", "Mr. T"}});
    m_server.Route("/classroom/self/invitations/accept", answer(200, ""));
    ProfileScreen* screen = openProfile();
    ASSERT_TRUE(eventually([&] { return screen->classroomCard() != nullptr; }));
    // Counted before the click, so that the comparison at the end measures the refresh alone:
    // exactly one more profile request than before accepting.
    const int profiles = requests("/users/self/profile");
    // The new role is served before the button is pressed. The student card can therefore appear
    // only if the page fetches the activity again after the invitation is accepted.
    serve("/users/u1/activity", activityJson({{"classroomStatus", "student"}}));
    press(screen->classroomCard()->findChild<KadenzoButton*>(QStringLiteral("acceptButton")));
    ASSERT_TRUE(eventually(
        [&] { return screen->classroomCard() && screen->classroomCard()->objectName() == "studentCard"; }));
    EXPECT_EQ(requests("/classroom/self/invitations/accept"), 1);
    EXPECT_EQ(requests("/users/self/profile"), profiles + 1);
}

TEST_F(ClassroomScreenTest, AnotherUsersPrivateProfileAndItsSheet)
{
    signIn();
    serve("/users/u2/activity", activityJson());
    // Starts from an empty answer so that the remaining fields have their defaults, then sets what
    // makes this someone else's private profile. Nothing is routed for the profile itself, as it
    // is passed to the page directly.
    ProfileUser other = ProfileUser::from(ProfileResponse{});
    other.id = QStringLiteral("u2");
    other.name = QStringLiteral("Pat Private");
    other.me = false;
    other.hasPrivateProfile = true;
    other.followedByMe = false;
    ProfileScreen* screen = openProfile(other);
    EXPECT_EQ(screen->scaffold()->titleLabel()->text(), "Friends");
    EXPECT_NE(screen->privatePanel(), nullptr);
    EXPECT_EQ(screen->activityCard(), nullptr);
    EXPECT_EQ(screen->settingsButton(), nullptr);
    screenshot(QStringLiteral("profile_other_private"));

    using A = ProfileDialogAction;
    const struct
    {
        bool blocked, followed, muted;
        QList<ProfileDialogAction> actions;
    } cases[] = {
        {true, true, false, {A::report, A::unblock}},
        {false, true, true, {A::report, A::block, A::unmute}},
        {false, false, false, {A::report, A::block}},
    };
    for (const auto& c : cases)
    {
        ProfileUser user = other;
        user.blockedByMe = c.blocked;
        user.followedByMe = c.followed;
        user.mutedByMe = c.muted;
        EXPECT_EQ(ProfileDialog::actions(user), c.actions);
    }

    // Blocking asks first, then reaches the server; the sheet follows.
    m_server.Route("/users/self/block/u2", answer(200, ""));
    // Shared ownership lets the sheet keep the profile beyond this scope; the last check reads the
    // actions again from the same sheet once the block has gone through.
    auto profile = std::make_shared<ProfileUser>(other);
    auto* sheet = new ProfileDialog(*follow(), profile);
    navigator.showDialog(sheet, DialogOptions{});
    settle();
    sheet->trigger(ProfileDialogAction::block);
    settle();
    // The confirming button is looked up by its object name and, failing that, by its title. If
    // neither finds one, press reports the null pointer.
    auto* confirm = navigator.findChild<KadenzoButton*>(QStringLiteral("confirmButton"));
    if (!confirm)
    {
        for (KadenzoButton* button : navigator.findChildren<KadenzoButton*>())
        {
            if (button->title() == "Block")
            {
                confirm = button;
            }
        }
    }
    press(confirm);
    ASSERT_TRUE(eventually([&] { return requests("/users/self/block/u2") == 1; }));
    EXPECT_EQ(m_server.RequestsFor("/users/self/block/u2")[0].method, "POST");
    // Unblock has taken the place of block without the sheet being opened again, so it follows the
    // change by itself.
    EXPECT_EQ(sheet->shownActions(), (QList<ProfileDialogAction>{A::report, A::unblock}));
}

TEST_F(ClassroomScreenTest, TheInvitationChecksNameThenEmail)
{
    signIn();
    serve("/classroom/self/invite", studentJson("e9", "Jane", nullptr, nullptr));
    // The grid is opened first and the form above it, because a sent invitation closes the form
    // and has to bring back this very grid.
    auto* grid = open(new ClassroomScreen(registry, screens, classroomServices));
    auto* form = open(new AddStudentScreen(classroom()));

    // Both fields are empty here and both would be refused. The banner shows the name's message,
    // which proves that the name is checked first.
    press(form->sendButton());
    ASSERT_TRUE(form->banner()->state().has_value());
    EXPECT_EQ(form->banner()->state(),
              KadenzoTextInputExtension::validator(KadenzoTextInput::name, QString()));
    form->nameField()->setText(QStringLiteral("Jane"));
    // The name is valid now, so the check moves on to the address, which lacks everything after
    // the @.
    form->emailField()->setText(QStringLiteral("jane@"));
    press(form->sendButton());
    ASSERT_TRUE(form->banner()->state().has_value());
    EXPECT_EQ(form->banner()->state(),
              KadenzoTextInputExtension::validator(KadenzoTextInput::email, QStringLiteral("jane@")));
    // Neither refused attempt reached the server: the fields are checked before a request is made.
    EXPECT_EQ(requests("/classroom/self/invite"), 0);
    screenshot(QStringLiteral("classroom_invite_form"));

    form->emailField()->setText(QStringLiteral("jane@example.org"));
    // Finishing a valid e-mail field sends at once.
    form->emailField()->lineEdit()->setFocus();
    QTest::keyClick(form->emailField()->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return top<ClassroomScreen>() == grid; }));
    const auto sent = m_server.RequestsFor("/classroom/self/invite");
    // Exactly one request, so finishing the field and sending did not each send one.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(nlohmann::json::parse(sent[0].body.toStdString()),
              (nlohmann::json{{"name", "Jane"}, {"email", "jane@example.org"}}));
    const auto tiles = grid->grid()->findChildren<StudentGridItemWidget*>();
    ASSERT_EQ(tiles.size(), 1);
    // The server's answer has neither a last visit nor an enrollment date, and that is what makes
    // the new tile read "Invited".
    EXPECT_EQ(tiles[0]->statusText(), "Invited");
}

TEST_F(ClassroomScreenTest, TheStudentPageByItsDetails)
{
    signIn();
    serve("/classroom/self/enrollments/e1", nlohmann::json{{"id", "e1"},
                                                           {"userId", "u5"},
                                                           {"fullName", "Ann Active"},
                                                           {"lastSeen", "2026-03-05T02:00:00Z"},
                                                           {"enrollmentDate", "2024-03-05T10:00:00Z"},
                                                           {"totalPlaytimeInSeconds", 5400}});
    // This path needs an answer by method: the page first reads the student from it and later
    // deletes the enrollment there. Reading works and deleting fails, so the failed removal can be
    // tested on a page that loaded normally.
    m_server.Route("/classroom/self/enrollments/e2",
                   [](const TestHttpServer::Request& request)
                   {
                       if (request.method == "DELETE")
                       {
                           return answer(500, errorBody("server-error", 500));
                       }
                       return answer(200, QByteArray::fromStdString(nlohmann::json{
                                              {"id", "e2"},
                                              {"fullName", "Ben Invited"},
                                              {"lastSeen", nullptr},
                                              {"enrollmentDate", nullptr},
                                              {"totalPlaytimeInSeconds",
                                               0}}.dump()));
                   });
    m_server.Route("/users/u5/profile", answer(404, errorBody("not-found", 404)));

    // The student is passed in without dates, so the joined date checked below can only come from
    // the details the page fetches.
    auto* accepted = open(new StudentScreen(tile("e1", "Ann Active", std::nullopt, std::nullopt), "profile0",
                                            screens, classroomServices));
    ASSERT_TRUE(eventually([&] { return accepted->activityCard() != nullptr; }));
    EXPECT_EQ(accepted->joinedLabel()->text(), "Joined: March 5, 2024");
    EXPECT_TRUE(accepted->actions()->viewProfileButton()->isButtonEnabled());
    screenshot(QStringLiteral("classroom_student"));

    auto* invited = open(new StudentScreen(tile("e2", "Ben Invited", std::nullopt, std::nullopt), "profile1",
                                           screens, classroomServices));
    // The fetched details have no enrollment date. The page then shows the locked panel in place
    // of the activity, and there is no profile to view.
    ASSERT_TRUE(eventually([&] { return invited->lockedPanel() != nullptr; }));
    EXPECT_EQ(invited->joinedLabel()->text(), "Invited");
    EXPECT_FALSE(invited->actions()->viewProfileButton()->isButtonEnabled());
    screenshot(QStringLiteral("classroom_student_invited"));
    press(invited->actions()->removeButton());
    settle();
    auto* dialog = navigator.findChild<RemoveStudentConfirmationDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), "Remove Invitation");
    press(dialog->removeButton());
    // Two requests on this path: the one that loaded the page, and the DELETE sent by the dialog.
    ASSERT_TRUE(
        eventually([&] { return m_server.RequestsFor("/classroom/self/enrollments/e2").size() == 2; }));
    settle();
    // The removal failed: the page stays, under a toast with its picture.
    EXPECT_EQ(top<StudentScreen>(), invited);
    ASSERT_TRUE(eventually([&] { return shownToasts(navigator).contains("Something went wrong"); }));
    const auto* removalToast = navigator.findChild<KadenzoToastWidget*>();
    ASSERT_NE(removalToast, nullptr);
    EXPECT_NE(removalToast->icon(), nullptr);
    EXPECT_EQ(removalToast->description(), std::nullopt);
    screenshot(QStringLiteral("classroom_student_removal_failed"));
    // The failure that follows uses the same title, so the number of toasts is kept to tell the
    // new one from this one.
    const qsizetype toastsBefore = shownToasts(navigator).size();

    // A failed profile fetch ends the busy state.
    navigator.pop();
    settle();
    // The profile's route answers 404. The button must not stay busy after that, and the page must
    // stay where it is.
    press(accepted->actions()->viewProfileButton());
    ASSERT_TRUE(eventually([&] { return requests("/users/u5/profile") == 1; }));
    ASSERT_TRUE(eventually([&] { return !accepted->actions()->busy(); }));
    EXPECT_TRUE(eventually(
        [&]
        {
            const QStringList toasts = shownToasts(navigator);
            // The title alone proves nothing, as the first toast may still show. There must be
            // more toasts than before, and the title must occur at least twice.
            return toasts.size() > toastsBefore && toasts.count("Something went wrong") > 1;
        }));
    EXPECT_EQ(top<StudentScreen>(), accepted);
}

// The last stored own profile shows at once; the fresh one replaces it.
TEST_F(ClassroomScreenTest, TheCachedOwnProfileShowsBeforeItsFetchAnswers)
{
    ProfileUser cached = ProfileUser::from(ProfileResponse{});
    cached.id = QStringLiteral("u1");
    cached.name = QStringLiteral("Cached Tess");
    cached.me = true;
    cached.followingCount = 3;
    cached.followersCount = 4;
    // Stored before signing in and opening the page, so it is already there when the page looks
    // for a profile to show at once.
    m_preferences.setString(FollowModel::kCachedProfileKey, cached.toJson());
    signIn();
    TestHttpServer::Response held =
        answer(200, QByteArray::fromStdString(profileJson("u1", "Fresh Tess", true).dump()));
    // A held answer is kept back until ReleaseHeld, which gives the test a stable moment between
    // the request and its answer.
    held.hold = true;
    m_server.Route("/users/self/profile", held);
    serve("/users/u1/activity", activityJson({{"classroomStatus", "teacher"}, {"activeStudents", 1}}));

    ProfileScreen* screen = openProfile();
    ASSERT_TRUE(eventually([&] { return requests("/users/self/profile") == 1; }));
    settle();
    auto* name = screen->findChild<StyledLabel*>(QStringLiteral("profileName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Cached Tess");
    // The counts tell the two sources apart: 3 comes from the stored profile and 7, checked after
    // the release, from the fetched one.
    EXPECT_EQ(screen->infoRow()->followingButton()->title(), "3 Following");
    EXPECT_FALSE(screen->infoRow()->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The activity waits for the fetched profile, and with it the classroom card.
    EXPECT_TRUE(screen->activityCard()->isWaiting());
    EXPECT_EQ(screen->classroomCard(), nullptr);
    EXPECT_EQ(requests("/users/u1/activity"), 0);
    screenshot(QStringLiteral("profile_cached"));

    m_server.ReleaseHeld();
    ASSERT_TRUE(eventually([&] { return screen->classroomCard() != nullptr; }));
    // Looked up anew instead of reusing the earlier pointer, since the page may have replaced the
    // label when the fresh profile arrived.
    name = screen->findChild<StyledLabel*>(QStringLiteral("profileName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Fresh Tess");
    EXPECT_EQ(screen->infoRow()->followingButton()->title(), "7 Following");
    EXPECT_FALSE(screen->activityCard()->isWaiting());
}

// A signed-in user with no stored profile waits for theirs: their own name,
// the bell, the activity's progress indicator, never the guest's sign-up
// card, nor sample numbers.
TEST_F(ClassroomScreenTest, TheOwnProfileLoadsWithoutTheGuestsCard)
{
    signIn();
    TestHttpServer::Response held =
        answer(200, QByteArray::fromStdString(profileJson("u1", "Fresh Tess", true).dump()));
    held.hold = true;
    m_server.Route("/users/self/profile", held);
    serve("/users/u1/activity", activityJson());

    ProfileScreen* screen = openProfile();
    ASSERT_TRUE(eventually([&] { return requests("/users/self/profile") == 1; }));
    settle();
    EXPECT_TRUE(screen->isLoading());
    EXPECT_EQ(screen->findChild<QWidget*>(QStringLiteral("ProfileCreationCard")), nullptr);
    EXPECT_EQ(screen->findChild<QWidget*>(QStringLiteral("profileAchievementCard")), nullptr);
    auto* name = screen->findChild<StyledLabel*>(QStringLiteral("profileName"));
    ASSERT_NE(name, nullptr);
    // Three names keep the sources apart: this one comes from the signed-in user, while the held
    // answer carries "Fresh Tess", which must not show yet.
    EXPECT_EQ(name->text(), "Tess Teacher");
    EXPECT_EQ(screen->scaffold()->titleLabel()->text(), "You");
    EXPECT_NE(screen->notificationsButton(), nullptr);
    ASSERT_NE(screen->activityCard(), nullptr);
    EXPECT_TRUE(screen->activityCard()->isWaiting());
    EXPECT_EQ(screen->infoRow()->followingButton()->title(), "- Following");
    screenshot(QStringLiteral("profile_loading"));

    m_server.ReleaseHeld();
    // Waiting for the activity is enough, because it is requested after the profile; once it
    // shows, the profile has arrived too.
    ASSERT_TRUE(eventually([&] { return screen->activityCard() && !screen->activityCard()->isWaiting(); }));
    EXPECT_FALSE(screen->isLoading());
    EXPECT_EQ(screen->findChild<QWidget*>(QStringLiteral("ProfileCreationCard")), nullptr);
    EXPECT_NE(screen->findChild<QWidget*>(QStringLiteral("findFriendsButton")), nullptr);
    EXPECT_EQ(screen->infoRow()->followingButton()->title(), "7 Following");
}

// The tab's picture shows the orange dot while the unread flag is set; the
// profile's bell follows the same flag.
TEST_F(ClassroomScreenTest, TheUnreadDotFollowsTheFlag)
{
    signIn();
    serveTeacher(nlohmann::json::object());
    ProfileTabImage tabImage(user());
    tabImage.show();
    ProfileScreen* screen = openProfile();
    // Fetches the bell on each call, as the page may rebuild it, and then looks for the dot in
    // what it really paints.
    const auto bellShowsDot = [&]
    {
        QWidget* bell = screen->notificationsButton();
        return bell && showsOrange(bell->grab().toImage());
    };
    const struct
    {
        bool unread;
        bool selected;
    } cases[] = {{false, false}, {true, false}, {true, true}, {false, true}};
    for (const auto& c : cases)
    {
        user()->setHasUnreadNotifications(c.unread);
        // The flag is set quietly; the user store that follows notifies.
        user()->setUser(*user()->user());
        tabImage.setSelected(c.selected);
        settle();
        EXPECT_EQ(tabImage.showsDot(), c.unread);
        // showsDot tells what the widget believes, the grabbed image what it draws; the two are
        // checked separately so that neither can hide a mistake in the other.
        EXPECT_EQ(showsOrange(tabImage.grab().toImage()), c.unread) << c.unread << c.selected;
        EXPECT_TRUE(eventually([&] { return bellShowsDot() == c.unread; })) << c.unread;
    }
    // Signing out takes the dot away.
    user()->setHasUnreadNotifications(true);
    user()->clear();
    settle();
    EXPECT_FALSE(showsOrange(tabImage.grab().toImage()));
}

// A's profile, answered after A signed out, is neither shown to B nor kept.
TEST_F(ClassroomScreenTest, AnotherAccountNeverSeesTheLastProfile)
{
    signIn(QStringLiteral("a@example.org"));
    serveTeacher({{"classroomStatus", "teacher"}});
    ProfileScreen* screen = openProfile();
    // The first profile has to be on show before the account changes, or the empty result at the
    // end would say nothing.
    ASSERT_TRUE(eventually([&] { return screen->shownProfile().has_value(); }));
    // A's next answer can only land after the change of account below.
    screen->fetchProfile();
    user()->clear();
    signIn(QStringLiteral("b@example.org"));
    // The second account's own fetch fails, so no new profile can cover up one left over from the
    // first.
    m_server.Route("/users/self/profile", answer(500, errorBody("server-error", 500)));
    ASSERT_TRUE(flushEvents());
    settle();
    // At least three requests: one from opening the page, the explicit fetch, and one more that
    // follows the change of account. Waiting for the last makes sure the page has reacted before
    // it is judged.
    ASSERT_TRUE(eventually([&] { return requests("/users/self/profile") >= 3; }));
    settle();
    EXPECT_FALSE(screen->shownProfile().has_value());
}

TEST_F(ClassroomScreenTest, PrivacyListsPageThroughTheirEntries)
{
    signIn();
    // The number at the end of the path is the page, counted from 0. An empty first page is what
    // brings up the label for an empty list.
    serve("/users/self/mute/0", nlohmann::json::array());
    auto* empty = open(new ProfileListScreen(registry, screens, ProfileListType::mutedUsers));
    ASSERT_TRUE(eventually([&] { return empty->emptyLabel() != nullptr; }));
    EXPECT_EQ(empty->emptyLabel()->text(), "You haven't muted anyone.");
    navigator.pop();
    settle();

    nlohmann::json page = nlohmann::json::array();
    for (int i = 0; i < 20; ++i)
    {
        const std::string id = "b" + std::to_string(i);
        // The temporary name lives until the end of this statement, and the JSON object copies the
        // text before that, so the pointer is never used too late.
        page.push_back(profileJson(id.c_str(), ("Blocked " + std::to_string(i)).c_str(), false));
    }
    serve("/users/self/block/0", page);
    // The second page holds a single entry, b20, so the list grows from 20 to 21 when it is
    // loaded.
    serve("/users/self/block/1", nlohmann::json::array({profileJson("b20", "Blocked 20", false)}));
    auto* list = open(new ProfileListScreen(registry, screens, ProfileListType::blockedUsers));
    ASSERT_TRUE(eventually([&] { return list->entryCount() == 20; }));
    // The second page must not be asked for before the user scrolls, although the first one came
    // back with entries.
    EXPECT_EQ(requests("/users/self/block/1"), 0);
    // The rows need to be laid out before the scroll bar's maximum means anything; on an
    // unfinished layout the jump below might not move at all.
    settle();
    screenshot(QStringLiteral("profile_list_blocked"));
    list->scrollArea()->verticalScrollBar()->setValue(list->scrollArea()->verticalScrollBar()->maximum());
    ASSERT_TRUE(eventually([&] { return list->entryCount() == 21; }));
    // Reaching the end asked for the next page once, with no second request for the same page.
    EXPECT_EQ(requests("/users/self/block/1"), 1);
}

} // namespace
} // namespace kadenzo::test
