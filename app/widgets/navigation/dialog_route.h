#pragma once

#include "widgets/navigation/navigator.h"

#include <QWidget>

namespace kadenzo
{

// A dialog's route: a barrier over the whole navigator with the dialog's
// content centred, or at the bottom for a sheet. UI thread.
class DialogRoute : public QWidget
{
    Q_OBJECT
public:
    DialogRoute(QWidget* content, const DialogOptions& options, QWidget* parent);

signals:
    // A click on the barrier, when the options let it close the dialog.
    void barrierTapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeContent();

    QWidget* m_content;
    DialogOptions m_options;
};

} // namespace kadenzo
