#pragma once

#include <QDate>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace kadenzo
{

struct AccountServices;
class DateOfBirthRow;
class OnboardingBottomWidget;
class ProfilePictureWidget;
class PressableText;
class UserModel;

// The second step after a sign-up: the picture and the date of birth, with
// the privacy note. "Done" (enabled once both are stored) and, while they
// are not, "Maybe Later" close both steps. A picked date is saved at once,
// alone. UI thread.
class CommunityUpdateScreen4 : public QWidget
{
    Q_OBJECT
public:
    CommunityUpdateScreen4(const AccountServices& account, QWidget* opener, QWidget* parent = nullptr);

    // A stored date of birth and picture.
    static bool pictureAndBirthDateComplete(const UserModel* user);

    OnboardingBottomWidget* bottom() const { return m_bottom; }
    DateOfBirthRow* dateOfBirthRow() const { return m_dateRow; }
    PressableText* changePictureButton() const { return m_changePicture; }
    bool isSaving() const { return m_saving; }

    void datePicked(std::optional<QDate> day);

private:
    void refresh();
    void userChanged();
    void closeSteps();

    const AccountServices& m_account;
    QPointer<QWidget> m_opener;
    QPointer<UserModel> m_userModel;
    QWidget* m_content;
    QWidget* m_pictureBox;
    ProfilePictureWidget* m_picture = nullptr;
    PressableText* m_changePicture;
    DateOfBirthRow* m_dateRow;
    OnboardingBottomWidget* m_bottom;
    std::optional<QDate> m_pickedDate;
    bool m_saving = false;
    bool m_closing = false;
};

} // namespace kadenzo
