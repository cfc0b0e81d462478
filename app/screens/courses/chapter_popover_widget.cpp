/*
 * Shows one chapter as a title row, a tab control and three level pages side by side that slide as
 * one strip. build applies new content, and buildPages gives each level a locked card or a
 * playable panel, keeping a page while its chapter and lock state stay the same. Tabs and swipes
 * both go through selectTab, which refuses while a song loads. High scores are fetched for the
 * selected level, cached by chapter and level, and handed to the panel if it is still there when
 * they arrive.
 */
#include "screens/courses/chapter_popover_widget.h"

#include "models/classes/chapter_rules.h"
#include "models/provider/model_registry.h"
#include "models/state/course_model.h"
#include "models/state/song_loading_model.h"
#include "models/state/user_model.h"
#include "screens/courses/chapter_info_screen.h"
#include "screens/courses/chapter_level_widget.h"
#include "services/analytics/courses_analytics.h"
#include "services/api/activity_api_service.h"
#include "services/async_helpers.h"
#include "services/clock/clock.h"
#include "services/database/courses_database_service.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/courses/chapter_level_locked_widget.h"
#include "widgets/feedback/kadenzo_toast.h"
#include "widgets/inputs/kadenzo_segmented_control.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/elided_label.h"
#include "widgets/page/marquee_widget.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace kadenzo
{

namespace
{
// The order must match the enum's values: a level cast to a number is used as tab index and as
// index into the pages, and an index is turned back into a level through this array.
constexpr std::array<ChapterLevel, 3> kLevels{ChapterLevel::basic, ChapterLevel::moderate,
                                              ChapterLevel::challenging};
constexpr int kHeaderHeight = 40;
constexpr int kGap = 12;
const QString kInfoAsset = QStringLiteral("assets/images/courses/info-button.png");

// The info button: the picture, clickable.
class InfoButton : public AssetImageView
{
public:
    InfoButton(std::function<void()> action, QWidget* parent)
        : AssetImageView(kInfoAsset, {24, 24}, parent), m_action(std::move(action))
    {
        setObjectName(QStringLiteral("chapterInfoButton"));
        setCursor(Qt::PointingHandCursor);
        setFixedSize(24, 24);
    }

protected:
    // Acts on release, and only if the pointer is still over the picture, so a press can be called
    // off by dragging away.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (rect().contains(event->position().toPoint()))
        {
            m_action();
        }
    }

private:
    std::function<void()> m_action;
};
} // namespace

ChapterPopoverWidget::ChapterPopoverWidget(Content content, Services services, QWidget* parent)
    : QWidget(parent), m_content(std::move(content)), m_services(services)
{
    setObjectName(QStringLiteral("chapterPopover"));
    // The models are optional: without them there is no user, no loading state, and no playable
    // panel.
    if (m_services.models)
    {
        m_user = m_services.models->get<UserModel>();
        m_loading = m_services.models->get<SongLoadingModel>();
    }
    if (m_user)
    {
        // requestHighscore does nothing without a verified user, so a change of the user is the
        // moment to try again.
        connect(m_user, &StateModel::changed, this,
                [this]
                {
                    requestHighscore();
                    buildPages();
                });
    }
    if (m_loading)
    {
        connect(m_loading, &StateModel::changed, this, &ChapterPopoverWidget::refreshLoading);
    }

    m_title = new ElidedLabel(Theme::TextStyle::titleLarge, 1);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setColor(Theme::darkText);
    auto* marquee = new MarqueeWidget(m_title, this);
    if (m_services.clock)
    {
        marquee->setClock(m_services.clock);
    }
    m_marquee = marquee;
    m_info = new InfoButton([this] { openInfo(); }, this);
    const AppLocalizations& texts = localizations(this);
    // Filled in the order of kLevels, so a segment's index is also its page's index.
    std::vector<ControlItem> items;
    for (ChapterLevel level : kLevels)
    {
        items.emplace_back(translatedName(level, texts));
    }
    m_tabs = new KadenzoSegmentedControl(
        std::move(items), 0, [this](int index) { selectTab(index); }, this);
    m_viewport = new QWidget(this);
    m_viewport->setObjectName(QStringLiteral("levelPages"));
    // Catches drags that reach the area behind the pages; buildPages puts the same filter on each
    // page.
    m_viewport->installEventFilter(this);
    m_slide = new QVariantAnimation(this);
    m_slide->setDuration(kPageMs);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value)
            {
                // The position is a fraction in units of pages: 0.5 stands halfway between basic
                // and moderate.
                m_position = value.toDouble();
                placePages();
            });
    // Comes last because it uses the title, tabs, viewport and animation made above.
    build();
}

ChapterPopoverWidget::~ChapterPopoverWidget() = default;

void ChapterPopoverWidget::setContent(Content content)
{
    m_content = std::move(content);
    build();
}

QString ChapterPopoverWidget::cacheKey(std::int64_t chapterId, int level)
{
    // Chapter 12 at level 1 gives "12 1". The cache and the count of running requests share this
    // key.
    return QStringLiteral("%1 %2").arg(chapterId).arg(level);
}

std::optional<QList<HighscoreEntryResponse>> ChapterPopoverWidget::cachedHighscores(std::int64_t chapterId,
                                                                                    int level) const
{
    const auto found = m_cache.constFind(cacheKey(chapterId, level));
    if (found == m_cache.constEnd())
    {
        // No value means that no answer has come yet, while an empty list is an answer without
        // scores. buildPages and selectTab send a request only for the first.
        return std::nullopt;
    }
    return *found;
}

int ChapterPopoverWidget::pageHeight() const
{
    return m_content.course.isTutorial == 1 ? kTutorialPageHeight : kPageHeight;
}

bool ChapterPopoverWidget::isLoadingSong() const
{
    return m_loading && m_loading->progress().has_value();
}

void ChapterPopoverWidget::build()
{
    // A level handed in that differs from the last one applied turns the tab.
    if (m_content.initialLevel && m_content.initialLevel != m_lastInitial)
    {
        m_lastInitial = m_content.initialLevel;
        m_selected = int(*m_content.initialLevel);
        m_tabs->setSelectedIndex(m_selected);
        animateTo(m_selected);
    }
    m_title->setText(m_content.chapter ? m_content.chapter->songTitle : QString());
    m_title->adjustSize();
    buildPages();
    refreshLoading();
}

// Brings the three pages in line with the content. It runs on new content, a changed user, a tab
// change and an unlock, so pages that still fit are kept, not rebuilt. Without a chapter the pages
// stay as they are.
void ChapterPopoverWidget::buildPages()
{
    if (!m_content.chapter)
    {
        return;
    }
    const Chapter& chapter = *m_content.chapter;
    // The chapter before this one, which the lock rule takes into account. It stays null for the
    // first chapter, without models, or when the index lies outside the loaded list.
    std::shared_ptr<Chapter> previous;
    if (m_services.models && m_content.chapterIndex > 0)
    {
        if (CourseModel* courses = m_services.models->get<CourseModel>();
            courses && m_content.chapterIndex - 1 < courses->chapters().size())
        {
            previous = courses->chapters().at(m_content.chapterIndex - 1);
        }
    }
    for (std::size_t i = 0; i < kLevels.size(); ++i)
    {
        const ChapterLevel level = kLevels[i];
        const std::optional<ChapterLevelLockedReason> lock =
            levelPanelLock(m_content.course, level, chapter, previous.get());
        // Names what the page was built for: "7/-1" is chapter 7 unlocked, "7/2" the same chapter
        // locked for the reason with value 2. A different string means that a new widget is
        // needed.
        const QString kind = QStringLiteral("%1/%2").arg(chapter.id).arg(lock ? int(*lock) : -1);
        const std::optional<QList<HighscoreEntryResponse>> cached = cachedHighscores(chapter.id, int(i));
        Page& page = m_pages[i];
        if (page.widget && page.kind == kind)
        {
            if (auto* panel = qobject_cast<ChapterLevelWidget*>(page.widget.data()))
            {
                // The panel itself stays, and with it a running start or a shown failure; just the
                // scores are renewed.
                panel->setHighscores(cached);
                // Limited to the selected page because requestHighscore asks for the selected
                // level.
                if (!cached && int(i) == m_selected)
                {
                    requestHighscore(false);
                }
            }
            continue;
        }
        // Deleted at once, so this must not run from inside a handler of the page; unlockedPressed
        // queues its call for that reason.
        delete page.widget;
        page.kind = kind;
        if (lock)
        {
            page.widget = new ChapterLevelLockedWidget(
                level, *lock, [this, level] { unlockedPressed(level); }, m_viewport);
        }
        else if (m_services.models && m_services.activity)
        {
            page.widget = new ChapterLevelWidget(m_content.course, chapter, level, cached, *m_services.models,
                                                 *m_services.activity, clockOrSystem(m_services.clock),
                                                 m_services.level, m_viewport);
        }
        else
        {
            // An empty page keeps the strip complete when the services for a panel are missing.
            page.widget = new QWidget(m_viewport);
        }
        page.widget->installEventFilter(this);
        // A child added to a parent that is already visible stays hidden until it is shown.
        page.widget->show();
        // Asked after the widget is stored in the page, where the answer looks for the panel.
        if (!lock && !cached && int(i) == m_selected)
        {
            requestHighscore(false);
        }
    }
    // New pages have no geometry yet, and the current slide position decides where they go.
    placePages();
}

void ChapterPopoverWidget::refreshLoading()
{
    // Stops taps on the tabs; selectTab and eventFilter check the loading state themselves.
    m_tabs->setSegmentsEnabled(!isLoadingSong());
}

ChapterLevelWidget* ChapterPopoverWidget::levelPanel(ChapterLevel level) const
{
    // Null when the level's page is a locked card or an empty page.
    return qobject_cast<ChapterLevelWidget*>(m_pages[std::size_t(level)].widget.data());
}

ChapterLevelLockedWidget* ChapterPopoverWidget::lockedCard(ChapterLevel level) const
{
    return qobject_cast<ChapterLevelLockedWidget*>(m_pages[std::size_t(level)].widget.data());
}

void ChapterPopoverWidget::selectTab(int index)
{
    if (isLoadingSong() || index < 0 || index > 2)
    {
        // The control may already show the tapped segment, so it is set back to the page in view.
        m_tabs->setSelectedIndex(m_selected);
        return;
    }
    m_selected = index;
    m_tabs->setSelectedIndex(index);
    animateTo(index);
    buildPages();
    // buildPages may have asked for these scores a moment ago; the request then still counts as
    // running and this call returns early.
    if (!cachedHighscores(m_content.chapter ? m_content.chapter->id : 0, index) && levelPanel(kLevels[index]))
    {
        requestHighscore(false);
    }
}

void ChapterPopoverWidget::swipe(int direction)
{
    // Clamped at the ends: a swipe forward on page 2 selects page 2 again and does not wrap round
    // to 0.
    selectTab(std::clamp(m_selected + (direction > 0 ? 1 : -1), 0, 2));
}

void ChapterPopoverWidget::animateTo(int index)
{
    m_slide->stop();
    // Starts from where the strip is now, so a slide that is interrupted does not jump: stopped at
    // 0.4 and sent to 2, it runs from 0.4 to 2.
    m_slide->setStartValue(m_position);
    m_slide->setEndValue(double(index));
    m_slide->start();
}

// Fetches the selected level's scores for a verified user. With `always` it asks even while the
// same request is running; without it, such a repeat is dropped.
void ChapterPopoverWidget::requestHighscore(bool always)
{
    if (!m_user || !m_user->hasVerifiedUser() || !m_content.chapter || !m_services.activity)
    {
        return;
    }
    // Chapter and level are fixed here, since both may have changed when the answer arrives.
    const std::int64_t chapterId = m_content.chapter->id;
    const int level = m_selected;
    const QString key = cacheKey(chapterId, level);
    if (!always && m_inFlight.value(key) > 0)
    {
        return;
    }
    // A count, not a flag, because forced requests can overlap: with two running, the first answer
    // lowers it to 1 and the key still counts as busy.
    ++m_inFlight[key];
    whenFinished(
        this, m_services.activity->fetchHighscore(chapterId, level),
        [this, key, chapterId, level](QList<HighscoreEntryResponse> entries)
        {
            // Kept also while the bubble is hidden: the popover stays (an
            // answer after it has gone is dropped with its chain).
            --m_inFlight[key];
            // Stored whatever chapter is now open, so going back to this one finds the scores. The
            // list is moved in, hence the read from the cache below.
            m_cache.insert(key, std::move(entries));
            // The answer may belong to a chapter that has been replaced, whose scores must not
            // reach the new one's panel.
            if (m_content.chapter && m_content.chapter->id == chapterId)
            {
                if (ChapterLevelWidget* panel = levelPanel(kLevels[std::size_t(level)]))
                {
                    panel->setHighscores(m_cache.value(key));
                }
            }
        },
        [this, key](std::exception_ptr) { --m_inFlight[key]; });
}

// Called by a locked card. Clears the level's recently-unlocked flag, stores the chapter and has
// the pages rebuilt, so that the lock is worked out again.
void ChapterPopoverWidget::unlockedPressed(ChapterLevel level)
{
    if (!m_content.chapter)
    {
        return;
    }
    // A reference, not a copy: the flag must change in the chapter that buildPages reads next.
    Chapter& chapter = *m_content.chapter;
    if (level == ChapterLevel::moderate)
    {
        chapter.recentlyUnlockedModerate = 0;
    }
    else if (level == ChapterLevel::challenging)
    {
        chapter.recentlyUnlockedChallenging = 0;
    }
    if (m_services.database)
    {
        // Not awaited: a failure leaves the flag cleared in memory.
        whenFinished(
            unowned, m_services.database->updateChapter(chapter), [] {},
            [](std::exception_ptr) { qWarning("A chapter's unlock could not be stored"); });
    }
    // Defer the rebuild: the card that called this is replaced by it.
    QMetaObject::invokeMethod(this, &ChapterPopoverWidget::buildPages, Qt::QueuedConnection);
}

void ChapterPopoverWidget::openInfo()
{
    if (!m_content.chapter)
    {
        return;
    }
    // Copied because the content may be replaced before the glossary has been read; the page then
    // still shows the chapter that was tapped.
    const Chapter chapter = *m_content.chapter;
    CoursesAnalytics::songInfoTapped(m_content.course.title, int(chapter.level), chapter.songTitle,
                                     appContext().analytics());
    const int index = m_content.chapterIndex;
    // No database to read: the info page without a glossary.
    whenFinished(
        this,
        m_services.database ? m_services.database->getTooltips()
                            : QtFuture::makeReadyFuture(QList<Tooltip>()),
        [this, chapter, index](QList<Tooltip> tooltips)
        {
            PushOptions options;
            options.showModal = true;
            options.showFormSheetModal = true;
            KadenzoNavigator::push(
                this, new ChapterInfoScreen(chapter, index, this, std::move(tooltips), m_services.glossary),
                options);
        },
        [this](std::exception_ptr)
        { KadenzoToast::showToast(this, localizations(this).genericIssueFormState()); });
}

void ChapterPopoverWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    // Leaves 32 free on both sides, which keeps the title centred and clear of the info button. At
    // a width of 360 the title spans 32 to 328 and the button 332 to 356.
    m_marquee->setGeometry(32, 0, w - 64, kHeaderHeight);
    m_info->move(w - 28, (kHeaderHeight - 24) / 2);
    m_tabs->setGeometry(0, kHeaderHeight + kGap, w, KadenzoSegmentedControl::kHeight);
    const int top = kHeaderHeight + 2 * kGap + KadenzoSegmentedControl::kHeight;
    m_viewport->setGeometry(0, top, w, pageHeight());
    placePages();
}

void ChapterPopoverWidget::placePages()
{
    const int w = m_viewport->width();
    for (std::size_t i = 0; i < m_pages.size(); ++i)
    {
        if (QWidget* page = m_pages[i].widget)
        {
            // With a width of 300 and a position of 0.25, the pages stand at -75, 225 and 525.
            page->setGeometry(int(std::lround((double(i) - m_position) * w)), 0, w, m_viewport->height());
        }
    }
}

bool ChapterPopoverWidget::eventFilter(QObject* watched, QEvent* event)
{
    // A horizontal drag over the pages turns them, unless a song is prepared.
    if (event->type() == QEvent::MouseButtonPress)
    {
        // Global coordinates, because press and release may be reported by different widgets, each
        // with its own origin.
        m_pressAt = static_cast<QMouseEvent*>(event)->globalPosition();
    }
    else if (event->type() == QEvent::MouseButtonRelease && m_pressAt)
    {
        const QPointF delta = static_cast<QMouseEvent*>(event)->globalPosition() - *m_pressAt;
        // Cleared before the test, so a release that travels on from a page to the viewport is not
        // taken for a second swipe.
        m_pressAt.reset();
        // The drag must be long enough and more sideways than up or down, which leaves taps and
        // vertical movement to the pages.
        if (std::abs(delta.x()) > kSwipeDistance && std::abs(delta.x()) > std::abs(delta.y()) &&
            !isLoadingSong())
        {
            // A drag to the left brings the next page in, and the release is then kept from the
            // widget under it.
            swipe(delta.x() < 0 ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kadenzo
