#pragma once

#include <QWidget>

namespace kadenzo
{

// The large close glyph of the classroom's dialogs, 72 × 72 in dark grey. UI thread.
class CloseGlyph : public QWidget
{
    Q_OBJECT
public:
    explicit CloseGlyph(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kadenzo
