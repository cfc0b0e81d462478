/*
 * Builds a tappable row of check image, label and optional text field, and reports taps through a
 * callback. A press sets m_down, which paintEvent shows as a darker ground, and the release
 * decides whether it was a tap. A tap does not change the selection here: the owner has to call
 * setSelected, which also swaps the image.
 */
#include "widgets/survey/survey_checkbox_option.h"

#include "utils/styles/theme.h"
#include "widgets/inputs/kadenzo_text_field.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/styled_label.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace kadenzo
{

SurveyCheckboxOption::SurveyCheckboxOption(const QString& text, bool selected, std::function<void()> onTap,
                                           bool withField, QWidget* parent)
    : QWidget(parent), m_text(text), m_selected(selected), m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("SurveyCheckboxOption"));
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(12);
    m_image = new AssetImageView(imageAsset(selected), QSize(24, 24), this);
    auto* label = new StyledLabel(Theme::TextStyle::bodyLarge, this);
    label->setText(text);
    label->setColor(Theme::darkText);
    layout->addWidget(m_image, 0, Qt::AlignVCenter);
    // The stretch of 1 goes to the last item: with a field the label keeps its own width and the
    // field fills the rest, without one the label does.
    if (withField)
    {
        layout->addWidget(label, 0, Qt::AlignVCenter);
        KadenzoTextFieldOptions options;
        options.inputKind = KadenzoTextInput::name;
        options.fieldStyle = TextFieldStyle::inlineStart;
        m_field = new KadenzoTextField(options, this);
        m_field->setObjectName(QStringLiteral("surveyOtherField"));
        layout->addWidget(m_field, 1, Qt::AlignVCenter);
    }
    else
    {
        layout->addWidget(label, 1, Qt::AlignVCenter);
    }
}

QSize SurveyCheckboxOption::sizeHint() const
{
    // The 24 high image with 8 above and below needs only 40, so 48 is a floor; a taller label
    // still raises the hint.
    return QWidget::sizeHint().expandedTo(QSize(0, 48));
}

void SurveyCheckboxOption::setSelected(bool selected)
{
    m_selected = selected;
    m_image->setAssetPath(imageAsset(selected));
}

QString SurveyCheckboxOption::imageAsset(bool selected)
{
    return QStringLiteral("assets/images/account/check-button-") +
           (selected ? QStringLiteral("on") : QStringLiteral("off")) + QStringLiteral(".png");
}

void SurveyCheckboxOption::mousePressEvent(QMouseEvent* event)
{
    // Pressing another button clears the flag, so only a left press can lead to a tap.
    m_down = event->button() == Qt::LeftButton;
    update();
}

void SurveyCheckboxOption::mouseReleaseEvent(QMouseEvent* event)
{
    // Dragging off the row before letting go cancels the tap. The flag is read before it is reset,
    // and reset before the callback runs.
    const bool tapped = m_down && rect().contains(event->position().toPoint());
    m_down = false;
    update();
    if (tapped && m_onTap)
    {
        m_onTap();
    }
}

void SurveyCheckboxOption::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_down ? Theme::divider : Theme::card);
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
}

} // namespace kadenzo
