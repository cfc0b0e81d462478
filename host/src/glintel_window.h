// The main window hosting the runtime: it creates the view controller for
// the project, registers the plug-ins and the channel handler, owns the menu
// bar, the keyboard hook and the four flags they share (active, created,
// text field focused, finger drumming), and reports the keyboard layout.
//
// Names: the host program keeps the Windows-style names of its window and
// message handling (PascalCase methods), unlike the app's camelCase.
#ifndef KADENZO_GLINTEL_WINDOW_H
#define KADENZO_GLINTEL_WINDOW_H

#include "win32_window.h"

#include "glintel/project.h"

#include <QList>
#include <QUrl>
#include <functional>
#include <memory>

namespace glintel
{
class ViewController;
}

namespace kadenzo::host
{
class DeepLinkHandover;
class HostChannel;
class HostMenu;
class KeyboardHook;
class UpdateChecker;

class GlintelWindow : public Win32Window
{
    Q_OBJECT
public:
    // `apiBases`: the backend's addresses whose origins get the downloads' access token.
    explicit GlintelWindow(const glintel::Project& project, const QList<QUrl>& apiBases = {});
    ~GlintelWindow() override;

    glintel::ViewController* ViewController() const { return m_viewController.get(); }
    HostMenu* Menu() const { return m_menu; }
    HostChannel* Channel() const { return m_channel; }
    DeepLinkHandover* DeepLinks() const { return m_deepLinks; }

    bool IsActive() const { return m_active; }
    bool IsCreated() const { return m_created; }
    bool IsTextFieldFocused() const { return m_textFieldFocused; }
    bool IsFingerDrumming() const { return m_fingerDrumming; }
    void SetTextFieldFocused(bool focused) { m_textFieldFocused = focused; }
    void SetFingerDrumming(bool enabled) { m_fingerDrumming = enabled; }

    // Command 303 runs this checker's manual check.
    void SetUpdateChecker(UpdateChecker* checker) { m_updateChecker = checker; }
    // Where the keyboard layout comes from (KeyboardLayout::Current unless set).
    void SetKeyboardLayoutProvider(std::function<int()> provider) { m_layoutProvider = std::move(provider); }

    // Reports the current keyboard layout as "keyboardChangedWindows".
    void SendKeyboardLayout();
    // A host-to-app call on "com.kadenzo".
    void SendToApp(const QString& method, const QVariantMap& arguments);
    // A second start handed over `link` (maybe empty): pass it on, then
    // show (restored when minimised, maximised when maximised) and raise.
    void ReceiveHandOver(const QString& link);
    void RunCommand(int command);

protected:
    void OnWindowCreated() override;
    bool OnCreate() override;
    void OnDestroy() override;
    void OnActivate(bool active) override;
    bool event(QEvent* event) override;

private:
    glintel::Project m_project;
    QList<QUrl> m_apiBases;
    std::unique_ptr<glintel::ViewController> m_viewController;
    HostMenu* m_menu = nullptr;
    HostChannel* m_channel = nullptr;
    KeyboardHook* m_hook = nullptr;
    DeepLinkHandover* m_deepLinks = nullptr;
    UpdateChecker* m_updateChecker = nullptr;
    std::function<int()> m_layoutProvider;
    bool m_active = true;
    bool m_created = false;
    bool m_textFieldFocused = false;
    bool m_fingerDrumming = false;
    // The activation that showing the window brings is part of its creation.
    bool m_creationActivationPending = false;
};

} // namespace kadenzo::host

#endif
