#pragma once

#include "screens/classroom/classroom_services.h"

#include <QWidget>

class QGridLayout;

namespace kadenzo
{

class ClassroomModel;
class ModelRegistry;
class PageScaffold;
class ScreenFactory;
class StyledLabel;
class UserModel;

// The teacher's classroom: the teacher's picture, name and role at the top,
// then a grid of three columns with one tile per student, in the model's
// order, and the tile that opens the invitation form last. It follows the
// classroom and the signed-in user. UI thread.
class ClassroomScreen : public QWidget
{
    Q_OBJECT
public:
    ClassroomScreen(ModelRegistry& models, ScreenFactory& screens, ClassroomServices services,
                    QWidget* parent = nullptr);

    QWidget* grid() const { return m_grid; }
    StyledLabel* teacherName() const { return m_teacherName; }

    static constexpr int kColumns = 3;

private:
    void rebuildTeacher();
    void rebuildGrid();

    ScreenFactory& m_screens;
    ClassroomServices m_services;
    ClassroomModel* m_classroom;
    UserModel* m_user;
    QWidget* m_teacherPicture = nullptr;
    QWidget* m_teacherBox;
    StyledLabel* m_teacherName;
    QWidget* m_grid;
    QGridLayout* m_gridLayout;
};

} // namespace kadenzo
