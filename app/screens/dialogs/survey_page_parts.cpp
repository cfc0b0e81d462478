/*
 * Builds the fixed pieces around a dialog's page and closes that page. A dialog stacks the back
 * bar, the scroll area and the bottom buttons in its own column; addBottom() inserts its row
 * itself, while the other two return widgets for the caller to place.
 */
#include "screens/dialogs/survey_page_parts.h"

#include "widgets/navigation/navigator.h"
#include "widgets/page/onboarding_bottom_widget.h"
#include "widgets/page/page_scaffold.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kadenzo::SurveyPageParts
{

namespace
{
constexpr int kBackBarHeight = 48;
} // namespace

QWidget* backBar(QWidget* parent, const QString& backName, std::function<void()> onBack,
                 TopBarIconButton** back)
{
    auto* bar = new QWidget(parent);
    bar->setFixedHeight(kBackBarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto* icon = new TopBarIconButton(TopBarIconButton::Icon::back, std::move(onBack), bar);
    icon->setObjectName(backName);
    row->addWidget(icon, 0, Qt::AlignLeft | Qt::AlignVCenter);
    row->addStretch(1);
    if (back)
    {
        *back = icon;
    }
    return bar;
}

QScrollArea* pageArea(QWidget* parent, const QString& name)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(name);
    // Lets the page follow the viewport's size, so its stretches have spare height to share out.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hiding the bars does not stop scrolling: the wheel and the scroll bar's value still move the
    // page.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

OnboardingBottomWidget* addBottom(QVBoxLayout* column, QWidget* parent)
{
    auto* row = new QHBoxLayout();
    row->setContentsMargins(kSidePadding, 8, kSidePadding, 0);
    OnboardingBottomOptions options;
    options.textMargin = 4;
    auto* bottom = new OnboardingBottomWidget(options, parent);
    row->addWidget(bottom);
    column->addLayout(row);
    return bottom;
}

void closePageOf(QWidget* widget)
{
    if (Navigator* navigator = Navigator::of(widget))
    {
        // Without this check, a page opened on top of the dialog would be popped in its place.
        // isAncestorOf() is false for the widget itself, so `widget` must lie inside the page.
        if (navigator->currentPage() && navigator->currentPage()->isAncestorOf(widget))
        {
            navigator->pop();
        }
    }
}

} // namespace kadenzo::SurveyPageParts
