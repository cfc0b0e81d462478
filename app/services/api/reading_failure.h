#pragma once

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>

namespace kadenzo
{

// An answer of the server that does not have the expected form: a required
// key missing or null, or a value of another type. Carries the path of the
// offending key ("[2].chapters[0].bpms"). Never an ErrorResponse, so a caller
// can tell a malformed answer from a refusal of the server.
class ReadingFailure : public std::runtime_error
{
public:
    explicit ReadingFailure(const QString& keyPath);

    const QString& keyPath() const { return m_keyPath; }

private:
    QString m_keyPath;
};

// The reading rules of the answers: required keys must be present with a
// value of their type; optional keys may be missing or null. "number" takes
// any JSON number as a real; "real" takes only a floating-point literal, or,
// leniently, an integer literal (80 reads as 80.0).
class JsonReader
{
public:
    JsonReader(const nlohmann::json& value, QString path = QString());

    const nlohmann::json& value() const { return m_value; }
    const QString& path() const { return m_path; }

    // The object's key as a reader; fails when this is not an object.
    JsonReader at(const char* key) const;
    // Element `index` of this array.
    JsonReader element(std::size_t index) const;

    // This value as the given type; fail with the path otherwise.
    void requireObject() const;
    void requireArray() const;
    std::int64_t toInt() const;
    double toNumber() const;
    QString toText() const;
    bool toBool() const;

    bool isNull() const { return m_value.is_null(); }

    std::int64_t requireInt(const char* key) const { return at(key).toInt(); }
    double requireNumber(const char* key) const { return at(key).toNumber(); }
    QString requireText(const char* key) const { return at(key).toText(); }
    bool requireBool(const char* key) const { return at(key).toBool(); }
    std::optional<std::int64_t> optionalInt(const char* key) const;
    std::optional<double> optionalNumber(const char* key) const;
    std::optional<QString> optionalText(const char* key) const;
    std::optional<bool> optionalBool(const char* key) const;

    // Reads each element with `read(JsonReader)`, in order.
    template <typename Read> auto list(Read read) const
    {
        requireArray();
        QList<decltype(read(*this))> result;
        result.reserve(static_cast<qsizetype>(m_value.size()));
        for (std::size_t i = 0; i < m_value.size(); ++i)
        {
            result.append(read(element(i)));
        }
        return result;
    }
    // The same for an array of at most `maxCount` elements; a longer one
    // fails before any element is read.
    template <typename Read> auto list(Read read, std::size_t maxCount) const
    {
        requireArray();
        if (m_value.size() > maxCount)
        {
            fail();
        }
        return list(read);
    }
    template <typename Read> auto requireList(const char* key, Read read) const { return at(key).list(read); }
    // The same for a key that may be missing or null (then nullopt).
    template <typename Read> auto optionalList(const char* key, Read read) const
    {
        const JsonReader value = at(key);
        using List = decltype(value.list(read));
        return value.isNull() ? std::optional<List>() : std::optional<List>(value.list(read));
    }

    [[noreturn]] void fail() const;

private:
    static const nlohmann::json& missing();

    const nlohmann::json& m_value;
    QString m_path;
};

} // namespace kadenzo
