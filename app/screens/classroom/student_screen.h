#pragma once

#include "models/responses/classroom_responses.h"
#include "screens/classroom/classroom_services.h"

#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace kadenzo
{

class ScreenFactory;
class StudentProfileActionWidget;
class StyledLabel;

// A student of the teacher's classroom: picture, name and the invited or
// joined line (from the tile until the details arrive), the view-profile
// and remove buttons and, once the details show an accepted invitation,
// the last days' activity (leading to the week's statistics) and the
// homework; an open invitation shows the locked panel instead. The details
// are fetched on opening and after each homework change; a failed fetch
// leaves the page as it was. UI thread.
class StudentScreen : public QWidget
{
    Q_OBJECT
public:
    StudentScreen(const ShortStudentEnrollmentResponse& student, const QString& heroTag,
                  ScreenFactory& screens, ClassroomServices services, QWidget* parent = nullptr);

    const std::optional<DetailedStudentEnrollmentResponse>& details() const { return m_details; }
    StudentProfileActionWidget* actions() const { return m_actions; }
    StyledLabel* joinedLabel() const { return m_joined; }
    // The activity card or the locked panel (null until the details arrive).
    QWidget* activityCard() const { return m_activityCard; }
    QWidget* lockedPanel() const { return m_lockedPanel; }

    // Fetches the details again and rebuilds when they arrive.
    void fetchDetails();

protected:
    // A change of language builds the page anew (after the event, as the
    // change reaches the page's children too).
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    QWidget* buildActivityCard(const DetailedStudentEnrollmentResponse& details);
    void openActivity();

    ShortStudentEnrollmentResponse m_student;
    QString m_heroTag;
    ScreenFactory& m_screens;
    ClassroomServices m_services;
    std::optional<DetailedStudentEnrollmentResponse> m_details;
    QVBoxLayout* m_column;
    QWidget* m_content = nullptr;
    StudentProfileActionWidget* m_actions = nullptr;
    StyledLabel* m_joined = nullptr;
    QWidget* m_activityCard = nullptr;
    QWidget* m_lockedPanel = nullptr;
};

} // namespace kadenzo
