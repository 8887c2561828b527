#include "common/slots.h"

namespace velmora {

// One counter serves all types, so no two share a slot.
std::size_t Slots::next_index() {
    static std::size_t count = 0;
    return count++;
}

}  // namespace velmora
