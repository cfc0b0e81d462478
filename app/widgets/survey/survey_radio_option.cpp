/*
 * Puts a radio image and a label inside a button, which handles the presses and runs the tap
 * callback. The option never selects itself: the owner calls setSelected on the options whose
 * state changes.
 */
#include "widgets/survey/survey_radio_option.h"

#include "utils/styles/theme.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/styled_label.h"

#include <QHBoxLayout>

namespace kadenzo
{

SurveyRadioOption::SurveyRadioOption(const QString& text, bool selected, std::function<void()> onTap,
                                     QWidget* parent)
    : KadenzoButton(KadenzoButtonStyle::secondaryRect, KadenzoButtonSize::image, {}, parent), m_text(text),
      m_selected(selected)
{
    setObjectName(QStringLiteral("SurveyRadioOption"));
    auto* row = new QWidget();
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    m_image = new AssetImageView(imageAsset(selected), QSize(24, 24), row);
    auto* label = new StyledLabel(Theme::TextStyle::bodyLarge, row);
    label->setText(text);
    label->setColor(Theme::darkText);
    layout->addWidget(m_image, 0, Qt::AlignVCenter);
    // The label takes all the width the 24 wide image and the gap of 12 leave over.
    layout->addWidget(label, 1, Qt::AlignVCenter);
    setChild(row);
    // The callback goes straight to the base button, so a tap alone leaves m_selected and the
    // image as they were.
    setOnPressed(std::move(onTap));
}

void SurveyRadioOption::setSelected(bool selected)
{
    m_selected = selected;
    // Flag and image change together, so isSelected matches what is shown.
    m_image->setAssetPath(imageAsset(selected));
}

QString SurveyRadioOption::imageAsset(bool selected)
{
    return QStringLiteral("assets/images/account/radio-button-") +
           (selected ? QStringLiteral("on") : QStringLiteral("off")) + QStringLiteral(".png");
}

} // namespace kadenzo
