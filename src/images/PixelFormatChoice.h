#pragma once

#include "platform/PixelFormat.h"

#include <span>

namespace orbiline {

// The index (from 1) of the offered format that best fits the wanted one, 0 when none qualifies.
int choosePixelFormat(std::span<const platform::PixelFormatDescriptor> offered,
                      const platform::PixelFormatDescriptor& wanted);

}  // namespace orbiline
