#include "audio/output_recorder.h"

namespace kadenzo
{
OutputRecorder::OutputRecorder()
{
    backgroundThread.startThread();
}

OutputRecorder::~OutputRecorder()
{
    backgroundThread.stopThread(2000);
}
} // namespace kadenzo
