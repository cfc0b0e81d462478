/*
 * Checks the value codec and the method codec built on it in three ways: encoding and decoding
 * again, comparing with exact bytes, and feeding broken or random input. The helper roundTrip
 * sends a value in both directions, and bytes spells out a message byte by byte. Broken input has
 * to make a decoder return false, and for plain values it has to leave an error text too.
 */
#include "glintel/standard_message_codec.h"
#include "glintel/standard_method_codec.h"

#include <QPoint>
#include <QVariantList>
#include <QVariantMap>
#include <gtest/gtest.h>

using glintel::MethodCall;
using glintel::MethodReply;
using glintel::StandardMessageCodec;
using glintel::StandardMethodCodec;

namespace
{

// Failed steps are recorded with EXPECT, which does not stop the test, so the caller still gets a
// variant to compare.
QVariant roundTrip(const QVariant& value)
{
    bool ok = false;
    const QByteArray bytes = StandardMessageCodec::encodeMessage(value, &ok);
    EXPECT_TRUE(ok);
    QVariant decoded;
    QString error;
    EXPECT_TRUE(StandardMessageCodec::decodeMessage(bytes, &decoded, &error)) << error.toStdString();
    return decoded;
}

// Takes ints so that tags, sizes and characters can stand in one list; each is narrowed to a
// single byte.
QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray result;
    for (int b : list)
    {
        result.append(char(b));
    }
    return result;
}

} // namespace

TEST(StandardMessageCodec, RoundTripsEveryKindKeepingItsType)
{
    // The strings of 300 and 70000 characters need the two wider size forms, and the last
    // character of the greeting lies beyond 16 bits, so QString holds it as a surrogate pair.
    const QList<QVariant> values = {
        QVariant(),
        true,
        false,
        0,
        -7,
        std::numeric_limits<int>::max(),
        qlonglong(std::numeric_limits<qint64>::min()),
        qlonglong(5),
        3.25,
        -0.0,
        QString(),
        QStringLiteral("Grüße ☃ 𝄞"),
        QString(300, QChar('x')),
        QString(70000, QChar('y')),
        QByteArray(),
        QByteArray("\x00\xff\x10", 3),
        QVariantList{},
        QVariantList{1, QStringLiteral("a"), QVariant(), QVariantList{2.5, QByteArray("z")}},
        QVariantMap{},
        QVariantMap{{QStringLiteral("args"), QStringLiteral("pause play")},
                    {QStringLiteral("nested"), QVariantMap{{QStringLiteral("k"), qlonglong(1) << 40}}}},
    };
    for (const QVariant& value : values)
    {
        const QVariant decoded = roundTrip(value);
        // The type is compared on its own because QVariant equality converts between numbers: an
        // int 5 equals a qlonglong 5.
        EXPECT_EQ(decoded.typeId(), value.typeId()) << value.typeName();
        EXPECT_EQ(decoded, value) << value.typeName();
    }
}

TEST(StandardMessageCodec, NullAndEmptyBytesStayDistinct)
{
    EXPECT_FALSE(roundTrip(QVariant()).isValid());
    const QVariant empty = roundTrip(QByteArray());
    // The type is what tells an empty byte array from a null, since both give an empty
    // toByteArray().
    EXPECT_EQ(empty.typeId(), QMetaType::QByteArray);
    EXPECT_TRUE(empty.toByteArray().isEmpty());
}

TEST(StandardMessageCodec, EncodesTheWireFormat)
{
    EXPECT_EQ(StandardMessageCodec::encodeMessage(QVariant()), bytes({0}));
    EXPECT_EQ(StandardMessageCodec::encodeMessage(true), bytes({1}));
    // 1033 is 0x0409, and the low byte goes first after the tag 3.
    EXPECT_EQ(StandardMessageCodec::encodeMessage(1033), bytes({3, 0x09, 0x04, 0, 0}));
    EXPECT_EQ(StandardMessageCodec::encodeMessage(QStringLiteral("ab")), bytes({7, 2, 'a', 'b'}));
    // A double is aligned to 8 bytes from the start of the message.
    EXPECT_EQ(StandardMessageCodec::encodeMessage(1.0),
              bytes({6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xf0, 0x3f}));
    // Sizes of 254 and more take a marker and two or four bytes.
    const QByteArray big = StandardMessageCodec::encodeMessage(QByteArray(300, 'x'));
    // 300 is 0x012c, so the marker 254 is followed by 2c 01.
    EXPECT_EQ(big.left(4), bytes({8, 254, 0x2c, 0x01}));
    const QByteArray huge = StandardMessageCodec::encodeMessage(QByteArray(70000, 'x'));
    // 70000 is 0x00011170, so the marker 255 is followed by 70 11 01 00.
    EXPECT_EQ(huge.left(6), bytes({8, 255, 0x70, 0x11, 0x01, 0x00}));
}

TEST(StandardMessageCodec, UnsupportedTypesAreNotEncodable)
{
    // Starts as true so that the check below proves that the encoder cleared it.
    bool ok = true;
    EXPECT_TRUE(StandardMessageCodec::encodeMessage(QVariant::fromValue(QPoint(1, 2)), &ok).isEmpty());
    EXPECT_FALSE(ok);
}

TEST(StandardMessageCodec, MalformedInputIsAnErrorNeverACrash)
{
    const QList<QByteArray> malformed = {
        QByteArray(),                            // nothing at all
        bytes({99}),                             // unknown tag
        bytes({3, 1, 2}),                        // truncated int32
        bytes({4, 1, 2, 3, 4, 5, 6, 7}),         // truncated int64
        bytes({6, 0, 0, 0}),                     // truncated padding of a double
        bytes({7, 5, 'a', 'b'}),                 // string longer than the data
        bytes({7, 2, 0xc3, 0x28}),               // invalid UTF-8
        bytes({7, 3, 0xed, 0xa0, 0x80}),         // an encoded surrogate
        bytes({7, 2, 0xc0, 0xaf}),               // an overlong form
        bytes({7, 254, 0xff}),                   // truncated two-byte size
        bytes({8, 255, 0xff, 0xff, 0xff, 0xff}), // byte list claiming 4 GiB
        bytes({12, 200, 0}),                     // list longer than the data
        bytes({13, 1, 3, 1, 0, 0, 0, 0}),        // map with an integer key
        bytes({13, 1, 7, 1, 'k'}),               // map value missing
        bytes({0, 0}),                           // trailing bytes
    };
    for (const QByteArray& input : malformed)
    {
        QVariant value;
        // Declared inside the loop, so a text left by an earlier input cannot satisfy the check.
        QString error;
        EXPECT_FALSE(StandardMessageCodec::decodeMessage(input, &value, &error))
            << input.toHex().toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(StandardMessageCodec, DeepNestingIsRejected)
{
    QByteArray input;
    for (int i = 0; i < 100000; ++i)
    {
        // A list tag with a size of 1, so each round puts one more list inside the last. With the
        // null at the core the input is complete, and only its depth gives a reason to refuse it.
        input.append(char(12)).append(char(1));
    }
    input.append(char(0));
    QVariant value;
    EXPECT_FALSE(StandardMessageCodec::decodeMessage(input, &value));
}

TEST(StandardMessageCodec, RandomBytesNeverCrash)
{
    // The fixed seed gives the same inputs on every run, so a failure can be repeated.
    quint32 seed = 12345;
    for (int round = 0; round < 5000; ++round)
    {
        QByteArray input;
        // Lengths run from 0 to 23; the first is 12345 % 24 = 9.
        const int length = int(seed % 24);
        for (int i = 0; i < length; ++i)
        {
            seed = seed * 1103515245u + 12345u;
            // The low bits of such a generator repeat after short periods, so the byte is taken
            // from bits 16 to 23. The unsigned product wraps, which is well defined.
            input.append(char(seed >> 16));
        }
        // Steps the seed even when the length was 0; otherwise the seed would stay the same and
        // every later round would be empty as well.
        seed = seed * 1103515245u + 12345u;
        QVariant value;
        // The results are ignored, since random bytes may happen to form a valid message. The test
        // is about getting through all the rounds.
        StandardMessageCodec::decodeMessage(input, &value);
        MethodCall call;
        StandardMethodCodec::decodeMethodCall(input, &call);
        MethodReply reply;
        StandardMethodCodec::decodeEnvelope(input, &reply);
    }
    SUCCEED();
}

TEST(StandardMethodCodec, CallsRoundTrip)
{
    const MethodCall call{QStringLiteral("downloadBinaryFileOnPlatform"),
                          QVariantMap{{QStringLiteral("url"), QStringLiteral("https://x/y")},
                                      {QStringLiteral("headers"), QStringLiteral("token")}}};
    MethodCall decoded;
    ASSERT_TRUE(StandardMethodCodec::decodeMethodCall(StandardMethodCodec::encodeMethodCall(call), &decoded));
    EXPECT_EQ(decoded.method, call.method);
    EXPECT_EQ(decoded.arguments, call.arguments);
    EXPECT_EQ(decoded.argument(QStringLiteral("url")).toString(), QStringLiteral("https://x/y"));
}

TEST(StandardMethodCodec, EnvelopesRoundTrip)
{
    MethodReply reply;
    ASSERT_TRUE(
        StandardMethodCodec::decodeEnvelope(StandardMethodCodec::encodeSuccessEnvelope(true), &reply));
    EXPECT_EQ(reply.kind, MethodReply::Kind::Success);
    EXPECT_EQ(reply.value, QVariant(true));

    // The same reply is used again: a successful decode replaces it whole, so nothing of the
    // success above remains. The details, here 7, arrive in value.
    ASSERT_TRUE(StandardMethodCodec::decodeEnvelope(
        StandardMethodCodec::encodeErrorEnvelope(QStringLiteral("E1"), QStringLiteral("boom"), 7), &reply));
    EXPECT_EQ(reply.kind, MethodReply::Kind::Error);
    EXPECT_EQ(reply.errorCode, QStringLiteral("E1"));
    EXPECT_EQ(reply.errorMessage, QStringLiteral("boom"));
    EXPECT_EQ(reply.value, QVariant(7));

    ASSERT_TRUE(
        StandardMethodCodec::decodeEnvelope(StandardMethodCodec::encodeNotImplementedEnvelope(), &reply));
    // decodeEnvelope gives this kind only for an empty envelope, so this also pins down what the
    // encoder returns.
    EXPECT_EQ(reply.kind, MethodReply::Kind::NotImplemented);
}

TEST(StandardMethodCodec, MalformedCallsAndEnvelopesAreErrors)
{
    MethodCall call;
    QString error;
    // The name reads well as the int 1, so it is the type check that refuses the call, before the
    // arguments are read.
    EXPECT_FALSE(
        StandardMethodCodec::decodeMethodCall(bytes({3, 1, 0, 0, 0, 0}), &call, &error));   // name not text
    EXPECT_FALSE(StandardMethodCodec::decodeMethodCall(bytes({7, 1, 'a'}), &call, &error)); // no arguments
    EXPECT_FALSE(StandardMethodCodec::decodeMethodCall(bytes({7, 1, 'a', 0, 0}), &call, &error)); // trailing
    MethodReply reply;
    EXPECT_FALSE(StandardMethodCodec::decodeEnvelope(bytes({2, 0}), &reply, &error));       // unknown kind
    // Three nulls are enough values for an error, so the refusal comes from the type check on the
    // code.
    EXPECT_FALSE(StandardMethodCodec::decodeEnvelope(bytes({1, 0, 0, 0}), &reply, &error)); // code not text
    EXPECT_FALSE(StandardMethodCodec::decodeEnvelope(bytes({0}), &reply, &error));          // value missing
    // The code "c" and a null message are read, and then the data ends where the details should
    // start.
    EXPECT_FALSE(
        StandardMethodCodec::decodeEnvelope(bytes({1, 7, 1, 'c', 0}), &reply, &error)); // details missing
}
