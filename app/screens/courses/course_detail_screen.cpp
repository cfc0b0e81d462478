/*
 * Shows a course as a scrolling list of chapter rows, with a chapter's popover floating above it.
 * Model changes lead to a rebuild that refreshes the header, rows, foot and popover together, and
 * an ended song also schedules the reward sequence. Opening a chapter writes the selection and
 * lock state to the model, enlarges the list's foot, scrolls the row into place and only then
 * fades the bubble in and runs the tutorials. Several steps wait for the next pass of the event
 * loop, because they need sizes that the layout has not settled before.
 */
#include "screens/courses/course_detail_screen.h"

#include "models/classes/chapter_rules.h"
#include "models/provider/model_registry.h"
#include "models/state/course_model.h"
#include "models/state/sample_model.h"
#include "screens/courses/achievement_tutorial_dialog.h"
#include "screens/courses/chapter_popover_widget.h"
#include "screens/courses/course_detail_divider.h"
#include "screens/courses/course_popover_bubble.h"
#include "screens/courses/course_popover_closer.h"
#include "screens/courses/course_reward_sequence.h"
#include "screens/courses/course_tutorials.h"
#include "services/analytics/courses_analytics.h"
#include "services/api/courses_api_service.h"
#include "services/async_helpers.h"
#include "services/clock/clock.h"
#include "services/database/courses_database_service.h"
#include "services/kadenzo_interop_sender.h"
#include "services/storage/preferences.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/canvas/canvas_opacity_effect.h"
#include "widgets/courses/chapter_item_widget.h"
#include "widgets/courses/chapter_progress_widget.h"
#include "widgets/courses/course_progress_widget.h"
#include "widgets/courses/drum_key_bottom_widget.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/slim_scroll_bar.h"
#include "widgets/page/styled_label.h"
#include "widgets/page/transparent_scroll_area.h"
#include "widgets/tooltip/tooltip_widget.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace kadenzo
{

// The service defaults come first because the model is looked up through them. The change signal
// is connected only after build(), since modelChanged touches widgets that build() creates.
CourseDetailScreen::CourseDetailScreen(Course course, QList<Tooltip> tooltips,
                                       std::optional<int> chapterIndex, std::optional<QString> levelName,
                                       Services services, QWidget* parent)
    : QWidget(parent), m_course(std::move(course)), m_tooltips(std::move(tooltips)),
      m_chapterIndex(chapterIndex), m_levelName(std::move(levelName)), m_services(std::move(services))
{
    setObjectName(QStringLiteral("CourseDetailScreen"));
    if (!m_services.models)
    {
        m_services.models = appContext().models;
    }
    if (!m_services.clock)
    {
        m_services.clock = &systemClock();
    }
    // Stays null when there is no registry; the other methods then work with no chapters and the
    // course given here.
    m_model = m_services.models ? m_services.models->get<CourseModel>() : nullptr;
    CourseRewardSequence::Screen screen;
    screen.currentCourse = [this]() { return currentCourse(); };
    screen.hidePopover = [this]() { hidePopover(); };
    // The marker is stored before the rebuild, which hands it to the rows.
    screen.revealUnlock = [this](int pathIndex)
    {
        m_unlockPathIndex = pathIndex;
        rebuild();
    };
    m_rewards = std::make_unique<CourseRewardSequence>(m_model, m_services, m_course.id,
                                                       int(m_course.earnedDrumKeys), std::move(screen));
    build();
    if (m_model)
    {
        connect(m_model, &StateModel::changed, this, &CourseDetailScreen::modelChanged);
    }
}

// Ends a preview that is playing, without notifying; one that is still loading is left alone.
CourseDetailScreen::~CourseDetailScreen()
{
    stopPreview(true, false);
}

// Looks the course up by id in the model, so callers see its current values; the course given at
// construction serves when the model is null or no longer lists it.
Course CourseDetailScreen::currentCourse() const
{
    if (m_model)
    {
        for (const Course& course : m_model->courses())
        {
            if (course.id == m_course.id)
            {
                return course;
            }
        }
    }
    return m_course;
}

// The header and list sit in layouts, but the closer and the bubble are plain children of the body
// so that they can float over the list; placeOverlay gives them their geometry. The rebuild comes
// last because it uses nearly every widget made here.
void CourseDetailScreen::build()
{
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("courseBody"));
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(m_body);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 10, 16, 10);
    m_chapterCount = new StyledLabel(Theme::TextStyle::titleMedium, header);
    m_chapterCount->setTextStyle(Theme::TextStyle::titleMedium, 1);
    m_chapterCount->setColor(Theme::darkText);
    headerRow->addWidget(m_chapterCount, 1);
    m_progress = new ChapterProgressWidget(
        currentCourse(), m_services.preferences,
        [](bool isTensionRods, QWidget* anchor) { AchievementTutorialDialog::show(isTensionRods, anchor); },
        header);
    headerRow->addWidget(m_progress);
    column->addWidget(header);
    column->addWidget(new CourseDetailDivider(m_body));

    m_column = new QWidget;
    auto* list = new QVBoxLayout(m_column);
    list->setContentsMargins(16, kTopGap, 16, 0);
    list->setSpacing(0);
    m_description = new TooltipWidget(m_tooltips, m_course.description, true, m_services.glossary, m_column);
    list->addWidget(m_description);
    // This spacing is layout item 1 and the description item 0, so rebuild inserts the rows from
    // index 2. Another item added above the rows would have to be counted there too.
    list->addSpacing(kDescriptionGap);
    m_keys = new DrumKeyBottomWidget(m_model, m_column, m_services.clock, m_services.ticker);
    list->addWidget(m_keys);
    m_bottomGap = new QWidget(m_column);
    m_bottomGap->setObjectName(QStringLiteral("listFoot"));
    m_bottomGap->setFixedHeight(kBottom);
    list->addWidget(m_bottomGap);
    list->addStretch(1);
    m_scroll = transparentScrollArea(m_column, m_body);
    m_scroll->setObjectName(QStringLiteral("chapterList"));
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The style's own bar redraws its gradients at every scroll step.
    applySlimScrollBar(m_scroll->verticalScrollBar());
    column->addWidget(m_scroll, 1);

    m_closer = new CoursePopoverCloser([this] { hidePopover(); }, m_body);
    m_closer->hide();
    m_bubble = new CoursePopoverBubble(m_body);
    // Drawn at the canvas's scale and place: Qt's own opacity effect takes
    // its picture unscaled and clips it to the unscaled rectangle, so the
    // bubble showed shifted and cut, and left pieces behind as it faded.
    m_fade = new CanvasOpacityEffect(m_bubble);
    // Starts at 0 because setPopoverVisible fades from the current opacity; the first showing then
    // runs from 0 to 1.
    m_fade->setOpacity(0.0);
    m_bubble->setGraphicsEffect(m_fade);
    m_bubble->hide();
    m_fadeAnimation = new QVariantAnimation(this);
    m_fadeAnimation->setDuration(kFadeMs);
    connect(m_fadeAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value)
            {
                // Only while it fades: the shown bubble draws itself, so its
                // level panel repaints in place like any other widget.
                m_fade->setOpacity(value.toDouble());
                m_fade->setEnabled(value.toDouble() < 1.0);
            });
    // One animation serves both directions, so the bubble is hidden only if it was fading out.
    // Hiding it at the start of the fade would cut the fade off.
    connect(m_fadeAnimation, &QVariantAnimation::finished, this,
            [this]
            {
                if (!m_popoverVisible)
                {
                    m_bubble->hide();
                }
            });
    m_scrollAnimation = new QVariantAnimation(this);
    m_scrollAnimation->setDuration(kScrollMs);
    m_scrollAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_scrollAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { m_scroll->verticalScrollBar()->setValue(value.toInt()); });

    PageScaffoldOptions options;
    options.title = m_course.title;
    auto* scaffold = new PageScaffold(m_body, options, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);
    // The filters catch the resizes of the body and of the list's viewport, which do not arrive as
    // this widget's own resize event.
    m_body->installEventFilter(this);
    m_scroll->viewport()->installEventFilter(this);
    rebuild();
}

// The new description takes the old one's place in the layout, which keeps it at index 0, where
// the insertion of the rows in rebuild expects it.
void CourseDetailScreen::setTooltips(QList<Tooltip> tooltips)
{
    m_tooltips = std::move(tooltips);
    auto* list = static_cast<QVBoxLayout*>(m_column->layout());
    auto* description =
        new TooltipWidget(m_tooltips, m_course.description, true, m_services.glossary, m_column);
    list->replaceWidget(m_description, description);
    delete m_description;
    m_description = description;
}

void CourseDetailScreen::modelChanged()
{
    if (m_model && m_model->hasSongEnded())
    {
        // Cleared before the timer is set, so that one ended song schedules one reward draw and
        // the model's next change does not schedule another.
        m_model->setHasSongEnded(false);
        QPointer<CourseDetailScreen> self(this);
        // The clock's callback is not bound to this widget's lifetime, so it holds a guarded
        // pointer and does nothing once the screen is gone.
        m_rewardTimer = m_services.clock->singleShot(std::chrono::milliseconds(kRewardDelayMs),
                                                     [self]
                                                     {
                                                         if (self)
                                                         {
                                                             self->drawAchievements();
                                                         }
                                                     });
    }
    rebuild();
}

// Brings all shown values up to the model's. With an unchanged number of chapters the rows are
// kept and given new data; otherwise all are deleted and made again. The foot is sized before the
// popover's chapter is put back, because the foot decides how far the list can scroll.
void CourseDetailScreen::rebuild()
{
    const QList<std::shared_ptr<Chapter>> chapters =
        m_model ? m_model->chapters() : QList<std::shared_ptr<Chapter>>{};
    // The marker goes once the chapter it opened is passed; this pass's
    // rows still see it.
    const std::optional<int> marker = m_unlockPathIndex;
    // The marker names the chapter before the opened one: with a marker of 2 it is dropped once
    // chapter 3 is passed. The bound check keeps a marker on the last chapter from reading past
    // the list.
    if (m_unlockPathIndex && *m_unlockPathIndex + 1 < chapters.size() &&
        isChapterPassed(*chapters.at(*m_unlockPathIndex + 1)))
    {
        m_unlockPathIndex.reset();
    }
    const Course course = currentCourse();
    m_chapterCount->setText(CourseProgressWidget::chapterCountText(course, this));
    m_progress->setCourse(course);

    auto* list = static_cast<QVBoxLayout*>(m_column->layout());
    if (int(m_rows.size()) != chapters.size())
    {
        for (ChapterItemWidget* row : m_rows)
        {
            delete row;
        }
        m_rows.clear();
        for (int i = 0; i < chapters.size(); ++i)
        {
            // Each row also gets the chapter before it; the first row has none and gets null.
            ChapterItemWidget::Row data{course, i > 0 ? chapters.at(i - 1) : nullptr, chapters.at(i), marker};
            auto* row = new ChapterItemWidget(
                std::move(data), i, [this](int index) { openChapter(index); }, m_column, m_services.clock,
                m_services.ticker, m_services.level.loading.songs);
            // After the description and its gap.
            list->insertWidget(2 + i, row);
            m_rows.push_back(row);
        }
    }
    else
    {
        for (int i = 0; i < chapters.size(); ++i)
        {
            m_rows[std::size_t(i)]->setRow(
                {course, i > 0 ? chapters.at(i - 1) : nullptr, chapters.at(i), marker});
        }
    }
    m_bottomGap->setFixedHeight(bottomSpace());
    refreshPopover();
    keepPopoverChapterInPlace();
}

int CourseDetailScreen::bottomSpace() const
{
    if (!m_bottomSpaceExtended)
    {
        return kBottom;
    }
    // At least a viewport high, so that in a tall window the last chapters
    // still scroll up under the bubble.
    return std::max(kExtendedBottom, m_scroll ? m_scroll->viewport()->height() : 0);
}

// Scrolls the popover's chapter back to its place after a rebuild or resize. It stands aside while
// the scroll animation runs, as that is already moving the list to a chapter.
void CourseDetailScreen::keepPopoverChapterInPlace()
{
    if (!m_popoverVisible || m_scrollAnimation->state() == QAbstractAnimation::Running)
    {
        return;
    }
    // Rows made anew or a foot resized move the list: the chapter of the
    // shown bubble goes back under it once the list is laid out.
    QPointer<CourseDetailScreen> self(this);
    // Waits for the pending layout. The conditions are checked again because the popover may have
    // closed, or a new scroll begun, in the meantime.
    QTimer::singleShot(0, this,
                       [self]
                       {
                           if (!self || !self->m_popoverVisible ||
                               self->m_scrollAnimation->state() == QAbstractAnimation::Running)
                           {
                               return;
                           }
                           // Brings the column to its new size first, so that the offset and the
                           // bar's maximum are read from the new layout.
                           self->m_column->adjustSize();
                           QScrollBar* bar = self->m_scroll->verticalScrollBar();
                           bar->setValue(
                               std::min(self->offsetOf(self->m_popoverChapterIndex), bar->maximum()));
                       });
}

// Creates the popover at the first call with chapters and afterwards only updates it, so the
// widget and what it keeps survive rebuilds. It also runs while the bubble is hidden.
void CourseDetailScreen::refreshPopover()
{
    const QList<std::shared_ptr<Chapter>> chapters =
        m_model ? m_model->chapters() : QList<std::shared_ptr<Chapter>>{};
    if (chapters.isEmpty())
    {
        return; // no popover without chapters
    }
    // The chapter list may have become shorter since the popover was opened: index 7 with 5
    // chapters becomes 4. The list is not empty here, which also means that the model is not null.
    const int index = std::clamp(m_popoverChapterIndex, 0, int(chapters.size()) - 1);
    ChapterPopoverWidget::Content content{currentCourse(), chapters.at(index), index,
                                          m_model->isChapterLocked(), m_initialLevel};
    if (!m_popover)
    {
        ChapterPopoverWidget::Services services{m_services.models, m_services.activity, m_services.database,
                                                m_services.clock,  m_services.level,    m_services.glossary};
        m_popover = new ChapterPopoverWidget(std::move(content), services, m_bubble);
    }
    else
    {
        m_popover->setContent(std::move(content));
    }
    static_cast<CoursePopoverBubble*>(m_bubble)->setIndex(index);
    placeOverlay();
}

// Places the closer over the whole body and the bubble inside the margins, with the popover inset
// by 16 on either side of the bubble.
void CourseDetailScreen::placeOverlay()
{
    if (!m_body)
    {
        return;
    }
    m_closer->setGeometry(m_body->rect());
    const int width = m_body->width() - 2 * kPopoverMargin;
    // Two parts of 40, each followed by a gap of 12, stand above the level page: a page height of
    // 340 gives 104 + 340 = 444. The bubble adds its inset above and 16 below.
    const int inner = m_popover ? 40 + 12 + 40 + 12 + m_popover->pageHeight() : 0;
    m_bubble->setGeometry(kPopoverMargin, kPopoverTop, width, kBubbleInset + inner + 16);
    if (m_popover)
    {
        m_popover->setGeometry(16, kBubbleInset, width - 32, inner);
    }
    // The order matters: the closer must cover the list to catch clicks beside the bubble, and the
    // bubble must lie above the closer to get its own.
    m_closer->raise();
    m_bubble->raise();
}

// Deferred until the layouts have passed the new size on to the body. The first pass also marks
// the screen as laid out, which lets a chapter requested at construction open.
void CourseDetailScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    QTimer::singleShot(0, this,
                       [this]
                       {
                           placeOverlay();
                           m_laidOut = true;
                           openRequestedChapter();
                       });
}

bool CourseDetailScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_body && event->type() == QEvent::Resize)
    {
        placeOverlay();
    }
    // The extended foot depends on the viewport's height, so it has to follow it. The comparison
    // skips resizes that leave the foot as it is, such as a change of width only.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize &&
        m_bottomGap->height() != bottomSpace())
    {
        m_bottomGap->setFixedHeight(bottomSpace());
        keepPopoverChapterInPlace();
    }
    return QWidget::eventFilter(watched, event);
}

void CourseDetailScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QTimer::singleShot(0, this, [this] { placeOverlay(); });
}

// Opens the chapter and level given at construction. It is called after every resize but acts
// once, and only when both values and the model are there.
void CourseDetailScreen::openRequestedChapter()
{
    if (m_requestedOpened || !m_laidOut || !m_chapterIndex || !m_levelName || !m_model)
    {
        return;
    }
    // Set before the values are checked, so a request with an unknown level or chapter is used up
    // as well and is not tried again at the next resize.
    m_requestedOpened = true;
    std::optional<ChapterLevel> level;
    for (ChapterLevel candidate : {ChapterLevel::basic, ChapterLevel::moderate, ChapterLevel::challenging})
    {
        if (apiName(candidate).compare(*m_levelName, Qt::CaseInsensitive) == 0)
        {
            level = candidate;
        }
    }
    // An unknown level, or a chapter the course does not have, opens nothing.
    if (!level || *m_chapterIndex < 0 || *m_chapterIndex >= m_model->chapters().size())
    {
        return;
    }
    m_initialLevel = level;
    stopPreview(true, true);
    const int index = *m_chapterIndex;
    const std::shared_ptr<Chapter> chapter = m_model->chapters().at(index);
    m_model->setSelectedChapter(chapter);
    m_model->setSelectedChapterIndex(index);
    // The lock follows from the chapter and the one before it. It must be in the model before the
    // popover is shown, because refreshPopover reads it from there.
    m_model->setIsChapterLocked(
        isChapterLocked(*chapter, index > 0 ? m_model->chapters().at(index - 1).get() : nullptr));
    showPopover(index);
}

// Stops a playing preview, and with onlyPlaying false also one that is still loading. If only a
// load is under way, a call with true returns without doing anything.
void CourseDetailScreen::stopPreview(bool onlyPlaying, bool notify)
{
    SampleModel* samples = m_services.models ? m_services.models->get<SampleModel>() : nullptr;
    if (!samples)
    {
        return;
    }
    const bool playing = samples->playingId().has_value();
    const bool loading = samples->loadingId().has_value();
    if (!(playing || (!onlyPlaying && loading)))
    {
        return;
    }
    // The sender is optional twice over: the function may be unset and may return null. The sample
    // model's state is ended below in either case.
    if (appContext().sender)
    {
        if (KadenzoInteropSender* sender = appContext().sender())
        {
            sender->stopSong();
        }
    }
    samples->endPlaying(notify);
}

// Handles a tap on a row. Unlike the opening of a requested chapter, it also ends a preview that
// is still loading. An index outside the model's chapters is ignored.
void CourseDetailScreen::openChapter(int index)
{
    if (!m_model || index < 0 || index >= m_model->chapters().size())
    {
        return;
    }
    stopPreview(false, true);
    const std::shared_ptr<Chapter> chapter = m_model->chapters().at(index);
    m_model->setSelectedChapter(chapter);
    m_model->setSelectedChapterIndex(index);
    m_model->setIsChapterLocked(
        isChapterLocked(*chapter, index > 0 ? m_model->chapters().at(index - 1).get() : nullptr));
    showPopover(index);
}

// The scroll value that brings row n near the top, counting n rows of kRowHeight above it. The
// column's top margin is left out, so the row stands kTopGap below the viewport's edge. Rows of
// another height would break this sum.
int CourseDetailScreen::offsetOf(int n) const
{
    return n * kRowHeight + kDescriptionGap + m_description->height();
}

double CourseDetailScreen::popoverOpacity() const
{
    return m_fade->opacity();
}

// Works in stages: the foot grows, the list scrolls on the next pass of the event loop, and the
// end of the scroll shows the bubble and starts the tutorials. Without the larger foot the last
// chapters could not scroll up far enough.
void CourseDetailScreen::showPopover(int n, std::function<void()> done)
{
    CoursesAnalytics::chapterTapped(m_course.title, n, appContext().analytics());
    m_bottomSpaceExtended = true;
    m_bottomGap->setFixedHeight(bottomSpace());
    m_column->adjustSize();
    // The list is laid out with the larger foot before it scrolls.
    QPointer<CourseDetailScreen> self(this);
    QTimer::singleShot(0, this,
                       [self, n, done]
                       {
                           if (!self)
                           {
                               return;
                           }
                           QScrollBar* bar = self->m_scroll->verticalScrollBar();
                           self->m_scrollAnimation->stop();
                           // Drops the handler of an earlier call whose scroll was interrupted;
                           // otherwise it would also run at the end of this scroll, with its old
                           // chapter index.
                           self->m_scrollAnimation->disconnect(SIGNAL(finished()));
                           self->m_scrollAnimation->setStartValue(bar->value());
                           // Limited to what the bar can reach; a larger end value would leave the
                           // list standing still for the last part of the animation.
                           self->m_scrollAnimation->setEndValue(std::min(self->offsetOf(n), bar->maximum()));
                           connect(self->m_scrollAnimation, &QVariantAnimation::finished, self,
                                   [self, n, done]
                                   {
                                       self->m_scrollAnimation->disconnect(SIGNAL(finished()));
                                       // Changed only now, so a rebuild during the scroll still
                                       // fills the popover with the chapter shown before.
                                       self->m_popoverChapterIndex = n;
                                       self->setPopoverVisible(true);
                                       self->runTutorials(done ? done : [] {});
                                   });
                           self->m_scrollAnimation->start();
                       });
}

// The flag is cleared before the refresh below, so that later rebuilds and resizes compute the
// normal foot as well.
void CourseDetailScreen::hidePopover()
{
    m_bottomSpaceExtended = false;
    m_bottomGap->setFixedHeight(kBottom);
    setPopoverVisible(false);
}

void CourseDetailScreen::setPopoverVisible(bool visible)
{
    m_popoverVisible = visible;
    m_closer->setVisible(visible);
    refreshPopover();
    // While it fades out the bubble is still on screen but lets clicks through to what lies under
    // it.
    m_bubble->setAttribute(Qt::WA_TransparentForMouseEvents, !visible);
    if (visible)
    {
        m_bubble->show();
    }
    // Stopping midway does not emit finished, and the new fade starts at the opacity reached: a
    // showing broken off at 0.4 fades from 0.4 to 0 without a jump.
    m_fadeAnimation->stop();
    m_fadeAnimation->setStartValue(m_fade->opacity());
    m_fadeAnimation->setEndValue(visible ? 1.0 : 0.0);
    m_fadeAnimation->start();
    placeOverlay();
}

// The application's navigator when there is one, otherwise this screen, so the tutorials get a
// context either way.
QWidget* CourseDetailScreen::rootContext()
{
    if (Navigator* root = appContext().applicationKey)
    {
        return root;
    }
    return this;
}

void CourseDetailScreen::runTutorials(std::function<void()> done)
{
    QPointer<CourseDetailScreen> self(this);
    CourseTutorials::Steps steps;
    steps.owner = this;
    steps.context = [self]() -> QWidget* { return self ? self->rootContext() : nullptr; };
    steps.showLevel = [self](ChapterLevel level)
    {
        // Stored and not just shown once, so that later refreshes of the popover pass on the same
        // level.
        self->m_initialLevel = level;
        self->refreshPopover();
    };
    CourseTutorials::run(m_services.preferences, currentCourse(), m_initialLevel, std::move(steps),
                         std::move(done));
}

// Reached from the timer that modelChanged sets after a song has ended; the sequence then acts on
// the screen through the callbacks given in the constructor.
void CourseDetailScreen::drawAchievements()
{
    m_rewards->start();
}

int CourseDetailScreen::shownDrumKeys() const
{
    return m_rewards->shownDrumKeys();
}

bool CourseDetailScreen::isRewardSequenceRunning() const
{
    return m_rewards->isRunning();
}

} // namespace kadenzo
