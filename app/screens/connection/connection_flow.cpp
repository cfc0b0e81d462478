#include "screens/connection/connection_flow.h"

#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/navigation/navigator.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace kadenzo::ConnectionFlow
{

namespace
{
// What the pages of one flow share: the page that holds the flow now.
struct Flow
{
    QPointer<QWidget> page;
    std::function<void()> ended;
};

// Kept on each page of a flow, so that the page can hand the flow on.
class FlowHolder : public QObject
{
public:
    FlowHolder(std::shared_ptr<Flow> flow, QWidget* page) : QObject(page), m_flow(std::move(flow))
    {
        setObjectName(QStringLiteral("connectionFlow"));
    }
    static FlowHolder* of(const QWidget* page)
    {
        return page ? dynamic_cast<FlowHolder*>(page->findChild<QObject*>(QStringLiteral("connectionFlow"),
                                                                          Qt::FindDirectChildrenOnly))
                    : nullptr;
    }
    const std::shared_ptr<Flow>& flow() const { return m_flow; }

private:
    std::shared_ptr<Flow> m_flow;
};

// The route of `page` closed: the flow ends unless `page` handed it on.
Navigator::Closed closedFor(const std::shared_ptr<Flow>& flow, QWidget* page)
{
    QPointer<QWidget> shown(page);
    return [flow, shown]
    {
        if (!flow->ended || flow->page != shown)
        {
            return;
        }
        std::function<void()> ended = std::move(flow->ended);
        flow->ended = nullptr;
        ended();
    };
}

// A replacement asked for while another page covers the flow's page: done
// once the flow's page shows again. Owns the new page until then.
class PendingReplace : public QObject
{
public:
    PendingReplace(QWidget* current, QWidget* next, Navigator* navigator)
        : QObject(current), m_current(current), m_next(next), m_navigator(navigator)
    {
        setObjectName(QStringLiteral("pendingReplace"));
        current->installEventFilter(this);
    }
    ~PendingReplace() override { delete m_next.data(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_current && event->type() == QEvent::Show && m_navigator &&
            m_navigator->currentPage() == m_current)
        {
            QWidget* next = m_next;
            m_next = nullptr;
            m_current->removeEventFilter(this);
            deleteLater();
            replace(m_current, next, m_navigator);
        }
        return false;
    }

private:
    QWidget* m_current;
    QPointer<QWidget> m_next;
    QPointer<Navigator> m_navigator;
};

Navigator* navigatorOf(QWidget* widget)
{
    auto* navigator = qobject_cast<Navigator*>(widget);
    return navigator ? navigator : Navigator::of(widget);
}
} // namespace

bool open(Navigator* navigator, QWidget* page, const PushOptions& options, std::function<void()> ended)
{
    if (!navigator || !page)
    {
        delete page;
        return false;
    }
    auto flow = std::make_shared<Flow>();
    flow->page = page;
    flow->ended = std::move(ended);
    new FlowHolder(flow, page);
    return KadenzoNavigator::push(navigator, page, options, closedFor(flow, page));
}

bool replace(QWidget* current, QWidget* next, Navigator* navigator)
{
    if (!navigator)
    {
        navigator = navigatorOf(current);
    }
    if (!navigator || !next)
    {
        delete next;
        return false;
    }
    if (current && navigator->currentPage() != current)
    {
        // Another page covers this one (a detected kit's page): swap once it is back on top.
        if (!current->findChild<QObject*>(QStringLiteral("pendingReplace"), Qt::FindDirectChildrenOnly))
        {
            new PendingReplace(current, next, navigator);
        }
        else
        {
            delete next;
        }
        return true;
    }
    PushOptions options;
    options.crossDissolve = true;
    options.replace = true;
    FlowHolder* holder = FlowHolder::of(current);
    if (!holder)
    {
        return KadenzoNavigator::push(navigator, next, options);
    }
    std::shared_ptr<Flow> flow = holder->flow();
    flow->page = next;
    new FlowHolder(flow, next);
    return KadenzoNavigator::push(navigator, next, options, closedFor(flow, next));
}

} // namespace kadenzo::ConnectionFlow
