/*
 * Builds an empty page: a body holding only margins and stretch, framed by a scaffold that fills
 * the whole screen.
 */
#include "support/placeholder_screen.h"

#include "utils/styles/theme.h"
#include "widgets/page/page_scaffold.h"

#include <QDebug>
#include <QVBoxLayout>

namespace kadenzo::test
{

PlaceholderScreen::PlaceholderScreen(const QString& className, QWidget* parent) : QWidget(parent)
{
    // className() reads this name back, so renaming the object changes its answer.
    setObjectName(className);
    qInfo().noquote() << QStringLiteral("%1 is not built yet; an empty page stands in").arg(className);
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 36);
    column->addStretch();
    PageScaffoldOptions options;
    options.backgroundColor = Theme::pageBackground;
    m_scaffold = new PageScaffold(body, options);
    auto* layout = new QVBoxLayout(this);
    // Without this the layout's default margins would inset the scaffold.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);
}

} // namespace kadenzo::test
