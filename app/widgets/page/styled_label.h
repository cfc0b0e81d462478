#pragma once

#include "utils/styles/theme.h"

#include <QTextDocument>
#include <QWidget>

namespace kadenzo
{

// A text in one of the theme's named styles: pixel size, weight, letter
// spacing and line height (QLabel has no line height). Wraps at its width.
// UI thread.
class StyledLabel : public QWidget
{
    Q_OBJECT
public:
    explicit StyledLabel(Theme::TextStyle style = Theme::TextStyle::bodyMedium, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setTextStyle(Theme::TextStyle style, int weightSteps = 0);
    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    void setAlignment(Qt::Alignment alignment);
    // Where the first line's baseline lies, from the top, as drawn.
    qreal firstBaseline() const;
    // Moves the drawn text down by `shift` (a fraction of a pixel to stand
    // on a neighbour's baseline).
    void setBaselineShift(qreal shift);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    // How far the text is moved down from the top when drawn.
    qreal textTop() const;

    QString m_text;
    Theme::TextStyle m_style;
    int m_weightSteps = 0;
    QColor m_color = Theme::text;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    qreal m_baselineShift = 0;
    mutable QTextDocument m_document;
    // Measured once per text and style: layouts ask again and again.
    mutable QSize m_sizeHint;
    mutable int m_hfwWidth = -1;
    mutable int m_hfwHeight = 0;
};

} // namespace kadenzo
