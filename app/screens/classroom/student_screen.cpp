/*
 * Shows a single student's page, first from the short record of the grid and then from the details
 * it fetches. The constructor builds the frame once; rebuild() replaces everything inside it from
 * `m_student` and, when present, `m_details`. fetchDetails() stores a new answer and calls
 * rebuild(), and it runs again after the homework page closes. Without details the page has only
 * header and buttons; with them it adds either the activity and homework cards or the locked
 * panel, depending on the enrolment date.
 */
#include "screens/classroom/student_screen.h"

#include "models/classes/activity_texts.h"
#include "models/provider/model_registry.h"
#include "models/state/activity_model.h"
#include "screens/activity/activity_screen.h"
#include "screens/classroom/classroom_card.h"
#include "screens/classroom/classroom_services.h"
#include "screens/classroom/student_profile_action_widget.h"
#include "services/api/classroom_api_service.h"
#include "services/async_helpers.h"
#include "services/clock/clock.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "utils/text/date_format.h"
#include "widgets/classroom/rounded_box.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/navigation/screen_factory.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/profile_picture_widget.h"
#include "widgets/page/styled_label.h"
#include "widgets/page/transparent_scroll_area.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLocale>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
QString languageCode()
{
    // Keeps the part before the first underscore: "de_DE" gives "de", and a name without an
    // underscore is returned whole.
    return appContext().locale().name().section(QLatin1Char('_'), 0, 0);
}

QWidget* buildLockedPanel()
{
    auto* panel = new RoundedBox(Theme::card, 20);
    panel->setObjectName(QStringLiteral("studentLockedPanel"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    auto* heading = new StyledLabel(Theme::TextStyle::titleMedium);
    heading->setText(QStringLiteral("This student has not accepted the invitation."));
    heading->setColor(Theme::darkText);
    heading->setAlignment(Qt::AlignHCenter);
    auto* text = new StyledLabel(Theme::TextStyle::bodyMedium);
    text->setText(
        QStringLiteral("After they have accepted, you can track their progress and assign homework."));
    text->setAlignment(Qt::AlignHCenter);
    // This stretch and the one at the end share the spare height, which centres the contents in a
    // panel at least 300 high.
    column->addStretch();
    column->addWidget(heading);
    column->addWidget(text);
    column->addWidget(
        new AssetImageView(QStringLiteral("assets/images/profile/private-big-icon.png"), QSize(96, 96)), 0,
        Qt::AlignHCenter);
    column->addStretch();
    panel->setMinimumHeight(300);
    return panel;
}
} // namespace

StudentScreen::StudentScreen(const ShortStudentEnrollmentResponse& student, const QString& heroTag,
                             ScreenFactory& screens, ClassroomServices services, QWidget* parent)
    : QWidget(parent), m_student(student), m_heroTag(heroTag), m_screens(screens),
      m_services(std::move(services))
{
    setObjectName(QStringLiteral("StudentScreen"));
    auto* body = new QWidget();
    m_column = new QVBoxLayout(body);
    m_column->setContentsMargins(16, 24, 16, 24);
    QScrollArea* scroll = transparentScrollArea(body);
    PageScaffoldOptions options;
    options.title = QStringLiteral("Student");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PageScaffold(scroll, options));
    // `m_column` must be in place by now, since rebuild() adds to it. Building before fetching
    // lets the page show name and picture while the request runs.
    rebuild();
    fetchDetails();
}

void StudentScreen::fetchDetails()
{
    ClassroomApiService* api = m_services.classroom;
    // Without the service the page stays as the short record made it.
    if (api == nullptr)
    {
        return;
    }
    whenFinished(
        this, api->getEnrollmentDetails(m_student.id),
        [this](DetailedStudentEnrollmentResponse details)
        {
            m_details = std::move(details);
            rebuild();
        },
        [](std::exception_ptr) {});
}

void StudentScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
    {
        // rebuild() deletes child widgets, so it waits for the next turn of the event loop instead
        // of running while the language change is still being delivered. With `this` as context
        // the call is dropped if the screen is destroyed first.
        QTimer::singleShot(0, this, &StudentScreen::rebuild);
    }
    QWidget::changeEvent(event);
}

void StudentScreen::rebuild()
{
    // Deletes the whole previous content at once, so pointers into it, such as `m_joined` and
    // `m_actions`, are stale until they are set again below. Code that holds on to one of these
    // widgets across a rebuild needs a QPointer.
    delete m_content;
    m_content = new QWidget();
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    // The picture falls back to the short record when the details carry none. Name and date do
    // not: once details exist they win, so a missing enrolment date there shows "Invited" even if
    // the short record had one.
    const std::optional<QString> picture = m_details && m_details->profilePictureUrl
                                               ? m_details->profilePictureUrl
                                               : m_student.profilePictureUrl;
    const QString name = m_details ? m_details->fullName : m_student.fullName;
    const std::optional<QDateTime> enrolled =
        m_details ? m_details->enrollmentDate : m_student.enrollmentDate;

    auto* header = new QHBoxLayout();
    header->setSpacing(16);
    header->addWidget(new ProfilePictureWidget(picture, 60, m_heroTag, true));
    auto* texts = new QVBoxLayout();
    auto* nameLabel = new StyledLabel(Theme::TextStyle::titleLarge);
    nameLabel->setObjectName(QStringLiteral("studentName"));
    nameLabel->setText(name);
    nameLabel->setColor(Theme::darkText);
    m_joined = new StyledLabel(Theme::TextStyle::bodyMedium);
    m_joined->setObjectName(QStringLiteral("joinedLabel"));
    // Converted to local time before formatting, because the day can differ: 23:30 UTC is already
    // 01:30 on the next day two hours further east.
    m_joined->setText(enrolled ? QStringLiteral("Joined: ") + formatDateSkeleton(enrolled->toLocalTime(),
                                                                                 QStringLiteral("yMMMMd"),
                                                                                 languageCode())
                               : QStringLiteral("Invited"));
    texts->addStretch();
    texts->addWidget(nameLabel);
    texts->addWidget(m_joined);
    texts->addStretch();
    header->addLayout(texts, 1);
    column->addLayout(header);

    // Needs the details, not just the date in the short record. Until they arrive `accepted` is
    // false and the user id is empty, which keeps "View Profile" disabled.
    const bool accepted = m_details && m_details->enrollmentDate.has_value();
    m_actions = new StudentProfileActionWidget(m_student.id,
                                               m_details ? m_details->userId.value_or(QString()) : QString(),
                                               accepted, m_screens, m_services.profiles);
    column->addWidget(m_actions);

    // Unlike the header and the buttons, these two are not built in each state, so they are
    // cleared here to keep no pointer to a deleted widget.
    m_activityCard = nullptr;
    m_lockedPanel = nullptr;
    if (m_details && accepted)
    {
        m_activityCard = buildActivityCard(*m_details);
        column->addWidget(m_activityCard);
        QPointer<StudentScreen> self(this);
        // The factory may return null, and then no homework card is added. When the callback runs,
        // a successful fetch rebuilds the page and so replaces the homework card itself.
        if (QWidget* homework = m_screens.createStudentHomeworkWidget(*m_details,
                                                                      [self]
                                                                      {
                                                                          if (self)
                                                                          {
                                                                              self->fetchDetails();
                                                                          }
                                                                      }))
        {
            column->addWidget(homework);
        }
    }
    else if (m_details)
    {
        m_lockedPanel = buildLockedPanel();
        column->addWidget(m_lockedPanel);
    }
    column->addStretch();
    m_column->addWidget(m_content);
}

QWidget* StudentScreen::buildActivityCard(const DetailedStudentEnrollmentResponse& details)
{
    // One reading of the clock, the injected one if there is one, serves the whole card.
    const QDateTime now = clockOrSystem(m_services.clock).now();
    const AppLocalizations& texts = localizations(this);
    auto* card = new ClassroomCard(QStringLiteral("Activity (Last 7 Days)"), [this] { openActivity(); });
    card->setObjectName(QStringLiteral("studentActivityCard"));
    // A missing playtime counts as 0 seconds, so the row is shown either way.
    card->addRow(QStringLiteral("assets/images/courses/drum-time.png"), QStringLiteral("Playtime"),
                 classroomPlayingTimeFormatted(details.totalPlaytimeInSeconds.value_or(0), texts));
    card->addRow(QStringLiteral("assets/images/courses/activity.png"), QStringLiteral("Last Activity"),
                 lastActivityString(details.lastSeenSeconds(), now.toLocalTime(), texts));
    return card;
}

void StudentScreen::openActivity()
{
    ModelRegistry* models = appContext().models;
    // Both are needed: the screen takes the registry by reference, and the model takes its id from
    // the details.
    if (!models || !m_details)
    {
        return;
    }
    // The student's statistics are asked for by enrolment, not by user.
    auto* model = new ActivityModel(m_services.activity, m_details->id, ActivityType::week);
    auto* screen =
        new ActivityScreen(*models, m_screens, model, clockOrSystem(m_services.clock), m_services.courses);
    // The model has to exist before the screen, whose constructor takes it, so it starts without a
    // parent. Making it a child of the screen here ties their lifetimes: it is deleted with the
    // screen, and the next opening creates a new one.
    model->setParent(screen);
    KadenzoNavigator::push(this, screen);
}

} // namespace kadenzo
