// The view: the widget that shows the app module's root widget, filling it.
#ifndef GLINTEL_VIEW_H
#define GLINTEL_VIEW_H

#include <QWidget>

namespace glintel
{

class View : public QWidget
{
    Q_OBJECT
public:
    // Takes ownership of `root`.
    View(QWidget* root, const QSize& size, QWidget* parent = nullptr);

    QWidget* rootWidget() const { return m_root; }
    // The widget a window embeds (the view itself).
    QWidget* nativeWindow() { return this; }

private:
    QWidget* m_root;
};

} // namespace glintel

#endif
