#include "widgets/page/app_scroll_bars.h"

#include "widgets/page/slim_scroll_bar.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>

namespace kadenzo
{

AppScrollBars::AppScrollBars()
{
    QCoreApplication::instance()->installEventFilter(this);
}

AppScrollBars::~AppScrollBars()
{
    if (QCoreApplication* application = QCoreApplication::instance())
    {
        application->removeEventFilter(this);
    }
}

bool AppScrollBars::eventFilter(QObject* watched, QEvent* event)
{
    // Every event of the UI thread passes here: the type is compared first.
    if (event->type() == QEvent::Polish)
    {
        if (auto* bar = qobject_cast<QScrollBar*>(watched))
        {
            applySlimScrollBar(bar);
        }
    }
    return false;
}

} // namespace kadenzo
