/*
 * Chooses among offered pixel formats. It first drops each candidate lacking one of the drawing
 * and GDI/OpenGL flags that the wanted format asks for. It then scores the rest against the wanted
 * format with score and keeps the highest. The index returned counts from 1 so that 0 can mean
 * none.
 */
#include "images/PixelFormatChoice.h"

#include <bit>
#include <cstdlib>

namespace orbiline {

namespace {

using platform::PixelFormatDescriptor;

constexpr std::uint32_t requiredFlags = PixelFormatDescriptor::drawToWindow |
                                        PixelFormatDescriptor::drawToBitmap |
                                        PixelFormatDescriptor::supportGdi |
                                        PixelFormatDescriptor::supportOpenGL;

// Distance in bits, whichever side has more.
int difference(int wanted, int offered) { return std::abs(wanted - offered); }

// Score for a channel that only counts against a candidate with fewer bits.
int channelScore(int wanted, int offered) {
    // For example, wanted 8 and offered 5 gives -2, 8 and 8 gives +1, and 8 and 10 gives 0.
    if (wanted > offered) return -2;
    return wanted == offered ? 1 : 0;
}

int score(const PixelFormatDescriptor& candidate, const PixelFormatDescriptor& wanted) {
    // Every penalty and bonus below is applied to this starting score.
    int result = 113;
    // Costs 30 for each flag bit that differs in either direction.
    result -= 30 * std::popcount(candidate.flags ^ wanted.flags);
    if (candidate.pixelType != wanted.pixelType) result -= 100;
    // A layer mask of 0 in the wanted format means any layer mask is accepted.
    if (wanted.layerMask != 0 && candidate.layerMask != wanted.layerMask) result -= 100;

    // Exact colour depth earns 30. A shortfall costs one point per missing bit. A surplus costs
    // one point per 8 extra bits: wanted 24 and offered 32 gives -1.
    const int colour = wanted.colorBits - candidate.colorBits;
    if (colour == 0) {
        result += 30;
    } else if (colour > 0) {
        result -= colour;
    } else {
        result -= -colour / 8;
    }
    const std::uint8_t PixelFormatDescriptor::*const colourChannels[] = {
        &PixelFormatDescriptor::redBits, &PixelFormatDescriptor::greenBits,
        &PixelFormatDescriptor::blueBits, &PixelFormatDescriptor::alphaBits};
    for (auto channel : colourChannels) {
        // A colour channel the wanted format leaves at 0 is not scored.
        if (wanted.*channel != 0) result += channelScore(wanted.*channel, candidate.*channel);
    }

    if (candidate.accumBits == wanted.accumBits) {
        result += 4;
    } else {
        result -= difference(wanted.accumBits, candidate.accumBits) / 8;
    }
    const std::uint8_t PixelFormatDescriptor::*const accumChannels[] = {
        &PixelFormatDescriptor::accumRedBits, &PixelFormatDescriptor::accumGreenBits,
        &PixelFormatDescriptor::accumBlueBits, &PixelFormatDescriptor::accumAlphaBits};
    for (auto channel : accumChannels) {
        // Accumulation channels are scored even when wanted is 0: wanted 0 and offered 0 gives +1,
        // while wanted 0 and offered 16 gives 0.
        result += channelScore(wanted.*channel, candidate.*channel);
    }

    if (candidate.depthBits == wanted.depthBits) {
        result += 2;
    } else {
        // For example, wanted 24 and offered 16 depth bits costs 8 / 8 = 1.
        result -= difference(wanted.depthBits, candidate.depthBits) / 8;
    }
    if (candidate.stencilBits == wanted.stencilBits) {
        result += 1;
    } else {
        result -= difference(wanted.stencilBits, candidate.stencilBits) / 4;
    }
    if (candidate.auxBuffers == wanted.auxBuffers) result += 1;
    return result;
}

}  // namespace

int choosePixelFormat(std::span<const PixelFormatDescriptor> offered,
                      const PixelFormatDescriptor& wanted) {
    // Only the required flags that the wanted format itself has are demanded of a candidate.
    const std::uint32_t required = wanted.flags & requiredFlags;
    // A candidate must score above 0 to be chosen. The strict comparison keeps the first of
    // equally scored candidates.
    int bestScore = 0;
    int bestIndex = 0;
    for (std::size_t k = 0; k < offered.size(); ++k) {
        if ((offered[k].flags & required) != required) continue;
        const int candidateScore = score(offered[k], wanted);
        if (candidateScore > bestScore) {
            bestScore = candidateScore;
            bestIndex = static_cast<int>(k) + 1;
        }
    }
    return bestIndex;
}

}  // namespace orbiline
