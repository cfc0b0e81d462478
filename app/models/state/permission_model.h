#pragma once

#include "models/state/state_model.h"

namespace kadenzo
{

// Whether the Bluetooth permission was granted. Nothing on the desktop
// reports a grant, so it keeps its start value. UI thread only.
class PermissionModel : public StateModel
{
    Q_OBJECT
public:
    bool granted() const { return m_granted; }
    void isPermissionGranted(bool granted)
    {
        m_granted = granted;
        notifyListeners();
    }

private:
    bool m_granted = false;
};

} // namespace kadenzo
