#pragma once

#include <QWidget>

#include <functional>

namespace kadenzo
{

class ElidedLabel;
class ImageButton;

// A row of the location editor's choices: a light rounded card showing the
// chosen value, or a grey prompt when there is none; at its end the arrow
// turned to point down while nothing is chosen, else a clear button. A tap
// on the row (beside the clear button) runs the tap action. UI thread.
class PlaceRow : public QWidget
{
    Q_OBJECT
public:
    PlaceRow(std::function<void()> onTap, std::function<void()> onClear, QWidget* parent = nullptr);

    // The chosen value's text; empty: the prompt shows.
    void setValue(const QString& value, const QString& prompt);
    QString shownText() const;
    bool showsPrompt() const { return m_prompting; }
    ImageButton* clearButton() const { return m_clear; }
    QWidget* downArrow() const { return m_arrow; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_onTap;
    ElidedLabel* m_label;
    ImageButton* m_clear;
    QWidget* m_arrow;
    bool m_prompting = true;
    bool m_down = false;
};

} // namespace kadenzo
