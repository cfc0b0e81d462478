#pragma once

#include <QList>
#include <QWidget>

namespace kadenzo
{

// Chips wrapped in lines, 10 between chips and between lines; as high as
// its width needs. UI thread.
class ChipWrap : public QWidget
{
    Q_OBJECT
public:
    explicit ChipWrap(QWidget* parent = nullptr);

    // Replaces the chips; the wrap takes them.
    void setChips(const QList<QWidget*>& chips);
    const QList<QWidget*>& chips() const { return m_chips; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(width, false); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int kSpacing = 10;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int place(int width, bool move) const;

    QList<QWidget*> m_chips;
};

} // namespace kadenzo
