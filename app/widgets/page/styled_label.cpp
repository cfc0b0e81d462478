#include "widgets/page/styled_label.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>

#include <cmath>

namespace kadenzo
{

StyledLabel::StyledLabel(Theme::TextStyle style, QWidget* parent) : QWidget(parent), m_style(style)
{
    m_document.setDocumentMargin(0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    rebuild();
}

void StyledLabel::setText(const QString& text)
{
    if (text == m_text)
    {
        return;
    }
    m_text = text;
    // Read out by screen readers (and found by the program's tests).
    setAccessibleName(text);
    rebuild();
}

void StyledLabel::setTextStyle(Theme::TextStyle style, int weightSteps)
{
    m_style = style;
    m_weightSteps = weightSteps;
    rebuild();
}

void StyledLabel::setColor(const QColor& color)
{
    m_color = color;
    rebuild();
}

void StyledLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    rebuild();
}

void StyledLabel::rebuild()
{
    const Theme::TextStyleSpec spec = Theme::spec(m_style);
    m_document.setDefaultFont(Theme::font(m_style, m_weightSteps));
    m_document.setPlainText(m_text);
    QTextCursor cursor(&m_document);
    cursor.select(QTextCursor::Document);
    QTextBlockFormat block;
    block.setAlignment(m_alignment);
    if (spec.lineHeight)
    {
        block.setLineHeight(*spec.lineHeight * 100, QTextBlockFormat::ProportionalHeight);
    }
    cursor.mergeBlockFormat(block);
    QTextCharFormat character;
    character.setForeground(m_color);
    cursor.mergeCharFormat(character);
    m_document.setTextWidth(width() > 0 ? width() : -1);
    m_sizeHint = QSize();
    m_hfwWidth = -1;
    updateGeometry();
    update();
}

QSize StyledLabel::sizeHint() const
{
    if (m_sizeHint.isValid())
    {
        return m_sizeHint;
    }
    QTextDocument copy;
    copy.setDocumentMargin(0);
    copy.setDefaultFont(m_document.defaultFont());
    copy.setPlainText(m_text);
    const QSizeF natural = copy.size();
    m_sizeHint = QSize(int(std::ceil(natural.width())), heightForWidth(int(std::ceil(natural.width()))));
    return m_sizeHint;
}

QSize StyledLabel::minimumSizeHint() const
{
    return QSize(0, heightForWidth(width() > 0 ? width() : sizeHint().width()));
}

int StyledLabel::heightForWidth(int width) const
{
    if (width == m_hfwWidth)
    {
        return m_hfwHeight;
    }
    const qreal previous = m_document.textWidth();
    m_document.setTextWidth(width);
    const int height = int(std::ceil(m_document.size().height()));
    m_document.setTextWidth(previous);
    m_hfwWidth = width;
    m_hfwHeight = height;
    return height;
}

void StyledLabel::resizeEvent(QResizeEvent* event)
{
    // The text wraps anew only when the width changes.
    if (m_document.textWidth() != width())
    {
        m_document.setTextWidth(width());
    }
    QWidget::resizeEvent(event);
}

void StyledLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal free = height() - m_document.size().height();
    painter.translate(0, free > 0 ? free / 2 : 0);
    m_document.drawContents(&painter);
}

} // namespace kadenzo
