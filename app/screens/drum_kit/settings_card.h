#pragma once

#include <QWidget>

class QVBoxLayout;

namespace kadenzo
{

// The white, rounded card that holds the rows of a kit settings page, with
// a thin line between rows. UI thread.
class SettingsCard : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsCard(QWidget* parent = nullptr);

    // Adds `row` under the rows before it (the card takes it).
    void addRow(QWidget* row);

    static constexpr int kRadius = 12;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_rows;
};

} // namespace kadenzo
