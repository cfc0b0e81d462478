#pragma once

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace kadenzo
{

class StyledLabel;

// A card of the profile and classroom pages: a title with the chevron when
// it can be tapped, then rows of an image, a label and a value, separated
// by thin lines. UI thread.
class ClassroomCard : public QWidget
{
    Q_OBJECT
public:
    // No `onTap`: the card ignores taps and shows no chevron.
    ClassroomCard(const QString& title, std::function<void()> onTap = {}, QWidget* parent = nullptr);

    // Adds a row; returns its value label.
    StyledLabel* addRow(const QString& imageAsset, const QString& label, const QString& value);
    // Adds any widget under what is there.
    void addWidget(QWidget* widget);
    // The values shown, in row order.
    QStringList values() const;
    StyledLabel* titleLabel() const { return m_title; }
    void tap();

    static constexpr int kRadius = 20;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_onTap;
    StyledLabel* m_title;
    QVBoxLayout* m_column;
    QList<StyledLabel*> m_values;
};

} // namespace kadenzo
