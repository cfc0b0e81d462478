#pragma once

#include "models/database/chapter.h"
#include "models/database/course.h"
#include "models/enums/chapter_level.h"
#include "models/responses/tracking_response.h"
#include "screens/courses/chapter_level_widget.h"
#include "widgets/tooltip/tooltip_widget.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class QVariantAnimation;

namespace kadenzo
{

class ActivityApiService;
class ChapterLevelLockedWidget;
class ChapterLevelWidget;
class Clock;
class CoursesDatabaseService;
class ElidedLabel;
class KadenzoSegmentedControl;
class ModelRegistry;
class SongLoadingModel;
class UserModel;

// The content of a chapter's popover on the course page: the song title
// (scrolling when long) with the info button, the level tabs and one page
// per level, sliding sideways: the level's panel, or the locked card that
// says why it cannot be played yet. It fetches the leaderboards of the
// levels for a verified user and keeps them for its whole life, keyed by
// chapter id and level, across chapter changes; so does the chosen tab.
// While a song is being prepared the tabs and swipes do nothing. UI thread.
class ChapterPopoverWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTutorialPageHeight = 280;
    static constexpr int kPageHeight = 340;
    static constexpr int kPageMs = 200;
    static constexpr int kSwipeDistance = 40;

    struct Services
    {
        ModelRegistry* models = nullptr;
        ActivityApiService* activity = nullptr;
        CoursesDatabaseService* database = nullptr;
        Clock* clock = nullptr; // the system clock when null
        // What the level panels load and show sessions with.
        ChapterLevelWidget::Dependencies level;
        // What the chapter text's glossary terms and drum-kit button reach.
        TooltipWidget::Services glossary;
    };

    struct Content
    {
        Course course;
        std::shared_ptr<Chapter> chapter; // the course model's own record
        int chapterIndex = 0;
        bool isChapterLocked = false;
        std::optional<ChapterLevel> initialLevel;
    };

    ChapterPopoverWidget(Content content, Services services, QWidget* parent = nullptr);
    ~ChapterPopoverWidget() override;

    // A rebuild with the course page's current values; tab and cache stay.
    void setContent(Content content);
    const Content& content() const { return m_content; }

    int selectedIndex() const { return m_selected; }
    // Chooses a tab as a click does (ignored while a song is prepared).
    void selectTab(int index);
    // A swipe towards the next (+1) or previous (-1) page.
    void swipe(int direction);
    // Where the pages stand now: 0 at the first page, 2 at the last.
    double pagePosition() const { return m_position; }
    int pageHeight() const;

    // The page of a level: its panel, or its locked card (the other null).
    ChapterLevelWidget* levelPanel(ChapterLevel level) const;
    ChapterLevelLockedWidget* lockedCard(ChapterLevel level) const;
    KadenzoSegmentedControl* tabs() const { return m_tabs; }
    ElidedLabel* titleLabel() const { return m_title; }
    QWidget* infoButton() const { return m_info; }

    // The cached leaderboard of a chapter level (none when not fetched).
    std::optional<QList<HighscoreEntryResponse>> cachedHighscores(std::int64_t chapterId, int level) const;
    static QString cacheKey(std::int64_t chapterId, int level);

    // Fetches the selected level's leaderboard (verified users only);
    // unless `always`, not while one for the same key is under way.
    void requestHighscore(bool always = true);
    // Acknowledges a recently unlocked level.
    void unlockedPressed(ChapterLevel level);
    // The info button's action.
    void openInfo();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Page
    {
        QPointer<QWidget> widget;
        QString kind; // what it shows: the chapter and the lock reason or "open"
    };

    void build();
    void buildPages();
    void refreshLoading();
    void animateTo(int index);
    void placePages();
    bool isLoadingSong() const;

    Content m_content;
    Services m_services;
    int m_selected = 0;
    std::optional<ChapterLevel> m_lastInitial;
    QHash<QString, QList<HighscoreEntryResponse>> m_cache;
    QHash<QString, int> m_inFlight;
    QPointer<UserModel> m_user;
    QPointer<SongLoadingModel> m_loading;
    ElidedLabel* m_title = nullptr;
    QWidget* m_marquee = nullptr;
    QWidget* m_info = nullptr;
    KadenzoSegmentedControl* m_tabs = nullptr;
    QWidget* m_viewport = nullptr;
    std::array<Page, 3> m_pages;
    double m_position = 0.0;
    QVariantAnimation* m_slide = nullptr;
    std::optional<QPointF> m_pressAt;
};

} // namespace kadenzo
