/*
 * Turns push options into one transition by testing them in order; the modal flags reach the
 * result only in the last, standard case.
 */
#include "widgets/navigation/push_options.h"

namespace kadenzo
{

PageTransition transitionFor(const PushOptions& options)
{
    if (!options.animated)
    {
        return {TransitionKind::instant, 1, false};
    }
    if (options.crossDissolve)
    {
        return {TransitionKind::fade, 300, false};
    }
    return {TransitionKind::standard, 300, options.showFormSheetModal || options.showModal};
}

} // namespace kadenzo
