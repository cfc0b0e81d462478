#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QGraphicsView;
class QWidget;

namespace kadenzo
{

// Reports every focus change in the canvas with whether the focused widget
// takes text input (false when nothing has the focus). Widgets inside the
// canvas's proxy never become the application's focus widget, so the
// focus events themselves are watched. UI thread.
class FocusReporter : public QObject
{
    Q_OBJECT
public:
    FocusReporter(QGraphicsView* canvas, std::function<void(bool)> report, QObject* parent = nullptr);

    // The widget that has the keyboard focus, looking into the canvas.
    QWidget* focusedWidget() const;
    // The same for `canvas` (may be null: the application's focus widget).
    static QWidget* focusedWidget(const QGraphicsView* canvas);
    // Whether the widget with the keyboard focus, looking into `canvas`,
    // takes text input; false when nothing has the focus.
    static bool focusTakesText(const QGraphicsView* canvas);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void report();

    QPointer<QGraphicsView> m_canvas;
    std::function<void(bool)> m_report;
    bool m_pending = false;
};

} // namespace kadenzo
