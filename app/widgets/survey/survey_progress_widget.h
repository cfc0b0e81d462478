#pragma once

#include <QColor>
#include <QWidget>

namespace kadenzo
{

// The survey's progress: `total` equal rounded bars 10 high in a row;
// bar i is blue while i ≤ `current`, light blue after it. UI thread.
class SurveyProgressWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SurveyProgressWidget(QWidget* parent = nullptr);

    void setProgress(int current, int total);
    int current() const { return m_current; }
    int total() const { return m_total; }
    QSize sizeHint() const override { return {200, kHeight}; }

    static constexpr int kHeight = 10;
    static constexpr int kGap = 6;
    static inline const QColor kFilled{0x00, 0x7F, 0xD5};
    static inline const QColor kEmpty{0xC6, 0xD9, 0xEE};

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_current = 0;
    int m_total = 1;
};

} // namespace kadenzo
