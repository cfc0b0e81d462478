#pragma once

#include "widgets/feedback/kadenzo_notification.h"

#include <QObject>
#include <QPointer>

namespace kadenzo
{

class ModelRegistry;

// Says so while the native library has no audio output (the pads light and
// nothing sounds): the shared banner over the whole window, kept until a
// device opens or the user closes it, with a button to the audio settings
// page. Follows the audio model for the app's run. UI thread.
class AudioOutputBanner : public QObject
{
    Q_OBJECT
public:
    AudioOutputBanner(ModelRegistry& models, QObject* parent = nullptr);

    // The banner shown now (null when none).
    KadenzoNotification* banner() const { return m_banner; }

protected:
    // Writes the shown banner's texts anew when the language changes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show();
    void writeTexts();
    void hide();
    void openSettings();

    ModelRegistry& m_models;
    QPointer<KadenzoNotification> m_banner;
};

} // namespace kadenzo
