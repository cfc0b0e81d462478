#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace kadenzo
{

class StyledLabel;

// One radio choice of the pedal settings: the radio image (on when
// selected) followed by its text. A click hands the choice to its callback.
// UI thread.
class PedalRadioChoice : public QWidget
{
    Q_OBJECT
public:
    PedalRadioChoice(const QString& text, bool selected, std::function<void()> onTap,
                     QWidget* parent = nullptr);

    bool isSelected() const { return m_selected; }
    QString text() const;
    QString imagePath() const;
    QSize sizeHint() const override;

    static constexpr int kRadioSize = 24;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    StyledLabel* m_label;
    bool m_selected;
    std::function<void()> m_onTap;
};

} // namespace kadenzo
