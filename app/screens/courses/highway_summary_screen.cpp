/*
 * Builds the page that follows a run and carries out what the learner picks there. The constructor
 * settles whether the learner is a guest, builds the whole widget tree from the moved-in summary,
 * and schedules the reveal; the reveal fills the level bar, and its end starts the tour, where
 * each popover's callback opens the next one. The buttons lead to playSong(), createAccount(), or
 * close() with songEnded(). Loading and posting finish asynchronously, so their continuations hold
 * a QPointer to the screen and check it before touching members. The panels scroll inside a box,
 * while the buttons float over it and are positioned by hand on each resize.
 */
#include "screens/courses/highway_summary_screen.h"

#include "models/play_along/play_along_presenter.h"
#include "models/provider/interop_model_binding.h"
#include "models/provider/model_registry.h"
#include "models/state/animated_image_model.h"
#include "models/state/course_model.h"
#include "models/state/notes_model.h"
#include "models/state/sensors_model.h"
#include "models/state/user_model.h"
#include "screens/courses/summary_panel_box.h"
#include "screens/courses/summary_panel_fade.h"
#include "services/analytics/courses_analytics.h"
#include "services/clock/clock.h"
#include "services/kadenzo_interop.h"
#include "services/storage/preferences.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/double_click_guard.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/canvas/box_shadow.h"
#include "widgets/courses/chapter_drum_head_widget.h"
#include "widgets/highway/cover_art_image.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/navigation/navigator.h"
#include "widgets/navigation/screen_factory.h"
#include "widgets/page/transparent_scroll_area.h"
#include "widgets/play_along/scrubber/top_scrubber_widget.h"
#include "widgets/play_along/summary/chapter_tension_rods_widget.h"
#include "widgets/play_along/summary/summary_dynamic_consistency_widget.h"
#include "widgets/play_along/summary/summary_progress_widget.h"
#include "widgets/play_along/summary/summary_section_widget.h"
#include "widgets/play_along/summary/summary_timing_widget.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{

constexpr int kColumnWidth = 360;
constexpr int kTop = 32;
// Width of the visible button box; placeButtons() adds the shadow margin on both sides.
constexpr int kButtonWidth = 232;
constexpr int kButtonsBottom = 32;
constexpr int kButtonGap = 8;
constexpr int kSectionGap = 16;
constexpr int kTitleGap = 24;
constexpr int kPanelGap = 8;
constexpr int kPanelsEndGap = 48;
constexpr int kLevelBarWidth = 300;
constexpr int kSaveProgressWidth = 240;
constexpr double kRodWidth = 66.0;
constexpr double kRodHeight = 104.0;
constexpr double kTimingInset = 16.0;
// Set to true once the tour has run past its last stop, so a tour broken off halfway starts again
// from its first stop on the next summary.
const QString kTutorialShown = QStringLiteral("summary_tutorial_shown");
const QColor kRodSilhouette(0xC9, 0xC9, 0xC9);

// Makes a wrapping, centred label owned by `parent`. The colour goes in through the label's own
// palette, so other widgets keep theirs.
QLabel* centredLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText); // song titles come from the backend
    label->setText(text);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

PlayAlongSummaryScreen*
PlayAlongSummaryScreen::replace(QWidget* playAlongScreen, NoteHighwaySummary summary,
                                std::optional<QList<ChapterProgressResponse>> progress,
                                Dependencies dependencies)
{
    // The arguments are moved into the screen, so from here on the summary is reachable only
    // through it. It is created without a parent and handed to the navigator by the push.
    auto* screen =
        new PlayAlongSummaryScreen(std::move(summary), std::move(progress), std::move(dependencies));
    PushOptions options;
    options.replace = true;
    options.showModal = true;
    if (!KadenzoNavigator::push(playAlongScreen, screen, options))
    {
        return nullptr;
    }
    return screen;
}

// The order matters: the models are settled before the guest check reads them, and the guest flag
// before build(), which picks titles and buttons by it. The flag is not worked out again, so a
// later sign-up leaves the page's layout as it was built.
PlayAlongSummaryScreen::PlayAlongSummaryScreen(NoteHighwaySummary summary,
                                               std::optional<QList<ChapterProgressResponse>> progress,
                                               Dependencies dependencies, QWidget* parent)
    : QWidget(parent), m_summary(std::move(summary)), m_progress(std::move(progress)),
      m_dependencies(std::move(dependencies)), m_clock(clockOrSystem(m_dependencies.clock))
{
    setObjectName(QStringLiteral("playAlongSummaryScreen"));
    if (!m_dependencies.models)
    {
        m_dependencies.models = appContext().models;
    }
    auto* users = m_dependencies.models ? m_dependencies.models->get<UserModel>() : nullptr;
    // Guest needs both a free course and no verified user. With no user model at all, a free
    // course counts as a guest's and a paid one does not.
    m_guest = m_summary.course.isFree == 1 && !(users && users->hasVerifiedUser());

    // Both animations are members as well as children. Members are destroyed before the QWidget
    // base deletes its children, so the animations have left the child list by then and are not
    // deleted twice.
    m_reveal.setParent(this);
    m_scrollAnimation.setParent(this);
    m_reveal.setStartValue(0.0);
    m_reveal.setEndValue(1.0);
    m_reveal.setDuration(1000);
    // Comes before the connection below, so no value it emits can reach revealStep(), which needs
    // the level bar that build() creates later.
    m_reveal.setCurrentTime(0);
    connect(&m_reveal, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { revealStep(value.toDouble()); });
    // The tour waits for the reveal to end: about 1.3 s after construction, 300 ms of delay plus 1
    // s of animation.
    connect(&m_reveal, &QAbstractAnimation::finished, this, [this] { runTutorial(); });
    m_scrollAnimation.setDuration(300);
    m_scrollAnimation.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&m_scrollAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value)
            {
                if (m_scroll)
                {
                    m_scroll->verticalScrollBar()->setValue(value.toInt());
                }
            });

    build();
    m_revealStart = m_clock.singleShot(std::chrono::milliseconds(300), [this] { m_reveal.start(); });
    // Reported from the constructor, so once for each summary screen created, whether or not the
    // learner stays to see the reveal.
    CoursesAnalytics::performanceFinished(m_summary.grade, m_summary.course.title,
                                          int(m_summary.chapter.level), m_summary.difficulty.difficulty,
                                          m_summary.chapter.songTitle, appContext().analytics());
}

// Defined here because the header only forward-declares ClockTimer: destroying the unique_ptr
// members needs the complete type.
PlayAlongSummaryScreen::~PlayAlongSummaryScreen() = default;

// Builds from top to bottom, and the order is needed: buildPanels() creates the box that
// buildButtons() uses as parent, and the end spacing reads the size hints of buttons that must
// exist by then. The column is not in a layout of this widget; resizeEvent() gives it its
// geometry.
void PlayAlongSummaryScreen::build()
{
    const AppLocalizations& texts = localizations(this);
    const ChapterLevel level = m_summary.difficulty.level();

    m_column = new QWidget(this);
    m_column->setObjectName(QStringLiteral("summaryColumn"));
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, kTop, 0, 0);
    column->setSpacing(0);

    buildReward(*column, level);
    buildTitles(*column, texts, level);
    QVBoxLayout& panels = buildPanels(*column);
    buildButtons(texts);
    // The end of the column keeps the last panel clear of the buttons.
    panels.addSpacing(kPanelsEndGap + m_primary->sizeHint().height() + m_secondary->sizeHint().height() +
                      kButtonGap + kButtonsBottom);
    // Takes up spare height below the panels, so that a short list stays at the top of the box
    // instead of spreading out.
    panels.addStretch(1);
}

// The chapter's drum head (challenging) or tension rods, and the level bar.
void PlayAlongSummaryScreen::buildReward(QVBoxLayout& column, ChapterLevel level)
{
    if (level == ChapterLevel::challenging)
    {
        // The cast gives both branches of the conditional one type; the two drum head classes are
        // otherwise different pointer types. A pass gets the animated head, which needs the clock,
        // and a fail the plain one.
        m_reward = m_summary.passed()
                       ? static_cast<QWidget*>(new AnimatedChapterDrumHeadWidget(
                             CoverArtImage::chapterUrl(m_summary.chapter), true, m_column, &m_clock))
                       : new ChapterDrumHeadWidget(m_summary.chapter, false, m_column);
    }
    else
    {
        // Stays null without a registry, and is passed on to the rods as such.
        AnimatedImageModel* animations =
            m_dependencies.models ? m_dependencies.models->get<AnimatedImageModel>() : nullptr;
        m_reward = new ChapterTensionRodsWidget(m_summary.tensionRods(), true, kRodSilhouette, kRodWidth,
                                                kRodHeight, m_clock, animations, m_column);
    }
    // An alignment makes the layout keep the widget at its own size instead of stretching it over
    // the column's 360 pixels.
    column.addWidget(m_reward, 0, Qt::AlignHCenter);
    column.addSpacing(kSectionGap);
    // The summary's page is light in either appearance, and so is its bar.
    m_levelBar = new TopScrubberWidget(0.0, level, false, m_column);
    // The bar starts at 0.0 and is filled by revealStep() alone.
    m_levelBar->setBarWidth(kLevelBarWidth);
    column.addWidget(m_levelBar, 0, Qt::AlignHCenter);
    column.addSpacing(kSectionGap);
}

// The song and its description (signed in), the result, and a guest's
// invitation to save the progress.
void PlayAlongSummaryScreen::buildTitles(QVBoxLayout& column, const AppLocalizations& texts,
                                         ChapterLevel level)
{
    if (!m_guest)
    {
        auto* song = centredLabel(m_summary.chapter.songTitle, Theme::font(Theme::TextStyle::titleLarge),
                                  Theme::darkText, m_column);
        song->setObjectName(QStringLiteral("summarySongTitle"));
        column.addWidget(song);
        auto* description =
            centredLabel(m_summary.songDescription(translatedName(level, texts), appContext().texts()),
                         Theme::font(Theme::TextStyle::bodyMedium), Theme::text, m_column);
        description->setObjectName(QStringLiteral("summarySongDescription"));
        column.addWidget(description);
    }
    // For a guest no labels stand between this gap and the one buildReward() ended with, so the
    // result title lies 16 + 16 = 32 pixels below the bar.
    column.addSpacing(kSectionGap);
    auto* title = centredLabel(m_summary.passed() ? texts.passedTitle() : texts.tryAgain(),
                               Theme::font(Theme::TextStyle::displaySmall), Theme::darkText, m_column);
    title->setObjectName(QStringLiteral("summaryResultTitle"));
    column.addWidget(title);
    if (m_guest)
    {
        column.addSpacing(kTitleGap);
        auto* save = centredLabel(texts.saveProgressTitle(), Theme::font(Theme::TextStyle::bodyLarge),
                                  Theme::text, m_column);
        save->setObjectName(QStringLiteral("summarySaveProgress"));
        // Narrower than the column, so the text wraps at 240 pixels rather than 360.
        save->setFixedWidth(kSaveProgressWidth);
        column.addWidget(save, 0, Qt::AlignHCenter);
    }
    column.addSpacing(kTitleGap);
}

// The scrolling panels (progress, sections, timing, dynamics) in their box
// with its fade; returns the panels' layout.
QVBoxLayout& PlayAlongSummaryScreen::buildPanels(QVBoxLayout& column)
{
    // The box takes the column's stretch and with it all the height the reward and the titles
    // leave over. A taller reward therefore shrinks the panels' viewport, not the page.
    m_panelBox = new SummaryPanelBox(m_column);
    column.addWidget(m_panelBox, 1);
    auto* content = new QWidget;
    auto* panels = new QVBoxLayout(content);
    panels->setContentsMargins(0, 0, 0, 0);
    panels->setSpacing(kPanelGap);
    // Without earlier attempts the panel is not created and its pointer stays null; showPopover()
    // skips that stop for the same reason.
    if (m_progress)
    {
        // The callback captures `this` and reads the member when it runs. Capturing the pointer
        // itself would copy its value from before the assignment, which is null. The timing and
        // dynamics panels do the same.
        m_progressPanel = new SummaryProgressWidget(
            *m_progress, [this] { scrollToPanel(m_progressPanel); }, {}, std::nullopt, m_clock, content);
        panels->addWidget(m_progressPanel);
    }
    // A section picked here is passed to playSong() and so starts a practice run on top of the
    // summary.
    m_sectionPanel = new SummarySectionWidget(
        m_summary, [this](const Midi& section) { playSong(section); }, content);
    panels->addWidget(m_sectionPanel);
    m_timingPanel = new SummaryTimingWidget(
        m_summary.timing, [this] { scrollToPanel(m_timingPanel); }, {}, kTimingInset, m_clock, content);
    panels->addWidget(m_timingPanel);
    DynamicConsistencyRun run{m_summary.hits, m_summary.sections, m_summary.jazzLettering};
    m_dynamicsPanel = new SummaryDynamicConsistencyWidget(
        m_summary.dynamicConsistency, [this] { scrollToPanel(m_dynamicsPanel); }, std::move(run), {}, m_clock,
        content);
    panels->addWidget(m_dynamicsPanel);
    // The scroll area, the fade and the buttons are all children of the box without a layout
    // between them; placeButtons() sets their geometry and stacking.
    m_scroll = transparentScrollArea(content, m_panelBox);
    m_scroll->setObjectName(QStringLiteral("summaryPanels"));
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fade = new SummaryPanelFade(m_panelBox);
    return *panels;
}

// A guest creates an account or discards the run; a pass continues or
// restarts; a fail retries or goes back to the menu.
void PlayAlongSummaryScreen::buildButtons(const AppLocalizations& texts)
{
    KadenzoButtonStyle primaryStyle = KadenzoButtonStyle::primarySummary;
    // A child of the box and not of the scrolled content, so the button stays put while the panels
    // move beneath it. The title is empty until one of the three branches below sets it.
    m_primary = new KadenzoButton(primaryStyle, KadenzoButtonSize::regular, QString(), m_panelBox);
    m_primary->setObjectName(QStringLiteral("summaryPrimaryButton"));
    m_secondary =
        new KadenzoButton(KadenzoButtonStyle::secondary, KadenzoButtonSize::regular, QString(), m_panelBox);
    m_secondary->setObjectName(QStringLiteral("summarySecondaryButton"));
    // The summary comes up in the session's place, where the learner may
    // just have clicked: the second click of a double click presses neither.
    DoubleClickGuard::install(m_primary);
    DoubleClickGuard::install(m_secondary);
    if (m_guest)
    {
        m_primary->setTitle(texts.createAccountTitle());
        m_primary->setOnPressed([this] { createAccount(); });
        m_secondary->setTitle(texts.discardProgressTitle());
        // songEnded() still reads members after close() has popped the page, so the screen has to
        // outlive the pop until this handler returns.
        m_secondary->setOnPressed(
            [this]
            {
                close();
                songEnded();
            });
    }
    else if (m_summary.passed())
    {
        m_primary->setTitle(texts.continueButton());
        m_primary->setOnPressed(
            [this]
            {
                songEnded();
                close();
            });
        m_secondary->setTitle(texts.restartButton());
        // No section means a performance, whose screen replaces this one.
        m_secondary->setOnPressed([this] { playSong(); });
    }
    else
    {
        m_primary->setTitle(texts.retryButton());
        m_primary->setOnPressed([this] { playSong(); });
        m_secondary->setTitle(texts.backToMenuTitle());
        m_secondary->setOnPressed(
            [this]
            {
                close();
                songEnded();
            });
    }
}

// Centres the column by hand: at a width of 1000 its left edge is (1000 - 360) / 2 = 320. Below
// 360 the edge turns negative and both sides are cut equally.
void PlayAlongSummaryScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_column->setGeometry((width() - kColumnWidth) / 2, 0, kColumnWidth, height());
    // Forces the column's layout to run now. Otherwise the box would still have its old size when
    // placeButtons() reads it on the next line.
    m_column->layout()->activate();
    placeButtons();
}

// Lays out the box's children in the box's own coordinates, so it must run after the box has its
// new size. The stacking from bottom to top is panels, fade, buttons.
void PlayAlongSummaryScreen::placeButtons()
{
    const QRect box = m_panelBox->rect();
    m_scroll->setGeometry(box);
    m_fade->setGeometry(box);
    m_fade->raise();
    // The buttons' boxes are 232 wide; their shadows lie around them.
    const int centre = box.width() / 2;
    // `bottom` is the lower edge of the button widget including its shadow; the result is the
    // upper edge of the visible box without it. The next button can thus be spaced from what the
    // learner sees.
    auto place = [centre](KadenzoButton* button, int bottom)
    {
        const int margin = button->shadowMargin();
        const int height = button->sizeHint().height();
        button->setGeometry(centre - kButtonWidth / 2 - margin, bottom - height, kButtonWidth + 2 * margin,
                            height);
        return bottom - height + margin;
    };
    // Adding the shadow margin puts the visible edge on the mark. With a box height of 400, a hint
    // height of 64 and a margin of 8, the widget ends at 400 - 32 + 8 = 376 and starts at 312, so
    // its visible box runs from 320 to 368. The primary then ends at 320 - 8 + 8 = 320, visibly at
    // 312, which leaves the gap of 8.
    const int secondaryTop = place(m_secondary, box.height() - kButtonsBottom + m_secondary->shadowMargin());
    place(m_primary, secondaryTop - kButtonGap + m_primary->shadowMargin());
    // Raised after the fade, which would otherwise cover the buttons and take their clicks if it
    // accepts the mouse.
    m_primary->raise();
    m_secondary->raise();
}

// The box's shadow is painted here, by its ancestor, because a child widget cannot paint outside
// its own rectangle.
void PlayAlongSummaryScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::pageBackground);
    if (m_panelBox)
    {
        const QRectF box(m_panelBox->mapTo(this, QPoint(0, 0)), m_panelBox->size());
        BoxShadowPainter::paint(
            painter, box, SummaryPanelBox::kRadius,
            {BoxShadow{QColor(0, 0, 0, 37), {2, 2}, 6}, BoxShadow{Qt::white, {-2, -2}, 6}},
            devicePixelRatioF());
    }
}

// Scales the grade by the animation's 0 to 1 so that 0.8 fills the bar. A grade of 0.4 stands at
// 0.25 halfway and ends at 0.5; a grade of 1.0 hands the bar 1.25.
void PlayAlongSummaryScreen::revealStep(double value)
{
    m_levelBar->setProgress(m_summary.grade * value / 0.8);
}

// Starts the tour unless the flag is stored as true. Missing preferences or a key never written
// both count as not shown.
void PlayAlongSummaryScreen::runTutorial()
{
    Preferences* preferences = m_dependencies.preferences;
    if (preferences && preferences->getBool(kTutorialShown).value_or(false))
    {
        return;
    }
    showPopover(0);
}

// Shows the first available stop from `step` on, and is called again with the following index when
// that popover's callback runs. The table is rebuilt on each call, so an index must mean the same
// stop every time: the entries stay in place and unavailable ones are marked, not left out.
void PlayAlongSummaryScreen::showPopover(int step)
{
    struct Stop
    {
        const char* popover;
        QWidget* panel;
        bool shown;
    };
    const Stop stops[] = {
        {"showSummaryProgressDialog", m_progressPanel, m_progress.has_value()},
        {"showSongSection", m_sectionPanel, true},
        {"showTimingAccuracy", m_timingPanel, true},
        {"showDynamicConsistency", m_dynamicsPanel, m_summary.dynamicConsistency.has_value()},
    };
    const int count = int(std::size(stops));
    // Without earlier attempts step 0 moves on to 1. Without a dynamic consistency result, the
    // call with step 3 moves on to 4, which equals the count and ends the tour.
    while (step < count && !stops[step].shown)
    {
        ++step;
    }
    if (step >= count)
    {
        if (m_dependencies.preferences)
        {
            // Stored at the end and not at the start, so only a completed tour is remembered.
            m_dependencies.preferences->setBool(kTutorialShown, true);
        }
        return;
    }
    // The popover may call back after the summary is gone; the tour then stops there, with the
    // flag still unset.
    QPointer<PlayAlongSummaryScreen> self(this);
    ScreenFactory* screens = m_dependencies.screens;
    if (!screens)
    {
        return;
    }
    screens->showSummaryTourPopover(this, QString::fromLatin1(stops[step].popover),
                                    popoverPosition(stops[step].panel),
                                    [self, step]
                                    {
                                        if (self)
                                        {
                                            self->showPopover(step + 1);
                                        }
                                    });
}

// Distance from the bottom edge of the screen up to 10 pixels above the panel's top: in a screen
// 800 high, a panel whose top is at 500 gives 800 - 500 + 10 = 310. The panel's current scroll
// position counts. A null panel gives 0.
double PlayAlongSummaryScreen::popoverPosition(QWidget* panel) const
{
    if (!panel)
    {
        return 0.0;
    }
    // No bottom safe inset on a desktop.
    return height() - panel->mapTo(this, QPoint(0, 0)).y() + 10;
}

// Loads through the injected loader or a default one, then hands the resulting screen to `finish`,
// which both success and failure go through. The loading flag is set before the load starts and
// turns away further calls until `finish` clears it.
void PlayAlongSummaryScreen::playSong(std::optional<Midi> section)
{
    if (m_loading)
    {
        return;
    }
    m_loading = true;
    const PlayAlongMode mode = section ? PlayAlongMode::practice : PlayAlongMode::performance;
    // A copy, so filling in the default leaves the dependencies as they were given.
    auto load = m_dependencies.loadSong;
    if (!load)
    {
        // Captures copies and not `this`, since the load can finish after the summary is gone.
        load = [screens = m_dependencies.screens, loading = m_dependencies.loading](
                   QWidget* caller, PlayAlongMode loadMode, const Course& course, const Chapter& chapter,
                   ChapterLevel level, std::optional<Midi> loopSection)
        {
            PlayAlongPresenter::CallingView view;
            view.view = caller;
            QPointer<QWidget> guard(caller);
            // Asked during the load, perhaps after the caller is destroyed: the guard then makes
            // the answer false instead of a call on a dead widget.
            view.isVisible = [guard] { return guard && guard->isVisible(); };
            view.devicePixelRatio = caller->devicePixelRatioF();
            return PlayAlongPresenter::loadSession(loading, view, loadMode, course, chapter, level,
                                                   loopSection)
                .then(qApp,
                      [screens,
                       interop = loading.interop](std::shared_ptr<PlayAlongSession> session) -> QWidget*
                      {
                          // A null session becomes a null screen, the loader's way of saying that
                          // loading failed.
                          if (!session)
                          {
                              return nullptr;
                          }
                          QWidget* screen = screens ? screens->createPlayAlongScreen(session) : nullptr;
                          if (!screen)
                          {
                              // No screen takes the session: its models go, so the bridge lets them go first.
                              if (interop)
                              {
                                  resetSongModels(*interop);
                              }
                          }
                          return screen;
                      });
        };
    }
    QPointer<PlayAlongSummaryScreen> self(this);
    ModelRegistry* models = m_dependencies.models;
    // Takes over the loaded screen: it is pushed if the summary still exists and deleted
    // otherwise. Deleting null, as after a failed load, does nothing. `models` is captured
    // separately because the cleanup below also runs when the summary is gone.
    auto finish = [self, models, mode](QWidget* screen)
    {
        if (self && screen)
        {
            PushOptions options;
            options.showModal = true;
            // A performance takes the summary's place; a practice run goes on top, so the learner
            // comes back to this summary afterwards.
            options.replace = mode == PlayAlongMode::performance;
            KadenzoNavigator::push(self, screen, options);
        }
        else
        {
            delete screen;
        }
        if (models)
        {
            models->get<AnimatedImageModel>()->clearNoteHighway();
        }
        if (self)
        {
            // Needed after success too: beneath a practice run the summary lives on, and must be
            // able to load another section.
            self->m_loading = false;
        }
    };
    // The qApp context runs the continuations on the UI thread whether or not this screen still
    // exists. An exception from the load ends in `finish` with null, without which the flag would
    // stay set and block later loads.
    load(this, mode, m_summary.course, m_summary.chapter, m_summary.difficulty.level(), section)
        .then(qApp, finish)
        .onFailed(qApp, [finish] { finish(nullptr); });
}

// A new request replaces the stored timer of the one before. The panel's position is measured when
// the timer fires and not at the call, so layout changes made in between are counted.
void PlayAlongSummaryScreen::scrollToPanel(QWidget* panel)
{
    QPointer<QWidget> target(panel);
    m_scrollStart = m_clock.singleShot(std::chrono::milliseconds(300),
                                       [this, target]
                                       {
                                           // The panel may have been destroyed or hidden during
                                           // the delay.
                                           if (!target || !target->isVisible())
                                           {
                                               return;
                                           }
                                           QScrollBar* bar = m_scroll->verticalScrollBar();
                                           // Measured within the scrolled content, so the result
                                           // does not depend on how far the bar has moved.
                                           const int top =
                                               target->mapTo(m_scroll->widget(), QPoint(0, 0)).y();
                                           // Stopped first, so that a scroll still under way is
                                           // redirected from where the bar stands now.
                                           m_scrollAnimation.stop();
                                           m_scrollAnimation.setStartValue(bar->value());
                                           // The last panels cannot always reach the top: with a
                                           // maximum of 600, a panel at 900 scrolls to 600.
                                           m_scrollAnimation.setEndValue(std::clamp(top, 0, bar->maximum()));
                                           m_scrollAnimation.start();
                                       });
}

// Pops only while this is the current page. With another page on top, a pop would remove that one
// instead.
void PlayAlongSummaryScreen::close()
{
    Navigator* navigator = Navigator::of(this);
    if (navigator && navigator->currentPage() == this)
    {
        navigator->pop();
    }
}

// Tells the course model that the song is over; without a registry or a course model nothing
// happens.
void PlayAlongSummaryScreen::songEnded()
{
    if (auto* courses = m_dependencies.models ? m_dependencies.models->get<CourseModel>() : nullptr)
    {
        courses->songEnded();
    }
}

// Opens the account page and lets `closed` decide afterwards: with a verified user the result is
// posted and the summary closes, otherwise the summary stays as it was and the guest can choose
// again.
void PlayAlongSummaryScreen::createAccount()
{
    QPointer<PlayAlongSummaryScreen> self(this);
    auto closed = [self]
    {
        if (!self)
        {
            return;
        }
        auto* users = self->m_dependencies.models ? self->m_dependencies.models->get<UserModel>() : nullptr;
        if (!users || !users->hasVerifiedUser())
        {
            return;
        }
        // Copied out of the screen, like the loader in playSong(), so the default can be filled in
        // locally.
        auto post = self->m_dependencies.postResult;
        if (!post)
        {
            // Not null here: the verified user found above was read from this registry.
            ModelRegistry* models = self->m_dependencies.models;
            post = [models](const NoteHighwaySummary& summary)
            {
                // calculateAchievements() takes raw pointers and finishes later, so both objects
                // live in shared pointers. The continuation with the empty body exists to hold
                // them until the future is done; without its captures they would be freed as soon
                // as this function returns.
                auto hits = std::make_shared<QList<NoteHit>>(summary.hits);
                auto kept = std::make_shared<NoteHighwaySummary>(summary);
                CourseModel* courses = models->get<CourseModel>();
                return courses
                    ->calculateAchievements(models->get<NotesModel>(), hits.get(), kept.get(),
                                            summary.difficulty.level(), summary.chapter,
                                            models->get<SensorsModel>())
                    .then(qApp, [hits, kept] {});
            };
        }
        // The summary closes once the post has finished. If it fails with an exception, this
        // continuation is skipped and the page stays open.
        post(self->m_summary)
            .then(qApp,
                  [self]
                  {
                      if (self)
                      {
                          self->close();
                      }
                  });
    };
    QWidget* page = m_dependencies.screens ? m_dependencies.screens->createAccountScreen() : nullptr;
    if (!page)
    {
        // Nothing to sign up with yet: as if the learner closed the screen.
        closed();
        return;
    }
    PushOptions options;
    options.showModal = true;
    // The navigator gets `closed` as the callback of this push, so the user model is checked after
    // the page and not when it opens.
    KadenzoNavigator::push(this, page, options, closed);
}

} // namespace kadenzo
