#pragma once

#include "models/responses/profile_course_achievements.h"

#include <QWidget>

namespace kadenzo
{

class Clock;

// One chapter on the tension-rod tab: its cover and song title, then the
// basic and the moderate level side by side, each with its four rods (the
// unearned ones grey, none animated). Each rod is an eighth of `width` less
// 5 wide and 50 high. The first entry sits closer to what is above it. UI
// thread.
class ProfileAchievementTensionRodWidget : public QWidget
{
    Q_OBJECT
public:
    ProfileAchievementTensionRodWidget(const ProfileChapterAchievements& chapter, int position, double width,
                                       Clock& clock, QWidget* parent = nullptr);

    static double rodWidth(double width) { return width / 8 - 5; }
    static constexpr double kRodHeight = 50;
    static const QColor kUnearned;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kadenzo
