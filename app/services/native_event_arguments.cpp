/*
 * Reads one event's values by position and throws NativeEventValueError at the first that is
 * absent or of the wrong type. The typed readers go through at(), which checks the index, and then
 * compare the stored type themselves, because QVariant's own conversions would quietly turn a text
 * such as "12" into a number. Both checks end in fail(), so a caller has one exception to catch.
 */
#include "services/native_event_arguments.h"

#include <climits>
#include <string>

namespace kadenzo
{

namespace
{
[[noreturn]] void fail(int index, const char* expected)
{
    throw NativeEventValueError("value " + std::to_string(index) + " is not " + expected);
}
} // namespace

const QVariant& NativeEventArguments::at(int index, const char* expected) const
{
    if (index < 0 || index >= m_values.size())
    {
        fail(index, expected);
    }
    return m_values.at(index);
}

int NativeEventArguments::integer(int index) const
{
    const QVariant& value = at(index, "an integer");
    if (value.typeId() == QMetaType::Int)
    {
        return value.toInt();
    }
    if (value.typeId() == QMetaType::LongLong)
    {
        const qint64 wide = value.toLongLong();
        // A 64-bit value passes only if it fits an int: 2147483647 is returned, 2147483648 falls
        // through to fail() instead of being truncated.
        if (wide >= INT_MIN && wide <= INT_MAX)
        {
            return int(wide);
        }
    }
    fail(index, "an integer");
}

qint64 NativeEventArguments::integer64(int index) const
{
    const QVariant& value = at(index, "an integer");
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
    {
        return value.toLongLong();
    }
    fail(index, "an integer");
}

double NativeEventArguments::real(int index) const
{
    const QVariant& value = at(index, "a real");
    if (value.typeId() != QMetaType::Double)
    {
        fail(index, "a real");
    }
    return value.toDouble();
}

std::optional<double> NativeEventArguments::optionalReal(int index) const
{
    // Null means an invalid QVariant at an existing index; an index past the end still throws.
    if (!at(index, "a real or null").isValid())
    {
        return std::nullopt;
    }
    return real(index);
}

bool NativeEventArguments::boolean(int index) const
{
    const QVariant& value = at(index, "a boolean");
    if (value.typeId() != QMetaType::Bool)
    {
        fail(index, "a boolean");
    }
    return value.toBool();
}

QString NativeEventArguments::text(int index) const
{
    const QVariant& value = at(index, "a text");
    if (value.typeId() != QMetaType::QString)
    {
        fail(index, "a text");
    }
    return value.toString();
}

QVector<double> NativeEventArguments::reals(int first, int count) const
{
    QVector<double> result;
    result.reserve(count);
    // reals(2, 3) reads indexes 2, 3 and 4; one bad value throws and no partial list is returned.
    for (int i = first; i < first + count; ++i)
    {
        result.append(real(i));
    }
    return result;
}

} // namespace kadenzo
