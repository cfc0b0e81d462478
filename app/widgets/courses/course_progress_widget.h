#pragma once

#include "models/database/course.h"

#include <QWidget>

namespace kadenzo
{

class StyledLabel;

// The progress row of a course card: the chapter count, then the tension
// rods, drum heads and drum keys earned out of what the course holds (eight
// rods and one head per chapter, three keys per course), parted by small
// grey dots. UI thread.
class CourseProgressWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRodsPerChapter = 8;
    static constexpr int kKeysPerCourse = 3;

    explicit CourseProgressWidget(const Course& course, QWidget* parent = nullptr);

    // "1 Chapter" or "<n> Chapters".
    static QString chapterCountText(const Course& course, const QWidget* context);
    // The three counters' texts, rods first: "<earned> / <total>".
    QStringList counterTexts() const;
    QString chapterText() const;

private:
    Course m_course;
    StyledLabel* m_chapters;
    QList<StyledLabel*> m_counters;
};

} // namespace kadenzo
