#pragma once

#include <QColor>
#include <QWidget>

namespace kadenzo
{

class TabularFiguresLabel;

// The bar that shows how far a song's preparation has got: a light track
// with "Loading... (43%)", and over it the same text in white on the
// started mode's colour, clipped from the left to the fraction done. Both
// texts lie on top of each other, so the fill turns the text white as it
// passes. Figures of equal width. 34 high. UI thread.
class SongLoadingBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 34;

    explicit SongLoadingBar(QWidget* parent = nullptr);

    // `text` on both layers, the fill in `color` over `fraction` (0 to 1).
    void setState(const QString& text, const QColor& color, double fraction);

    double fraction() const { return m_fraction; }
    QColor fillColor() const { return m_color; }
    // The width the fill covers now.
    int fillWidth() const;
    QString trackText() const;
    QString fillText() const;

    QSize sizeHint() const override { return QSize(216, kHeight); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class FillLayer;

    void place();

    double m_fraction = 0.0;
    QColor m_color;
    TabularFiguresLabel* m_trackText = nullptr;
    FillLayer* m_fill = nullptr;
    TabularFiguresLabel* m_fillText = nullptr;
};

} // namespace kadenzo
