/*
 * Keeps a child bubble widget in step with the play-along model and with the size of the parent it
 * covers. Model changes, parent resizes and a new maximum width all lead to refresh(), which takes
 * the text, edge and flip from the layout functions and then has place() move the bubble. The last
 * edge and flip are kept after the model turns the bubble off, so one that is fading out can still
 * be positioned.
 */
#include "widgets/highway/highway_tutorial_bubble.h"

#include "models/state/play_along_model.h"
#include "services/clock/clock.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/play_along/highway_tutorial_bubble_layout.h"
#include "widgets/play_along/highway_tutorial_bubble_widget.h"

#include <QEvent>

#include <cmath>

namespace kadenzo
{

namespace Layout = HighwayTutorialBubbleLayout;

HighwayTutorialBubble::HighwayTutorialBubble(const SessionModels& session, QWidget* parent, Clock* clock)
    : QWidget(parent), m_session(session), m_model(session.playAlong),
      m_bubble(new HighwayTutorialBubbleWidget(
          clockOrSystem(clock), {}, HighwayBubblePainter::Direction::down, false, Layout::kScale, this))
{
    setObjectName(QStringLiteral("highwayTutorialBubble"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    m_bubble->hide();
    if (parent)
    {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
    if (m_model)
    {
        connect(m_model, &StateModel::changed, this, &HighwayTutorialBubble::refresh);
    }
    refresh();
}

HighwayTutorialBubble::~HighwayTutorialBubble() = default;

void HighwayTutorialBubble::setMaximumBubbleWidth(double width)
{
    m_maximumWidth = width;
    refresh();
}

bool HighwayTutorialBubble::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
    {
        // The parent already has its new size when Qt delivers this event, so its rect can be
        // copied here.
        setGeometry(parentWidget()->rect());
        refresh();
    }
    return QWidget::eventFilter(watched, event);
}

void HighwayTutorialBubble::refresh()
{
    if (!m_model)
    {
        return;
    }
    const bool visible = m_model->isTutorialBubbleVisible();
    if (visible)
    {
        // Hidden, the bubble keeps its last text and place while it fades.
        const TutorialBubbleType type = m_model->tutorialBubbleType();
        // Zero or less means no maximum was set, so this widget's own width is the limit.
        const double maxWidth = m_maximumWidth > 0.0 ? m_maximumWidth : double(width());
        const std::optional<Layout::Placement> placement =
            Layout::placement(type, m_model->bubbleNotes(), maxWidth);
        if (!placement)
        {
            // Without a placement the bubble goes at once instead of fading, and clearing m_placed
            // stops place() from using the old edge.
            m_bubble->setShown(false);
            m_bubble->hide();
            m_placed = false;
            return;
        }
        HighwayTutorialBubbleWidget::Content content;
        content.text = Layout::text(type, m_model->bubbleNotes(), localizations(this));
        content.font = Theme::font(Theme::TextStyle::titleSmall);
        content.colour = Qt::white;
        if (Layout::isTutorial(type))
        {
            content.width = Layout::kTutorialTextWidth;
        }
        m_bubble->setContent(content);
        m_flipped = placement->flipped;
        m_edge = placement->edge;
        m_bubble->setFlipped(m_flipped);
        m_placed = true;
        m_bubble->show();
    }
    m_bubble->setShown(visible);
    // Also reached while hidden, so a fading bubble still follows a resize.
    place();
}

void HighwayTutorialBubble::place()
{
    if (!m_placed)
    {
        return;
    }
    // The body's bottom 24 above the view's bottom, scaled about that corner.
    const double bodyHeight = m_bubble->bodySize().height() * Layout::kScale;
    // With a body 100 high, a scale of 0.7 and a view 400 high, top is 400 - 24 - 70 = 306.
    const double top = height() - Layout::kBottomInset - bodyHeight;
    // Flipped, m_edge counts from the right: view 375, edge 20 and bubble 200 give left = 155.
    const double left = m_flipped ? width() - m_edge - m_bubble->width() : m_edge;
    m_bubble->move(int(std::round(left)), int(std::round(top)));
}

} // namespace kadenzo
