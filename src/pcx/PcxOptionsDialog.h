#pragma once

#include "platform/UserInterface.h"

namespace orbiline {

// The controls of the "PCXOPTIONS" template.
namespace pcx_options {
constexpr int browseId = 1001;
constexpr int resizeId = 1002;
constexpr int defaultId = 1004;
constexpr int colormapNameId = 1005;
constexpr int amountBarId = 1006;
constexpr int noneId = 1009;
constexpr int fullId = 1010;
constexpr int amountEditId = 1014;
}  // namespace pcx_options

// The "PCX File options" dialog, modal to owner: the colormap ("PCXColormap", stored as soon as
// it is chosen), the dithering amount ("PCXDither") and resizing ("PCXResize"), both stored on
// OK. The dialog has no Cancel.
void ShowPcxOptions(platform::WindowRef owner);

}  // namespace orbiline
