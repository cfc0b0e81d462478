#include "widgets/dialogs/dialog_text_scroll_area.h"

#include "widgets/page/slim_scroll_bar.h"

#include <QFontMetrics>
#include <QScrollBar>

#include <algorithm>

namespace kadenzo
{

DialogTextScrollArea::DialogTextScrollArea(QWidget* text, QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("dialogTextScrollArea"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The card's colour shows through.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setWidgetResizable(false);
    // A slim rounded bar on the card, no arrows.
    applySlimScrollBar(verticalScrollBar());
    setWidget(text);
    text->setAutoFillBackground(false);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int DialogTextScrollArea::heightForWidth(int width) const
{
    return widget() ? widget()->heightForWidth(width) : 0;
}

QSize DialogTextScrollArea::sizeHint() const
{
    if (!widget())
    {
        return {};
    }
    const QSize hint = widget()->sizeHint();
    return {hint.width(), widget()->heightForWidth(std::max(1, width()))};
}

QSize DialogTextScrollArea::minimumSizeHint() const
{
    return {0, widget() ? QFontMetrics(widget()->font()).lineSpacing() : 0};
}

bool DialogTextScrollArea::scrolls() const
{
    return verticalScrollBar()->maximum() > 0;
}

void DialogTextScrollArea::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    fitText();
}

void DialogTextScrollArea::fitText()
{
    if (!widget())
    {
        return;
    }
    // The text is as wide as the area; where it is taller than the area the
    // scroll bar comes and takes its width from the text.
    int width = std::max(1, this->width());
    if (widget()->heightForWidth(width) > height())
    {
        width = std::max(1, width - verticalScrollBar()->sizeHint().width());
    }
    widget()->resize(width, widget()->heightForWidth(width));
}

} // namespace kadenzo
