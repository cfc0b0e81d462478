#pragma once

#include "models/responses/classroom_responses.h"

#include <QWidget>

namespace kadenzo
{

class HomeworkModel;
class PageScaffold;

// The actions of a homework's sheet, in their order.
enum class HomeworkDialogAction
{
    archive,
    remove,
};

// The action sheet of one homework: a "Homework" top bar with a close item
// over a rounded list of actions. An active homework offers "Archive" (runs
// at once) and "Remove" (asks first; the sheet closes once that dialog has
// gone, confirmed or not); an archived one only "Remove", without asking.
// Shown as a bottom sheet. UI thread.
class HomeworkDialog : public QWidget
{
    Q_OBJECT
public:
    HomeworkDialog(HomeworkModel& model, HomeworkResponse homework, QWidget* parent = nullptr);

    static bool show(QWidget* context, HomeworkModel& model, const HomeworkResponse& homework);

    PageScaffold* scaffold() const { return m_scaffold; }
    // The row of an action; null when the sheet does not offer it.
    QWidget* actionRow(HomeworkDialogAction action) const;
    QList<HomeworkDialogAction> actions() const;

    QSize sizeHint() const override;

    static constexpr const char* kArchiveIcon = "assets/images/learn/archive-icon.png";
    static constexpr const char* kRemoveIcon = "assets/images/learn/remove-icon.png";

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void run(HomeworkDialogAction action);
    void closeIfShown();

    HomeworkModel& m_model;
    HomeworkResponse m_homework;
    PageScaffold* m_scaffold;
    QWidget* m_archiveRow = nullptr;
    QWidget* m_removeRow = nullptr;
};

} // namespace kadenzo
