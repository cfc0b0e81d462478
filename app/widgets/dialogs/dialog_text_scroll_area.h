#pragma once

#include <QScrollArea>

namespace kadenzo
{

// The text of a dialog in a scroll area of its own: as high as the text
// needs at its width while the window has room, and scrolling vertically
// (never horizontally) once the dialog is squeezed into a lower window, so
// that the icon, the title and the buttons around it keep their sizes. The
// text widget must answer `heightForWidth`. UI thread.
class DialogTextScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit DialogTextScrollArea(QWidget* text, QWidget* parent = nullptr);

    QWidget* text() const { return widget(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    // At least one line of text stays visible.
    QSize minimumSizeHint() const override;

    // Whether the text is taller than the area (the user can scroll it).
    bool scrolls() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitText();
};

} // namespace kadenzo
