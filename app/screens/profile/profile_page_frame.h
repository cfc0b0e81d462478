#pragma once

#include <QString>

class QVBoxLayout;
class QWidget;

namespace kadenzo
{

class PageScaffold;

// Lays `page` out as the profile pages are: the page frame with `title` and
// the back button over a scrolling column (returned), 20 from the sides.
// `bottom`, when given, stands below the scrolling part. UI thread.
QVBoxLayout* buildProfilePage(QWidget* page, const QString& title, QWidget* bottom = nullptr,
                              PageScaffold** scaffold = nullptr);

} // namespace kadenzo
