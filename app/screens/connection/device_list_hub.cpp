/*
 * Hands out a Volantix2ConfigScreen as a plain QWidget, so callers can embed the hub without
 * including its class.
 */
#include "screens/connection/device_list_hub.h"

#include "screens/connection/volantix_2_config_screen.h"

namespace kadenzo
{

QWidget* createVolantix2Hub(ModelRegistry& models, QWidget* presentingContext, QWidget* parent,
                            FrameTicker* ticker, Clock* clock)
{
    return new Volantix2ConfigScreen(models, presentingContext, parent, ticker, clock);
}

} // namespace kadenzo
