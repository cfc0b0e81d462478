/*
 * Builds the cards and wires their taps to the classroom and homework models, which are looked up
 * in the registry when a tap comes, not when a card is built. The handlers hold the registry and
 * the screen factory by reference, so both have to outlive the cards. Counts and names are written
 * in once and don't follow the models; `changed` is how the caller hears that a card may be out of
 * date.
 */
#include "screens/user_profile/profile_classroom_cards.h"

#include "models/provider/model_registry.h"
#include "models/state/classroom_model.h"
#include "models/state/homework_model.h"
#include "screens/classroom/classroom_card.h"
#include "screens/classroom/classroom_screen.h"
#include "screens/classroom/decline_invitation_dialog.h"
#include "services/async_helpers.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/feedback/kadenzo_toast.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/navigation/screen_factory.h"
#include "widgets/page/styled_label.h"

#include <QHBoxLayout>
#include <QPointer>

namespace kadenzo::ProfileClassroomCards
{

namespace
{
// Only exactly 1 takes the fixed text; any other count is put in front of `many`, which therefore
// starts with a space. A missing count gives "0 students", 1 gives "1 student" and 12 gives "12
// students".
QString counted(std::optional<std::int64_t> count, const char* one, const char* many)
{
    const std::int64_t value = count.value_or(0);
    return value == 1 ? QString::fromUtf8(one) : QString::number(value) + QString::fromUtf8(many);
}

// Runs `changed` once `request` has ended, whatever its outcome.
void afterwards(QFuture<void> request, std::function<void()> changed)
{
    // The exception is dropped and `changed` isn't told which outcome it was, so it has to look up
    // the new state itself. It must hold a callable, since calling an empty std::function throws.
    whenFinished(
        unowned, std::move(request), [changed] { changed(); }, [changed](std::exception_ptr) { changed(); });
}
} // namespace

QString studentsText(std::optional<std::int64_t> count)
{
    return counted(count, "1 student", " students");
}

QString invitationsText(std::optional<std::int64_t> count)
{
    return counted(count, "1 invitation", " invitations");
}

ClassroomCard* teacherCard(ModelRegistry& models, ScreenFactory& screens, const ClassroomServices& services,
                           std::optional<std::int64_t> activeStudents,
                           std::optional<std::int64_t> invitations, std::function<void()> changed)
{
    // The tap handler needs the card but is itself an argument of the card's constructor. The
    // shared holder breaks this circle: the handler copies it now, while it is still empty, and
    // the card is put in after construction. The QPointer inside owns nothing and turns null when
    // the card is deleted.
    auto holder = std::make_shared<QPointer<ClassroomCard>>();
    auto* card = new ClassroomCard(
        QStringLiteral("Classroom"),
        [&models, &screens, services, changed, holder]
        {
            if (auto* classroom = models.get<ClassroomModel>())
            {
                static_cast<void>(classroom->fetchStudents());
            }
            // Tested after the fetch has been started, so a card deleted by then isn't used to
            // push from. The classroom opens even when no classroom model was found above.
            if (*holder)
            {
                KadenzoNavigator::push(*holder, new ClassroomScreen(models, screens, services), {}, changed);
            }
        });
    *holder = card;
    card->setObjectName(QStringLiteral("teacherCard"));
    card->addRow(QStringLiteral("assets/images/learn/classroom-students.png"),
                 QStringLiteral("Active Students"), studentsText(activeStudents));
    card->addRow(QStringLiteral("assets/images/learn/classroom-invite.png"),
                 QStringLiteral("Pending invitations"), invitationsText(invitations));
    return card;
}

ClassroomCard* studentCard(ModelRegistry& models, ScreenFactory& screens)
{
    // Filled after construction, for the same reason as in teacherCard().
    auto holder = std::make_shared<QPointer<ClassroomCard>>();
    auto* card =
        new ClassroomCard(QStringLiteral("Homework"),
                          [&models, &screens, holder]
                          {
                              auto* homework = models.get<HomeworkModel>();
                              if (homework)
                              {
                                  static_cast<void>(homework->fetchOwnHomework());
                              }
                              QWidget* page = screens.createHomeworkScreen();
                              if (page && *holder)
                              {
                                  // The closing callback can run long after the tap, so it watches
                                  // the model instead of keeping a plain pointer. If the model was
                                  // never found or has been deleted since, the reset is skipped.
                                  QPointer<HomeworkModel> model(homework);
                                  KadenzoNavigator::push(*holder, page, {},
                                                         [model]
                                                         {
                                                             if (model)
                                                             {
                                                                 model->reset();
                                                             }
                                                         });
                              }
                              else if (*holder)
                              {
                                  // With a live card, this is reached only when the factory gave
                                  // no page. The homework fetch has already been started by then.
                                  KadenzoToast::showToast(*holder, QStringLiteral("Something went wrong"));
                              }
                          });
    *holder = card;
    card->setObjectName(QStringLiteral("studentCard"));
    return card;
}

ClassroomCard* invitedCard(ModelRegistry& models, const QString& teacherName, std::function<void()> changed)
{
    auto* card = new ClassroomCard(QStringLiteral("Classroom Invitation"));
    card->setObjectName(QStringLiteral("invitedCard"));
    auto* text = new StyledLabel(Theme::TextStyle::bodyMedium);
    text->setText(QStringLiteral("You have been invited by your teacher ") + teacherName +
                  QStringLiteral("."));
    card->addWidget(text);
    auto* buttons = new QWidget();
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* accept =
        new KadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::regular, QStringLiteral("Accept"));
    accept->setObjectName(QStringLiteral("acceptButton"));
    auto* decline = new KadenzoButton(KadenzoButtonStyle::secondary, KadenzoButtonSize::regular,
                                      QStringLiteral("Decline"));
    decline->setObjectName(QStringLiteral("declineButton"));
    row->addWidget(accept, 1);
    row->addWidget(decline, 1);
    card->addWidget(buttons);

    QPointer<KadenzoButton> acceptButton(accept);
    accept->setOnPressed(
        [&models, changed, acceptButton]
        {
            auto* classroom = models.get<ClassroomModel>();
            // Both checks come before the loading state is set, so a press without a classroom
            // model leaves the button as it was.
            if (!classroom || !acceptButton)
            {
                return;
            }
            // Set before the request leaves, and not taken back here when it ends; what the user
            // sees next is up to `changed`, after a failure too.
            acceptButton->setLoading(true);
            afterwards(classroom->acceptInvite(), changed);
        });
    decline->setOnPressed(
        [&models, changed, decline]
        {
            // The inner callback captures the registry and `changed` but no widget, so it doesn't
            // depend on this card still being there when the user confirms. The model is looked up
            // only then, and without one neither the request nor `changed` runs.
            DeclineInvitationDialog::show(decline,
                                          [&models, changed]
                                          {
                                              if (auto* classroom = models.get<ClassroomModel>())
                                              {
                                                  afterwards(classroom->declineInvite(), changed);
                                              }
                                          });
        });
    return card;
}

} // namespace kadenzo::ProfileClassroomCards
