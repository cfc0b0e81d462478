#pragma once

#include <QLabel>

namespace kadenzo
{

// One paragraph under a set-up card: "Option 3: " in a heavier weight, then
// the set-up's description. The texts come localised: `optionTitle` is the
// "Option 3" part.
class AudioSettingOption : public QLabel
{
    Q_OBJECT
public:
    AudioSettingOption(const QString& optionTitle, const QString& description, QWidget* parent = nullptr);
};

} // namespace kadenzo
