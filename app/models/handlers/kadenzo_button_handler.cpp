#include "models/handlers/kadenzo_button_handler.h"

namespace kadenzo
{

KadenzoButtonHandler& KadenzoButtonHandler::shared()
{
    static KadenzoButtonHandler* handler = new KadenzoButtonHandler();
    return *handler;
}

} // namespace kadenzo
