#pragma once

#include <QWidget>

namespace kadenzo
{

class StyledLabel;

// The band above the kit tiles: "Drum Kit Presets" on the left, the number
// of listed kits on the right. UI thread.
class DrumKitGridHeader : public QWidget
{
    Q_OBJECT
public:
    explicit DrumKitGridHeader(QWidget* parent = nullptr);

    void setCount(int count);
    StyledLabel* titleLabel() const { return m_title; }
    StyledLabel* countLabel() const { return m_count; }

    static constexpr int kHeight = 44;

private:
    StyledLabel* m_title;
    StyledLabel* m_count;
};

} // namespace kadenzo
