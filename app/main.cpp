// The app module's entry point: for now an empty root view.
#include "glintel/app_entry.h"

#include <QWidget>

GLINTEL_APP_ENTRY QWidget* glintel_app_main(glintel::Engine* engine, int argc, const char* const* argv)
{
    Q_UNUSED(engine);
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    auto* root = new QWidget();
    root->setObjectName(QStringLiteral("rootView"));
    root->setFocusPolicy(Qt::StrongFocus);
    return root;
}
