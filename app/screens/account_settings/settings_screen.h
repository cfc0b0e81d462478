#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace kadenzo
{

struct AccountServices;
class DrumKitApiService;
class KadenzoSwitch;
class ModelRegistry;
class PageScaffold;
class ScreenFactory;
class Preferences;
class SettingsButton;
struct SettingsButtonOptions;
struct PackageInfo;
class UserApiService;
class UserModel;
struct User;

// What the settings page reaches outside its models; the app builds it once
// its services exist. UI thread.
struct SettingsServices
{
    Preferences* preferences = nullptr;
    // The private-profile switch's PUT "/users/self"; none: the switch fails.
    UserApiService* userApi = nullptr;
    // The electronic kit presets the replayed guide asks for; none: not asked.
    DrumKitApiService* drumKits = nullptr;
    // The staff's developer page; none in a build without it (no row then).
    std::function<QWidget*(ModelRegistry& models)> createDevToolsScreen;
    // The running package the version row names; none: an empty version.
    const PackageInfo* package = nullptr;
};

// The settings page: one scrolling list of sections leading to the general
// settings, the account changes, the privacy lists, the legal pages and
// support; its own actions are the sign-out (under a veil that takes every
// click), the private-profile switch and the replay of the first-run guide.
// The list is rebuilt whenever the user changes. UI thread.
class SettingsScreen : public QWidget
{
    Q_OBJECT
public:
    // The account pages it opens, and its sign-out, reach `account`.
    SettingsScreen(ModelRegistry& models, ScreenFactory& screens, SettingsServices services,
                   const AccountServices& account, QWidget* parent = nullptr);
    ~SettingsScreen() override;

    void logOut();
    // Flips the stored user's private profile (going private asks first).
    void changePrivateAccount();
    void tutorialButtonPressed();

    bool isSigningOut() const { return m_signingOut; }
    bool isPrivacyUpdateRunning() const { return m_privacyRunning; }
    // The rows of the list as built last, top to bottom.
    QList<SettingsButton*> rows() const;
    // The row titled `title`, or null.
    SettingsButton* row(const QString& title) const;
    QWidget* list() const { return m_list; }
    QWidget* veil() const { return m_veil; }
    KadenzoSwitch* publicSwitch() const { return m_publicSwitch; }
    PageScaffold* scaffold() const { return m_scaffold; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    // The rows of each section.
    void addGeneralRows(bool verified, bool devTools);
    void addAccountRows(const User& user);
    void addPrivacyRows(const std::optional<User>& user, bool verified);
    void addSupportRows();
    SettingsButton* addRow(SettingsButtonOptions options, const QString& name);
    void addSection(const QString& title);
    void setSigningOut(bool signingOut);
    void sendPrivacy();
    void open(QWidget* page, bool modal = false);

    ModelRegistry& m_models;
    ScreenFactory& m_screens;
    SettingsServices m_services;
    const AccountServices& m_account;
    QPointer<UserModel> m_user;
    PageScaffold* m_scaffold;
    QWidget* m_list;
    QVBoxLayout* m_column;
    QWidget* m_veil;
    KadenzoSwitch* m_publicSwitch = nullptr;
    bool m_signingOut = false;
    bool m_privacyRunning = false;
    // The private-profile value the server holds, as far as this page knows.
    std::optional<bool> m_confirmedPrivate;
    // The value the user chose last, which a running request's answer must not undo.
    std::optional<bool> m_desiredPrivate;
};

} // namespace kadenzo
