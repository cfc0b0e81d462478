/*
 * Wraps a page widget in a scaffold around a scroll area and returns the inner column, which the
 * caller fills afterwards. The page must not have a layout yet, because Qt refuses a second one.
 */
#include "screens/profile/profile_page_frame.h"

#include "widgets/page/page_scaffold.h"
#include "widgets/page/transparent_scroll_area.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace kadenzo
{

QVBoxLayout* buildProfilePage(QWidget* page, const QString& title, QWidget* bottom, PageScaffold** scaffold)
{
    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("profileColumn"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 16, 20, 24);
    column->setSpacing(12);
    QScrollArea* scroll = transparentScrollArea(body);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    QWidget* content = scroll;
    // Without a bottom widget the scroll area itself is the scaffold's content; with one, both are
    // stacked in an extra widget.
    if (bottom)
    {
        content = new QWidget();
        auto* stack = new QVBoxLayout(content);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        // Stretch 1 gives the scroll area all spare height, so the bottom widget stays at the
        // lower edge.
        stack->addWidget(scroll, 1);
        auto* bottomBox = new QVBoxLayout;
        bottomBox->setContentsMargins(20, 0, 20, 0);
        bottomBox->addWidget(bottom);
        stack->addLayout(bottomBox);
    }
    PageScaffoldOptions options;
    options.title = title;
    auto* frame = new PageScaffold(content, options);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    if (scaffold)
    {
        *scaffold = frame;
    }
    return column;
}

} // namespace kadenzo
