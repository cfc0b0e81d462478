#pragma once

#include "app_localizations.h"
#include "services/localization/text_lookup.h"

#include <QLocale>
#include <QMap>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

namespace glintel
{
class BinaryMessenger;
}

namespace kadenzo
{

class BackendAddress;
class Clock;
class AnalyticsController;
class AssetImageService;
class DrumHeadSharedLayers;
class KadenzoInteropSender;
class ModelRegistry;
class Navigator;
class NetworkImageCache;
class RowTurnBudget;

// What code outside a widget's own tree reaches: the model registry, the
// root canvas, the app's navigators, the current text table and the
// pictures. The start builds and owns it and installs it while it lives
// (tests install their own); the root fills in its part. UI thread, but
// for `images`, which painters on any thread read.
class AppContext
{
public:
    AppContext();
    ~AppContext();

    ModelRegistry* models = nullptr;
    // `models`, else an empty registry of the context's own: a part of the
    // UI built without the start's registry finds no model in it.
    ModelRegistry& modelsOrEmpty();
    // The one store of asset pictures and drawn sprites, the drum heads'
    // shared layers and the network pictures' cache; set before the context
    // is installed, and they outlive it.
    AssetImageService* images = nullptr;
    DrumHeadSharedLayers* drumHeadLayers = nullptr;
    NetworkImageCache* networkImages = nullptr;
    // The app's end of the host messenger (deep links); may be null.
    glintel::BinaryMessenger* messenger = nullptr;
    // The bridge's sender, obtained on first use.
    std::function<KadenzoInteropSender*()> sender;
    // The backend's address and token headers that the pictures of the
    // backend load with; null: none (bare paths, no token).
    const BackendAddress* backend = nullptr;
    // Of `backend`: its base address and token headers, empty without it.
    QUrl backendUrl() const;
    QMap<QString, QString> backendTokenHeaders() const;
    // Whether `backend` has read its token headers, so that its pictures
    // can be asked for: with the token while signed in, without one for a
    // guest. False without a backend. While they are not read yet, `read`
    // runs on `receiver`'s thread once they are, unless the receiver has
    // gone by then.
    bool backendTokenHeadersRead(const QObject* receiver, std::function<void()> read) const;
    // The program's asset folder (…/data/glintel_assets).
    QString assetsPath;
    // The family of the theme's fonts ("Work Sans" once the start loaded
    // it); empty: the system's. Its owner sets it before building the UI.
    QString fontFamily;
    // The clock of the transient overlay entries (toasts and banners leave
    // after 10 s); null: the system's.
    Clock* overlayClock = nullptr;
    // The scaled canvas (the window's content) and the root of the UI in it.
    QPointer<QWidget> canvas;
    QPointer<QWidget> root;
    // The root navigator, the left pane's, and the play-along's left pane's.
    QPointer<Navigator> applicationKey;
    QPointer<Navigator> leftNavigator;
    QPointer<Navigator> leftHighwayKey;
    // The tab shell's page frame: declared like the others, never a navigator.
    QPointer<QWidget> tabBarKey;
    // The play-along screen while it is shown (its models reach the dialogs
    // above the session); null otherwise.
    QPointer<QWidget> playAlongKey;

    // Loads the table of `locale` (which must be supported).
    void setLocale(const QLocale& locale);
    const QLocale& locale() const { return m_locale; }
    // The current table; null before the root set a locale.
    const AppLocalizations* localizations() const { return m_localizations.get(); }
    // `key`'s text in the current table (the key itself before a locale is
    // set), and the lookup of it that the record texts take; it reads the
    // table of the moment while the context lives.
    QString text(const QString& key) const;
    TextLookup texts() const;

    // Where the widgets report usage events: the controller the start
    // built, which outlives the UI; without one (a screen built on its
    // own), one that sends nothing and is only observed.
    AnalyticsController& analytics();
    // Null takes the start's controller back out.
    void setAnalytics(AnalyticsController* controller) { m_analytics = controller; }

    // The time every lazy list of this context shares in a turn of the
    // event loop for making rows.
    RowTurnBudget& lazyRowTurn();

private:
    QLocale m_locale;
    std::unique_ptr<AppLocalizations> m_localizations;
    AnalyticsController* m_analytics = nullptr;
    std::unique_ptr<AnalyticsController> m_silentAnalytics;
    std::unique_ptr<ModelRegistry> m_emptyModels;
    std::unique_ptr<RowTurnBudget> m_lazyRowTurn;
};

// The installed context; there must be one.
AppContext& appContext();
// The installed context, or null while none is (for code that also runs
// outside the UI, such as the theme's fonts). Any thread.
AppContext* installedAppContext();
// Makes `context` the one appContext() returns until it is uninstalled.
// UI thread, while no other thread paints.
void installAppContext(AppContext* context);
// Takes `context` out, wherever it stands among those installed; the latest
// of the others is the one appContext() returns (none when none is left).
// Contexts installed one after another may go in any order. UI thread,
// while no other thread paints.
void uninstallAppContext(AppContext* context);

} // namespace kadenzo
