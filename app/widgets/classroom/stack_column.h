#pragma once

#include <QList>
#include <QMargins>
#include <QWidget>

#include <functional>

namespace kadenzo
{

// Widgets stacked top to bottom at the column's width, with margins and a
// gap between them; as high as its width needs. It holds no QLayout, so a
// child shown or hidden in it, or one that changes its size, only asks this
// column to place its children again (once, on the next layout pass)
// instead of laying out every box above it at once. UI thread.
class StackColumn : public QWidget
{
    Q_OBJECT
public:
    explicit StackColumn(QWidget* parent = nullptr);

    void setMargins(const QMargins& margins);
    void setSpacing(int spacing);
    // Adds a widget at the end; the column takes it.
    void addWidget(QWidget* widget);
    // The stacked widgets, in order: these are shown, the column's other
    // widgets hidden. Owners show and hide its widgets only through it.
    void setWidgets(const QList<QWidget*>& widgets);
    const QList<QWidget*>& widgets() const { return m_widgets; }
    // A long column shows only the stacked widgets that reach into the area
    // `area` gives (in this column's coordinates, e.g. a scroll area's
    // view with some room around it) and keeps the others hidden, so that
    // a change shows and hides only what can be seen. Without it every
    // stacked widget is shown.
    void setShownArea(std::function<QRect()> area);
    // The area moved: shows and hides the stacked widgets again.
    void updateShown();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    void changed();

    QMargins m_margins;
    int m_spacing = 0;
    QList<QWidget*> m_widgets;
    std::function<QRect()> m_shownArea;
    mutable int m_cachedWidth = -1;
    mutable int m_cachedHeight = 0;
};

} // namespace kadenzo
