/*
 * Tests choosePixelFormat. It scores each offered pixel format against a wanted one and returns
 * the winner's 1-based index, or 0 when no candidate qualifies. In the first test every candidate
 * is the wanted descriptor with one small change, so each case isolates a single scoring rule. The
 * second test runs the choice on the formats the off-screen GL context really offers.
 */
#include "images/PixelFormatChoice.h"

#include "platform/OffscreenGL.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace orbiline {
namespace {

using platform::PixelFormatDescriptor;
using Change = std::function<void(PixelFormatDescriptor&)>;

// The base request that every case and the real-format test start from; the cases add or remove
// flag bits from it.
PixelFormatDescriptor bitmapRequest() {
    PixelFormatDescriptor wanted;
    wanted.flags = 0x68;
    wanted.colorBits = 24;
    return wanted;
}

// Copies base and applies change to the copy, so a case only states how it differs.
PixelFormatDescriptor like(const PixelFormatDescriptor& base, const Change& change) {
    PixelFormatDescriptor result = base;
    change(result);
    return result;
}

// offered holds changes applied to the already changed wanted descriptor; expected is the winner's
// 1-based index, or 0 for none.
struct ChoiceCase {
    std::string name;
    Change wantedChange;
    std::vector<Change> offered;
    int expected;
};

// The no-change change: a candidate identical to the request.
const Change same = [](PixelFormatDescriptor&) {};

TEST(ChoosePixelFormat, ScoresCandidatesAsTheRulesSay) {
    // Ties keep the earlier candidate, so a later one wins only with a strictly higher score. The
    // colour rules follow from this: 17 bits against 24 wanted loses seven points, while 31 loses
    // nothing, because seven extra bits are under one step of 8.
    const std::vector<ChoiceCase> cases = {
        {"nothing offered", same, {}, 0},
        {"the only candidate lacks a required flag", same, {[](auto& f) { f.flags = 0x48; }}, 0},
        {"a perfect candidate without OpenGL loses to a poor one with it",
         same,
         {[](auto& f) { f.flags = 0x48; },
          [](auto& f) { f.flags = 0x2C; f.colorBits = 16; f.depthBits = 32; }},
         2},
        {"a missing generic flag is not required",
         same, {[](auto& f) { f.flags = 0x28; }}, 1},
        {"ties keep the lower index", same, {same, same, same}, 1},
        {"a strictly better later candidate wins",
         same, {[](auto& f) { f.flags = 0x29; }, same}, 2},
        {"score 0 or less never qualifies",
         same, {[](auto& f) { f.flags = 0x2D; f.pixelType = 1; }}, 0},
        {"fewer colour bits cost one each, more cost one per 8",
         same, {[](auto& f) { f.colorBits = 17; }, [](auto& f) { f.colorBits = 31; }}, 2},
        {"seven colour bits too many cost nothing",
         same, {[](auto& f) { f.colorBits = 31; }, [](auto& f) { f.colorBits = 30; }}, 1},
        {"eight colour bits too many cost one",
         same, {[](auto& f) { f.colorBits = 32; }, [](auto& f) { f.colorBits = 31; }}, 2},
        {"exact colour bits win", same, {[](auto& f) { f.colorBits = 25; }, same}, 2},
        {"alpha is ignored when none is wanted",
         same, {[](auto& f) { f.alphaBits = 8; }, same}, 1},
        {"wanted alpha favours a candidate that has it",
         [](auto& w) { w.alphaBits = 8; },
         {[](auto& f) { f.alphaBits = 0; }, same}, 2},
        {"wanted red bits: more is no better than equal",
         [](auto& w) { w.redBits = 8; },
         {[](auto& f) { f.redBits = 8; }, [](auto& f) { f.redBits = 10; }}, 1},
        {"accumulation channels count even when none is wanted",
         same, {[](auto& f) { f.accumRedBits = 8; }, same}, 2},
        {"seven depth bits too many cost nothing",
         same, {[](auto& f) { f.depthBits = 7; }, [](auto& f) { f.depthBits = 1; }}, 1},
        {"eight depth bits too many cost one",
         same, {[](auto& f) { f.depthBits = 8; }, [](auto& f) { f.depthBits = 7; }}, 2},
        {"four stencil bits too many cost one",
         same, {[](auto& f) { f.stencilBits = 4; }, [](auto& f) { f.stencilBits = 3; }}, 2},
        {"another layer mask costs only when one is wanted",
         same, {[](auto& f) { f.layerMask = 2; }, same}, 1},
        {"a wanted layer mask must match",
         [](auto& w) { w.layerMask = 1; },
         {[](auto& f) { f.layerMask = 2; }, [](auto& f) { f.layerMask = 1; }}, 2},
        {"matching auxiliary buffers earn one",
         [](auto& w) { w.auxBuffers = 1; },
         {[](auto& f) { f.auxBuffers = 0; }, same}, 2},
    };
    for (const ChoiceCase& c : cases) {
        // The wanted change is applied first, so every offered candidate also inherits it and
        // differs from the request only in its own field.
        const PixelFormatDescriptor wanted = like(bitmapRequest(), c.wantedChange);
        std::vector<PixelFormatDescriptor> offered;
        for (const Change& change : c.offered) offered.push_back(like(wanted, change));
        // The case name is printed on failure to show which rule broke.
        EXPECT_EQ(choosePixelFormat(offered, wanted), c.expected) << c.name;
    }
}

TEST(ChoosePixelFormat, FindsAFormatForPicturesAmongTheOffered) {
    const std::vector<PixelFormatDescriptor> offered =
        platform::OffscreenGLContext::offeredFormats();
    ASSERT_FALSE(offered.empty());
    const int chosen = choosePixelFormat(offered, bitmapRequest());
    // The result is 1-based, hence the chosen - 1 when indexing the vector below.
    ASSERT_GT(chosen, 0);
    const PixelFormatDescriptor& format = offered[static_cast<std::size_t>(chosen - 1)];
    // The winner carries both bits of 0x28 from the request, has exactly the 24 colour bits asked
    // for, and has no depth buffer, since none was wanted.
    EXPECT_EQ(format.flags & 0x28u, 0x28u);
    EXPECT_EQ(format.colorBits, 24);
    EXPECT_EQ(format.depthBits, 0);

    // A request with different flags, which the failure message calls a window request, must find
    // no match, because the offered formats are off-screen ones.
    PixelFormatDescriptor window = bitmapRequest();
    window.flags = 0x4065;
    EXPECT_EQ(choosePixelFormat(offered, window), 0) << "off-screen formats cannot draw to a window";
}

}  // namespace
}  // namespace orbiline
