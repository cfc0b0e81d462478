#pragma once

#include "models/database/user.h"
#include "models/enums/form_validation_state.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

#include <optional>

class QStackedLayout;

namespace kadenzo
{

struct AccountServices;
class DateOfBirthRow;
class ElidedLabel;
class KadenzoTextField;
class ProfilePictureWidget;
class PressableText;
class UserModel;
class ValidationWidget;

// "Edit Profile": the signed-in user's picture, name, username, place and
// date of birth, each saved by itself when finished (no save button). One
// save runs at a time; a change refused only because a save was running is
// sent once that save succeeded. A refused save shows in the banner, and
// nothing more is sent until the banner is closed or a finished field
// validates. The texts are set once, when the page opens. UI thread.
class EditProfileScreen : public QWidget
{
    Q_OBJECT
public:
    explicit EditProfileScreen(const AccountServices& account, QWidget* parent = nullptr);

    KadenzoTextField* nameField() const { return m_name; }
    KadenzoTextField* usernameField() const { return m_username; }
    ValidationWidget* banner() const { return m_banner; }
    QWidget* locationRow() const { return m_locationRow; }
    ElidedLabel* locationText() const { return m_locationText; }
    DateOfBirthRow* dateOfBirthRow() const { return m_dateRow; }
    PressableText* changePictureButton() const { return m_changePicture; }
    ProfilePictureWidget* picture() const { return m_picture; }
    // Whether the progress indicator stands in for the rows (no user).
    bool showsProgress() const;
    bool isSaving() const { return m_saving; }
    const std::optional<QDate>& pickedDateOfBirth() const { return m_pickedDate; }

    // Sends what changed against the stored user (see the class comment).
    void userChanged();
    void nameFinished();
    void usernameFinished();
    void datePicked(std::optional<QDate> day);

private:
    void refresh();
    void setErrorState(std::optional<FormValidationState> state);
    // The stored user; the last answer until the model has stored it.
    std::optional<User> storedUser() const;

    const AccountServices& m_account;
    QPointer<UserModel> m_userModel;
    QStackedLayout* m_stack;
    QWidget* m_rows;
    QWidget* m_pictureBox;
    ProfilePictureWidget* m_picture = nullptr;
    PressableText* m_changePicture;
    ValidationWidget* m_banner;
    KadenzoTextField* m_name;
    KadenzoTextField* m_username;
    QWidget* m_locationRow;
    ElidedLabel* m_locationText;
    DateOfBirthRow* m_dateRow;
    std::optional<FormValidationState> m_errorState;
    std::optional<QDate> m_pickedDate;
    std::optional<User> m_answer;
    bool m_saving = false;
    bool m_pending = false;
    bool m_textsSet = false;
    bool m_finishing = false;
};

} // namespace kadenzo
