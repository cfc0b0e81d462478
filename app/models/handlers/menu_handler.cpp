#include "models/handlers/menu_handler.h"

namespace kadenzo
{

MenuHandler& MenuHandler::shared()
{
    static MenuHandler* handler = new MenuHandler();
    return *handler;
}

} // namespace kadenzo
