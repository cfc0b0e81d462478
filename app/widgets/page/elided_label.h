#pragma once

#include "utils/styles/theme.h"

#include <QWidget>

namespace kadenzo
{

// One line of text in a theme style, cut with an ellipsis when it does not
// fit its width. UI thread.
class ElidedLabel : public QWidget
{
    Q_OBJECT
public:
    explicit ElidedLabel(Theme::TextStyle style = Theme::TextStyle::bodyLarge, int weightSteps = 0,
                         QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    // The text as drawn at the current width.
    QString shownText() const;
    // Where the text's baseline lies, from the top, as drawn.
    qreal firstBaseline() const;
    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    void setAlignment(Qt::Alignment alignment);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QFont m_font;
    QColor m_color = Theme::text;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

} // namespace kadenzo
