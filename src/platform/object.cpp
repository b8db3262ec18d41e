/*
 * Hands out instance ids from one counter, starting at 1.
 */
#include "platform/object.h"

namespace engine {

uint64_t Object::NextId() {
    static uint64_t next = 0;
    return ++next;
}

}  // namespace engine
