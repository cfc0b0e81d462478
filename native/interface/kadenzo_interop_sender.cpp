/*
 * Translates song, playback and sensor callbacks into named events for the app module. Each event
 * is built on the spot and posted on the calling thread, with nothing kept between calls. The
 * values carry no names of their own, so their order and types in each chain are a contract with
 * the receiver. Several sensor callbacks also post a log line, or nothing but a log line.
 */
#include "interface/kadenzo_interop_sender.h"

#include "interface/event_message.h"

namespace kadenzo
{
namespace
{
// Sends an event that holds just its name. The result of post() is ignored here and in the methods
// below, so the caller does not learn that an event was dropped.
void postSimple(const char* name)
{
    EventMessage(name).post();
}
} // namespace

// Nothing here tracks whether a list is open. The caller has to keep the order of start, items and
// end for notes, time signatures and tempos alike.
void KadenzoInteropSender::startSendingMidi()
{
    postSimple("startSendingMidi");
}

void KadenzoInteropSender::sentAllMidi()
{
    postSimple("sentAllMidi");
}

void KadenzoInteropSender::addMidiData(int index, double time, double duration, int note, int velocity)
{
    EventMessage("addMidiData")
        .addInt32(index)
        .addDouble(time)
        .addDouble(duration)
        .addInt32(note)
        .addInt32(velocity)
        .post();
}

void KadenzoInteropSender::musicTimeUpdated(double position, double length, double sectionStart,
                                            double sectionLength)
{
    EventMessage("musicTimeUpdated")
        .addDouble(position)
        .addDouble(length)
        .addDouble(sectionStart)
        .addDouble(sectionLength)
        .post();
}

void KadenzoInteropSender::startSendingTimeSignatures()
{
    postSimple("startSendingTimeSignatures");
}

void KadenzoInteropSender::addedTimeSignature(double time, int numerator, int denominator)
{
    EventMessage("addedTimeSignature").addDouble(time).addInt32(numerator).addInt32(denominator).post();
}

void KadenzoInteropSender::timeSignaturesSent()
{
    postSimple("timeSignaturesSent");
}

void KadenzoInteropSender::startSendingTempos()
{
    postSimple("startSendingTempos");
}

void KadenzoInteropSender::addedTempo(double time, double beatsPerMinute)
{
    EventMessage("addedTempo").addDouble(time).addDouble(beatsPerMinute).post();
}

void KadenzoInteropSender::temposSent()
{
    postSimple("temposSent");
}

void KadenzoInteropSender::onHandshakeDone(MidiDeviceEntry::Ptr)
{
    // Two events leave here: the log line, under the name "sendMessage", and then the event
    // itself.
    postLogMessage("onHandshakeDone");
    postSimple("onHandshakeDone");
}

// Polls end here and produce no event.
void KadenzoInteropSender::onAppPoll(MidiDeviceEntry::Ptr, int) {}

void KadenzoInteropSender::onDeviceInformation(MidiDeviceEntry::Ptr, const V2DeviceRecord* records, int count)
{
    postLogMessage("onDeviceInformation");
    // Posts one event per record. With a null pointer the body never runs, whatever the count
    // says.
    for (int i = 0; i < count && records != nullptr; ++i)
    {
        // Asked again for each record, so a port that goes away midway ends the loop instead of
        // having further events built and dropped.
        if (!EventMessage::canPost())
            break;
        const auto& record = records[i];
        // The total and the index go with each record, so the receiver can tell when it has them
        // all: two records carry 2, 0 and 2, 1. The charging state is sent as the integer 1 or 0,
        // not as a bool.
        EventMessage("onDeviceInformation")
            .addInt32(record.role)
            .addInt64(record.deviceId)
            .addInt32(record.applicationVersion)
            .addInt32(record.bootVersion)
            .addInt32(record.softDeviceVersion)
            .addInt32(record.charging ? 1 : 0)
            .addInt32(record.battery)
            .addInt32(count)
            .addInt32(i)
            .addInt32(record.deviceSlot)
            .post();
    }
}

void KadenzoInteropSender::onSessionValidation(MidiDeviceEntry::Ptr, const uint8_t* bytes, int length)
{
    postLogMessage("onSessionValidation");
    // Base64 keeps zero bytes from cutting the text short; the bytes 1, 2, 3 become "AQID". Null
    // or empty input still posts the event, with an empty text.
    const auto text =
        bytes != nullptr && length > 0 ? juce::Base64::toBase64(bytes, (size_t)length) : juce::String();
    EventMessage("onSessionValidation").addString(text.toStdString()).post();
}

void KadenzoInteropSender::onFotaStarted(MidiDeviceEntry::Ptr)
{
    postLogMessage("FOTA started");
}

void KadenzoInteropSender::onFotaProgress(MidiDeviceEntry::Ptr, int progress)
{
    // Turns a percentage into a fraction, so 45 is sent as 0.45. Dividing by the integer 100 would
    // give 0 for anything below 100.
    EventMessage("fotaProgress").addDouble(progress / 100.0).post();
}

void KadenzoInteropSender::onFotaResult(MidiDeviceEntry::Ptr, int result)
{
    postLogMessage("FOTA result " + juce::String(result));
    EventMessage("fotaResult").addInt32(result).post();
}

void KadenzoInteropSender::onFotaEnded(MidiDeviceEntry::Ptr)
{
    postLogMessage("FOTA ended");
}

void KadenzoInteropSender::onLogText(MidiDeviceEntry::Ptr, const juce::String& text)
{
    postLogMessage(text);
}

void KadenzoInteropSender::onRotateEvent(int16_t sensor, double heading, double pitch)
{
    // Events have no 16-bit type, so the sensor number is widened to 32 bits, which loses nothing.
    EventMessage("onRotateEvent").addInt32(sensor).addDouble(heading).addDouble(pitch).post();
}

void KadenzoInteropSender::onMoveEvent(int16_t sensor, int16_t x, int16_t y, int16_t z)
{
    EventMessage("onMoveEvent").addInt32(sensor).addInt32(x).addInt32(y).addInt32(z).post();
}

void KadenzoInteropSender::onButtonEvent(int16_t sensor, int16_t button, bool pressed)
{
    EventMessage("onButtonEvent").addInt32(sensor).addInt32(button).addBool(pressed).post();
}

void KadenzoInteropSender::onHitEvent(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e, int16_t f)
{
    EventMessage("onHitEvent").addInt32(a).addInt32(b).addInt32(c).addInt32(d).addInt32(e).addInt32(f).post();
}

void KadenzoInteropSender::postNoteOn(const juce::String& device, int channel, int note, double velocity,
                                      double time)
{
    EventMessage("handleNoteOn")
        .addString(device.toStdString())
        .addInt32(channel)
        .addInt32(note)
        .addDouble(velocity)
        .addDouble(time)
        .post();
}

void KadenzoInteropSender::postLogMessage(const juce::String& text)
{
    // Log lines share this one event name, so the receiver can tell them apart only by their text.
    EventMessage("sendMessage").addString(text.toStdString()).post();
}

void KadenzoInteropSender::postDevicesEmpty()
{
    postSimple("handleDevicesEmpty");
}
} // namespace kadenzo
