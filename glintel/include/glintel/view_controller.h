// Creates the engine for a project, runs the app module and wraps its root
// widget in a view of the given client size. Owns both; engine() and view()
// are null when the app module could not be started.
#ifndef GLINTEL_VIEW_CONTROLLER_H
#define GLINTEL_VIEW_CONTROLLER_H

#include "glintel/engine.h"
#include "glintel/view.h"

#include <QEvent>
#include <QPointer>
#include <memory>
#include <optional>

namespace glintel
{

class ViewController
{
public:
    ViewController(int width, int height, const Project& project);
    ~ViewController(); // the view goes first, then the engine

    Engine* engine() const { return m_engine.get(); }
    View* view() const { return m_view; }
    const QString& errorString() const { return m_error; }

    // A first look at every event of the top-level window; a value means the
    // event was handled with that result. The runtime handles none today.
    std::optional<bool> handleTopLevelWindowEvent(QWidget* window, QEvent* event);

private:
    std::unique_ptr<Engine> m_engine;
    QPointer<View> m_view;
    QString m_error;
};

} // namespace glintel

#endif
