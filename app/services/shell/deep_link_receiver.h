#pragma once

#include <QObject>
#include <QString>

namespace glintel
{
class BinaryMessenger;
}

namespace kadenzo
{

// The app's end of the deep-link channel: the link the program was started
// with (asked once) and every link a second start hands over while the app
// runs. UI thread.
class DeepLinkReceiver : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* kChannelName = "kadenzo/deep_links";

    explicit DeepLinkReceiver(glintel::BinaryMessenger* messenger, QObject* parent = nullptr);
    ~DeepLinkReceiver() override; // stops receiving

    // Asks for the start link, then follows the handed-over links. A failure
    // of the first step is logged ("Deep link initial setup error: ") and
    // the links still follow.
    void start();

signals:
    void linkReceived(const QString& link);

private:
    glintel::BinaryMessenger* m_messenger;
};

} // namespace kadenzo
