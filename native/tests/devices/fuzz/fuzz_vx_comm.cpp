// Random vx_comm messages through the exported decoder, both directions,
// from a heap copy of exactly the given length.
#include "devices/vx_comm.h"

#include <cstring>
#include <vector>

namespace
{
int accept(vx_comm_msg_t* msg, uint16_t length)
{
    return msg != nullptr ? int(length) : -9;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static vx_comm_rx_fns_t fns = []
    {
        vx_comm_rx_fns_t table;
        auto* slots = reinterpret_cast<vx_comm_rx_fn_t*>(&table);
        for (size_t i = 0; i < sizeof table / sizeof *slots; ++i)
            slots[i] = accept;
        return table;
    }();
    vx_comm_set_rx_fns(&fns);
    if (size > 0xFFFF)
        return 0;
    std::vector<uint8_t> copy(data, data + size);
    vx_comm_handle_rx_raw(false, copy.data(), uint16_t(size));
    vx_comm_handle_rx_raw(true, copy.data(), uint16_t(size));
    return 0;
}
