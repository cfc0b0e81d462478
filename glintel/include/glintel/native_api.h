/*
 * The UI runtime's native-API table and its message objects.
 *
 * Native code gets this table once (InitializeLumoApi) and looks up the
 * functions it needs by name. Only "Lumo_PostCObject" is offered today: it
 * posts one message object to a receive port. The receiving side deep-copies
 * the object before the call returns, so the caller may free it right after.
 *
 * Plain C, header only: native libraries include it without linking glintel.
 */
#ifndef GLINTEL_NATIVE_API_H
#define GLINTEL_NATIVE_API_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C"
{
#endif

#define LUMO_API_MAJOR_VERSION 2
#define LUMO_API_MINOR_VERSION 0

    typedef int64_t Lumo_Port;
#define LUMO_ILLEGAL_PORT ((Lumo_Port)-1)

    typedef enum
    {
        Lumo_CObject_kNull = 0,
        Lumo_CObject_kBool = 1,
        Lumo_CObject_kInt32 = 2,
        Lumo_CObject_kInt64 = 3,
        Lumo_CObject_kDouble = 4,
        Lumo_CObject_kString = 5,
        Lumo_CObject_kArray = 6
    } Lumo_CObject_Type;

    typedef struct Lumo_CObject
    {
        Lumo_CObject_Type type;
        union
        {
            bool as_bool;
            int32_t as_int32;
            int64_t as_int64;
            double as_double;
            char* as_string;
            struct
            {
                intptr_t length;
                struct Lumo_CObject** values;
            } as_array;
        } value;
    } Lumo_CObject;

    /* Posts a copy of `message` to `port`; false when the port is closed. */
    typedef bool (*Lumo_PostCObject_Type)(Lumo_Port port, Lumo_CObject* message);

    typedef struct
    {
        const char* name;
        void (*function)(void);
    } LumoApiEntry;

    typedef struct
    {
        int32_t major;
        int32_t minor;
        const LumoApiEntry* functions; /* ends with an entry whose name is NULL */
    } LumoApi;

#define LUMO_POST_COBJECT_NAME "Lumo_PostCObject"

#ifdef __cplusplus
}
#endif

#endif
