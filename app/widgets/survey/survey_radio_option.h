#pragma once

#include "widgets/buttons/kadenzo_button.h"

namespace kadenzo
{

class AssetImageView;
class StyledLabel;

// One option of a one-choice question: a `secondaryRect` button of the
// `image` size showing the radio image ("on" or "off") and the text.
// UI thread.
class SurveyRadioOption : public KadenzoButton
{
    Q_OBJECT
public:
    SurveyRadioOption(const QString& text, bool selected, std::function<void()> onTap,
                      QWidget* parent = nullptr);

    QString text() const { return m_text; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    static QString imageAsset(bool selected);

private:
    QString m_text;
    bool m_selected;
    AssetImageView* m_image;
};

} // namespace kadenzo
