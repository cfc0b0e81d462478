#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace kadenzo
{

class AppLocalizations;

// The pages of the tab-bar tour.
enum class BottomTutorialPage
{
    continueLater,
    exploreCourses,
    exploreActivity,
};

// The page's name, also its popover's "bottomTutorialPage" property.
QString bottomTutorialPageName(BottomTutorialPage page);
// The page's title and body.
QString bottomTutorialTitle(BottomTutorialPage page, const AppLocalizations& texts);
QString bottomTutorialDescription(BottomTutorialPage page, const AppLocalizations& texts);
// The tab the page points at.
int bottomTutorialTab(BottomTutorialPage page);

// A tutorial popover 375 wide over the left column's full height, pointing
// down at one of the tab bar's buttons. UI thread.
namespace BottomTutorialDialog
{
// False (and `closed` not kept) when no navigator holds `context`.
bool show(QWidget* context, BottomTutorialPage page, std::function<void()> closed = {});
} // namespace BottomTutorialDialog

} // namespace kadenzo
