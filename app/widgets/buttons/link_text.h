#pragma once

#include <QColor>
#include <QFont>
#include <QTextDocument>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace kadenzo
{

// One run of a paragraph: its text and look, and what a tap on it does
// (none: plain text).
struct TextSpan
{
    QString text;
    QFont font;
    QColor color;
    bool underline = false;
    std::function<void()> onTap;
};

// A wrapping paragraph of spans in which the tappable ones are links: a hand
// cursor over them, their action on a click. UI thread.
class LinkText : public QWidget
{
    Q_OBJECT
public:
    explicit LinkText(QWidget* parent = nullptr);

    void setSpans(std::vector<TextSpan> spans);
    const std::vector<TextSpan>& spans() const { return m_spans; }
    void setAlignment(Qt::Alignment alignment);
    // Line height as a multiple of the font size (none: the font's own).
    void setLineHeight(std::optional<double> lineHeight);
    QString plainText() const { return m_document.toPlainText(); }
    // A point inside span `index` (tests click it); null when not shown.
    QPointF spanPoint(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void rebuild();
    int spanAt(const QPointF& point) const;

    std::vector<TextSpan> m_spans;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    std::optional<double> m_lineHeight;
    mutable QTextDocument m_document;
    int m_pressedSpan = -1;
};

} // namespace kadenzo
