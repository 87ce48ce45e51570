/*
 * Searches the linked resource table in order for an entry matching both name and type; the first
 * match wins.
 */
#include "platform/Resources.h"

namespace orbiline::platform {

std::span<const unsigned char> findResource(std::string_view name, std::string_view type) {
    for (const ResourceEntry* entry = resourceTable; entry->name != nullptr; ++entry) {
        if (name == entry->name && type == entry->type) return {entry->data, entry->size};
    }
    return {};
}

}  // namespace orbiline::platform
