/*
 * Runs a one-line input made of a QLineEdit, an error label and a suggestion line. Every edit
 * reaches textChanged(), which evens out the spaces and, for an e-mail, starts the wait that ends
 * in setSuggestion(). Errors come in through validate() or setErrorText(). Both paths end in
 * relayout(), which stacks the visible parts and fixes the widget's height, so a change to what is
 * shown has to be followed by it. Painting and layout share frameRect(), which keeps the outline
 * around the editor.
 */
#include "widgets/inputs/kadenzo_text_field.h"

#include "services/clock/clock.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/link_text.h"
#include "widgets/page/styled_label.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>

#include <chrono>

namespace kadenzo
{

namespace
{
const QColor kIdleFrame(0x46, 0x46, 0x46);
const QColor kHint(0xAC, 0xAC, 0xAC);
constexpr int kContentPadding = 20;
constexpr int kLeading = 16;
// Width of the column kept free at the right for the suffix button, which is centred in it.
constexpr int kTrailing = 54;
constexpr int kFrameRadius = 10;
constexpr int kSuggestionGap = 4;

// The floating label's font, two pixels smaller than headlineSmall. frameRect() measures with it
// and paintEvent() draws with it, so both have to use this one function.
QFont labelFont()
{
    QFont font = Theme::font(Theme::TextStyle::headlineSmall);
    font.setPixelSize(Theme::spec(Theme::TextStyle::headlineSmall).pixelSize - 2);
    return font;
}
} // namespace

KadenzoTextField::KadenzoTextField(KadenzoTextFieldOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_edit(new QLineEdit(this)),
      m_errorLabel(new StyledLabel(Theme::TextStyle::bodySmall, this)), m_suggestionLine(new LinkText(this))
{
    setObjectName(QStringLiteral("kadenzoTextField"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_edit->setObjectName(QStringLiteral("textFieldEdit"));
    m_edit->setFrame(false);
    m_edit->setFont(Theme::font(Theme::TextStyle::bodyLarge));
    m_edit->setPlaceholderText(m_options.hint);
    // Without this, macOS would draw its native focus ring around the editor inside the outline
    // painted here.
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    // What the user typed in the dark text colour, well apart from the hint.
    palette.setColor(QPalette::Text, Theme::darkText);
    palette.setColor(QPalette::PlaceholderText, kHint);
    m_edit->setPalette(palette);
    m_edit->setInputMethodHints(hintsFor(m_options.inputKind));
    m_edit->setEchoMode(m_options.obscureText ? QLineEdit::Password : QLineEdit::Normal);
    m_edit->setAlignment(m_options.fieldStyle == TextFieldStyle::inlineEnd
                             ? Qt::AlignRight | Qt::AlignVCenter
                             : Qt::AlignLeft | Qt::AlignVCenter);
    if (m_options.fieldStyle == TextFieldStyle::regular)
    {
        m_edit->setEnabled(m_options.enabled);
        if (m_options.suffixButton)
        {
            m_options.suffixButton->setParent(this);
        }
    }
    else if (m_options.suffixButton)
    {
        // The inline variants have no trailing control.
        delete m_options.suffixButton;
        // options() hands this struct out, so the pointer must not outlive the deleted button.
        m_options.suffixButton = nullptr;
    }
    // The outline's colour depends on the editor's focus, and focus events go to the editor, not
    // to this widget.
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textChanged, this, &KadenzoTextField::textChanged);
    connect(m_edit, &QLineEdit::returnPressed, this,
            [this]
            {
                if (m_options.onEditingComplete)
                {
                    m_options.onEditingComplete();
                }
            });
    m_errorLabel->setObjectName(QStringLiteral("textFieldError"));
    m_errorLabel->setColor(Theme::error);
    m_errorLabel->hide();
    m_suggestionLine->setObjectName(QStringLiteral("emailSuggestion"));
    m_suggestionLine->hide();
    relayout();
}

KadenzoTextField::~KadenzoTextField() = default;

void KadenzoTextField::setClock(Clock* clock)
{
    // Not owned. It is read at each change of an e-mail field, so a wait already running keeps the
    // clock it began with.
    m_clock = clock;
}

Qt::InputMethodHints KadenzoTextField::hintsFor(KadenzoTextInput kind)
{
    switch (kind)
    {
    case KadenzoTextInput::email:
        return Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;
    case KadenzoTextInput::name:
        return Qt::ImhNone; // prediction and capitalised words stay on
    case KadenzoTextInput::password:
        return Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;
    case KadenzoTextInput::username:
        return Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;
    }
    return Qt::ImhNone;
}

QString KadenzoTextField::text() const
{
    return m_edit->text();
}

void KadenzoTextField::setText(const QString& text)
{
    m_edit->setText(text);
}

void KadenzoTextField::textChanged(const QString& text)
{
    // The setText() below emits textChanged again. Without this guard, the nested call in an
    // e-mail field would clear the suggestion and start a wait of its own.
    if (m_rewriting)
    {
        return;
    }
    const QString normalized = normalizeFieldSpaces(text);
    if (normalized != text)
    {
        // The same length: the cursor and the selection keep their places.
        const int cursor = m_edit->cursorPosition();
        // All three are read before setText(), which drops the selection and moves the cursor to
        // the end.
        const int selectionStart = m_edit->selectionStart();
        const int selectionLength = m_edit->selectionLength();
        m_rewriting = true;
        m_edit->setText(normalized);
        if (selectionStart >= 0 && selectionLength > 0)
        {
            m_edit->setSelection(selectionStart, selectionLength);
            if (cursor == selectionStart)
            {
                // A negative length puts the cursor at the left end. For a selection of 3 from
                // position 2 made right to left, the call above leaves the cursor at 5; this one
                // starts at 5 and goes back to 2.
                m_edit->setSelection(selectionStart + selectionLength, -selectionLength);
            }
        }
        else
        {
            m_edit->setCursorPosition(cursor);
        }
        m_rewriting = false;
    }
    if (m_options.inputKind != KadenzoTextInput::email)
    {
        return;
    }
    m_pendingText = text;
    // The old suggestion belongs to the text before this change, so it goes at once and not after
    // the second.
    setSuggestion(std::nullopt);
    QPointer<KadenzoTextField> self(this);
    Clock& clock = clockOrSystem(m_clock);
    m_suggestionTimer = clock.singleShot(std::chrono::seconds(1),
                                         [self, text]
                                         {
                                             // The field may be gone by now, or the text may have
                                             // moved on. If "a@x" becomes "a@xy" within the
                                             // second, the callback for "a@x" finds another
                                             // pending text and does nothing.
                                             if (self && self->m_pendingText == text)
                                             {
                                                 self->setSuggestion(self->suggestionFor(text));
                                             }
                                         });
}

void KadenzoTextField::setSuggestion(std::optional<QString> suggestion)
{
    m_suggestion = std::move(suggestion);
    if (m_suggestion)
    {
        const QFont plain = Theme::font(Theme::TextStyle::bodySmall, -1);
        // The click handler needs its own copy, since m_suggestion is reset while the handler
        // runs.
        const QString chosen = *m_suggestion;
        m_suggestionLine->setSpans({
            {QStringLiteral("Did you mean "), plain, Theme::text, false, {}},
            {chosen, plain, Theme::accentBlue, false,
             [this, chosen]
             {
                 m_edit->setText(chosen);
                 // Needed when the editor already holds this address: setText() then emits no
                 // change, and textChanged() does not clear the line.
                 setSuggestion(std::nullopt);
             }},
            {QStringLiteral("?"), plain, Theme::text, false, {}},
        });
    }
    m_suggestionLine->setVisible(m_suggestion.has_value());
    relayout();
}

std::optional<QString> KadenzoTextField::suggestionFor(const QString& email) const
{
    const auto& suggest = m_options.rules.suggestEmail;
    return suggest ? suggest(email) : std::nullopt;
}

LinkText* KadenzoTextField::suggestionLine() const
{
    return m_suggestion ? m_suggestionLine : nullptr;
}

bool KadenzoTextField::validate()
{
    const auto& rule = m_options.rules.validate;
    // A passing value, or a missing rule, also clears an error set earlier through setErrorText().
    setErrorText(rule ? rule(m_options.inputKind, text()) : std::nullopt);
    return !m_error;
}

void KadenzoTextField::setErrorText(std::optional<QString> error)
{
    m_error = std::move(error);
    m_errorLabel->setText(m_error.value_or(QString()));
    // Visibility is set before relayout(), which reserves room for the label only when it is
    // visible. An inline field keeps its error in m_error but shows no line.
    m_errorLabel->setVisible(m_error.has_value() && m_options.fieldStyle == TextFieldStyle::regular);
    relayout();
    update();
}

QColor KadenzoTextField::frameColor() const
{
    if (m_error)
    {
        // Focus counts only while there is an error: the frame is then blue during editing and in
        // the error colour otherwise. Without an error it keeps the idle colour, focused or not.
        return m_edit->hasFocus() ? Theme::accentBlue : Theme::error;
    }
    return kIdleFrame;
}

// The frame starts half a label height down, so that the label sits centred on its top line. With
// a label 20 high and an editor 24 high, it starts at y 10 and is 24 + 2 * 20 = 64 high. The
// offset stays even when the label is empty.
QRect KadenzoTextField::frameRect() const
{
    const int labelHalf = QFontMetrics(labelFont()).height() / 2;
    const int editHeight = m_edit->sizeHint().height();
    return {0, labelHalf, width(), editHeight + 2 * kContentPadding};
}

// Places the parts from top to bottom; `bottom` is the first free row below those placed so far
// and ends up as the widget's height.
void KadenzoTextField::relayout()
{
    const bool framed = m_options.fieldStyle == TextFieldStyle::regular;
    const int editHeight = m_edit->sizeHint().height();
    int bottom = 0;
    if (framed)
    {
        const QRect frame = frameRect();
        const int trailing = m_options.suffixButton ? kTrailing : kLeading;
        // At width 300 with a button the editor gets 300 - 16 - 54 = 230; the lower limit of 0
        // covers a widget narrower than its margins.
        m_edit->setGeometry(kLeading, frame.top() + kContentPadding,
                            std::max(0, width() - kLeading - trailing), editHeight);
        if (m_options.suffixButton)
        {
            const QSize size = m_options.suffixButton->sizeHint().boundedTo(QSize(kTrailing, frame.height()));
            m_options.suffixButton->setGeometry(width() - kTrailing + (kTrailing - size.width()) / 2,
                                                frame.center().y() - size.height() / 2, size.width(),
                                                size.height());
        }
        // QRect::bottom() is the last row inside the rectangle, so the first free one is one
        // further.
        bottom = frame.bottom() + 1;
        // isVisibleTo() asks whether the label would show with its parent, so the height is
        // already right before the field itself is on screen.
        if (m_errorLabel->isVisibleTo(this))
        {
            const int height = m_errorLabel->heightForWidth(width() - 2 * kLeading);
            m_errorLabel->setGeometry(kLeading, bottom + 4, width() - 2 * kLeading, height);
            bottom += 4 + height;
        }
    }
    else
    {
        m_edit->setGeometry(0, 0, width(), editHeight);
        bottom = editHeight;
    }
    if (m_suggestion)
    {
        const int height = m_suggestionLine->heightForWidth(width());
        m_suggestionLine->setGeometry(0, bottom + kSuggestionGap, width(), height);
        bottom += kSuggestionGap + height;
    }
    // A new height brings another resizeEvent() and so another pass here. The height follows from
    // the width and the contents, not from the present height, so that pass finds the same value
    // and it ends there.
    setFixedHeight(bottom);
}

void KadenzoTextField::resizeEvent(QResizeEvent* event)
{
    relayout();
    QWidget::resizeEvent(event);
}

void KadenzoTextField::showEvent(QShowEvent* event)
{
    // Only the first show takes the focus; a field hidden and shown again leaves it where the user
    // put it.
    if (m_options.autofocus && !m_focusedOnce)
    {
        m_focusedOnce = true;
        m_edit->setFocus();
    }
    QWidget::showEvent(event);
}

bool KadenzoTextField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
    {
        update();
    }
    // The event is only watched; the editor still has to receive it.
    return QWidget::eventFilter(watched, event);
}

void KadenzoTextField::paintEvent(QPaintEvent*)
{
    if (m_options.fieldStyle != TextFieldStyle::regular)
    {
        return;
    }
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // The half pixel puts the 1-pixel pen on pixel centres; on whole coordinates antialiasing
    // would smear the line over two rows.
    const QRectF frame = QRectF(frameRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The outline, with a gap for the floating label.
    const QString label = QStringLiteral("   ") + m_options.label + QStringLiteral("   ");
    const QFontMetricsF metrics(labelFont());
    // The label is drawn with three spaces on each side as the gap's margin. Moving it left by
    // their width makes its first letter start at kLeading, in line with the editor: if they take
    // 12 pixels, drawing starts at x 4 and the letter at 16.
    const double labelLeft = kLeading - metrics.horizontalAdvance(QStringLiteral("   "));
    const double labelWidth = m_options.label.isEmpty() ? 0 : metrics.horizontalAdvance(label);
    painter.save();
    QRegion clip(rect());
    if (labelWidth > 0)
    {
        // Only the strip down to just below the top line is cut out, so the sides and the bottom
        // stay whole.
        clip -= QRegion(QRectF(labelLeft, 0, labelWidth, frame.top() + 2).toAlignedRect());
    }
    painter.setClipRegion(clip);
    painter.setPen(QPen(frameColor(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame, kFrameRadius, kFrameRadius);
    // Ends the clipping, which would otherwise hide the label drawn into the gap.
    painter.restore();
    if (labelWidth > 0)
    {
        painter.setFont(labelFont());
        painter.setPen(m_edit->isEnabled() ? Theme::text : Theme::disabled);
        painter.drawText(QRectF(labelLeft, 0, labelWidth, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         label);
    }
}

bool KadenzoForm::validate()
{
    bool valid = true;
    for (const QPointer<KadenzoTextField>& field : m_fields)
    {
        if (field)
        {
            // validate() stands left of && so that it still runs after an earlier field has
            // failed. Fields already destroyed read as null and are skipped, and a form without
            // fields is valid.
            valid = field->validate() && valid;
        }
    }
    return valid;
}

} // namespace kadenzo
