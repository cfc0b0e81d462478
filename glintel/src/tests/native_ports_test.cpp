/*
 * Checks that native code can post C objects to a port from another thread and have them arrive as
 * QVariants on the thread of the test. The post function is looked up in the API table, as native
 * code would do it, and needs no NativePorts object at hand. A post returns at once with whether
 * it was accepted, and the handler runs later from the event loop, so the tests wait before they
 * count.
 */
#include "glintel/native_ports.h"

#include "wait_for.h"

#include <QTest>
#include <QThread>
#include <cstring>
#include <gtest/gtest.h>

using glintel::NativePorts;

namespace
{

Lumo_PostCObject_Type postFunction()
{
    const LumoApi* api = NativePorts::lumoApi();
    EXPECT_EQ(api->major, LUMO_API_MAJOR_VERSION);
    // The table ends with an entry whose name is null. If the function is not listed, the result
    // is null, which callers have to check.
    for (const LumoApiEntry* entry = api->functions; entry->name; ++entry)
    {
        if (std::strcmp(entry->name, LUMO_POST_COBJECT_NAME) == 0)
        {
            return reinterpret_cast<Lumo_PostCObject_Type>(entry->function);
        }
    }
    return nullptr;
}

// Builds an event array on the heap the way native code does, and frees it.
struct Event
{
    Lumo_CObject name{}, number{}, flag{}, real{}, big{};
    // These pointers lead to the members of this same object, so a copied Event would still point
    // into the original.
    Lumo_CObject* values[5] = {&name, &number, &flag, &real, &big};
    Lumo_CObject array{};
    explicit Event(int n)
    {
        name.type = Lumo_CObject_kString;
        // strdup allocates with malloc, so the destructor releases the text with free and not with
        // delete.
        name.value.as_string = strdup("handleNoteOn");
        number.type = Lumo_CObject_kInt32;
        number.value.as_int32 = n;
        flag.type = Lumo_CObject_kBool;
        flag.value.as_bool = true;
        real.type = Lumo_CObject_kDouble;
        real.value.as_double = 0.5;
        big.type = Lumo_CObject_kInt64;
        big.value.as_int64 = qint64(1) << 40;
        array.type = Lumo_CObject_kArray;
        array.value.as_array.length = 5;
        array.value.as_array.values = values;
    }
    ~Event() { free(name.value.as_string); }
};

} // namespace

TEST(NativePorts, PostDeepCopiesAndDeliversOnTheUiThreadInOrder)
{
    NativePorts ports;
    // Neither list has a lock, as the handler is expected to run on the thread that reads them.
    QList<QVariant> received;
    QList<QThread*> threads;
    const Lumo_Port port = ports.openReceivePort(
        [&](const QVariant& message)
        {
            received.append(message);
            threads.append(QThread::currentThread());
        });
    ASSERT_NE(port, LUMO_ILLEGAL_PORT);
    Lumo_PostCObject_Type post = postFunction();
    ASSERT_TRUE(post);

    QThread* poster = QThread::create(
        [&]
        {
            for (int i = 0; i < 200; ++i)
            {
                Event event(i);
                // The event dies at the end of each round, long before delivery, so the message is
                // only right if post has copied the text and the nested values.
                EXPECT_TRUE(post(port, &event.array)); // freed right after
            }
        });
    poster->start();
    // This blocks the thread of the test, so no handler runs until WaitFor starts the event loop
    // and all 200 messages are waiting.
    poster->wait();
    delete poster;

    ASSERT_TRUE(WaitFor([&] { return received.size() == 200; }));
    for (int i = 0; i < 200; ++i)
    {
        const QVariantList list = received[i].toList();
        ASSERT_EQ(list.size(), 5);
        EXPECT_EQ(list[0], QVariant(QStringLiteral("handleNoteOn")));
        // Message i must carry the number i, which proves the order as well as the content.
        EXPECT_EQ(list[1], QVariant(i));
        EXPECT_EQ(list[2], QVariant(true));
        EXPECT_EQ(list[3], QVariant(0.5));
        EXPECT_EQ(list[4], QVariant(qlonglong(1) << 40));
        EXPECT_EQ(threads[i], QThread::currentThread());
    }
}

TEST(NativePorts, ClosedAndUnknownPortsRefusePosts)
{
    Lumo_PostCObject_Type post = postFunction();
    Lumo_CObject null{};
    null.type = Lumo_CObject_kNull;
    EXPECT_FALSE(post(987654321, &null));

    int delivered = 0;
    // Declared outside the block so that the port can be tried again after its NativePorts is
    // gone.
    Lumo_Port port;
    {
        NativePorts ports;
        port = ports.openReceivePort([&](const QVariant&) { ++delivered; });
        // Accepted while the port is open, but the event loop has not run yet, so the message is
        // still queued when the port closes.
        EXPECT_TRUE(post(port, &null));
        ports.closePort(port);
        EXPECT_FALSE(post(port, &null));
        // A message to another port, queued after the first: once it has
        // arrived, the first one has been handled.
        int later = 0;
        const Lumo_Port second = ports.openReceivePort([&](const QVariant&) { ++later; });
        EXPECT_TRUE(post(second, &null));
        EXPECT_TRUE(WaitFor([&later] { return later == 1; }));
    }
    EXPECT_EQ(delivered, 0) << "a message queued before closing is dropped";
    // The post function outlives the object, and must refuse a port whose owner has been
    // destroyed.
    EXPECT_FALSE(post(port, &null));
}

TEST(NativePorts, MalformedObjectsAreRefused)
{
    NativePorts ports;
    const Lumo_Port port = ports.openReceivePort([](const QVariant&) {});
    Lumo_PostCObject_Type post = postFunction();
    Lumo_CObject bad{};
    bad.type = Lumo_CObject_Type(42);
    EXPECT_FALSE(post(port, &bad));
    Lumo_CObject array{};
    array.type = Lumo_CObject_kArray;
    array.value.as_array.length = -1;
    EXPECT_FALSE(post(port, &array));
    // The length is now acceptable, so it is the null pointer to the values that has to be
    // noticed.
    array.value.as_array.length = 2;
    array.value.as_array.values = nullptr;
    EXPECT_FALSE(post(port, &array));
    EXPECT_FALSE(post(port, nullptr));
    // An array that contains itself is cut off by the depth limit.
    Lumo_CObject* self[1] = {&array};
    array.value.as_array.length = 1;
    array.value.as_array.values = self;
    EXPECT_FALSE(post(port, &array));
}
