// The model's memory handed to the C structs of tilemap.h that share its layout, in place.
#pragma once

#include <cstddef>
#include <cstring>
#include <new>

// Ends the life of the n objects at `p` and starts that of n objects of type To holding the
// same bytes, as memmove does (it creates objects in its destination), so that no object is
// ever read through the other type. Optimised, it compiles to nothing.
template <class To>
To* same_bytes_as(void* p, std::size_t n) {
    return std::launder(static_cast<To*>(std::memmove(p, p, n * sizeof(To))));
}
