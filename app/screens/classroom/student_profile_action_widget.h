#pragma once

#include <QString>
#include <QWidget>

namespace kadenzo
{

class KadenzoButton;
class ProfileApiService;
class ScreenFactory;

// The student page's two buttons: "View Profile", enabled once the student
// has accepted and has a user id, busy while the profile is fetched and
// shown; and the close button that asks before removing the student or
// the invitation. A failed fetch or removal shows a toast. UI thread.
class StudentProfileActionWidget : public QWidget
{
    Q_OBJECT
public:
    StudentProfileActionWidget(const QString& enrollmentId, const QString& userId, bool accepted,
                               ScreenFactory& screens, ProfileApiService* profiles,
                               QWidget* parent = nullptr);

    KadenzoButton* viewProfileButton() const { return m_viewProfile; }
    KadenzoButton* removeButton() const { return m_remove; }
    bool busy() const { return m_busy; }

    static constexpr const char* kFailureText = "Something went wrong";
    static constexpr const char* kFailureAsset = "assets/images/learn/limit-assignments.png";

private:
    void viewProfile();
    void remove();
    void setBusy(bool busy);

    QString m_enrollmentId;
    QString m_userId;
    bool m_accepted;
    ScreenFactory& m_screens;
    ProfileApiService* m_profiles;
    bool m_busy = false;
    KadenzoButton* m_viewProfile;
    KadenzoButton* m_remove;
};

} // namespace kadenzo
