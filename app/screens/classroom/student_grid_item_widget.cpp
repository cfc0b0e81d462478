/*
 * Shows one student in the classroom grid and opens that student's page when the tile is tapped.
 * The constructor lays out picture, name and status once; after that only the status text is
 * rewritten, on a change of language. The tile keeps its own copies of the student, the time and
 * the services, because the rewrite and the tap both come after the constructor's arguments may
 * have gone.
 */
#include "screens/classroom/student_grid_item_widget.h"

#include "models/classes/activity_texts.h"
#include "screens/classroom/student_screen.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/page/profile_picture_widget.h"
#include "widgets/page/styled_label.h"

#include <QMouseEvent>
#include <QVBoxLayout>

namespace kadenzo
{

StudentGridItemWidget::StudentGridItemWidget(const ShortStudentEnrollmentResponse& student, int position,
                                             const QDateTime& now, ScreenFactory& screens,
                                             ClassroomServices services, QWidget* parent)
    : QWidget(parent), m_student(student), m_position(position), m_screens(screens),
      m_services(std::move(services)), m_now(now)
{
    setObjectName(QStringLiteral("studentTile"));
    setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(6);
    // The tag is made from the position, "profile3" for position 3, and mouseReleaseEvent() builds
    // the same string for the student's page. Change both together or the two pictures no longer
    // share a tag.
    column->addWidget(new ProfilePictureWidget(student.profilePictureUrl, kPictureSize / 2.0,
                                               QStringLiteral("profile%1").arg(position)),
                      0, Qt::AlignHCenter);
    auto* name = new StyledLabel(Theme::TextStyle::titleSmall);
    name->setObjectName(QStringLiteral("studentName"));
    name->setText(student.fullName);
    name->setColor(Theme::darkText);
    name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    column->addWidget(name);
    m_status = new StyledLabel(Theme::TextStyle::bodySmall);
    m_status->setObjectName(QStringLiteral("studentStatus"));
    m_status->setText(statusText(student, now, localizations(this)));
    m_status->setColor(Theme::text);
    m_status->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    column->addWidget(m_status);
    column->addStretch();
}

QString StudentGridItemWidget::statusText() const
{
    return m_status->text();
}

QString StudentGridItemWidget::statusText(const ShortStudentEnrollmentResponse& student, const QDateTime& now,
                                          const AppLocalizations& texts)
{
    // Both dates must be missing for "Invited": a student with an enrolment date but no `lastSeen`
    // falls through to "Not active".
    if (!student.lastSeen && !student.enrollmentDate)
    {
        return QStringLiteral("Invited");
    }
    if (!student.lastSeen)
    {
        return QStringLiteral("Not active");
    }
    // Whole 24-hour spans, not calendar days: seen at 23:00 and viewed at 08:00 is 9 hours, so 0
    // days. 25 hours is 90000 / 86400 = 1. A `lastSeen` less than a day ahead of `now` also
    // truncates to 0.
    const qint64 days = student.lastSeen->secsTo(now) / (24 * 3600);
    return QStringLiteral("Active ") + activityDayText(days, texts).toLower();
}

void StudentGridItemWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
    {
        // Uses the stored time, so a new language changes the words but not the day count.
        m_status->setText(statusText(m_student, m_now, localizations(this)));
    }
    QWidget::changeEvent(event);
}

void StudentGridItemWidget::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void StudentGridItemWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the tile opens nothing, so a press can be called off by dragging away.
    if (rect().contains(event->position().toPoint()))
    {
        KadenzoNavigator::push(this, new StudentScreen(m_student, QStringLiteral("profile%1").arg(m_position),
                                                       m_screens, m_services));
    }
}

} // namespace kadenzo
