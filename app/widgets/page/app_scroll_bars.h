#pragma once

#include <QObject>

namespace kadenzo
{

// Gives every scroll bar of the app one look, the slim bar of
// `applySlimScrollBar` (thin, no arrow buttons, the app's greys), whatever
// page or dialog holds it: while an instance lives it watches the
// application's events and styles each scroll bar as it is first polished,
// before it is laid out or drawn. The start owns one for the app's life.
// UI thread only.
class AppScrollBars : public QObject
{
    Q_OBJECT
public:
    AppScrollBars();
    ~AppScrollBars() override;

    AppScrollBars(const AppScrollBars&) = delete;
    AppScrollBars& operator=(const AppScrollBars&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kadenzo
