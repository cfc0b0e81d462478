#pragma once

#include "models/database/chapter.h"
#include "models/enums/chapter_level.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace kadenzo
{

class AnimatedImageModel;
class AppLocalizations;
class Clock;
class DrumHeadWidget;
class DrumKeysWidget;
class FrameTicker;
class KadenzoButton;
class StyledLabel;

// What one reward screen announces.
struct EarnedAchievement
{
    std::optional<Chapter> chapter; // none: the logo head with eight new rods
    int courseDrumKeys = 0;         // the course's keys before the session
    int chapterIndex = 0;           // the reward view's shared-element tag is "drum-head-" + this
    std::optional<int> newTensionRods;
    std::optional<int> newDrumKeys;
    std::optional<ChapterLevel> completedLevel; // the tutorial course's level
};

// Announces one reward after a play session of a course chapter: tension
// rods, the chapter's drum head or drum keys, over a dark gradient with
// "Congratulations", the description, the reward and "Next", which closes
// it. The chapter's rods are those from before the session, so the head
// shows them at once and plays the new ones in. Only the light look. The
// reward view carries the shared-element tag (heroTag()) that the course
// screen flies the path's head along. UI thread.
class EarnedAchievementScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTextWidth = 220;
    static constexpr int kButtonWidth = 250;

    // `clock`, `ticker` and `animations` go to the reward view (the app's
    // when null).
    explicit EarnedAchievementScreen(const EarnedAchievement& achievement, QWidget* parent = nullptr,
                                     Clock* clock = nullptr, FrameTicker* ticker = nullptr,
                                     AnimatedImageModel* animations = nullptr);
    ~EarnedAchievementScreen() override;

    // The description line of `achievement` in `texts`.
    static QString descriptionText(const AppLocalizations& texts, const EarnedAchievement& achievement);
    QString heroTag() const;

    // Opens the screen above everything (on the application's navigator, else
    // the one holding `context`), not closed by the barrier; `closed` runs
    // once "Next" has closed it. False when no navigator is there.
    static bool show(QWidget* context, const EarnedAchievement& achievement,
                     std::function<void()> closed = {});

    StyledLabel* titleLabel() const { return m_title; }
    StyledLabel* descriptionLabel() const { return m_description; }
    // The reward view: the drum head or the keys.
    QWidget* rewardView() const { return m_reward; }
    DrumHeadWidget* drumHead() const;
    DrumKeysWidget* drumKeys() const;
    KadenzoButton* nextButton() const { return m_next; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    void close();

    EarnedAchievement m_achievement;
    StyledLabel* m_title;
    StyledLabel* m_description;
    QWidget* m_reward = nullptr;
    KadenzoButton* m_next;
};

} // namespace kadenzo
