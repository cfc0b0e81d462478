/*
 * Wraps a root widget in a layout without margins, so that it fills the view.
 */
#include "glintel/view.h"

#include <QVBoxLayout>

namespace glintel
{

View::View(QWidget* root, const QSize& size, QWidget* parent) : QWidget(parent), m_root(root)
{
    setObjectName(QStringLiteral("glintelView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Adding root to the layout makes it a child of the view, which then deletes it.
    layout->addWidget(root);
    setFocusPolicy(Qt::StrongFocus);
    // Focus given to the view goes on to root.
    setFocusProxy(root);
    resize(size);
}

} // namespace glintel
