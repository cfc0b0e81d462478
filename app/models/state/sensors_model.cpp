#include "models/state/sensors_model.h"

#include <QFuture>

namespace kadenzo
{

QFuture<void> SensorsModel::deviceUpdated(const QVariantList&, DrumKitModel*, UserModel*, AssignmentModel*,
                                          NotesModel*, PositionModel*, ElectronicDrumKitModel*, VolumeModel*)
{
    return QtFuture::makeReadyFuture();
}

} // namespace kadenzo
