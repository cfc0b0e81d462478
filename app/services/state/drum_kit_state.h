#pragma once

#include <QFuture>
#include <QString>

#include <optional>

namespace kadenzo
{

// The kits as the account services refresh them after the stored user or
// its kit choice changed.
class DrumKitState
{
public:
    virtual ~DrumKitState() = default;

    // Re-reads the kits and the selection from the database, then notifies.
    virtual QFuture<void> fetchDataFromDatabase() = 0;
    // The selected kit's name; none without a selection.
    virtual std::optional<QString> selectedDrumKitName() const = 0;
    // The sign-out reset has removed every preference, the stored finger-
    // drumming switch with them, and the first-run guide is not shown again:
    // makes sure the user still has an input to play with, and stores it.
    virtual void keepAnInputAfterReset() = 0;
};

} // namespace kadenzo
