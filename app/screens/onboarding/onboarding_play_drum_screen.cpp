/*
 * Counts the hits on one kit piece and ends the exercise once both sticks reach the quota. Each
 * change of the position model first runs checkHits, which may set the finished flag, then
 * refresh, which passes counts and flag to the panel, repaints the kit and places the layer's
 * children again. The flag is never reset, so a screen celebrates at most once. onNext advances
 * the assignment, stores the next piece's note in the position model and then closes; the back
 * paths only close.
 */
#include "screens/onboarding/onboarding_play_drum_screen.h"

#include "models/provider/model_registry.h"
#include "models/state/notes_model.h"
#include "models/state/position_model.h"
#include "screens/onboarding/onboarding_play_drum_bottom.h"
#include "screens/onboarding/onboarding_sheet_widget.h"
#include "screens/onboarding/play_drum_kit_canvas.h"
#include "widgets/confetti/confetti_controller.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/asset_image.h"
#include "widgets/page/page_scaffold.h"

#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
// The sheet's overlay: the kit at the top centre, the panel at the bottom
// centre and the back arrow at the top left.
class PlayDrumLayer : public QWidget
{
public:
    // The canvas and the panel arrive without a parent; the layer adopts them and so deletes them
    // with itself.
    PlayDrumLayer(PlayDrumKitCanvas* canvas, OnboardingPlayDrumBottom* bottom, std::function<void()> back)
        : m_canvas(canvas), m_bottom(bottom)
    {
        canvas->setParent(this);
        bottom->setParent(this);
        m_back = new TopBarIconButton(TopBarIconButton::Icon::back, std::move(back), this);
        m_back->setObjectName(QStringLiteral("backButton"));
        m_back->setGeometry(8, 8, 48, 48);
    }

    // Called on each resize and by refresh, since the panel's height depends on its state. The
    // panel is at most 355 + 32 = 387 wide: in a layer 500 wide it starts at x = 56, in one 320
    // wide it fills the width.
    void place()
    {
        m_canvas->move((width() - m_canvas->width()) / 2, 0);
        const int panelWidth = std::min(width(), OnboardingPlayDrumBottom::kMaximumWidth + 32);
        // heightForWidth gives -1 for a widget whose height does not depend on its width; the size
        // hint then decides.
        const int panelHeight = m_bottom->heightForWidth(panelWidth) > 0
                                    ? m_bottom->heightForWidth(panelWidth)
                                    : m_bottom->sizeHint().height();
        m_bottom->setGeometry((width() - panelWidth) / 2, height() - panelHeight, panelWidth, panelHeight);
        m_back->raise();
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    PlayDrumKitCanvas* m_canvas;
    OnboardingPlayDrumBottom* m_bottom;
    QWidget* m_back;
};
} // namespace

OnboardingPlayDrumScreen::OnboardingPlayDrumScreen(ModelRegistry& models, QWidget* parent)
    : QWidget(parent), m_models(models), m_assignment(models.get<AssignmentModel>()),
      m_positions(models.get<PositionModel>()), m_celebration(new ConfettiController(kCelebrationMs, this))
{
    setObjectName(QStringLiteral("OnboardingPlayDrumScreen"));
    if (m_assignment)
    {
        m_current = m_assignment->currentDrumKit();
    }
    if (m_positions)
    {
        m_positions->hits.clear();
        connect(m_positions, &StateModel::changed, this,
                [this]
                {
                    // Checked before the refresh, so the hit that completes the exercise and the
                    // finished panel appear in the same pass.
                    checkHits();
                    refresh();
                });
    }
    if (m_assignment)
    {
        connect(m_assignment, &StateModel::changed, this, &OnboardingPlayDrumScreen::refresh);
    }
    // Loads the 18 bar pictures, 0 to 8 hits for each of two sides, at this widget's pixel ratio.
    for (const bool left : {true, false})
    {
        for (int hits = 0; hits <= kHitsPerStick; ++hits)
        {
            assetPixmap(OnboardingPlayDrumBottom::barAsset(left, hits), devicePixelRatioF());
        }
    }

    // Stays empty when there is no current piece; the canvas and the panel both take an optional
    // step.
    const std::optional<AssignmentStepType> step = m_current ? m_current->step : std::nullopt;
    m_canvas = new PlayDrumKitCanvas(step, models.get<NotesModel>(), m_positions, m_celebration);
    m_bottom = new OnboardingPlayDrumBottom(step, [this] { onNext(); });
    OnboardingSheetOptions options;
    // The sheet's header and body stay blank here, as the overlay carries the whole exercise.
    options.header = new QWidget();
    options.body = new QWidget();
    options.tallBody = true;
    m_layer = new PlayDrumLayer(m_canvas, m_bottom, [this] { close(); });
    options.overlay = m_layer;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new OnboardingSheetWidget(options));
    // Must come last: refresh uses the panel, the canvas and the layer without null checks.
    refresh();
}

OnboardingPlayDrumScreen::~OnboardingPlayDrumScreen()
{
    m_celebration->stop();
}

// Both sticks have to reach the quota: 8 left and 7 right hits leave the exercise open, however
// many more the left adds. Hits on other notes don't count.
void OnboardingPlayDrumScreen::checkHits()
{
    if (m_finished || !m_positions)
    {
        return;
    }
    const int note = m_positions->personalisationNote;
    int left = 0;
    int right = 0;
    for (const Volantix2Hit& hit : m_positions->hits)
    {
        if (hit.note == note)
        {
            ++(hit.isLeft ? left : right);
        }
    }
    if (left >= kHitsPerStick && right >= kHitsPerStick)
    {
        // Set before refresh so that the panel shows its button; the early return above then keeps
        // later hits from restarting the confetti.
        m_finished = true;
        refresh();
        m_celebration->play();
    }
}

void OnboardingPlayDrumScreen::refresh()
{
    const int note = m_current ? int(m_current->item.midiNote) : 0;
    const int left = m_positions && m_current ? m_positions->getAssignmentHits(note, true) : 0;
    const int right = m_positions && m_current ? m_positions->getAssignmentHits(note, false) : 0;
    m_bottom->showProgress(m_finished, left, right);
    m_canvas->update();
    // The panel's height changes between the bars and the button.
    static_cast<PlayDrumLayer*>(m_layer)->place();
}

void OnboardingPlayDrumScreen::onNext()
{
    if (m_assignment)
    {
        // Moves on first, so that currentDrumKit below gives the next piece. m_current keeps the
        // piece this screen was opened for.
        m_assignment->nextAssignment();
    }
    if (m_positions)
    {
        // One branch is a temporary, so the whole expression yields one, and the const reference
        // keeps it alive to the end of the block.
        const std::shared_ptr<AssignmentDrumKit>& next =
            m_assignment ? m_assignment->currentDrumKit() : std::shared_ptr<AssignmentDrumKit>();
        m_positions->personalisationNote = next ? int(next->item.midiNote) : kFallbackNote;
    }
    close();
}

bool OnboardingPlayDrumScreen::handleBackRequest()
{
    close();
    return true;
}

void OnboardingPlayDrumScreen::close()
{
    Navigator* navigator = Navigator::of(this);
    // Pops only while this screen is on top; a repeated call would otherwise remove the page
    // beneath it.
    if (navigator && navigator->currentPage() == this)
    {
        navigator->pop();
    }
}

} // namespace kadenzo
