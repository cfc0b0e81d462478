/*
 * Lays out a list of text spans as one rich-text paragraph and runs a span's action when it is
 * clicked. Each setter stores its value and rebuilds the QTextDocument, which then serves
 * measuring, painting and hit testing alike. Tappable spans become anchors whose href carries
 * their index in m_spans, and spanAt() turns a mouse position back into that index. Document and
 * widget coordinates are the same, because the margin is 0 and the document is painted at the
 * origin.
 */
#include "widgets/buttons/link_text.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <cmath>

namespace kadenzo
{

namespace
{
const QString kSpanPrefix = QStringLiteral("span:");
}

LinkText::LinkText(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("linkText"));
    m_document.setDocumentMargin(0);
    // Without tracking, move events arrive only while a button is held, and the hand cursor would
    // not appear on hover.
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void LinkText::setSpans(std::vector<TextSpan> spans)
{
    m_spans = std::move(spans);
    rebuild();
}

void LinkText::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    rebuild();
}

void LinkText::setLineHeight(std::optional<double> lineHeight)
{
    m_lineHeight = lineHeight;
    rebuild();
}

// Starts from an empty document each time, so hrefs and m_spans always match.
void LinkText::rebuild()
{
    m_document.clear();
    if (!m_spans.empty())
    {
        m_document.setDefaultFont(m_spans.front().font);
    }
    QTextCursor cursor(&m_document);
    QTextBlockFormat block;
    block.setAlignment(m_alignment);
    if (m_lineHeight)
    {
        // Proportional height is a percentage: a line height of 1.5 is passed as 150.
        block.setLineHeight(*m_lineHeight * 100, QTextBlockFormat::ProportionalHeight);
    }
    cursor.setBlockFormat(block);
    for (std::size_t i = 0; i < m_spans.size(); ++i)
    {
        const TextSpan& span = m_spans[i];
        QTextCharFormat format;
        format.setFont(span.font);
        format.setForeground(span.color);
        format.setFontUnderline(span.underline);
        if (span.onTap)
        {
            format.setAnchor(true);
            // The third span gets "span:2". Spans without an action get no anchor, so spanAt() and
            // spanPoint() do not find them.
            format.setAnchorHref(kSpanPrefix + QString::number(i));
        }
        cursor.insertText(span.text, format);
    }
    // -1 means no wrapping, used until the widget has a width.
    m_document.setTextWidth(width() > 0 ? width() : -1);
    updateGeometry();
    update();
}

QSize LinkText::sizeHint() const
{
    // Measuring changes the shared document, so the wrap width is put back afterwards; otherwise
    // the next paint would use the width of the measurement.
    const qreal previous = m_document.textWidth();
    m_document.setTextWidth(-1);
    const QSizeF natural = m_document.size();
    m_document.setTextWidth(previous);
    const int width = int(std::ceil(natural.width()));
    return {width, heightForWidth(width)};
}

QSize LinkText::minimumSizeHint() const
{
    // A minimum width of 0 lets a layout narrow the paragraph; the height is the one needed at the
    // current width.
    return {0, heightForWidth(width() > 0 ? width() : sizeHint().width())};
}

int LinkText::heightForWidth(int width) const
{
    const qreal previous = m_document.textWidth();
    m_document.setTextWidth(width);
    const int height = int(std::ceil(m_document.size().height()));
    m_document.setTextWidth(previous);
    return height;
}

void LinkText::resizeEvent(QResizeEvent* event)
{
    m_document.setTextWidth(width());
    QWidget::resizeEvent(event);
}

void LinkText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    m_document.drawContents(&painter);
}

int LinkText::spanAt(const QPointF& point) const
{
    const QString href = m_document.documentLayout()->anchorAt(point);
    if (!href.startsWith(kSpanPrefix))
    {
        // anchorAt() gives an empty string away from links, which ends here too.
        return -1;
    }
    return href.mid(kSpanPrefix.size()).toInt();
}

QPointF LinkText::spanPoint(int index) const
{
    const QString href = kSpanPrefix + QString::number(index);
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next())
    {
        for (auto it = block.begin(); !it.atEnd(); ++it)
        {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().anchorHref() != href)
            {
                continue;
            }
            // The fragment's position counts from the start of the document, but the line lookup
            // wants it within the block. A fragment at 10 with 5 characters in a block starting at
            // 8 gives 10 - 8 + 2 = 4, its middle character.
            const int position = fragment.position() - block.position() + fragment.length() / 2;
            const QTextLine line = block.layout()->lineForTextPosition(position);
            if (!line.isValid())
            {
                return {};
            }
            const QPointF origin = m_document.documentLayout()->blockBoundingRect(block).topLeft();
            return origin + QPointF(line.cursorToX(position), line.y() + line.height() / 2);
        }
    }
    return {};
}

void LinkText::mouseMoveEvent(QMouseEvent* event)
{
    setCursor(spanAt(event->position()) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void LinkText::mousePressEvent(QMouseEvent* event)
{
    m_pressedSpan = event->button() == Qt::LeftButton ? spanAt(event->position()) : -1;
    if (m_pressedSpan < 0)
    {
        // Ignored presses go on to the parent, so plain text does not swallow clicks.
        event->ignore();
    }
}

void LinkText::mouseReleaseEvent(QMouseEvent* event)
{
    const int pressed = m_pressedSpan;
    m_pressedSpan = -1;
    // The release must hit the span that was pressed. The size check covers setSpans() having
    // shortened the list in between.
    if (pressed < 0 || spanAt(event->position()) != pressed || pressed >= int(m_spans.size()))
    {
        event->ignore();
        return;
    }
    // A copy, since the action may call setSpans() and destroy the stored one while it runs.
    const std::function<void()> action = m_spans[std::size_t(pressed)].onTap;
    if (action)
    {
        action();
    }
}

} // namespace kadenzo
