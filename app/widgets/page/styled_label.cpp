#include "widgets/page/styled_label.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <cmath>

namespace kadenzo
{

namespace
{
constexpr QChar kWordJoiner(0x2060);
constexpr QChar kNoBreakSpace(0x00A0);

// The text as laid out: a word is never broken after a short first piece
// ("6-digit", "e-kit", "E-Mail"), and a centred text of several words keeps
// its last two words together, so that no word stands alone on its last line.
QString laidOutText(const QString& text, Qt::Alignment alignment)
{
    static const QRegularExpression shortPiece(QStringLiteral("(?<![\\w-])(\\w{1,2})-(?=\\w)"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    QString shown = text;
    shown.replace(shortPiece, QStringLiteral("\\1-") + kWordJoiner);
    if (alignment & Qt::AlignHCenter)
    {
        const int last = shown.lastIndexOf(QLatin1Char(' '));
        if (last > 0 && shown.indexOf(QLatin1Char('\n'), last) < 0 && !shown.at(last - 1).isSpace() &&
            last + 1 < shown.size() && shown.lastIndexOf(QLatin1Char(' '), last - 1) > 0)
        {
            shown[last] = kNoBreakSpace;
        }
    }
    return shown;
}
} // namespace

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
    if (style == m_style && weightSteps == m_weightSteps)
    {
        return;
    }
    m_style = style;
    m_weightSteps = weightSteps;
    rebuild();
}

void StyledLabel::setColor(const QColor& color)
{
    if (color == m_color)
    {
        return;
    }
    m_color = color;
    rebuild();
}

void StyledLabel::setAlignment(Qt::Alignment alignment)
{
    if (alignment == m_alignment)
    {
        return;
    }
    m_alignment = alignment;
    rebuild();
}

void StyledLabel::rebuild()
{
    const Theme::TextStyleSpec spec = Theme::spec(m_style);
    m_document.setDefaultFont(Theme::font(m_style, m_weightSteps));
    // The widget's own font is the text's (for those that measure it).
    setFont(m_document.defaultFont());
    m_document.setPlainText(laidOutText(m_text, m_alignment));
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
    copy.setPlainText(laidOutText(m_text, m_alignment));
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
        // The minimum height follows the width: a layout that asks only for
        // minimum sizes (a scroll area's) gives the text the room it needs.
        updateGeometry();
    }
    QWidget::resizeEvent(event);
}

qreal StyledLabel::textTop() const
{
    const qreal free = height() - m_document.size().height();
    // A taller line keeps its text in the middle: the room it adds goes half
    // above the text and half below (the document puts all of it below).
    const std::optional<double> lineHeight = Theme::spec(m_style).lineHeight;
    const qreal leading =
        lineHeight ? QFontMetricsF(m_document.defaultFont()).height() * (*lineHeight - 1) / 2 : 0;
    return (free > 0 ? free / 2 : 0) + std::max<qreal>(0, leading) + m_baselineShift;
}

qreal StyledLabel::firstBaseline() const
{
    const QTextLayout* layout = m_document.begin().layout();
    if (!layout || layout->lineCount() == 0)
    {
        return textTop() + QFontMetricsF(m_document.defaultFont()).ascent();
    }
    const QTextLine line = layout->lineAt(0);
    return textTop() + layout->position().y() + line.y() + line.ascent();
}

void StyledLabel::setBaselineShift(qreal shift)
{
    if (m_baselineShift != shift)
    {
        m_baselineShift = shift;
        update();
    }
}

void StyledLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(0, textTop());
    m_document.drawContents(&painter);
}

} // namespace kadenzo
