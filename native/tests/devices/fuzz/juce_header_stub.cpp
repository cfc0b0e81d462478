// The fuzz targets use JUCE's header-only containers without compiling the
// module itself; this is the one symbol its headers ask for.
#include <juce_core/juce_core.h>

juce::this_will_fail_to_link_if_some_of_your_compile_units_are_built_in_release_mode::
    this_will_fail_to_link_if_some_of_your_compile_units_are_built_in_release_mode() noexcept
{
}
