#pragma once

#include "models/database/chapter.h"
#include "models/database/course.h"
#include "models/database/tooltip.h"
#include "models/enums/chapter_level.h"
#include "screens/courses/chapter_level_widget.h"
#include "screens/courses/earned_achievement_screen.h"
#include "widgets/tooltip/tooltip_widget.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QScrollArea;
class QVariantAnimation;

namespace kadenzo
{

class ActivityApiService;
class CanvasOpacityEffect;
class ChapterItemWidget;
class ChapterPopoverWidget;
class ChapterProgressWidget;
class Clock;
class ClockTimer;
class CourseModel;
class CoursesApiService;
class CoursesDatabaseService;
class CourseRewardSequence;
class DrumKeyBottomWidget;
class FrameTicker;
class ModelRegistry;
class Preferences;
class StyledLabel;

// One course's page: the chapter count and the reward counters, the
// description with its glossary terms, the chapters as a winding path of
// drum heads, and the drum-key panel. A chapter opens the popover with its
// level pages in a bubble under it. When a session started from here has
// ended, the rewards play one after another (new tension rods, the drum
// head, drum keys) and the path fills to the next chapter, which reveals
// itself. Opened with a chapter and a level name (homework), it opens that
// chapter's popover on that level once laid out. UI thread.
class CourseDetailScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 234;
    static constexpr int kDescriptionGap = 48;
    static constexpr int kTopGap = 16;
    static constexpr int kExtendedBottom = 500;
    static constexpr int kBottom = 32;
    static constexpr int kScrollMs = 200;
    static constexpr int kFadeMs = 300;
    static constexpr int kPopoverTop = 172;
    static constexpr int kPopoverMargin = 16;
    static constexpr int kBubbleInset = 14;
    static constexpr int kRewardDelayMs = 300;
    static constexpr int kUnlockWaitMs = 2000;
    static inline const QString kShowedGettingStarted = QStringLiteral("showed_getting_started_tutorial");
    static inline const QString kShowedCourse = QStringLiteral("showed_course_tutorial");

    struct Services
    {
        ModelRegistry* models = nullptr;
        Preferences* preferences = nullptr;
        CoursesApiService* api = nullptr;
        CoursesDatabaseService* database = nullptr;
        ActivityApiService* activity = nullptr;
        Clock* clock = nullptr;        // the system clock when null
        FrameTicker* ticker = nullptr; // the display's frames when null
        // Shows one reward over `context`; `closed` runs once it has gone.
        // Unset: EarnedAchievementScreen::show.
        std::function<bool(QWidget* context, const EarnedAchievement& achievement,
                           std::function<void()> closed)>
            showReward;
        // The page after the tutorial course's last reward (the guide's
        // what's next); unset or null: none.
        std::function<QWidget*()> whatsNextScreen;
        // What the chapters' level panels load and show sessions with.
        ChapterLevelWidget::Dependencies level;
        // What the texts' glossary terms and drum-kit button reach.
        TooltipWidget::Services glossary;
    };

    CourseDetailScreen(Course course, QList<Tooltip> tooltips, std::optional<int> chapterIndex,
                       std::optional<QString> levelName, Services services, QWidget* parent = nullptr);
    ~CourseDetailScreen() override;

    const Course& course() const { return m_course; }
    // The glossary arrived after the page was built.
    void setTooltips(QList<Tooltip> tooltips);

    // Opens a chapter as a click on its row does.
    void openChapter(int index);
    // Shows the popover on chapter `n` after scrolling to it; `done` runs
    // once the tutorials it shows have closed.
    void showPopover(int n, std::function<void()> done = {});
    void hidePopover();
    // The reward sequence after a session.
    void drawAchievements();

    bool popoverVisible() const { return m_popoverVisible; }
    int popoverChapterIndex() const { return m_popoverChapterIndex; }
    bool bottomSpaceExtended() const { return m_bottomSpaceExtended; }
    std::optional<int> unlockPathIndex() const { return m_unlockPathIndex; }
    std::optional<ChapterLevel> initialLevel() const { return m_initialLevel; }
    // The drum keys last announced (the course's before the first reward).
    int shownDrumKeys() const;
    bool isRewardSequenceRunning() const;

    QScrollArea* scrollArea() const { return m_scroll; }
    ChapterPopoverWidget* popover() const { return m_popover; }
    QWidget* bubble() const { return m_bubble; }
    ChapterProgressWidget* progress() const { return m_progress; }
    StyledLabel* chapterCountLabel() const { return m_chapterCount; }
    TooltipWidget* description() const { return m_description; }
    DrumKeyBottomWidget* keyPanel() const { return m_keys; }
    const std::vector<ChapterItemWidget*>& rows() const { return m_rows; }
    // The scroll offset that puts chapter `n` at the top.
    int offsetOf(int n) const;
    // The list's foot: 32, or while a chapter is open at least 500 and a
    // viewport high.
    int bottomSpace() const;
    // The popover's opacity now.
    double popoverOpacity() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void rebuild();
    // Scrolls the open chapter back under the shown bubble after the list moved.
    void keepPopoverChapterInPlace();
    void placeOverlay();
    void openRequestedChapter();
    void setPopoverVisible(bool visible);
    void refreshPopover();
    void modelChanged();
    void runTutorials(std::function<void()> done);
    QWidget* rootContext();
    Course currentCourse() const;
    void stopPreview(bool onlyPlaying, bool notify);

    Course m_course;
    QList<Tooltip> m_tooltips;
    std::optional<int> m_chapterIndex;
    std::optional<QString> m_levelName;
    Services m_services;
    CourseModel* m_model = nullptr;
    bool m_bottomSpaceExtended = false;
    bool m_popoverVisible = false;
    int m_popoverChapterIndex = 0;
    std::optional<int> m_unlockPathIndex;
    std::optional<ChapterLevel> m_initialLevel;
    bool m_laidOut = false;
    bool m_requestedOpened = false;

    StyledLabel* m_chapterCount = nullptr;
    ChapterProgressWidget* m_progress = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_column = nullptr;
    TooltipWidget* m_description = nullptr;
    std::vector<ChapterItemWidget*> m_rows;
    DrumKeyBottomWidget* m_keys = nullptr;
    QWidget* m_bottomGap = nullptr;
    QWidget* m_body = nullptr;
    QWidget* m_closer = nullptr;
    QWidget* m_bubble = nullptr;
    ChapterPopoverWidget* m_popover = nullptr;
    CanvasOpacityEffect* m_fade = nullptr;
    QVariantAnimation* m_fadeAnimation = nullptr;
    QVariantAnimation* m_scrollAnimation = nullptr;
    std::unique_ptr<ClockTimer> m_rewardTimer;
    std::unique_ptr<CourseRewardSequence> m_rewards;
};

} // namespace kadenzo
