#pragma once

#include "models/responses/classroom_responses.h"
#include "screens/classroom/classroom_services.h"

#include <QDateTime>
#include <QWidget>

namespace kadenzo
{

class AppLocalizations;
class ProfilePictureWidget;
class ScreenFactory;
class StyledLabel;

// One tile of the classroom grid: the student's round picture, the name in
// at most two lines and the status line; a tap opens the student's page.
// UI thread.
class StudentGridItemWidget : public QWidget
{
    Q_OBJECT
public:
    StudentGridItemWidget(const ShortStudentEnrollmentResponse& student, int position, const QDateTime& now,
                          ScreenFactory& screens, ClassroomServices services, QWidget* parent = nullptr);

    const ShortStudentEnrollmentResponse& student() const { return m_student; }
    QString statusText() const;
    // "Invited" for an open invitation, "Not active" before any activity,
    // else "Active " and the day word of the whole 24-hour spans since
    // `lastSeen` in `texts`' language, lower-cased: "today", "yesterday",
    // "n days ago".
    static QString statusText(const ShortStudentEnrollmentResponse& student, const QDateTime& now,
                              const AppLocalizations& texts);

    static constexpr int kPictureSize = 80;

protected:
    // A change of language writes the status line anew.
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ShortStudentEnrollmentResponse m_student;
    int m_position;
    ScreenFactory& m_screens;
    ClassroomServices m_services;
    // The time the status line counts from: the grid's time when it was built.
    QDateTime m_now;
    StyledLabel* m_status;
};

} // namespace kadenzo
