/*
 * Turns a page of the tab-bar tour into a popover that points down at one tab. Four lookups map a
 * page to its name, title, body and tab index, and show() combines them into a TutorialDialog that
 * it hands to showTutorialPopover(). No state is kept between pages, so moving on to another page
 * is up to the caller, for instance through `closed`.
 */
#include "widgets/tutorial/bottom_tutorial_dialog.h"

#include "utils/geometry/tutorial_placement.h"
#include "utils/styles/localization_extension.h"
#include "widgets/navigation/navigator.h"
#include "widgets/tutorial/tutorial_dialog.h"

namespace kadenzo
{

QString bottomTutorialPageName(BottomTutorialPage page)
{
    switch (page)
    {
    case BottomTutorialPage::continueLater:
        return QStringLiteral("continueLater");
    case BottomTutorialPage::exploreCourses:
        return QStringLiteral("exploreCourses");
    // The last page leaves the switch and shares the return below it, so any value outside the
    // enumerators gets the same answer. The other lookups are built alike.
    case BottomTutorialPage::exploreActivity:
        break;
    }
    return QStringLiteral("exploreActivity");
}

QString bottomTutorialTitle(BottomTutorialPage page, const AppLocalizations& texts)
{
    switch (page)
    {
    case BottomTutorialPage::continueLater:
        return texts.continueLaterButton();
    case BottomTutorialPage::exploreCourses:
        return texts.exploreCoursesTitle();
    case BottomTutorialPage::exploreActivity:
        break;
    }
    return texts.exploreActivityTitle();
}

QString bottomTutorialDescription(BottomTutorialPage page, const AppLocalizations& texts)
{
    switch (page)
    {
    case BottomTutorialPage::continueLater:
        // Three separate texts become one paragraph, joined by single spaces.
        return texts.tutorial1Body() + QLatin1Char(' ') + texts.tutorial2Body() + QLatin1Char(' ') +
               texts.tutorial3Body();
    case BottomTutorialPage::exploreCourses:
        return texts.exploreCoursesBody();
    case BottomTutorialPage::exploreActivity:
        break;
    }
    return texts.exploreActivityBody();
}

// Pages in enum order point at tabs 3, 1 and 2, so the enum's value can't stand in for the tab
// index.
int bottomTutorialTab(BottomTutorialPage page)
{
    switch (page)
    {
    case BottomTutorialPage::continueLater:
        return 3;
    case BottomTutorialPage::exploreCourses:
        return 1;
    case BottomTutorialPage::exploreActivity:
        break;
    }
    return 2;
}

namespace BottomTutorialDialog
{

bool show(QWidget* context, BottomTutorialPage page, std::function<void()> closed)
{
    // qobject_cast accepts null, so a null `context` skips the lookup and ends in the false return
    // below. That return comes before the dialog exists, leaving nothing to free.
    auto* navigator = qobject_cast<Navigator*>(context);
    if (!navigator && context)
    {
        navigator = Navigator::of(context);
    }
    if (!navigator)
    {
        return false;
    }
    const AppLocalizations& texts = localizations(navigator);
    const bool last = page == BottomTutorialPage::exploreActivity;
    // Created without a parent: showTutorialPopover() takes it over.
    auto* dialog = new TutorialDialog(
        bottomTutorialTitle(page, texts), bottomTutorialDescription(page, texts),
        last ? texts.doneTitle() : texts.nextTitle(),
        TutorialPlacement::tabBarArrowX(bottomTutorialTab(page)), TutorialDialog::Direction::down);
    dialog->setProperty("bottomTutorialPage", bottomTutorialPageName(page));
    return showTutorialPopover(navigator, dialog,
                               TutorialPlacement::bottomTutorialBox(navigator->size()).toRect(),
                               std::move(closed));
}

} // namespace BottomTutorialDialog

} // namespace kadenzo
