#pragma once

#include "models/state/duration_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "services/task_queue.h"

#include <QObject>
#include <QPointer>

namespace kadenzo
{

class KadenzoButtonHandler;
class KadenzoInterop;
class KadenzoInteropReceiver;
class MenuHandler;
class ModelRegistry;
struct InteropEnvironment;

// Hands what the native bridge's receiver decodes to the models that keep
// the app's state, on the UI thread, in arrival order.
//
// Models are found from outside the UI tree (ModelRegistry::find): before
// the root UI exists, and for models the app does not provide, the event or
// the step that needs the model is dropped without a message. The models of
// a running play-along session are attached with setSongModels(). Lives as
// long as the bridge's receiver.
class InteropModelBinding : public QObject
{
    Q_OBJECT
public:
    InteropModelBinding(KadenzoInterop& interop, ModelRegistry& models, MenuHandler& menuHandler,
                        KadenzoButtonHandler& buttonHandler);
    ~InteropModelBinding() override;

    // Makes every bridge built from `environment` connect to `models` and
    // the given handlers, which outlive the bridges.
    static void install(InteropEnvironment& environment, ModelRegistry& models, MenuHandler& menuHandler,
                        KadenzoButtonHandler& buttonHandler);
    // The binding of `interop`; null when it was built without one.
    static InteropModelBinding* of(KadenzoInterop& interop);

    void setSongModels(PlayAlongModel* playAlong, DurationModel* duration, PlaybackModel* playback);
    void resetSongModels();

    // Serialises the device-list updates.
    TaskQueue& taskQueue() { return m_taskQueue; }

private:
    void connectDevices();
    void connectSong();
    void connectHostCalls();
    template <typename Model, typename... Values>
    void toModel(void (KadenzoInteropReceiver::*signal)(Values...), void (Model::*method)(Values...));
    template <typename Method, typename... Values>
    void toPlayAlong(void (KadenzoInteropReceiver::*signal)(Values...), Method method);
    template <typename Model, typename Action> void withModel(Action action);

    KadenzoInterop& m_interop;
    ModelRegistry& m_models;
    MenuHandler& m_menuHandler;
    KadenzoButtonHandler& m_buttonHandler;
    QPointer<PlayAlongModel> m_playAlongModel;
    QPointer<DurationModel> m_durationModel;
    QPointer<PlaybackModel> m_playbackModel;
    TaskQueue m_taskQueue;
};

// Attaches the models of a play-along session to `interop` once its song
// has been handed to the library; reset when its screen goes. Nothing
// happens for a bridge without a binding.
void setSongModels(KadenzoInterop& interop, PlayAlongModel* playAlong, DurationModel* duration,
                   PlaybackModel* playback);
void resetSongModels(KadenzoInterop& interop);

} // namespace kadenzo
