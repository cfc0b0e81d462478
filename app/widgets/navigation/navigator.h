#pragma once

#include "widgets/navigation/push_options.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace kadenzo
{

class OverlayLayer;

// How a dialog route sits over the routes below it.
struct DialogOptions
{
    QColor barrierColor = QColor(0, 0, 0, 138);
    // Whether a click on the barrier closes the dialog.
    bool barrierDismissible = true;
    // Centred card, or a bottom sheet.
    bool bottomSheet = false;
    // A panel at the left edge, as high as the navigator (its width the
    // content's size hint).
    bool leftPanel = false;
    // Whether the back request (Escape, the mouse's Back button) closes it;
    // wait boxes and the pause dialog refuse it.
    bool backDismissible = true;
};

// A page stack: the routes of one part of the UI (the app, the left pane,
// the play-along's left pane), the first one fixed, with an overlay layer on
// top. A page route hides the routes below once it is in; a dialog route
// keeps them visible behind its barrier. Every route is closed by pop(),
// which runs its `closed` callback; results come back that way, never from a
// nested event loop. UI thread.
class Navigator : public QWidget
{
    Q_OBJECT
public:
    using Closed = std::function<void()>;

    explicit Navigator(QWidget* firstPage, QWidget* parent = nullptr);
    ~Navigator() override;

    // The nearest navigator that holds `widget` (null when none does).
    static Navigator* of(const QWidget* widget);

    void push(QWidget* page, const PushOptions& options = {}, Closed closed = {});
    void showDialog(QWidget* content, const DialogOptions& options, Closed closed = {},
                    const PageTransition& transition = {TransitionKind::fade, 150, false});
    // Closes the top route; false (nothing done) when only the first is left.
    bool pop();
    void popToFirst();
    // The back request (Escape, the mouse's Back button): pops the top
    // route, unless that route refuses it or its page answers it itself (a
    // BackRequestHandler); then nothing closes, and the request counts as
    // handled. A page inside a popup's frame answers it as well.
    bool handleBack();
    // Pops the top route unless its page is a BackRequestHandler that takes the
    // request; true when something closed or the page took it.
    bool maybePop();

    int routeCount() const { return int(m_routes.size()); }
    // The content of the top route.
    QWidget* currentPage() const;
    QWidget* firstPage() const;
    OverlayLayer* overlay() const { return m_overlay; }
    PageTransition lastTransition() const { return m_lastTransition; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Route
    {
        QPointer<QWidget> frame; // what fills the navigator
        QPointer<QWidget> content;
        Closed closed;
        bool opaque = true;
        bool refusesBack = false;
    };

    void addRoute(Route route, const PageTransition& transition);
    void updateVisibility();
    void closeRoute(Route route);

    std::vector<Route> m_routes;
    OverlayLayer* m_overlay;
    PageTransition m_lastTransition;
};

} // namespace kadenzo
