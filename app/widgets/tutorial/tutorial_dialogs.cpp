/*
 * Shows the tutorial popovers, each as a dialog on the navigator found from a widget. The text
 * cards all pass through `showCard`, which asks a box function for the card's rectangle from the
 * navigator's current size. The bubbles pass through `showBubble`, which lays the bubble on a
 * layer as large as the navigator and starts a timer that closes it. The public functions only
 * choose texts, arrow, box and duration. With no navigator both paths report `closed` at once, so
 * a caller that chains popovers through it still moves on.
 */
#include "widgets/tutorial/tutorial_dialogs.h"

#include "services/clock/clock.h"
#include "services/clock/timer_set.h"
#include "utils/context/app_context.h"
#include "utils/geometry/tutorial_placement.h"
#include "utils/styles/localization_extension.h"
#include "widgets/navigation/navigator.h"
#include "widgets/tutorial/tutorial_bubble.h"
#include "widgets/tutorial/tutorial_dialog.h"

#include <QMouseEvent>
#include <QPointer>

#include <memory>

namespace kadenzo::TutorialDialogs
{

namespace
{
// The context may itself be the navigator; otherwise `Navigator::of` looks for one. A null context
// gives null without that lookup, because the cast of null is null and the second half of the test
// then returns it.
Navigator* navigatorOf(QWidget* context)
{
    auto* navigator = qobject_cast<Navigator*>(context);
    return navigator || !context ? navigator : Navigator::of(context);
}

// Prefers the application's root widget to `context`, which serves only while `applicationKey` is
// not set.
const AppLocalizations& texts(QWidget* context)
{
    QWidget* root =
        appContext().applicationKey ? static_cast<QWidget*>(appContext().applicationKey) : context;
    return localizations(root);
}

// The default `Closed` is an empty function, and calling an empty std::function throws, hence the
// test.
void finish(const Closed& closed)
{
    if (closed)
    {
        closed();
    }
}

// A `down` popover of the catalogue in `box` (null box: computed from the
// navigator's size).
void showCard(QWidget* context, const QString& title, const QString& body, bool last, double arrowX,
              const std::function<QRectF(QSizeF)>& box, Closed closed)
{
    Navigator* navigator = navigatorOf(context);
    if (!navigator)
    {
        // No popover means no later close event, so the end is reported here.
        finish(closed);
        return;
    }
    // `last` changes nothing but the button's title. Showing the next card is left to the caller's
    // `closed`.
    const AppLocalizations& table = texts(context);
    auto* dialog = new TutorialDialog(title, body, last ? table.doneTitle() : table.nextTitle(), arrowX,
                                      TutorialDialog::Direction::down);
    // The box is computed once, for the size the navigator has now, and `toRect` rounds it to
    // whole pixels.
    showTutorialPopover(navigator, dialog, box(QSizeF(navigator->size())).toRect(), std::move(closed));
}

// The bubble's route: clear, closing on a press outside the bubble.
class BubbleLayer : public QWidget
{
public:
    // Takes over the bubble: as a child of the layer it is deleted together with it. `topLeft` is
    // in the layer's coordinates.
    BubbleLayer(TutorialBubble* bubble, QPointF topLeft, QSize area) : m_bubble(bubble)
    {
        setObjectName(QStringLiteral("tutorialBubblePopover"));
        setAttribute(Qt::WA_TranslucentBackground);
        bubble->setParent(this);
        // Must follow `setParent`, which puts a widget at (0, 0) of its new parent.
        bubble->move(topLeft.toPoint());
        // With `sizeHint` returning the same value, the layer asks for the whole area and so
        // receives the presses beside the bubble.
        setMinimumSize(area);
    }
    QSize sizeHint() const override { return minimumSize(); }
    TutorialBubble* bubble() const { return m_bubble; }
    // Closes this popover only, and only while it is the top route.
    void dismiss()
    {
        Navigator* navigator = Navigator::of(this);
        // If another route has been opened above this one, popping would close that route instead,
        // so nothing happens then.
        if (navigator && navigator->currentPage() == this)
        {
            navigator->pop();
        }
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // An accepted press does not travel on to the parent widgets.
        event->accept();
        // The bubble's geometry and the event's position are both relative to the layer, so they
        // compare without mapping.
        if (!m_bubble->geometry().contains(event->position().toPoint()))
        {
            dismiss();
        }
    }

private:
    TutorialBubble* m_bubble;
};

// `left` turns the window's width into the bubble's left edge; `top` is used as given. The bubble
// has no parent until the layer adopts it.
void showBubble(QWidget* context, Clock& clock, const QString& text, int width,
                TutorialBubble::Pointer pointer, double (*left)(double), double top, int seconds,
                Closed closed)
{
    Navigator* navigator = navigatorOf(context);
    if (!navigator)
    {
        finish(closed);
        return;
    }
    // The canvas gives the width when there is one, otherwise the navigator does.
    const double windowWidth = appContext().canvas ? appContext().canvas->width() : navigator->width();
    auto* bubble = new TutorialBubble(text, width, pointer);
    auto* layer = new BubbleLayer(bubble, QPointF(left(windowWidth), top), navigator->size());
    DialogOptions options;
    options.barrierColor = Qt::transparent;
    options.barrierDismissible = false; // the layer covers the barrier and decides
    // The timer belongs to this popover and only ever closes it.
    auto timers = std::make_shared<TimerSet>(clock);
    // Becomes null when the layer is destroyed, so a timer that fires afterwards finds nothing to
    // close.
    QPointer<BubbleLayer> own(layer);
    // Milliseconds: 7 seconds become 7000. The callback holds only the guarded pointer, not the
    // timer set, so the two do not keep each other alive.
    timers->start(seconds * 1000,
                  [own]
                  {
                      if (own)
                      {
                          own->dismiss();
                      }
                  });
    // The close callback shares ownership of the timer set, which would otherwise end with this
    // function, before the time is up.
    navigator->showDialog(layer, options,
                          [timers, closed]() mutable
                          {
                              // Let go before `closed` runs, since that may already show the next
                              // popover. `reset` changes the captured pointer, which is why the
                              // lambda is mutable.
                              timers.reset();
                              finish(closed);
                          });
}
} // namespace

void showPracticeDialog(QWidget* context, Closed closed)
{
    const AppLocalizations& t = texts(context);
    showCard(
        context, t.practiceModeTitle(), t.practiceModeBody(), false, 103.75,
        [](QSizeF) { return TutorialPlacement::practiceBox(); }, std::move(closed));
}

// Uses the same box as the practice card; the arrow moves from 103.75 to 253.25 to point at the
// other mode.
void showPerformDialog(QWidget* context, Closed closed)
{
    const AppLocalizations& t = texts(context);
    showCard(
        context, t.performanceModeTitle(), t.performanceModeBody(), true, 253.25,
        [](QSizeF) { return TutorialPlacement::practiceBox(); }, std::move(closed));
}

// The level is used twice: for the words, and as an integer for the arrow's position.
void showDifficultyDialog(QWidget* context, ChapterLevel level, Closed closed)
{
    const AppLocalizations& t = texts(context);
    const QString name = translatedName(level, t);
    const QString description = getDescription(level, t);
    showCard(
        context, t.difficultyTitle(name), description, false, TutorialPlacement::difficultyArrowX(int(level)),
        [](QSizeF) { return TutorialPlacement::difficultyBox(); }, std::move(closed));
}

void showInfoDialog(QWidget* context, Closed closed)
{
    const AppLocalizations& t = texts(context);
    showCard(
        context, t.infoTitle(), t.infoBody(), true, 315, [](QSizeF) { return TutorialPlacement::infoBox(); },
        std::move(closed));
}

namespace
{
// The four summary cards differ in text and height only: the arrow stays at 276 and `y` goes into
// the box.
void showSummary(QWidget* context, const QString& title, const QString& body, bool last, double y,
                 Closed closed)
{
    showCard(
        context, title, body, last, 276, [y](QSizeF area) { return TutorialPlacement::summaryBox(area, y); },
        std::move(closed));
}

// `pause` selects the box alone; the arrow has to be passed to suit it.
void showPlayback(QWidget* context, const QString& title, const QString& body, bool last, double arrowX,
                  bool pause, Closed closed)
{
    // The desktop window has no safe-area insets.
    showCard(
        context, title, body, last, arrowX,
        [pause](QSizeF area) {
            return pause ? TutorialPlacement::pauseBox(area, 0)
                         : TutorialPlacement::playbackControlBox(area, 0);
        },
        std::move(closed));
}
} // namespace

void showSummaryProgressDialog(QWidget* context, double y, Closed closed)
{
    const AppLocalizations& t = texts(context);
    showSummary(context, t.progressTitle(), t.progressDescription(), false, y, std::move(closed));
}

void showSongSection(QWidget* context, double y, Closed closed)
{
    const AppLocalizations& t = texts(context);
    showSummary(context, t.songSectionTitle(), t.songSectionBody(), false, y, std::move(closed));
}

void showTimingAccuracy(QWidget* context, double y, Closed closed)
{
    const AppLocalizations& t = texts(context);
    showSummary(context, t.timingAccuracyTitle(), t.timingAccuracyDescription(), false, y, std::move(closed));
}

// The only summary card with `last` set, so its button carries the done title.
void showDynamicConsistency(QWidget* context, double y, Closed closed)
{
    const AppLocalizations& t = texts(context);
    showSummary(context, t.dynamicConsistencyTitle(), t.dynamicConsistencyDescription(), true, y,
                std::move(closed));
}

void showPauseDialog(QWidget* context, Closed closed)
{
    const AppLocalizations& t = texts(context);
    showPlayback(context, t.pauseSongTitle(), t.pauseSongBody(), true, 320, true, std::move(closed));
}

void showTempoDialog(QWidget* context, Closed closed)
{
    const AppLocalizations& t = texts(context);
    showPlayback(context, t.adjustTempoTitle(), t.adjustTempoBody(), false, 41, false, std::move(closed));
}

void showVolumeDialog(QWidget* context, Closed closed)
{
    const AppLocalizations& t = texts(context);
    showPlayback(context, t.adjustVolumeTitle(), t.adjustVolumeBody(), false, 97, false, std::move(closed));
}

// Ends the tempo, volume and loop cards, which share one box while the arrow goes from 41 to 97 to
// 255.
void showLoopDialog(QWidget* context, Closed closed)
{
    const AppLocalizations& t = texts(context);
    showPlayback(context, t.loopSectionsTitle(), t.loopSectionsBody(), true, 255, false, std::move(closed));
}

void showTensionRodDialog(QWidget* context, Clock& clock, Closed closed)
{
    showBubble(context, clock, texts(context).tutorialAchievement1(), 240, TutorialBubble::Pointer::left,
               &TutorialPlacement::tensionRodBubbleLeft, 60, 7, std::move(closed));
}

void showSongPassedDialog(QWidget* context, Clock& clock, Closed closed)
{
    showBubble(context, clock, texts(context).tutorialAchievement2(), 240, TutorialBubble::Pointer::right,
               &TutorialPlacement::songPassedBubbleLeft, 60, 7, std::move(closed));
}

void showAllTensionRodDialog(QWidget* context, Clock& clock, Closed closed)
{
    showBubble(context, clock, texts(context).tutorialAchievement3(), 240, TutorialBubble::Pointer::right,
               &TutorialPlacement::allTensionRodBubbleLeft, 60, 7, std::move(closed));
}

void showProgressDialog(QWidget* context, Clock& clock, Closed closed)
{
    showBubble(context, clock, texts(context).tutorialProgressTitle(), 200, TutorialBubble::Pointer::left,
               &TutorialPlacement::progressBubbleLeft, 60, 5, std::move(closed));
}

// Takes its left edge from the same function as the progress bubble but sits at 120 instead of 60.
void showRealtimeFeedbackDialog(QWidget* context, Clock& clock, Closed closed)
{
    showBubble(context, clock, texts(context).tutorialFeedbackTitle(), 200, TutorialBubble::Pointer::left,
               &TutorialPlacement::progressBubbleLeft, 120, 5, std::move(closed));
}

} // namespace kadenzo::TutorialDialogs
