/*
 * Constructs and destroys the QObject base through which state models signal changes.
 */
#include "models/state/state_model.h"

namespace kadenzo
{

StateModel::StateModel(QObject* parent) : QObject(parent) {}

StateModel::~StateModel() = default;

} // namespace kadenzo
