#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace orbiline::platform {

struct ResourceEntry {
    const char* name;
    const char* type;
    const unsigned char* data;
    std::size_t size;
};

// Defined by the resource table linked into each executable; ends with a null name.
extern const ResourceEntry resourceTable[];

// The bytes of the resource, or an empty span when the program carries none of that name and type.
std::span<const unsigned char> findResource(std::string_view name, std::string_view type);

}  // namespace orbiline::platform
