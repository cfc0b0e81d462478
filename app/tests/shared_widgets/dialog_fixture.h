#pragma once

#include "shared_widgets_test_support.h"
#include "widgets/navigation/navigator.h"

#include <QLabel>

namespace kadenzo::test
{

// A navigator with a first page, shown, on which the dialogs open.
class DialogFixture : public testing::Test
{
protected:
    DialogFixture() : navigator(new QLabel(QStringLiteral("Page below")))
    {
        showAt(navigator, QSize(600, 640));
    }

    // The top route's content, of type T.
    template <typename T> T* top() const { return qobject_cast<T*>(navigator.currentPage()); }
    // Lets the fade-in finish and lays the route out.
    void settle() { QTest::qWait(200); }
    void screenshot(const QString& name)
    {
        settle();
        saveScreenshot(navigator, name);
    }

    Navigator navigator;
};

} // namespace kadenzo::test
