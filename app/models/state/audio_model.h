#pragma once

#include "models/state/state_model.h"

#include <QStringList>
#include <QVector>

namespace kadenzo
{

// Audio output device and buffer size.
class AudioModel : public StateModel
{
public:
    // The offered buffer sizes, the current one first.
    virtual void updateBufferSizes(const QVector<int>& sizes) {}
    // The offered output devices, the current one first.
    virtual void updateAudioDevices(const QStringList& devices) {}
    // The latency compensation in milliseconds, subtracted from played times.
    virtual int latency() const { return 20; }
};

} // namespace kadenzo
