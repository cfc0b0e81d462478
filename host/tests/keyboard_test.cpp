/*
 * Follows a key press from a Qt window to the "keyboardWindows" calls the app receives, and checks
 * when the layout identifier is reported through "keyboardChangedWindows". The fixture tests
 * create the window first, then set state through m_window, SetActive or m_layout. After sending
 * an event or a host call they run Settle before reading Received. That list keeps growing during
 * a test, so each check compares it with an earlier count or with the whole history.
 */
#include "host_fixture.h"
#include "keyboard_hook.h"
#include "wait_for.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

using namespace kadenzo::host;

namespace
{

// Keeps the order of the calls. A call without a "value" entry stays in the list as an empty
// string, so a malformed call still breaks a comparison.
QStringList Values(const QList<QVariant>& calls)
{
    QStringList values;
    for (const QVariant& call : calls)
    {
        values.append(call.toMap().value(QStringLiteral("value")).toString());
    }
    return values;
}

} // namespace

TEST(KeyboardHook, ForwardsTheFirstUtf16UnitOnlyWithoutAlt)
{
    EXPECT_EQ(KeyboardHook::ForwardedText(QStringLiteral("a"), Qt::NoModifier), QStringLiteral("a"));
    EXPECT_EQ(KeyboardHook::ForwardedText(QStringLiteral("A"), Qt::ShiftModifier), QStringLiteral("A"));
    EXPECT_EQ(KeyboardHook::ForwardedText(QStringLiteral("a"), Qt::AltModifier), QString());
    EXPECT_EQ(KeyboardHook::ForwardedText(QString(), Qt::NoModifier), QString());
    // The clef lies outside the basic plane and takes two UTF-16 units, 0xD834 and 0xDD1E; only
    // the first is expected.
    const QString clef = QStringLiteral("𝄞");
    EXPECT_EQ(KeyboardHook::ForwardedText(clef, Qt::NoModifier), QString(clef.at(0)));
}

TEST_F(HostFixture, KeyForwardingMatrix)
{
    CreateWindow();
    // The first row is the baseline. Each later row changes one field of it, so a failing index
    // points at a single condition.
    struct Case
    {
        bool active;
        bool fingerDrumming;
        bool textField;
        Qt::KeyboardModifiers modifiers;
        QEvent::Type type;
        bool autoRepeat;
        bool forwarded;
    };
    const Case cases[] = {
        {true, true, false, Qt::NoModifier, QEvent::KeyPress, false, true},
        {true, true, false, Qt::NoModifier, QEvent::KeyPress, true, true}, // repeats count
        {true, true, false, Qt::NoModifier, QEvent::KeyRelease, false, false},
        {true, true, false, Qt::AltModifier, QEvent::KeyPress, false, false},
        {true, true, true, Qt::NoModifier, QEvent::KeyPress, false, false},
        {true, false, false, Qt::NoModifier, QEvent::KeyPress, false, false},
        {false, true, false, Qt::NoModifier, QEvent::KeyPress, false, false},
    };
    auto* field = new QLineEdit(m_window->ChildContent());
    field->show();
    int index = 0;
    for (const Case& c : cases)
    {
        SetActive(c.active);
        m_window->SetFingerDrumming(c.fingerDrumming);
        m_window->SetTextFieldFocused(c.textField);
        // The field has the real focus in every case; whether the key is forwarded depends on the
        // flag set above. Clearing it makes a later "k" belong to this case alone.
        field->setFocus();
        field->clear();
        // Calls from earlier cases are still in the list: the second case starts at 1 and must end
        // at 2.
        const int before = int(Received(QStringLiteral("keyboardWindows")).size());
        QWindow* target = c.active ? m_window->windowHandle() : m_otherWindow->windowHandle();
        QKeyEvent key(c.type, Qt::Key_K, c.modifiers, QStringLiteral("k"), c.autoRepeat);
        QCoreApplication::sendEvent(target, &key);
        Settle();
        const QList<QVariant> sent = Received(QStringLiteral("keyboardWindows"));
        EXPECT_EQ(sent.size() - before, c.forwarded ? 1 : 0) << "case " << index;
        // A failed EXPECT doesn't stop the test, and last() on an empty list is invalid, hence the
        // size check.
        if (c.forwarded && sent.size() > before)
        {
            EXPECT_EQ(sent.last(), QVariant(QVariantMap{{QStringLiteral("value"), QStringLiteral("k")}}));
        }
        // Also covers the rows that forward nothing because of the text field flag or finger
        // drumming being off.
        if (c.active && c.type == QEvent::KeyPress && c.modifiers == Qt::NoModifier)
        {
            EXPECT_EQ(field->text(), QStringLiteral("k")) << "the key is never swallowed, case " << index;
        }
        ++index;
    }
}

TEST_F(HostFixture, TypedKeysReachTheAppInOrder)
{
    CreateWindow();
    m_window->SetFingerDrumming(true);
    QTest::keyClick(m_window->windowHandle(), Qt::Key_A);
    QTest::keyClick(m_window->windowHandle(), 'A', Qt::ShiftModifier);
    // Five clicks give three values: these two keys carry no text, and releases add nothing.
    QTest::keyClick(m_window->windowHandle(), Qt::Key_Right); // no character
    QTest::keyClick(m_window->windowHandle(), Qt::Key_F1);
    QTest::keyClick(m_window->windowHandle(), Qt::Key_Space);
    Settle();
    EXPECT_EQ(Values(Received(QStringLiteral("keyboardWindows"))),
              (QStringList{QStringLiteral("a"), QStringLiteral("A"), QStringLiteral(" ")}));
}

TEST_F(HostFixture, LayoutReportTiming)
{
    // Must be set before the window exists, because creation already reports it.
    m_layout = 1031;
    CreateWindow();
    // One report at the end of creation, none for the activation it brought.
    const QVariant german = QVariantMap{{QStringLiteral("keyboard"), 1031}};
    EXPECT_EQ(Received(QStringLiteral("keyboardChangedWindows")), QList<QVariant>{german});

    SetActive(false);
    EXPECT_EQ(Received(QStringLiteral("keyboardChangedWindows")).size(), 1) << "no report on deactivation";
    m_layout = 1033;
    SetActive(true);
    const QVariant us = QVariantMap{{QStringLiteral("keyboard"), 1033}};
    EXPECT_EQ(Received(QStringLiteral("keyboardChangedWindows")), (QList<QVariant>{german, us}));

    // Here the window stays active, so the event alone has to bring the third report.
    m_layout = 1036;
    QEvent change(QEvent::KeyboardLayoutChange);
    QCoreApplication::sendEvent(m_window.get(), &change);
    Settle();
    const QVariant french = QVariantMap{{QStringLiteral("keyboard"), 1036}};
    EXPECT_EQ(Received(QStringLiteral("keyboardChangedWindows")), (QList<QVariant>{german, us, french}));

    // The app's first finger-drumming call (its kit model has started, the
    // reports before may have found none) brings the layout once more; later
    // switches do not.
    EXPECT_EQ(
        CallHost(QStringLiteral("toggleFingerDrumming"), QVariantMap{{QStringLiteral("enabled"), true}}).kind,
        QStringLiteral("success"));
    Settle();
    EXPECT_EQ(Received(QStringLiteral("keyboardChangedWindows")),
              (QList<QVariant>{german, us, french, french}));
    CallHost(QStringLiteral("toggleFingerDrumming"), QVariantMap{{QStringLiteral("enabled"), false}});
    Settle();
    EXPECT_EQ(Received(QStringLiteral("keyboardChangedWindows")).size(), 4);
}
