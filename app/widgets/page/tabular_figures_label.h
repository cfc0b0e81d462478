#pragma once

#include <QColor>
#include <QWidget>

namespace kadenzo
{

// A short text whose digits stand in cells of one width, so a changing
// number does not make its neighbours move (Qt 6.4 cannot ask the font for
// tabular figures). Other characters keep their own width.
class TabularFiguresLabel : public QWidget
{
    Q_OBJECT
public:
    explicit TabularFiguresLabel(QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return m_text; }
    void setColor(const QColor& color);
    // The label keeps room for this text too (the widest value it will show),
    // so its neighbours stay put as the value changes.
    void setReservedText(const QString& text);
    // The text's width as drawn.
    double textWidth() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double digitCell() const;
    double widthOf(const QString& text) const;

    QString m_text;
    QString m_reservedText;
    QColor m_color;
};

} // namespace kadenzo
