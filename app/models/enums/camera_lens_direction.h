#pragma once

namespace kadenzo
{

// Which way the camera of a video recording faces.
enum class CameraLensDirection
{
    front,
    back,
    external,
};

} // namespace kadenzo
