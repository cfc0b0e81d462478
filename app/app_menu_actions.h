#pragma once

namespace kadenzo
{

class MenuHandler;
class ModelRegistry;
class ScreenFactory;

// What the application menu's commands do: the website and the support mail,
// the volume and tempo sheets over the highway's left pane, and the
// preferences (the settings tab's first page), set on `menu`. `screens` and
// `models` outlive the menu's use of them.
class AppMenuActions
{
public:
    static void install(MenuHandler& menu, ScreenFactory& screens, ModelRegistry& models);
};

} // namespace kadenzo
