#pragma once

#include <QPointer>
#include <QWidget>

namespace kadenzo
{

class CourseModel;
class KadenzoSegmentedControl;

// The switch between note highway and sheet music on the courses screen:
// "Note Highway" or "Sheet Music" selected as the course model's sheet-music
// flag says; choosing the other segment flips (and stores) the flag. Always
// enabled; follows the model. UI thread.
class SheetMusicRowWidget : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kHighwayAsset = QStringLiteral("assets/images/courses/course-highway.png");
    static inline const QString kSheetAsset = QStringLiteral("assets/images/courses/course-sheet.png");

    // `courses` null: the app's course model.
    explicit SheetMusicRowWidget(CourseModel* courses = nullptr, QWidget* parent = nullptr);

    KadenzoSegmentedControl* control() const { return m_control; }

private:
    void refresh();

    QPointer<CourseModel> m_courses;
    KadenzoSegmentedControl* m_control = nullptr;
};

} // namespace kadenzo
