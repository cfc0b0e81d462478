// The picture sheet against the loopback server; the file picker is fed
// paths by the test. The profile screens that open it in the app are hosted
// here by the test's navigator.
#include "account/account_screen_fixture.h"
#include "widgets/account/profile_picture_sheet.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/buttons/pressable_text.h"
#include "widgets/dialogs/delete_confirmation_dialog.h"
#include "widgets/dialogs/dialog_card.h"
#include "widgets/dialogs/wait_box.h"
#include "widgets/feedback/kadenzo_toast.h"
#include "widgets/navigation/overlay_layer.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// Opens the sheet over the test's navigator for a user with stored tokens. The picker is replaced
// by a function that hands over nextFile, so a test sets nextFile and the server's answer first
// and then clicks the choose entry.
class ProfilePictureSheetTest : public AccountScreenFixture
{
protected:
    ProfilePictureSheetTest()
    {
        account.userApi = &userApi();
        userApi().setUserReadDelayMs(0);
        storeTokens(QStringLiteral("access-1"), 3600);
        // The callback runs before the picker returns, so the sheet has the path while the click
        // is still being handled. The count shows whether a later click opened the picker again.
        account.pickPhotoFile = [this](QWidget*, std::function<void(std::optional<QString>)> chosen)
        {
            ++picks;
            chosen(nextFile);
        };
    }

    // Just the picture URL is set on the user, as it decides whether a delete entry exists. The
    // sheet may be deleted once it closes, so tests that outlive it hold it in a QPointer.
    ProfilePictureSheet* openSheet(std::optional<QString> pictureUrl)
    {
        User user;
        user.profilePictureUrl = std::move(pictureUrl);
        ProfilePictureSheet* sheet = ProfilePictureSheet::changeProfilePicture(&navigator, account, user);
        settle();
        return sheet;
    }
    // The file is closed, and with that fully written, when the QFile goes out of scope on return.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // The name comes from the width alone: a second photo of the same width in one test replaces
    // the first.
    QString photo(QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(0x30, 0x90, 0xD0));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 90);
        return writeFile(QStringLiteral("photo-%1.jpg").arg(size.width()), bytes);
    }
    // Reads whatever toasts are still in the overlay, including those of an earlier step, so a
    // test with several rounds has to remove them in between.
    QStringList toasts() const
    {
        QStringList titles;
        for (auto* toast : navigator.overlay()->findChildren<KadenzoToastWidget*>())
        {
            titles.append(toast->title());
        }
        return titles;
    }
    // Upload and deletion use this same path and differ by method, so a route set here answers
    // both.
    void answerUpload(int status, const QByteArray& body)
    {
        m_server.Route("/users/self/profile", answer(status, body));
    }
    // The URL in this answer differs from the one the tests open the sheet with, so finding it in
    // the user model shows that the answer was taken over.
    QByteArray pictureAnswer() const
    {
        return QByteArray::fromStdString(
            userAnswer({{"profilePictureUrl", "https://cdn.example/p/1.jpg"}}).dump());
    }

    QTemporaryDir m_dir;
    // Left empty, the picker reports that no file was chosen.
    std::optional<QString> nextFile;
    int picks = 0;
};

TEST_F(ProfilePictureSheetTest, WithoutAPictureOnlyChooseIsOffered)
{
    ProfilePictureSheet* sheet = openSheet(std::nullopt);
    ASSERT_NE(sheet, nullptr);
    // Without a picture the entry is not created at all, so callers have to expect null here.
    EXPECT_EQ(sheet->deleteEntry(), nullptr);
    EXPECT_EQ(sheet->chooseEntry()->text(), QStringLiteral("Choose Photo"));
    ProfilePictureSheet* withPicture = openSheet(QStringLiteral("https://cdn.example/p/0.jpg"));
    ASSERT_NE(withPicture->deleteEntry(), nullptr);
    EXPECT_EQ(withPicture->deleteEntry()->text(), QStringLiteral("Delete Current Photo"));
    screenshot(QStringLiteral("profile_picture_sheet"));
}

TEST_F(ProfilePictureSheetTest, AChosenPhotoIsUploadedOnceAsTheSquareAndTheSheetCloses)
{
    TestHttpServer::Response held = answer(200, pictureAnswer());
    // The answer waits until ReleaseHeld, which keeps the upload running while the box and the
    // second click are checked.
    held.hold = true;
    m_server.Route("/users/self/profile", held);
    nextFile = photo(QSize(8000, 6000));
    ProfilePictureSheet* sheet = openSheet(std::nullopt);
    QPointer<ProfilePictureSheet> watched(sheet);
    QTest::mouseClick(sheet->chooseEntry(), Qt::LeftButton);
    ASSERT_NE(sheet->progress(), nullptr);
    EXPECT_EQ(sheet->progress()->text(), QStringLiteral("Uploading photo"));
    // The photo is prepared before anything is sent, so the request arrives some time after the
    // box appears.
    ASSERT_TRUE(eventually([this] { return m_server.RequestsFor("/users/self/profile").size() == 1; }));
    screenshot(QStringLiteral("profile_picture_uploading"));
    // The box cannot be dismissed, and the sheet cannot start a second one.
    EXPECT_TRUE(navigator.handleBack());
    // The back step was reported as handled, yet the sheet is still there.
    ASSERT_TRUE(watched);
    QTest::mouseClick(sheet->chooseEntry(), Qt::LeftButton);
    // Neither the picker nor the preparation ran a second time.
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(sheet->preparations(), 1);

    const auto request = m_server.RequestsFor("/users/self/profile").first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_TRUE(request.headers.contains("authentication"));
    // The form has a single part, which the search for its content below relies on.
    EXPECT_EQ(request.body.count("Content-Disposition"), 1);
    EXPECT_TRUE(request.body.contains("name=\"picture\""));
    EXPECT_TRUE(request.body.contains("Content-Type: image/jpeg"));
    // The first empty line ends the part's headers; the four bytes of the two line breaks are
    // skipped.
    const qsizetype start = request.body.indexOf("\r\n\r\n") + 4;
    // Searched from the end, because the JPEG data could hold the same bytes by chance.
    const qsizetype end = request.body.lastIndexOf("\r\n--");
    QImage uploaded;
    ASSERT_TRUE(uploaded.loadFromData(request.body.mid(start, end - start), "JPEG"));
    EXPECT_EQ(uploaded.size(), QSize(1024, 1024));

    m_server.ReleaseHeld();
    // Closed or already deleted both count, since deletion may come at either side of this check.
    ASSERT_TRUE(eventually([&] { return !watched || !watched->isOpen(); }));
    settle();
    // One route is the test's own host page, so the box and the sheet are both gone.
    EXPECT_EQ(navigator.routeCount(), 1);
    EXPECT_EQ(m_userModel.user()->profilePictureUrl, QStringLiteral("https://cdn.example/p/1.jpg"));
    EXPECT_EQ(eventCount(QStringLiteral("profile_picture_changed")), 1);
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(ProfilePictureSheetTest, EachFailureShowsItsToastAndLeavesOrClosesTheSheet)
{
    // One way to fail, with what the user sees and what the server and the event log must have
    // received.
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        const char* toast;
        bool sheetStays;
        int uploads;
        int changedEvents;
    };
    const QString text = writeFile(QStringLiteral("notes.txt"), "no picture in here");
    const QString good = photo(QSize(400, 300));
    // The event follows the choice of a file, not its success: the text file is never uploaded and
    // still counts one, while no file counts none. The first two cases set no answer because no
    // request is expected.
    const Case cases[] = {
        {"no file", [this] { nextFile = std::nullopt; }, "Couldn't find photo, please try again", true, 0, 0},
        {"not an image", [this, text] { nextFile = text; }, "Couldn't upload photo, please try again", false,
         0, 1},
        {"too large",
         [this, good]
         {
             nextFile = good;
             answerUpload(413, errorBody("file-too-large", 413));
         },
         "Image too large, try again.", false, 1, 1},
        {"server fault",
         [this, good]
         {
             nextFile = good;
             answerUpload(500, "Internal Server Error");
         },
         "You are offline. Internet connection is required to upload your photo.", false, 1, 1},
    };
    for (const Case& c : cases)
    {
        // Requests, events and toasts are checked as totals, so each round starts from nothing;
        // otherwise the last case would see two uploads.
        m_server.ClearRequests();
        m_events.clear();
        for (auto* toast : navigator.overlay()->findChildren<KadenzoToastWidget*>())
        {
            // Deleted at once and not later, so that the wait below cannot be satisfied by an old
            // toast.
            delete toast;
        }
        c.arrange();
        ProfilePictureSheet* sheet = openSheet(std::nullopt);
        QPointer<ProfilePictureSheet> watched(sheet);
        QTest::mouseClick(sheet->chooseEntry(), Qt::LeftButton);
        ASSERT_TRUE(eventually([this] { return !toasts().isEmpty(); })) << c.name;
        settle();
        EXPECT_EQ(toasts(), QStringList{QString::fromUtf8(c.toast)}) << c.name;
        // The pointer is tested first, since a closed sheet may already be deleted.
        EXPECT_EQ(bool(watched) && watched->isOpen(), c.sheetStays) << c.name;
        EXPECT_EQ(m_server.RequestsFor("/users/self/profile").size(), c.uploads) << c.name;
        EXPECT_EQ(eventCount(QStringLiteral("profile_picture_changed")), c.changedEvents) << c.name;
        if (c.sheetStays)
        {
            screenshot(QStringLiteral("profile_picture_no_file"));
            // Where the sheet stays open the test closes it, so that every round begins and ends
            // with one route.
            navigator.pop();
            settle();
        }
        EXPECT_EQ(navigator.routeCount(), 1) << c.name;
    }
}

TEST_F(ProfilePictureSheetTest, DeletingAsksFirstAndAFailureKeepsTheSheet)
{
    m_server.Route("/users/self/profile", answer(500, "Internal Server Error"));
    ProfilePictureSheet* sheet = openSheet(QStringLiteral("https://cdn.example/p/0.jpg"));
    QPointer<ProfilePictureSheet> watched(sheet);
    QTest::mouseClick(sheet->deleteEntry(), Qt::LeftButton);
    settle();
    auto* confirm = qobject_cast<DeleteConfirmationDialog*>(navigator.currentPage());
    ASSERT_NE(confirm, nullptr);
    // Asking alone sends nothing; the request waits for the confirmation.
    EXPECT_EQ(m_server.RequestsFor("/users/self/profile").size(), 0);
    screenshot(QStringLiteral("profile_picture_delete_confirm"));
    // Aimed at the middle of the drawn box, which need not be the middle of the widget.
    QTest::mouseClick(confirm->deleteButton(), Qt::LeftButton, {},
                      confirm->deleteButton()->boxRect().center());
    ASSERT_TRUE(eventually([this] { return !toasts().isEmpty(); }));
    EXPECT_EQ(toasts(), QStringList{QStringLiteral(
                            "You are offline. Internet connection is required to edit your profile.")});
    // The sheet has to survive the failure, as the second attempt below is made from the same one.
    ASSERT_TRUE(watched);
    EXPECT_TRUE(watched->isOpen());
    EXPECT_EQ(m_server.RequestsFor("/users/self/profile").first().method, "DELETE");

    m_server.Route("/users/self/profile", answer(200, QByteArray::fromStdString(userAnswer().dump())));
    QTest::mouseClick(sheet->deleteEntry(), Qt::LeftButton);
    settle();
    // The second click opens a dialog of its own, so the pointer is fetched again.
    confirm = qobject_cast<DeleteConfirmationDialog*>(navigator.currentPage());
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm->deleteButton(), Qt::LeftButton, {},
                      confirm->deleteButton()->boxRect().center());
    ASSERT_TRUE(eventually([&] { return !watched || !watched->isOpen(); }));
    // Counted over both attempts: the refused and the accepted deletion together leave one event.
    EXPECT_EQ(eventCount(QStringLiteral("deleted_profile_picture")), 1);
}

} // namespace
} // namespace kadenzo::test
