#pragma once

#include <QObject>
#include <QPointer>

class QScrollArea;

namespace kadenzo
{

// Keeps a resizable scroll area's body as tall as its content needs. When a
// text deep in the body wraps to more lines once it has its width, the
// body's layout asks for more height, but that request stops at the
// viewport and the area keeps the body at its old height, squeezing the
// content. This passes each of the body's layout requests on to the area,
// which then sizes the body anew. Owned by the area. UI thread.
class ScrollBodyFollower : public QObject
{
    Q_OBJECT
public:
    // Follows the body `scroll` shows now.
    explicit ScrollBodyFollower(QScrollArea* scroll);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QScrollArea> m_scroll;
};

} // namespace kadenzo
