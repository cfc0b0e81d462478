#pragma once

// Clicks as a window system delivers them: to the scaled canvas's window at
// the position where a widget is drawn, so that they pass the view, its
// scene and the root's proxy on their way, never straight to the widget.

#include "widgets/canvas/scaled_canvas.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

namespace kadenzo::test
{

// Where `local` of `target` (inside the canvas's root) lies in the window.
inline QPoint windowPoint(const ScaledCanvas& canvas, const QWidget* target, QPoint local)
{
    const QPoint inRoot = target->mapTo(canvas.root(), local);
    const QPoint inViewport = canvas.mapFromScene(QPointF(inRoot));
    return canvas.viewport()->mapTo(canvas.window(), inViewport);
}

// A press and a release at the middle of `target`, given to the window
// (QTest keeps two clicks from making a double click).
inline void clickInWindow(const ScaledCanvas& canvas, const QWidget* target)
{
    const QPoint at = windowPoint(canvas, target, target->rect().center());
    QTest::mouseClick(canvas.window()->windowHandle(), Qt::LeftButton, {}, at);
}

// A press and a release at `local` of `target`, given to the window.
inline void clickInWindow(const ScaledCanvas& canvas, const QWidget* target, QPoint local)
{
    QTest::mouseClick(canvas.window()->windowHandle(), Qt::LeftButton, {},
                      windowPoint(canvas, target, local));
}

// A double click at `local` of `target`, given to the window.
inline void doubleClickInWindow(const ScaledCanvas& canvas, const QWidget* target, QPoint local)
{
    QTest::mouseDClick(canvas.window()->windowHandle(), Qt::LeftButton, {},
                       windowPoint(canvas, target, local));
}

// Types `text` key by key to the window, as a keyboard does: to whatever
// has the focus there, or to the popup that shows.
inline void typeInWindow(const ScaledCanvas& canvas, const QString& text)
{
    for (const QChar c : text)
    {
        QTest::keyClick(canvas.window()->windowHandle(), c.toLatin1());
    }
}

} // namespace kadenzo::test
