#pragma once

#include <QObject>

#include <functional>

namespace kadenzo
{

// Runs a page's rebuild now, or, while a mouse button is held, once it is
// released: a page built anew between a press and its release loses the
// click, the button pressed being gone. Requests made while it waits run
// the rebuild once. UI thread, with the page that owns it.
class RebuildAfterRelease : public QObject
{
    Q_OBJECT
public:
    RebuildAfterRelease(std::function<void()> rebuild, QObject* parent);

    void request();
    bool isWaiting() const { return m_waiting; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_rebuild;
    bool m_waiting = false;
};

} // namespace kadenzo
