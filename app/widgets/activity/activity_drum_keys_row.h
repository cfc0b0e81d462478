#pragma once

#include <QWidget>

namespace kadenzo
{

// The three drum keys of a course, bronze, silver and gold, side by side
// and centred; the first `earned` in their metal, the rest as grey
// silhouettes. Each key is 20 × 50. UI thread.
class ActivityDrumKeysRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kKeys = 3;
    static constexpr QSize kKeySize{20, 50};
    static constexpr int kGap = 6;

    ActivityDrumKeysRow(int earned, const QColor& unearned, QWidget* parent = nullptr);

    int earned() const { return m_earned; }
    // The metal of key `index` (0 bronze, 1 silver, 2 gold).
    static QColor metal(int index);
    // Key `index`'s box in the row's coordinates.
    QRect keyRect(int index) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_earned;
    QColor m_unearned;
};

} // namespace kadenzo
