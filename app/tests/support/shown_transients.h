#pragma once

#include "widgets/feedback/kadenzo_notification.h"
#include "widgets/feedback/kadenzo_toast.h"
#include "widgets/navigation/navigator.h"
#include "widgets/navigation/overlay_layer.h"
#include "widgets/page/styled_label.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QStringList>

namespace kadenzo::test
{

// The toasts and notification banners put into any navigator's overlay
// while it lives, in the order they came: their titles (a banner's as
// "title|message") and the navigator whose overlay took each. What no
// navigator holds shows nowhere and is not listed. UI thread.
class ShownTransients : public QObject
{
public:
    ShownTransients() { QCoreApplication::instance()->installEventFilter(this); }
    ~ShownTransients() override { QCoreApplication::instance()->removeEventFilter(this); }

    QStringList toasts;
    QList<QPointer<Navigator>> toastNavigators;
    QStringList notifications;
    QList<QPointer<Navigator>> notificationNavigators;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* overlay = qobject_cast<OverlayLayer*>(watched);
        if (event->type() != QEvent::ChildAdded || !overlay)
        {
            return false;
        }
        QObject* child = static_cast<QChildEvent*>(event)->child();
        Navigator* navigator = Navigator::of(overlay);
        if (auto* toast = qobject_cast<KadenzoToastWidget*>(child))
        {
            toasts.append(toast->title());
            toastNavigators.append(navigator);
        }
        else if (auto* banner = qobject_cast<KadenzoNotification*>(child))
        {
            notifications.append(labelText(banner, "notificationTitle") + QLatin1Char('|') +
                                 labelText(banner, "notificationMessage"));
            notificationNavigators.append(navigator);
        }
        return false;
    }

private:
    static QString labelText(const QWidget* banner, const char* name)
    {
        auto* label = banner->findChild<StyledLabel*>(QLatin1String(name));
        return label ? label->text() : QString();
    }
};

} // namespace kadenzo::test
