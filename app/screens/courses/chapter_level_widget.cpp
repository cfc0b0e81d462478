/*
 * Builds the panel of one chapter level and takes a tapped start through loading, showing a screen
 * and putting things back. The reward is made once; the area beneath it is replaced by rebuild,
 * for which buildActions picks the parts from the tutorial flag, the loading state and the last
 * failure. Changes of the song loading model arrive in refreshLoading, which rebuilds when loading
 * begins or ends and otherwise updates the bar. playSong gathers what a start needs in a shared
 * Road, showSession opens the screen, and finish ends the road, even when the panel has been
 * deleted meanwhile.
 */
#include "screens/courses/chapter_level_widget.h"

#include "models/provider/model_registry.h"
#include "models/state/animated_image_model.h"
#include "models/state/drum_kit_model.h"
#include "models/state/notes_model.h"
#include "models/state/position_model.h"
#include "models/state/song_loading_model.h"
#include "models/state/user_model.h"
#include "screens/courses/highscore_chapter_widget.h"
#include "screens/courses/practice_screen.h"
#include "services/async_helpers.h"
#include "services/kadenzo_interop_sender.h"
#include "services/storage/preferences.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/courses/chapter_drum_head_widget.h"
#include "widgets/courses/song_loading_bar.h"
#include "widgets/feedback/server_failure_widget.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/navigation/screen_factory.h"
#include "widgets/page/styled_label.h"
#include "widgets/play_along/summary/chapter_tension_rods_widget.h"

#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(chapterLevelLog, "kadenzo.courses.level")

namespace kadenzo
{

namespace
{
// The part of the bar that downloads may fill, split evenly between the files: with three files,
// one complete download adds 0.6 / 3 = 0.2.
constexpr double kLevelDownloadShare = 0.6;
constexpr double kLevelCardRadius = 20.0;
// Below the reward, and between the parts of the action area.
constexpr int kRewardGap = 12;
constexpr int kActionGap = 8;

// A drawn child shown at 9/11 of its size: it paints into an image that this
// holder draws scaled.
class LevelRewardHolder : public QWidget
{
public:
    // Takes the child over as its own and gives it its size hint, because the child is in no
    // layout that would size it. The size is settled here once; a later change of the child's hint
    // is not followed.
    LevelRewardHolder(QWidget* child, double scale, QWidget* parent)
        : QWidget(parent), m_child(child), m_scale(scale)
    {
        m_child->setParent(this);
        m_child->adjustSize();
        m_child->resize(m_child->sizeHint());
        // The child stays out of sight: this holder draws it.
        m_child->move(-10 * m_child->width(), 0);
        // Rounded up so that a fraction of a pixel does not cut the picture: a child 100 wide at
        // 9/11 needs 81.8 and gets 82.
        setFixedSize(
            QSize(int(std::ceil(m_child->width() * m_scale)), int(std::ceil(m_child->height() * m_scale))));
    }
    QWidget* child() const { return m_child; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const qreal ratio = devicePixelRatioF();
        // The image has the child's full size in device pixels, so the scaling down happens in one
        // step when it is drawn. At a ratio of 2, a child of 66 x 104 gives an image of 132 x 208.
        QImage image(m_child->size() * ratio, QImage::Format_ARGB32_Premultiplied);
        // Must be set before the child renders: it lets the child paint in its own logical
        // coordinates and still fill the larger image.
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        // DrawChildren without DrawWindowBackground leaves the pixels the child does not paint
        // transparent, so the card shows through.
        m_child->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size())), image);
    }

private:
    QWidget* m_child;
    double m_scale;
};
} // namespace

// One start's road: what it must put back, and what it was waiting for.
struct ChapterLevelWidget::Road
{
    // Guarded pointers, here and below: the road is kept alive by the callbacks waiting on it and
    // can outlast the panel and the models.
    QPointer<ChapterLevelWidget> panel;
    PlayAlongMode mode = PlayAlongMode::performance;
    // The kit position at the time of the start, which finish selects again.
    int kitIndex = 0;
    QPointer<DrumKitModel> drumKit;
    QPointer<UserModel> user;
    QPointer<NotesModel> notes;
    QPointer<PositionModel> position;
    QPointer<SongLoadingModel> loading;
    QPointer<AnimatedImageModel> animations;
    // Copied from the dependencies or replaced by a default in playSong, so that finish can call
    // it without the panel.
    std::function<void()> songStopped;
    // Completed at the end of finish; its future is what playSong returns.
    Completer<void> done;
};

ChapterLevelWidget::ChapterLevelWidget(Course course, Chapter chapter, ChapterLevel level,
                                       std::optional<QList<HighscoreEntryResponse>> highscores,
                                       ModelRegistry& models, ActivityApiService& activity, Clock& clock,
                                       Dependencies dependencies, QWidget* parent)
    : QWidget(parent), m_course(std::move(course)), m_chapter(std::move(chapter)), m_level(level),
      m_highscores(std::move(highscores)), m_models(models), m_activity(activity), m_clock(clock),
      m_dependencies(std::move(dependencies))
{
    setObjectName(QStringLiteral("chapterLevelWidget"));
    // Fetched before rebuild, which reads it to choose between the buttons and the loading bar. It
    // may be null, and then the panel counts as not loading.
    m_loading = m_models.get<SongLoadingModel>();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(0);
    // Added to the layout before the first rebuild, so that each new action area, appended at the
    // end, lands beneath it.
    m_reward = buildReward();
    layout->addWidget(m_reward, 0, Qt::AlignHCenter);
    rebuild();
    if (m_loading)
    {
        connect(m_loading, &StateModel::changed, this, &ChapterLevelWidget::refreshLoading);
    }
}

ChapterLevelWidget::~ChapterLevelWidget() = default;

// Picks the picture by level: the drum head at challenging, otherwise tension rods with the count
// earned at basic or moderate. The picture is built at full size and handed to a holder that draws
// it smaller.
QWidget* ChapterLevelWidget::buildReward()
{
    QWidget* reward = nullptr;
    if (m_level == ChapterLevel::challenging)
    {
        reward = new ChapterDrumHeadWidget(m_chapter, m_chapter.earnedDrumHead == 1);
    }
    else
    {
        const std::int64_t earned = m_level == ChapterLevel::basic ? m_chapter.earnedBasicTensionRods
                                                                   : m_chapter.earnedModerateTensionRods;
        reward = new ChapterTensionRodsWidget(int(earned), false, Theme::accentBlue, kRodWidth, kRodHeight,
                                              m_clock, m_models.get<AnimatedImageModel>());
    }
    auto* holder = new LevelRewardHolder(reward, kRewardScale, this);
    holder->setObjectName(QStringLiteral("levelReward"));
    return holder;
}

void ChapterLevelWidget::setHighscores(std::optional<QList<HighscoreEntryResponse>> highscores)
{
    // Kept as well as passed on: the summary is missing in a tutorial and while a song loads, and
    // the next rebuild gives the kept list to the new one.
    m_highscores = std::move(highscores);
    if (m_summary)
    {
        m_summary->setHighscores(m_highscores);
    }
}

double ChapterLevelWidget::loadingFraction(const SongLoadingModel& loading)
{
    // No progress counts as 0. With progress 0.3, a download half done and three files, the result
    // is 0.3 + 0.5 * 0.6 / 3 = 0.4.
    double fraction = loading.progress().value_or(0.0);
    // The file count is checked because it is the divisor below.
    if (loading.downloadFraction() && loading.fileCount() > 0)
    {
        fraction += *loading.downloadFraction() * kLevelDownloadShare / loading.fileCount();
    }
    // The sum of progress and download share may pass 1, which the bar's fill must not.
    return std::clamp(fraction, 0.0, 1.0);
}

QColor ChapterLevelWidget::loadingColor(std::optional<PlayAlongMode> mode)
{
    // An empty mode compares unequal to practice, so a song that loads without a start from this
    // panel gets the perform colour.
    return mode == PlayAlongMode::practice ? kPracticeColor : kPerformColor;
}

void ChapterLevelWidget::refreshLoading()
{
    const bool loading = m_loading && m_loading->progress().has_value();
    // Loading has begun or ended, which calls for different widgets. rebuild stores the new state
    // before it calls back here, so the nested call finds no difference and goes on to fill the
    // new bar instead of rebuilding again.
    if (loading != m_wasLoading)
    {
        rebuild();
        return;
    }
    if (m_bar && m_loading)
    {
        const QString text = localizations(this).loadingTitle() + QStringLiteral(" (") +
                             m_loading->getHighwayLoadingProgressString(appContext().locale()) +
                             QStringLiteral(")");
        m_bar->setState(text, loadingColor(m_mode), loadingFraction(*m_loading));
    }
    // Only the tutorial has this button. It stays in place during loading and is disabled, where
    // the other courses swap their buttons for the bar.
    if (m_start)
    {
        m_start->setButtonEnabled(!loading);
    }
}

void ChapterLevelWidget::rebuild()
{
    // Set first, since buildActions and the refreshLoading call at the end both go by it.
    m_wasLoading = m_loading && m_loading->progress().has_value();
    if (m_content)
    {
        // Hidden at once so that the old and new areas are not seen together, but deleted later: a
        // rebuild can be started from a callback of a widget inside the old area, such as the
        // retry of a failed start.
        m_content->hide();
        m_content->deleteLater();
    }
    // These point into the area that is about to be deleted. buildActions sets the ones its
    // variant has, and the rest stay null, which the accessors pass on as absent.
    m_start = nullptr;
    m_practice = nullptr;
    m_perform = nullptr;
    m_explanation = nullptr;
    m_summary = nullptr;
    m_loadingArea = nullptr;
    m_bar = nullptr;
    m_failure = nullptr;
    m_content = buildActions();
    layout()->addWidget(m_content);
    // A layout shows a child added to a shown widget only a turn later.
    m_content->show();
    refreshLoading();
}

// Returns the new area and sets the member pointers to its parts on the way. There are three
// variants, checked in this order: the tutorial's start button, the loading bar, and the two
// buttons with hint and leaderboard summary.
QWidget* ChapterLevelWidget::buildActions()
{
    const AppLocalizations& texts = localizations(this);
    auto* area = new QWidget(this);
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, kRewardGap, 0, 0);
    column->setSpacing(kActionGap);
    QPointer<ChapterLevelWidget> self(this);

    if (m_course.isTutorial == 1)
    {
        m_start = new KadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::small,
                                    texts.startButton(), area);
        m_start->setObjectName(QStringLiteral("startButton"));
        m_start->setOnPressed(
            [self]
            {
                if (self)
                {
                    self->playSong(PlayAlongMode::performance);
                }
            });
        column->addWidget(m_start, 0, Qt::AlignHCenter);
        addLoadFailure(area, column);
        column->addStretch(1);
        return area;
    }

    // Goes by the state rebuild has just stored. This variant leaves a failure out; it stays in
    // m_loadFailure and appears with the rebuild after loading.
    if (m_wasLoading)
    {
        m_loadingArea = new QWidget(area);
        m_loadingArea->setObjectName(QStringLiteral("loadingArea"));
        m_loadingArea->setFixedSize(kLoadingAreaWidth, kLoadingAreaHeight);
        auto* box = new QVBoxLayout(m_loadingArea);
        // Of the area's height of 103, the margins leave 103 - 8 - 56 = 39 for the bar.
        box->setContentsMargins(0, 8, 0, 56);
        m_bar = new SongLoadingBar(m_loadingArea);
        box->addWidget(m_bar, 0, Qt::AlignTop);
        column->addWidget(m_loadingArea, 0, Qt::AlignHCenter);
        column->addStretch(1);
        return area;
    }

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    m_practice = new KadenzoButton(KadenzoButtonStyle::primaryGreen, KadenzoButtonSize::smallFixedWidth,
                                   texts.practiceButton(), area);
    m_practice->setObjectName(QStringLiteral("practiceButton"));
    m_practice->setOnPressed(
        [self]
        {
            if (self)
            {
                self->playSong(PlayAlongMode::practice);
            }
        });
    m_perform = new KadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::smallFixedWidth,
                                  texts.performButton(), area);
    m_perform->setObjectName(QStringLiteral("performButton"));
    m_perform->setOnPressed(
        [self]
        {
            if (self)
            {
                self->playSong(PlayAlongMode::performance);
            }
        });
    buttons->addStretch(1);
    buttons->addWidget(m_practice);
    buttons->addWidget(m_perform);
    buttons->addStretch(1);
    // The buttons' shadow margins are gaps of their own: the page's height
    // holds the leaderboard summary whole below them.
    const int shadow = m_practice->shadowMargin();
    // Clears the top margin set above, because the gap over the buttons is now added by hand, less
    // their shadow. With a shadow of 5 the gaps are 12 - 5 = 7 above and 8 - 5 = 3 below; from 12
    // upwards both are 0.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(std::max(0, kRewardGap - shadow));
    column->addLayout(buttons);
    column->addSpacing(std::max(0, kActionGap - shadow));

    auto* scroll = new QScrollArea(area);
    scroll->setObjectName(QStringLiteral("practiceExplanation"));
    scroll->setFixedHeight(kExplanationHeight);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    // A longer translation scrolls without a bar: two lines of a taller
    // script miss the box by a few pixels, and a bar for them is noise.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* hint = new StyledLabel(Theme::TextStyle::bodyMedium);
    hint->setAlignment(Qt::AlignHCenter);
    hint->setColor(Theme::text);
    hint->setText(texts.practiceExplanationTitle());
    scroll->setWidget(hint);
    m_explanation = scroll;
    column->addWidget(scroll);
    // A failed start's reason takes the explanation's place.
    if (addLoadFailure(area, column))
    {
        // Hidden, not removed: explanation() still returns it, and a rebuild without a failure
        // brings a visible one.
        scroll->hide();
    }
    column->addSpacing(kActionGap);

    m_summary = new HighscoreChapterWidget(m_course, m_chapter, m_level, m_highscores, m_models, m_activity,
                                           m_clock, m_dependencies.screens, area);
    column->addWidget(m_summary);
    return area;
}

// Appends the failure message with its retry to the column. The return value tells the caller
// whether to hide the hint.
bool ChapterLevelWidget::addLoadFailure(QWidget* area, QVBoxLayout* column)
{
    if (!m_loadFailure)
    {
        return false;
    }
    QPointer<ChapterLevelWidget> self(this);
    m_failure = new ServerFailureWidget(
        [self]
        {
            // The mode was stored by the start that failed. playSong clears the failure and
            // rebuilds, which retires the widget this callback belongs to.
            if (self && self->m_mode)
            {
                self->playSong(*self->m_mode);
            }
        },
        area);
    m_failure->setFailure(m_loadFailure);
    column->addWidget(m_failure);
    return true;
}

void ChapterLevelWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), kLevelCardRadius, kLevelCardRadius);
    painter.fillPath(card, Theme::card);
}

bool ChapterLevelWidget::isShown() const
{
    return isVisible();
}

QFuture<void> ChapterLevelWidget::playSong(PlayAlongMode mode)
{
    // Stored before anything loads, because the bar's colour and a later retry both read it.
    m_mode = mode;
    if (m_loadFailure)
    {
        // Forgotten before the rebuild, which would otherwise show the old failure again.
        m_loadFailure = nullptr;
        rebuild();
    }
    auto road = std::make_shared<Road>();
    road->panel = this;
    road->mode = mode;
    road->drumKit = m_models.get<DrumKitModel>();
    road->user = m_models.get<UserModel>();
    road->notes = m_models.get<NotesModel>();
    road->position = m_models.get<PositionModel>();
    road->loading = m_models.get<SongLoadingModel>();
    road->animations = m_models.get<AnimatedImageModel>();
    // A negative position, as for no selection, becomes 0, so finish has an index to go back to.
    road->kitIndex = road->drumKit ? std::max(0, road->drumKit->selectedKitPosition()) : 0;
    road->songStopped = m_dependencies.songStopped;
    if (!road->songStopped)
    {
        road->songStopped = []
        {
            // The sender is looked up when playback stops, not now, and may be absent then.
            if (KadenzoInteropSender* sender = appContext().sender ? appContext().sender() : nullptr)
            {
                sender->stopPlayingSong();
            }
        };
    }
    refreshLoading();

    PlayAlongPresenter::CallingView caller;
    caller.view = this;
    QPointer<ChapterLevelWidget> self(this);
    caller.isVisible = [self] { return self && self->isShown(); };
    caller.devicePixelRatio = devicePixelRatioF();
    // Keeps the error and rebuilds to show it. If loading is still on, the bar stays and the
    // message follows once loading has ended.
    caller.failed = [self](std::exception_ptr error)
    {
        if (self)
        {
            self->m_loadFailure = error;
            self->rebuild();
        }
    };
    // A loader given in the dependencies replaces the presenter's. The default captures its own
    // copy of the loading dependencies and so does not lean on the panel.
    const LoadSession load =
        m_dependencies.loadSession
            ? m_dependencies.loadSession
            : LoadSession(
                  [loading = m_dependencies.loading](const PlayAlongPresenter::CallingView& view,
                                                     PlayAlongMode started, const Course& course,
                                                     const Chapter& chapter, ChapterLevel level) {
                      return PlayAlongPresenter::loadSession(loading, view, started, course, chapter, level);
                  });
    // The road goes on when the panel has gone: the loading state must end.
    whenFinished(
        unowned, load(caller, mode, m_course, m_chapter, m_level),
        [road](std::shared_ptr<PlayAlongSession> session)
        {
            // The panel was closed or hidden while the song loaded: no screen is opened, the
            // session is let go, and finish leaves playback and kit alone.
            if (!road->panel || !road->panel->isShown())
            {
                finish(road, false);
                return;
            }
            road->panel->showSession(road, std::move(session));
        },
        [road](std::exception_ptr)
        {
            // The loader reports its own failures; the road back is the same.
            finish(road, road->panel && road->panel->isShown());
        });
    return road->done.future();
}

void ChapterLevelWidget::showSession(std::shared_ptr<Road> road, std::shared_ptr<PlayAlongSession> session)
{
    // Loading can end without an error and still bring no session; everything is put back as after
    // a closed screen.
    if (!session)
    {
        finish(road, true);
        return;
    }
    // Holds the road until the pushed screen closes, and then finishes it.
    const auto closed = [road] { finish(road, true); };
    PushOptions options;
    options.showModal = true;
    if (road->mode == PlayAlongMode::practice)
    {
        Preferences* preferences = m_dependencies.preferences;
        // Without preferences the defaults apply; with them, the stored options are read for this
        // chapter's tempo.
        const GuidedPracticeOptions practice =
            preferences ? GuidedPracticeOptions::loadOptions(*preferences, m_chapter.bpm)
                        : GuidedPracticeOptions{};
        // Index 0 stands in when there are no preferences or no mode has been stored.
        const PracticeMode practiceMode = practiceModeFromIndex(
            preferences ? preferences->getInt(QLatin1String(kPracticeModeKey)).value_or(0) : 0);
        if (!isShown())
        {
            finish(road, false);
            return;
        }
        QWidget* screen = nullptr;
        if (m_dependencies.practiceScreen)
        {
            screen = m_dependencies.practiceScreen(session, practiceMode, practice);
        }
        else
        {
            PracticeScreen::Dependencies dependencies;
            dependencies.models = &m_models;
            dependencies.preferences = m_dependencies.preferences;
            dependencies.screens = m_dependencies.screens;
            dependencies.loading = m_dependencies.loading;
            screen = new PracticeScreen(session, practiceMode, practice, std::move(dependencies));
        }
        // With no screen on show there is no closing to wait for, so the road is finished here;
        // otherwise the future from playSong would stay open.
        if (!screen || !KadenzoNavigator::push(this, screen, options, closed))
        {
            qCWarning(chapterLevelLog) << "The practice screen could not be shown";
            finish(road, true);
        }
        return;
    }
    // A performance opens on the application's root navigator, unlike practice, which is pushed
    // from this panel. The root must exist and be visible.
    Navigator* root = appContext().applicationKey;
    if (!root || !root->isVisible())
    {
        finish(road, true);
        return;
    }
    // The injected screen comes first, then the factory's. With neither, the null is caught below
    // and the road finished.
    QWidget* screen = m_dependencies.sessionScreen ? m_dependencies.sessionScreen(session)
                      : m_dependencies.screens     ? m_dependencies.screens->createPlayAlongScreen(session)
                                                   : nullptr;
    if (!screen || !KadenzoNavigator::push(root, screen, options, closed))
    {
        qCWarning(chapterLevelLog) << "No screen takes the session";
        finish(road, true);
    }
}

// Static, so it works from the road alone when the panel is gone. `all` adds the stop message and
// the kit to the two steps that are taken in either case.
void ChapterLevelWidget::finish(const std::shared_ptr<Road>& road, bool all)
{
    if (road->animations)
    {
        road->animations->clearNoteHighway();
    }
    if (road->loading)
    {
        road->loading->songEnded();
    }
    if (all)
    {
        road->songStopped();
        if (road->drumKit)
        {
            // Selects the kit recorded at the start, whatever was selected during the session.
            road->drumKit->loadSelectedDrumKit(road->kitIndex, road->user, road->notes, road->position,
                                               false);
        }
    }
    // Last, so that whoever waits on the future finds the steps above already taken.
    road->done.complete();
}

} // namespace kadenzo
