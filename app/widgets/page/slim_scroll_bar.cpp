/*
 * Gives a scroll bar the app's style sheet, filled in with the lane's width and the theme's
 * colours.
 */
#include "widgets/page/slim_scroll_bar.h"

#include "utils/styles/theme.h"

#include <QScrollBar>

namespace kadenzo
{

void applySlimScrollBar(QScrollBar* bar)
{
    // Built on the first call and shared by later ones. Of the lane's 10 pixels the margins take 2
    // on each side, so the handle is 6 across and its radius of 3 rounds the ends fully.
    static const QString sheet =
        QStringLiteral("QScrollBar { background: transparent; border: none; margin: 0; }"
                       "QScrollBar:vertical { width: %1px; }"
                       "QScrollBar:horizontal { height: %1px; }"
                       "QScrollBar::handle { background: %2; border-radius: 3px; }"
                       "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %3; }"
                       "QScrollBar::handle:vertical { margin: 0 2px; min-height: 24px; }"
                       "QScrollBar::handle:horizontal { margin: 2px 0; min-width: 24px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; "
                       "background: none; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
            .arg(kSlimScrollBarExtent)
            .arg(Theme::disabled.name(), Theme::text.name());
    // Setting a sheet restyles the widget, so repeated calls on the same bar skip that work.
    if (bar->styleSheet() != sheet)
    {
        bar->setStyleSheet(sheet);
    }
}

} // namespace kadenzo
