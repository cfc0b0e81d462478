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

protected:
    // A change of language writes both texts anew.
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    StyledLabel* m_title;
    StyledLabel* m_count;
    int m_countShown = 0;
};

} // namespace kadenzo
