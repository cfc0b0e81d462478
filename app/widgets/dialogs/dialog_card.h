#pragma once

#include "widgets/navigation/navigator.h"

#include <QWidget>

#include <functional>

namespace kadenzo
{

// How a dialog of the app is shown.
struct DialogShowOptions
{
    // A click on the dimmed background closes it (where the opener allows).
    bool barrierDismissible = true;
    // Escape closes it (refused by the wait boxes and the pause dialog).
    bool backDismissible = true;
    bool bottomSheet = false;
};

// The standard dialog card: light grey, corner radius 20, no elevation, 16
// pixels from the window's edges (at most `maximumWidth` wide), its height
// fitted to its content (which is laid out for the card's width). UI thread.
class DialogCard : public QWidget
{
    Q_OBJECT
public:
    explicit DialogCard(QWidget* content, int maximumWidth = kMaximumWidth, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    QSize sizeHint() const override;
    // The space kept above and below the card (kWindowMargin unless set).
    void setVerticalWindowMargin(int margin);
    int verticalWindowMargin() const { return m_verticalMargin; }

    // The limit of the user-action and pause dialogs; the others have none.
    static constexpr int kMaximumWidth = 500;
    static constexpr int kUnlimited = QWIDGETSIZE_MAX;
    static constexpr int kWindowMargin = 16;
    static constexpr int kRadius = 20;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect cardRect() const;

    QWidget* m_content;
    int m_maximumWidth;
    int m_verticalMargin = kWindowMargin;
};

namespace KadenzoDialog
{
// Shows `dialog` as a modal dialog on the navigator that holds `context`
// (`closed` runs when it goes). False, and the dialog deleted, when no
// navigator holds `context`.
bool show(QWidget* context, QWidget* dialog, const DialogShowOptions& options = {},
          Navigator::Closed closed = {});
// Closes the dialog route that holds `widget`, when it is the top route of
// its navigator; false when it is not shown (any more).
bool close(QWidget* widget);
// Whether `widget` is inside the top route of its navigator.
bool isShown(const QWidget* widget);
} // namespace KadenzoDialog

} // namespace kadenzo
