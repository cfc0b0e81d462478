// A stand-in app module for the host's tests: an empty root view and nothing
// else, so the tests own the app's end of the channel.
#include "glintel/app_entry.h"

#include <QWidget>

GLINTEL_APP_ENTRY QWidget* glintel_app_main(glintel::Engine*, int, const char* const*)
{
    auto* root = new QWidget();
    root->setObjectName(QStringLiteral("rootView"));
    root->setFocusPolicy(Qt::StrongFocus);
    return root;
}
