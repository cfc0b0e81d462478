#pragma once

namespace kadenzo
{

// How far the selected kit has got in the native library.
enum class DrumKitSelection
{
    loaded,
    loading,
    preLoading,
};

} // namespace kadenzo
