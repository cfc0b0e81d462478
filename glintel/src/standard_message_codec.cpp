/*
 * Turns QVariants into tagged bytes and back. Writing appends a tag and its payload to a growing
 * buffer and recurses for lists and maps. Reading goes through a Reader, whose offset moves
 * forward as each part is checked and taken, and which keeps the first error. Both sides align
 * doubles by their position in the whole buffer, so a value has to be read at the same offset
 * modulo 8 as it was written.
 */
#include "glintel/standard_message_codec.h"

#include "glintel/utf8.h"

#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>
#include <cstring>
#include <limits>

namespace glintel
{

namespace
{

// Copies the value's bytes and reverses them on big-endian machines, so the output is the same
// everywhere: a qint32 of 300 becomes 2c 01 00 00.
template <typename T> void appendLittleEndian(QByteArray& buffer, T value)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    if (QSysInfo::ByteOrder == QSysInfo::BigEndian)
    {
        std::reverse(bytes, bytes + sizeof(T));
    }
    buffer.append(reinterpret_cast<const char*>(bytes), sizeof(T));
}

// Uses one byte up to 253; 254 and 255 are markers for a 16-bit or 32-bit size that follows. So
// 253 is fd, 300 is fe 2c 01 and 65536 is ff 00 00 01 00.
void writeSize(QByteArray& buffer, quint32 size)
{
    if (size < 254)
    {
        buffer.append(char(size));
    }
    else if (size <= 0xffff)
    {
        buffer.append(char(254));
        appendLittleEndian<quint16>(buffer, quint16(size));
    }
    else
    {
        buffer.append(char(255));
        appendLittleEndian<quint32>(buffer, size);
    }
}

void writeString(QByteArray& buffer, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    buffer.append(char(StandardMessageCodec::kString));
    // The size counts UTF-8 bytes, not characters: one euro sign gives 3.
    writeSize(buffer, quint32(utf8.size()));
    buffer.append(utf8);
}

// Reading side: a cursor over the buffer that fails instead of overrunning.
class Reader
{
public:
    Reader(const QByteArray& buffer, int offset) : m_data(buffer), m_offset(offset) {}

    int offset() const { return m_offset; }
    int remaining() const { return int(m_data.size()) - m_offset; }
    QString error;

    // Keeps only the first message, with the offset at that moment. It returns false so that
    // callers can fail and return in one statement.
    bool fail(const QString& why)
    {
        if (error.isEmpty())
        {
            error = why + QStringLiteral(" at byte %1").arg(m_offset);
        }
        return false;
    }

    template <typename T> bool read(T* value)
    {
        // Checked before copying; on failure the offset stays where it was, so the error names the
        // start of the item that was cut off.
        if (remaining() < int(sizeof(T)))
        {
            return fail(QStringLiteral("truncated data"));
        }
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, m_data.constData() + m_offset, sizeof(T));
        if (QSysInfo::ByteOrder == QSysInfo::BigEndian)
        {
            std::reverse(bytes, bytes + sizeof(T));
        }
        std::memcpy(value, bytes, sizeof(T));
        m_offset += int(sizeof(T));
        return true;
    }

    // The reverse of writeSize. Longer forms of small sizes are accepted as well: fe 05 00 reads
    // as 5.
    bool readSize(quint32* size)
    {
        quint8 first = 0;
        if (!read(&first))
        {
            return false;
        }
        if (first < 254)
        {
            *size = first;
            return true;
        }
        if (first == 254)
        {
            quint16 value = 0;
            if (!read(&value))
            {
                return false;
            }
            *size = value;
            return true;
        }
        return read(size);
    }

    bool readBytes(quint32 count, QByteArray* bytes)
    {
        // Compared as unsigned before the conversion to int, so a count such as 4294967295 is
        // refused here and cannot turn negative below.
        if (count > quint32(remaining()))
        {
            return fail(QStringLiteral("length beyond the end of the data"));
        }
        *bytes = m_data.mid(m_offset, int(count));
        m_offset += int(count);
        return true;
    }

    // Skips to the next multiple of alignment without looking at the skipped bytes. At offset 9
    // with alignment 8 the pad is 7, giving 16; at offset 16 the outer remainder turns 8 into 0.
    bool align(int alignment)
    {
        const int pad = (alignment - m_offset % alignment) % alignment;
        if (remaining() < pad)
        {
            return fail(QStringLiteral("truncated data"));
        }
        m_offset += pad;
        return true;
    }

    bool readValue(QVariant* value, int depth);

private:
    // A reference, so the buffer must outlive the reader.
    const QByteArray& m_data;
    int m_offset;
};

bool Reader::readValue(QVariant* value, int depth)
{
    // The outermost value has depth 0, and each list or map adds one for its contents. The limit
    // keeps nested input from exhausting the call stack.
    if (depth > StandardMessageCodec::kMaxDepth)
    {
        return fail(QStringLiteral("nesting too deep"));
    }
    quint8 tag = 0;
    if (!read(&tag))
    {
        return false;
    }
    switch (tag)
    {
    case StandardMessageCodec::kNull:
        *value = QVariant();
        return true;
    case StandardMessageCodec::kTrue:
        *value = true;
        return true;
    case StandardMessageCodec::kFalse:
        *value = false;
        return true;
    case StandardMessageCodec::kInt32:
    {
        qint32 number = 0;
        if (!read(&number))
        {
            return false;
        }
        *value = int(number);
        return true;
    }
    case StandardMessageCodec::kInt64:
    {
        qint64 number = 0;
        if (!read(&number))
        {
            return false;
        }
        *value = qlonglong(number);
        return true;
    }
    case StandardMessageCodec::kFloat64:
    {
        double number = 0;
        if (!align(8) || !read(&number))
        {
            return false;
        }
        *value = number;
        return true;
    }
    case StandardMessageCodec::kString:
    {
        quint32 size = 0;
        QByteArray utf8;
        if (!readSize(&size) || !readBytes(size, &utf8))
        {
            return false;
        }
        // Checked first because QString::fromUtf8 would replace bad sequences instead of reporting
        // them.
        if (!IsWellFormedUtf8(utf8.constData(), std::size_t(utf8.size())))
        {
            return fail(QStringLiteral("invalid UTF-8 in a string"));
        }
        *value = QString::fromUtf8(utf8);
        return true;
    }
    case StandardMessageCodec::kUInt8List:
    {
        quint32 size = 0;
        QByteArray bytes;
        if (!readSize(&size) || !readBytes(size, &bytes))
        {
            return false;
        }
        *value = bytes;
        return true;
    }
    case StandardMessageCodec::kList:
    {
        quint32 count = 0;
        if (!readSize(&count))
        {
            return false;
        }
        if (count > quint32(remaining())) // every element takes at least one byte
        {
            return fail(QStringLiteral("list longer than the data"));
        }
        QVariantList list;
        // The check above limits this reservation to the number of bytes left, whatever count the
        // data claims.
        list.reserve(int(count));
        for (quint32 i = 0; i < count; ++i)
        {
            QVariant element;
            if (!readValue(&element, depth + 1))
            {
                return false;
            }
            list.append(element);
        }
        *value = list;
        return true;
    }
    case StandardMessageCodec::kMap:
    {
        quint32 count = 0;
        if (!readSize(&count))
        {
            return false;
        }
        // An entry needs at least two bytes, a tag for the key and one for the value. With 5 bytes
        // left, at most 2 entries can follow.
        if (count > quint32(remaining()) / 2)
        {
            return fail(QStringLiteral("map longer than the data"));
        }
        QVariantMap map;
        for (quint32 i = 0; i < count; ++i)
        {
            QVariant key;
            QVariant element;
            if (!readValue(&key, depth + 1))
            {
                return false;
            }
            if (key.typeId() != QMetaType::QString)
            {
                return fail(QStringLiteral("map key is not a text"));
            }
            if (!readValue(&element, depth + 1))
            {
                return false;
            }
            // When a key occurs twice, the later value replaces the earlier one.
            map.insert(key.toString(), element);
        }
        *value = map;
        return true;
    }
    default:
        // Steps back over the tag just read, so the error gives the position of the tag itself.
        m_offset -= 1;
        return fail(QStringLiteral("unknown type tag %1").arg(tag));
    }
}

// QVariantMap iterates in key order, so equal maps are written with their entries in the same
// order.
bool writeMap(QByteArray& buffer, const QVariantMap& map)
{
    buffer.append(char(StandardMessageCodec::kMap));
    writeSize(buffer, quint32(map.size()));
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
    {
        writeString(buffer, it.key());
        if (!StandardMessageCodec::writeValue(buffer, it.value()))
        {
            return false;
        }
    }
    return true;
}

} // namespace

// Appends one value, choosing the tag from the type the QVariant holds. On false the buffer may
// already contain part of the value, such as a list's tag, size and first elements, so the caller
// must discard it.
bool StandardMessageCodec::writeValue(QByteArray& buffer, const QVariant& value)
{
    if (!value.isValid() || value.typeId() == QMetaType::Nullptr)
    {
        buffer.append(char(kNull));
        return true;
    }
    switch (value.typeId())
    {
    case QMetaType::Bool:
        buffer.append(char(value.toBool() ? kTrue : kFalse));
        return true;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        buffer.append(char(kInt32));
        appendLittleEndian<qint32>(buffer, qint32(value.toInt()));
        return true;
    case QMetaType::UInt:
    {
        const quint32 number = value.toUInt();
        // 2147483647 still goes out as int32, while 2147483648 needs int64 and comes back as
        // qlonglong.
        if (number <= quint32(std::numeric_limits<qint32>::max()))
        {
            buffer.append(char(kInt32));
            appendLittleEndian<qint32>(buffer, qint32(number));
        }
        else
        {
            buffer.append(char(kInt64));
            appendLittleEndian<qint64>(buffer, qint64(number));
        }
        return true;
    }
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        buffer.append(char(kInt64));
        appendLittleEndian<qint64>(buffer, qint64(value.toLongLong()));
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
    {
        buffer.append(char(kFloat64));
        // Pads after the tag until the number starts at a multiple of 8, as align(8) expects when
        // reading. In an empty buffer the tag is byte 0, seven zeros follow, and the double fills
        // bytes 8 to 15.
        while (buffer.size() % 8 != 0)
        {
            buffer.append(char(0));
        }
        appendLittleEndian<double>(buffer, value.toDouble());
        return true;
    }
    case QMetaType::QString:
        writeString(buffer, value.toString());
        return true;
    case QMetaType::QByteArray:
    {
        const QByteArray bytes = value.toByteArray();
        buffer.append(char(kUInt8List));
        writeSize(buffer, quint32(bytes.size()));
        buffer.append(bytes);
        return true;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
    {
        // A QStringList is converted to a QVariantList here, so it decodes as a list of texts.
        const QVariantList list = value.toList();
        buffer.append(char(kList));
        writeSize(buffer, quint32(list.size()));
        for (const QVariant& element : list)
        {
            if (!writeValue(buffer, element))
            {
                return false;
            }
        }
        return true;
    }
    case QMetaType::QVariantMap:
        return writeMap(buffer, value.toMap());
    case QMetaType::QVariantHash:
    {
        // Copied into a sorted map first, because a hash has no fixed order and the same content
        // could otherwise give different bytes.
        const QVariantHash hash = value.toHash();
        QVariantMap map;
        for (auto it = hash.constBegin(); it != hash.constEnd(); ++it)
        {
            map.insert(it.key(), it.value());
        }
        return writeMap(buffer, map);
    }
    default:
        return false;
    }
}

// Reads one value and moves offset past it, leaving any following bytes to the caller. On failure
// offset and value keep what they held.
bool StandardMessageCodec::readValue(const QByteArray& buffer, int* offset, QVariant* value, QString* error)
{
    Reader reader(buffer, *offset);
    const bool ok = reader.readValue(value, 0);
    if (ok)
    {
        *offset = reader.offset();
    }
    else if (error)
    {
        *error = reader.error;
    }
    return ok;
}

QByteArray StandardMessageCodec::encodeMessage(const QVariant& value, bool* ok)
{
    QByteArray buffer;
    const bool encoded = writeValue(buffer, value);
    if (ok)
    {
        *ok = encoded;
    }
    // Drops the partial bytes a failed write may have left. A successful result has at least its
    // tag byte, so empty always means failure, even without ok.
    return encoded ? buffer : QByteArray();
}

bool StandardMessageCodec::decodeMessage(const QByteArray& message, QVariant* value, QString* error)
{
    if (message.isEmpty())
    {
        if (error)
        {
            *error = QStringLiteral("empty message");
        }
        return false;
    }
    int offset = 0;
    // Decoded into a local first, so the caller's value is unchanged even when only the check for
    // trailing bytes fails.
    QVariant decoded;
    if (!readValue(message, &offset, &decoded, error))
    {
        return false;
    }
    if (offset != message.size())
    {
        if (error)
        {
            *error = QStringLiteral("trailing bytes after the value at byte %1").arg(offset);
        }
        return false;
    }
    *value = decoded;
    return true;
}

} // namespace glintel
