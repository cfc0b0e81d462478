#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

#include <functional>

namespace kadenzo
{

// A text in a borderless pressable area without padding: it dims while
// pressed and calls its action on release; without an action it does not
// react. UI thread.
class PressableText : public QWidget
{
    Q_OBJECT
public:
    explicit PressableText(const QString& text = {}, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setFont(const QFont& font);
    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    void setAlignment(Qt::Alignment alignment);
    void setAction(std::function<void()> action);
    bool hasAction() const { return bool(m_action); }
    bool isDown() const { return m_down; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_text;
    QFont m_font;
    QColor m_color;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    std::function<void()> m_action;
    bool m_down = false;
};

} // namespace kadenzo
