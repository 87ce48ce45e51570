/*
 * Declares the description of a pixel format that OffscreenGLContext::offeredFormats returns. It
 * is a plain struct whose fields are filled in by the code offering the formats, with named bits
 * for its flags field and named values for its pixelType field.
 */
#pragma once

#include <cstdint>
#include <vector>

namespace orbiline::platform {

// The fields by which a drawing surface's pixel format is described and chosen.
struct PixelFormatDescriptor {
    // Bits of the flags field, combined with | and tested with &; each constant is one distinct
    // bit.
    static constexpr std::uint32_t drawToWindow = 0x04;
    static constexpr std::uint32_t drawToBitmap = 0x08;
    static constexpr std::uint32_t supportGdi = 0x10;
    static constexpr std::uint32_t supportOpenGL = 0x20;
    static constexpr std::uint32_t genericFormat = 0x40;
    // This is the lowest bit, even though it is listed after the others.
    static constexpr std::uint32_t doubleBuffer = 0x01;
    static constexpr std::uint32_t needsPalette = 0x80;
    static constexpr std::uint32_t swapCopy = 0x400;
    // Values of pixelType, not flag bits; a descriptor is RGBA unless pixelType is set to
    // typeColorIndex.
    static constexpr std::uint8_t typeRgba = 0;
    static constexpr std::uint8_t typeColorIndex = 1;

    // Only size and version start non-zero; every count, shift and flag starts at zero until set.
    std::uint16_t size = 40;
    std::uint16_t version = 1;
    std::uint32_t flags = 0;
    std::uint8_t pixelType = typeRgba;
    std::uint8_t colorBits = 0;
    std::uint8_t redBits = 0;
    std::uint8_t redShift = 0;
    std::uint8_t greenBits = 0;
    std::uint8_t greenShift = 0;
    std::uint8_t blueBits = 0;
    std::uint8_t blueShift = 0;
    std::uint8_t alphaBits = 0;
    std::uint8_t accumBits = 0;
    std::uint8_t accumRedBits = 0;
    std::uint8_t accumGreenBits = 0;
    std::uint8_t accumBlueBits = 0;
    std::uint8_t accumAlphaBits = 0;
    std::uint8_t depthBits = 0;
    std::uint8_t stencilBits = 0;
    std::uint8_t auxBuffers = 0;
    std::uint32_t layerMask = 0;
};

}  // namespace orbiline::platform
