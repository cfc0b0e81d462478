/*
 * Runs the two actions of the student page: fetching and showing the profile, and removing the
 * enrolment after a confirmation. viewProfile() holds the widget busy from the request until the
 * profile page closes or a step fails, and setBusy() keeps the flag and the button's loading state
 * in step. remove() leaves the request to the dialog's confirm callback and closes the student's
 * page once it succeeds. Callbacks that can outlive the widget reach it through a QPointer.
 */
#include "screens/classroom/student_profile_action_widget.h"

#include "models/classes/profile_user.h"
#include "models/provider/model_registry.h"
#include "models/state/classroom_model.h"
#include "screens/classroom/remove_student_confirmation_dialog.h"
#include "services/api/profile_api_service.h"
#include "services/async_helpers.h"
#include "utils/context/app_context.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/feedback/kadenzo_toast.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/navigation/navigator.h"
#include "widgets/navigation/screen_factory.h"

#include <QHBoxLayout>
#include <QPointer>

namespace kadenzo
{

StudentProfileActionWidget::StudentProfileActionWidget(const QString& enrollmentId, const QString& userId,
                                                       bool accepted, ScreenFactory& screens,
                                                       ProfileApiService* profiles, QWidget* parent)
    : QWidget(parent), m_enrollmentId(enrollmentId), m_userId(userId), m_accepted(accepted),
      m_screens(screens), m_profiles(profiles)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_viewProfile = new KadenzoButton(KadenzoButtonStyle::secondary, KadenzoButtonSize::regular,
                                      QStringLiteral("View Profile"));
    m_viewProfile->setObjectName(QStringLiteral("viewProfileButton"));
    // Without a user id there is no profile to ask for.
    m_viewProfile->setButtonEnabled(accepted && !userId.isEmpty());
    m_viewProfile->setOnPressed([this] { viewProfile(); });
    // The stretch gives this button all the width that the fixed 64 of the remove button and the
    // spacing leave over.
    row->addWidget(m_viewProfile, 1);
    m_remove =
        new KadenzoButton(KadenzoButtonStyle::secondary, KadenzoButtonSize::regular, QStringLiteral("✕"));
    m_remove->setObjectName(QStringLiteral("removeStudentButton"));
    m_remove->setFixedWidth(64);
    m_remove->setOnPressed([this] { remove(); });
    row->addWidget(m_remove);
}

void StudentProfileActionWidget::setBusy(bool busy)
{
    m_busy = busy;
    m_viewProfile->setLoading(busy);
}

void StudentProfileActionWidget::viewProfile()
{
    ProfileApiService* profiles = m_profiles;
    // `m_busy` blocks a second request while one is under way or its page is still open. The other
    // two conditions repeat the rule that enables the button.
    if (m_busy || !m_accepted || m_userId.isEmpty())
    {
        return;
    }
    // Checked before setBusy(true), so this early return has no busy state to undo.
    if (profiles == nullptr)
    {
        KadenzoToast::showToastWithImage(this, QString::fromUtf8(kFailureText),
                                         QString::fromUtf8(kFailureAsset));
        return;
    }
    setBusy(true);
    whenFinished(
        this, profiles->getOtherProfile(m_userId),
        [this](ProfileUser profile)
        {
            QWidget* page = m_screens.createProfileScreen(profile);
            // StudentScreen::rebuild() deletes this widget along with the rest of its content,
            // which can happen while the profile page is open, for instance on a change of
            // language. The close callback therefore tests `self` before touching it.
            QPointer<StudentProfileActionWidget> self(this);
            // A null page skips the push, and a push that returns false lands here too. Both clear
            // the busy state at once; otherwise it lasts until the page closes.
            if (!page || !KadenzoNavigator::push(this, page, {},
                                                 [self]
                                                 {
                                                     if (self)
                                                     {
                                                         self->setBusy(false);
                                                     }
                                                 }))
            {
                setBusy(false);
            }
        },
        [this](std::exception_ptr)
        {
            setBusy(false);
            KadenzoToast::showToastWithImage(this, QString::fromUtf8(kFailureText),
                                             QString::fromUtf8(kFailureAsset));
        });
}

void StudentProfileActionWidget::remove()
{
    QPointer<StudentProfileActionWidget> self(this);
    // The id is copied into the callback, so the confirmation does not read it from a widget that
    // may have gone.
    const QString id = m_enrollmentId;
    RemoveStudentConfirmationDialog::show(
        this,
        [self, id]
        {
            // The registry and the model are looked up when the user confirms, not when the dialog
            // opens. Without either of them no request is sent and the toast appears.
            ModelRegistry* models = appContext().models;
            ClassroomModel* classroom = models ? models->get<ClassroomModel>() : nullptr;
            // With the widget gone, a confirmation removes nothing and shows nothing.
            if (!self)
            {
                return;
            }
            if (!classroom)
            {
                KadenzoToast::showToastWithImage(self, QString::fromUtf8(kFailureText),
                                                 QString::fromUtf8(kFailureAsset));
                return;
            }
            whenFinished(
                self.data(), classroom->removeEnrollment(id),
                [self]
                {
                    // The dialog closed before the request; the student's page goes.
                    if (Navigator* navigator = Navigator::of(self))
                    {
                        navigator->pop();
                    }
                },
                [self](std::exception_ptr)
                {
                    KadenzoToast::showToastWithImage(self, QString::fromUtf8(kFailureText),
                                                     QString::fromUtf8(kFailureAsset));
                });
        },
        m_accepted);
}

} // namespace kadenzo
