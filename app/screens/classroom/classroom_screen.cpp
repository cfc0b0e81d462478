/*
 * Lays out the teacher's row and the student grid once in the constructor, then refills each from
 * its own model. A change of the user model replaces the picture and the name; a change of the
 * classroom model replaces the whole grid. Either model may be null: its part then stays without
 * data and is not connected. Both rebuilds delete the old widgets, so a pointer to the picture or
 * to a tile is good only until the next change.
 */
#include "screens/classroom/classroom_screen.h"

#include "models/provider/model_registry.h"
#include "models/state/classroom_model.h"
#include "models/state/user_model.h"
#include "screens/classroom/add_student_screen.h"
#include "screens/classroom/add_student_widget.h"
#include "screens/classroom/classroom_services.h"
#include "screens/classroom/student_grid_item_widget.h"
#include "services/clock/clock.h"
#include "utils/styles/theme.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/profile_picture_widget.h"
#include "widgets/page/styled_label.h"
#include "widgets/page/transparent_scroll_area.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kadenzo
{

ClassroomScreen::ClassroomScreen(ModelRegistry& models, ScreenFactory& screens, ClassroomServices services,
                                 QWidget* parent)
    : QWidget(parent), m_screens(screens), m_services(std::move(services)),
      m_classroom(models.get<ClassroomModel>()), m_user(models.get<UserModel>())
{
    setObjectName(QStringLiteral("ClassroomScreen"));
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 24, 16, 24);
    column->setSpacing(24);

    m_teacherBox = new QWidget();
    auto* teacherRow = new QHBoxLayout(m_teacherBox);
    teacherRow->setContentsMargins(0, 0, 0, 0);
    teacherRow->setSpacing(16);
    auto* texts = new QVBoxLayout();
    m_teacherName = new StyledLabel(Theme::TextStyle::titleLarge);
    m_teacherName->setObjectName(QStringLiteral("teacherName"));
    m_teacherName->setColor(Theme::darkText);
    auto* role = new StyledLabel(Theme::TextStyle::bodyMedium);
    role->setText(QStringLiteral("Teacher"));
    // The stretches above and below centre the two texts on the height of the picture beside them.
    texts->addStretch();
    texts->addWidget(m_teacherName);
    texts->addWidget(role);
    texts->addStretch();
    teacherRow->addLayout(texts, 1);
    column->addWidget(m_teacherBox);

    m_grid = new QWidget();
    m_grid->setObjectName(QStringLiteral("studentGrid"));
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->setHorizontalSpacing(12);
    m_gridLayout->setVerticalSpacing(16);
    // Equal stretch shares the width evenly, even while a row has fewer tiles than columns.
    for (int i = 0; i < kColumns; ++i)
    {
        m_gridLayout->setColumnStretch(i, 1);
    }
    column->addWidget(m_grid);
    column->addStretch();

    QScrollArea* scroll = transparentScrollArea(body);

    PageScaffoldOptions options;
    options.title = QStringLiteral("Classroom");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PageScaffold(scroll, options));

    // The first fill is done by hand, since the signals connected below report only later changes.
    rebuildTeacher();
    rebuildGrid();
    if (m_user)
    {
        connect(m_user, &UserModel::changed, this, &ClassroomScreen::rebuildTeacher);
    }
    if (m_classroom)
    {
        connect(m_classroom, &ClassroomModel::changed, this, &ClassroomScreen::rebuildGrid);
    }
}

void ClassroomScreen::rebuildTeacher()
{
    // With a temporary on one side the conditional gives a temporary, which the reference keeps
    // alive to the end of the method.
    const std::optional<User>& user = m_user ? m_user->user() : std::optional<User>();
    // Null on the first call, which delete ignores. Deleting the widget also takes it out of the
    // row, so the new picture goes back to place 0, left of the texts.
    delete m_teacherPicture;
    m_teacherPicture = new ProfilePictureWidget(user ? user->profilePictureUrl : std::nullopt, 60,
                                                QStringLiteral("profile"));
    static_cast<QHBoxLayout*>(m_teacherBox->layout())->insertWidget(0, m_teacherPicture);
    m_teacherName->setText(user ? user->name.value_or(QString()) : QString());
}

void ClassroomScreen::rebuildGrid()
{
    // takeAt hands over the layout item but not its widget, so both are deleted. The loop ends
    // when the layout is empty and takeAt returns null.
    while (QLayoutItem* item = m_gridLayout->takeAt(0))
    {
        delete item->widget();
        delete item;
    }
    // Read once, so that all tiles are dated against the same moment.
    const QDateTime now = clockOrSystem(m_services.clock).now();
    int index = 0;
    if (m_classroom)
    {
        for (const ShortStudentEnrollmentResponse& student : m_classroom->students())
        {
            // The grid fills row by row: with three columns, index 4 goes to row 1, column 1.
            m_gridLayout->addWidget(new StudentGridItemWidget(student, index, now, m_screens, m_services),
                                    index / kColumns, index % kColumns, Qt::AlignTop);
            ++index;
        }
    }
    // The index now equals the number of students, so this tile takes the next free cell: row 1,
    // column 0 after three students, and the first cell when there are none.
    auto* add =
        new AddStudentWidget([this] { KadenzoNavigator::push(this, new AddStudentScreen(m_classroom)); });
    m_gridLayout->addWidget(add, index / kColumns, index % kColumns, Qt::AlignTop | Qt::AlignHCenter);
}

} // namespace kadenzo
