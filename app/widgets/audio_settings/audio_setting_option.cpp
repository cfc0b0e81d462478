/*
 * Sets up, entirely in its constructor, the text, font and colour of a wrapping rich-text label.
 */
#include "widgets/audio_settings/audio_setting_option.h"

#include "widgets/page/widget_colors.h"

namespace kadenzo
{
namespace
{
constexpr int kTextPixelSize = 14;
}

AudioSettingOption::AudioSettingOption(const QString& optionTitle, const QString& description,
                                       QWidget* parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("audioSettingOption"));
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    // The label parses its text as HTML, so both strings are escaped; otherwise a "<" in a
    // description could start a tag.
    setText(QStringLiteral("<span style=\"font-weight:600\">%1: </span>%2")
                .arg(optionTitle.toHtmlEscaped(), description.toHtmlEscaped()));
    QFont font = this->font();
    font.setPixelSize(kTextPixelSize);
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, widget_colors::stripText);
    setPalette(palette);
}

} // namespace kadenzo
