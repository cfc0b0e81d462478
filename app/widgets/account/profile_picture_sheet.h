#pragma once

#include "models/database/user.h"
#include "widgets/dialogs/wait_box.h"

#include <QFuture>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace kadenzo
{

struct AccountServices;
class Navigator;
class PressableText;

// The picture sheet of the signed-in user, from the bottom of the window:
// "Delete Current Photo" (only when there is a picture) and "Choose Photo".
// A chosen file is prepared on a worker and uploaded under an undismissable
// "Uploading photo" box, once per choice; the sheet then closes. A deletion
// asks first; a failed one leaves the sheet open. Toasts show only while the
// sheet is on screen (the upload's failure toast right after it closed).
// Closed by a click beside it. UI thread.
class ProfilePictureSheet : public QWidget
{
    Q_OBJECT
public:
    // Shows the sheet over the navigator of `context`; null when none holds it.
    static ProfilePictureSheet* changeProfilePicture(QWidget* context, const AccountServices& account,
                                                     const std::optional<User>& user);

    // The in-canvas file dialog (no native window), in startFolder(), for
    // the image formats that can be read.
    static void pickWithFileDialog(QWidget* context, std::function<void(std::optional<QString>)> chosen);
    // Where the file dialog opens: the user's pictures folder, or the home
    // folder when there is none.
    static QString startFolder();

    void choosePhoto();
    void deleteProfilePicture();

    bool isOpen() const { return !m_closed; }
    PressableText* deleteEntry() const { return m_delete; }
    PressableText* chooseEntry() const { return m_choose; }
    // The upload's box while it is shown.
    ActivityIndicator* progress() const { return m_progress; }
    // How many preparations the sheet started.
    int preparations() const { return m_preparations; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ProfilePictureSheet(const AccountServices& account, bool hasPicture, QWidget* parent = nullptr);

    void computeImage(const QString& path);
    // Closes the box and then the sheet.
    void finish();
    static void toast(const QString& text, Navigator* where);

    const AccountServices& m_account;
    PressableText* m_delete = nullptr;
    PressableText* m_choose;
    QPointer<ActivityIndicator> m_progress;
    bool m_closed = false;
    bool m_busy = false;
    int m_preparations = 0;
};

} // namespace kadenzo
