#pragma once

namespace kadenzo
{

// Where a recording was saved from in the recording preview.
enum class SaveRecordingLocation
{
    saveButton,
    confirmationDialog,
};

} // namespace kadenzo
