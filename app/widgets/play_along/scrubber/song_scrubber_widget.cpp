/*
 * Arranges the scrubber, times, title and pause button, and keeps them in line with the session's
 * models. A change in any of the three runs rebuild, which reads the models afresh, swaps the
 * small and big scrubbers when the section panel opens or closes, and updates the texts. Two
 * animations run beside it: m_animation slides the title and is driven by playback changes alone,
 * while m_boxAnimation changes the height of the box around the scrubber. placeTitle and placeBox
 * turn their values into geometry, and also run when the surrounding areas are resized.
 */
#include "widgets/play_along/scrubber/song_scrubber_widget.h"

#include "models/state/duration_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "services/clock/clock.h"
#include "utils/context/app_context.h"
#include "utils/styles/theme.h"
#include "widgets/page/marquee_widget.h"
#include "widgets/page/tabular_figures_label.h"
#include "widgets/play_along/clock_animation.h"
#include "widgets/play_along/pause_button.h"
#include "widgets/play_along/scrubber/big_scrubber_widget.h"
#include "widgets/play_along/scrubber/small_scrubber_widget.h"

#include <QEasingCurve>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace kadenzo
{

namespace
{

constexpr int kSmallBox = 16;
constexpr int kBigBox = 48;
constexpr int kTitlePadding = 8;
// The title starts ten of its own heights below its place.
constexpr double kTitleDrop = 10.0;

// Starts fast and slows towards the end; 0 and 1 map to themselves, so the title rests exactly in
// place. The curve is built on the first call and reused.
double easeOutCurve(double t)
{
    static const QEasingCurve curve = []
    {
        QEasingCurve easing(QEasingCurve::BezierSpline);
        easing.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1, 1));
        return easing;
    }();
    return curve.valueForProgress(t);
}

// Slow at both ends: 0.25 gives 0.0625 and 0.5 gives 0.5.
double easeInOutCurve(double t)
{
    return QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(t);
}

} // namespace

SongScrubberWidget::SongScrubberWidget(const SessionModels& session, QWidget* parent, Clock* clock)
    : QWidget(parent), m_session(session), m_clock(clockOrSystem(clock))
{
    setObjectName(QStringLiteral("songScrubber"));
    // Read once: a later change of mode wouldn't alter the fixed height.
    if (m_session.playAlong->mode() == PlayAlongMode::performance)
    {
        setFixedHeight(kPerformanceHeight);
    }
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(16);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    root->addLayout(column, 1);

    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("songScrubberBox"));
    m_box->setFixedHeight(kSmallBox);
    column->addWidget(m_box);
    // The box and the title area get their widths from the layout, so their resize events are
    // watched to place the children inside, which have no layout of their own.
    m_box->installEventFilter(this);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const QFont timeFont = Theme::font(Theme::TextStyle::labelLarge);
    m_elapsed = new TabularFiguresLabel(this);
    m_elapsed->setObjectName(QStringLiteral("songScrubberElapsed"));
    m_elapsed->setFont(timeFont);
    m_elapsed->setColor(Theme::darkText);
    m_elapsed->setReservedText(QStringLiteral("00:00"));
    m_remaining = new TabularFiguresLabel(this);
    m_remaining->setObjectName(QStringLiteral("songScrubberRemaining"));
    m_remaining->setFont(timeFont);
    m_remaining->setColor(Theme::darkText);
    m_remaining->setReservedText(QStringLiteral("-00:00"));
    m_titleArea = new QWidget(this);
    m_titleArea->setObjectName(QStringLiteral("songScrubberTitleArea"));
    // Takes its height from the elapsed label's size hint, so the label's font has to be set
    // first.
    m_titleArea->setFixedHeight(m_elapsed->sizeHint().height());
    m_titleArea->installEventFilter(this);
    // Hidden with the section panel open, it still keeps the times apart.
    QSizePolicy titlePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    titlePolicy.setRetainSizeWhenHidden(true);
    m_titleArea->setSizePolicy(titlePolicy);
    row->addWidget(m_elapsed);
    row->addWidget(m_titleArea, 1);
    row->addWidget(m_remaining);
    column->addLayout(row);
    column->addStretch(1);

    m_pause = new PauseButton(m_session, true, false, this, &m_clock);
    m_pause->setProperty("heroTag", QStringLiteral("pause"));
    root->addWidget(m_pause, 0, Qt::AlignVCenter);

    m_animation = new ClockAnimation(m_clock, std::chrono::milliseconds(300), this);
    connect(m_animation, &ClockAnimation::valueChanged, this, &SongScrubberWidget::placeTitle);
    m_boxAnimation = new ClockAnimation(m_clock, std::chrono::milliseconds(300), this);
    // Starts as finished, so that a placeBox call before the first swap gives the target height
    // and not m_boxFrom.
    m_boxAnimation->setValue(1.0);
    connect(m_boxAnimation, &ClockAnimation::valueChanged, this, &SongScrubberWidget::placeBox);

    // Only playback changes move the title; rebuild listens to all three models. The constructor
    // doesn't call playbackChanged, so the slide keeps the animation's starting value until
    // playback first changes.
    m_playbackModelListener =
        connect(m_session.playback, &StateModel::changed, this, &SongScrubberWidget::playbackChanged);
    for (StateModel* model :
         {static_cast<StateModel*>(m_session.playback), static_cast<StateModel*>(m_session.duration),
          static_cast<StateModel*>(m_session.playAlong)})
    {
        connect(model, &StateModel::changed, this, &SongScrubberWidget::rebuild);
    }
    // Comes last because it uses the labels, the pause button and both animations.
    rebuild();
}

SongScrubberWidget::~SongScrubberWidget()
{
    // The handle covers playbackChanged only; the connections to rebuild end with the QObject
    // base.
    disconnect(m_playbackModelListener);
}

void SongScrubberWidget::playbackChanged()
{
    // The exact opposite of pauseVisible in rebuild: the pause button is wanted just when the
    // title is. A change to one condition belongs in the other as well.
    const bool hide = m_session.playback->state() == PlaybackType::paused &&
                      !m_session.playAlong->isGuidedPracticeRunning() &&
                      m_session.playAlong->mode() != PlayAlongMode::tutorial;
    if (hide)
    {
        m_animation->reverse();
    }
    else
    {
        m_animation->forward();
    }
}

double SongScrubberWidget::stripWidth() const
{
    QWidget* canvas = appContext().canvas;
    // Without a canvas the window's width stands in. A width of 1024 gives 976.
    const double canvasWidth = canvas ? canvas->width() : window()->width();
    return canvasWidth - 48;
}

void SongScrubberWidget::rebuild()
{
    PlayAlongModel& session = *m_session.playAlong;
    const bool pauseVisible = session.mode() == PlayAlongMode::tutorial ||
                              session.isGuidedPracticeRunning() ||
                              m_session.playback->state() != PlaybackType::paused;
    m_pause->setShown(pauseVisible);

    const bool panelOpen = m_session.playback->isSectionPanelOpen();
    // Has to come before m_big is used, since it may create or remove the strip.
    showScrubber(panelOpen);
    if (m_big)
    {
        // Passed on at every change, as the strip keeps its own copy of the selection in its
        // boxes.
        m_big->setSelected(session.selectedSection());
        // Every change starts the strip at the playing position again, so
        // it follows the song.
        m_big->setOffset(int(session.getBigScrubberPosition(m_session.duration->position(), stripWidth())));
    }

    m_elapsed->setText(m_session.duration->currentTimeFormatted());
    m_remaining->setText(m_session.duration->timeRemainingFormatted());
    m_titleArea->setVisible(!panelOpen);
    // Runs at every change of position too; setTitle returns early for an unchanged title, so the
    // marquee isn't replaced each time.
    setTitle(session.selectedSection() ? session.getSectionLabel(appContext().texts())
                                       : session.chapter().songTitle);
}

void SongScrubberWidget::showScrubber(bool big)
{
    // On the first call neither scrubber exists. Asking for the small one would then already match
    // a null m_big, so the second half makes sure that one gets built.
    if (big == (m_big != nullptr) && (m_big || m_small))
    {
        return;
    }
    if (m_small)
    {
        // Hidden at once but deleted later, as the call may come from inside the scrubber's own
        // mouse handler. The pointer is cleared so that placeBox and the getters see only the
        // current scrubber.
        m_small->hide();
        m_small->deleteLater();
        m_small = nullptr;
    }
    if (m_big)
    {
        m_big->hide();
        m_big->deleteLater();
        m_big = nullptr;
    }
    PlayAlongModel* session = m_session.playAlong;
    if (big)
    {
        // The tap action holds the model and not this widget. The offset of 0 is provisional:
        // rebuild sets the real one right after this call.
        m_big = new BigScrubberWidget([session](const Midi& section) { session->changeMidiSection(section); },
                                      session->jazzLettering(), session->getMidiSections(),
                                      session->selectedSection(), session->getTransitions(), 0, std::nullopt,
                                      m_box, &m_clock);
        m_big->show();
    }
    else
    {
        m_small = new SmallScrubberWidget(m_session, m_box);
        m_small->show();
    }
    // True when the box already rests at the wanted height, as with the small scrubber at the
    // start. With the panel open from the start it is false, and the box grows from 16 to 48.
    const bool first = !m_boxAnimation->isAnimating() && m_box->height() == (big ? kBigBox : kSmallBox);
    // Taken from the current height, so a swap during an animation goes on from there without a
    // jump.
    m_boxFrom = m_box->height();
    if (first)
    {
        // The height doesn't change, so no resize event would give the new scrubber its geometry.
        placeBox();
    }
    else
    {
        m_boxAnimation->setValue(0.0);
        m_boxAnimation->forward();
    }
}

int SongScrubberWidget::scrubberBoxTarget() const
{
    return m_big ? kBigBox : kSmallBox;
}

void SongScrubberWidget::placeBox()
{
    const double t = easeInOutCurve(m_boxAnimation->value());
    // From 16 to 48, a quarter of the time gives 16 + 32 * 0.0625 = 18 and half of it gives 32. A
    // new height sends a resize event that leads back here through eventFilter; the same value
    // gives the same height, so it ends there.
    m_box->setFixedHeight(int(std::lround(m_boxFrom + (scrubberBoxTarget() - m_boxFrom) * t)));
    QWidget* scrubber = m_big ? static_cast<QWidget*>(m_big) : static_cast<QWidget*>(m_small);
    if (scrubber)
    {
        const int height = m_big ? kBigBox : kSmallBox;
        scrubber->setGeometry(0, 0, m_box->width(), std::min(height, m_box->height()));
    }
}

void SongScrubberWidget::setTitle(const QString& title)
{
    // The marquee is tested too: a first title that is empty equals the initial m_title and would
    // otherwise leave no marquee.
    if (m_marquee && title == m_title)
    {
        return;
    }
    m_title = title;
    if (m_marquee)
    {
        m_marquee->hide();
        m_marquee->deleteLater();
    }
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText); // the song's title comes from the backend
    label->setText(title);
    label->setObjectName(QStringLiteral("songScrubberTitle"));
    label->setFont(Theme::font(Theme::TextStyle::labelLarge, -1));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent").arg(Theme::darkText.name()));
    label->setAlignment(Qt::AlignCenter);
    m_marquee = new MarqueeWidget(label, m_titleArea);
    m_marquee->show();
    // The title area keeps its size, so no resize event would place the new marquee.
    placeTitle();
}

void SongScrubberWidget::placeTitle()
{
    if (!m_marquee)
    {
        return;
    }
    const int height = m_titleArea->height();
    // In an area 20 high the title starts 200 pixels down, outside the area that clips it, and
    // ends at 0.
    const double drop = (1.0 - easeOutCurve(m_animation->value())) * kTitleDrop * height;
    // The padding is taken off both sides; an area narrower than 16 gives a width of 0, not a
    // negative one.
    m_marquee->setGeometry(kTitlePadding, int(std::lround(drop)),
                           std::max(0, m_titleArea->width() - 2 * kTitlePadding), height);
}

QString SongScrubberWidget::title() const
{
    return m_title;
}

bool SongScrubberWidget::isTitleShown() const
{
    // isHidden asks about the title area itself, so a parent that isn't on screen yet doesn't
    // count. A title still sliding isn't shown.
    return !m_titleArea->isHidden() && m_animation->value() >= 1.0;
}

double SongScrubberWidget::titleSlide() const
{
    return m_animation->value();
}

bool SongScrubberWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize)
    {
        if (watched == m_box)
        {
            placeBox();
        }
        else if (watched == m_titleArea)
        {
            placeTitle();
        }
    }
    // The event is only observed here, so the watched widget still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

} // namespace kadenzo
