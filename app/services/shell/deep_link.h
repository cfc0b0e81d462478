#pragma once

#include <QUrl>

namespace kadenzo
{

// What a "kadenzo:" link asks for, by its host and path (the scheme is not
// looked at): "pages"/"page" with "/profile", "/activity" or "/courses"
// selects that tab; "courses" with "/metal" opens the metal course.
struct DeepLinkAction
{
    enum class Kind
    {
        none,
        selectTab,
        openMetalCourse,
    };
    Kind kind = Kind::none;
    int tab = -1;
};

DeepLinkAction parseDeepLink(const QUrl& link);

} // namespace kadenzo
