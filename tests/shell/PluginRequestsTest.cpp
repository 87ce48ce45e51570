/*
 * Tests HandlePluginRequest, the editor's answer to one block a plug-in wrote into the shared IPC
 * channel, and also ReplaceCubeMap and DropPartialPicture. The fixture holds an Application with a
 * fake window, a painted map and an open channel. handle() writes one request with
 * writeRequestBlock, clears readDone and calls the handler, as the main loop does after a wait.
 * deliver() walks a picture tile by tile with firstTile and nextTile, so that a test can look at
 * the faces between tiles. Each test then checks the faces, the view, the title, the dirty flag
 * and channelMode.
 */
#include "shell/PluginRequests.h"

#include "FakeMainWindow.h"
#include "ShellTestSupport.h"
#include "dialogs/Settings.h"
#include "pluginlink/IpcBlockChecks.h"
#include "pluginlink/PluginSide.h"
#include "pluginlink/RGBPicture.h"
#include "shell/Application.h"
#include "shell/ReplaceCubeMap.h"
#include "support/TestSupport.h"
#include "view/ViewTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace orbiline {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The request code these tests send with picture tiles. The malformed-block cases use 14 and 22 as
// codes just outside the known ones.
constexpr int requestDeliver = 18;

// The editor's state with a real channel; the test writes the block as a plug-in would and calls
// the handler as the main loop does after each successful wait.
class PluginRequests : public ::testing::Test {
protected:
    // The window must be in place before updateTitle, so that every test starts with a title it
    // can compare against.
    PluginRequests() {
        window = &testing::useFakeWindow(app, testing::paintedMap(64, testing::scrambled));
        EXPECT_FALSE(OpenIpcChannel(app.channel));
        updateTitle(app);
    }

    // One block: the request with the tile of the picture (none: an empty rectangle and the
    // size of `request.picture`). Returns whether the handler freed the block.
    bool handle(const PluginRequest& request, const TileRect& tile, RGBPicture* picture) {
        IpcBlock& block = app.channel->block();
        writeRequestBlock(block, request, tile, picture);
        // Cleared first, so that a 1 afterwards can only come from the handler freeing the block.
        block.readDone = 0;
        HandlePluginRequest(app);
        return block.readDone == 1;
    }

    // Every tile of the picture, or the first `tiles` of them; after each, `between` runs.
    void deliver(PluginRequest request, RGBPicture& picture, int tiles = -1,
                 const std::function<void(int)>& between = {}) {
        // The do/while sends at least one block, so a picture without pixels still goes out as
        // one. tiles = -1 never equals sent, so by default the loop runs until nextTile finds no
        // further tile.
        TileRect tile = firstTile(picture.size);
        int sent = 0;
        do {
            ASSERT_TRUE(handle(request, tile, &picture));
            ++sent;
            if (between) between(sent);
        } while (sent != tiles && nextTile(picture.size, tile));
    }

    // An empty rectangle and no pixels, for requests that carry only angles, a size or a path.
    bool handleWithoutPicture(const PluginRequest& request) { return handle(request, {}, nullptr); }

    // The painted view at these angles and size, as the editor hands it to the plug-in.
    RGBPicture viewAt(ViewAngles view, ImageSize size) {
        PaintedSixImage& document = *app.document;
        // The document looks at the view with the nominal field of view for this size and extracts
        // it. A later delivery is compared against that extracted picture.
        testing::lookAt(document, view, document.calculateNominalFOV(size));
        document.extractView(size.width, size.height);
        return pictureOf(document);
    }

    // The document's picture has 4 bytes a pixel. The first 3 of each go into the RGB picture, so
    // its length is a quarter smaller.
    static RGBPicture pictureOf(const PaintedSixImage& document) {
        RGBPicture picture(document.pictureSize());
        for (std::size_t i = 0, n = picture.pixels.size() / 3; i < n; ++i)
            std::copy_n(document.picture() + i * 4, 3, picture.pixels.begin() + static_cast<std::ptrdiff_t>(i * 3));
        return picture;
    }

    // Flips every bit of the first byte of pixel (x, y), so that pixel always differs from the
    // view it came from. Rows are width * 3 bytes with no padding.
    static void paint(RGBPicture& picture, int x, int y) {
        const auto at = static_cast<std::size_t>((y * picture.size.width + x) * 3);
        picture.pixels[at] ^= 0xFF;
    }

    std::vector<std::vector<std::uint8_t>> faces() const { return testing::faceBytes(*app.document); }

    // Declared before app, so the interface that records messages is in place before the
    // Application exists.
    testing::ScriptedUserInterface ui;
    testing::PrivateRuntimeFolder runtime;
    testing::TemporaryFolder folder;
    testing::PrivateSettings settings{folder.path()};
    Application app;
    testing::FakeMainWindow* window = nullptr;
};

TEST_F(PluginRequests, ABlockThatMakesNoSenseIsFreedAndChangesNothing) {
    // One changed pixel, so that any delivery that got through would change a face.
    RGBPicture picture = viewAt({0, 0}, {40, 30});
    paint(picture, 5, 5);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        std::function<void(IpcBlock&)> spoil;
    } cases[] = {
        {"rectangle outside the picture", [](IpcBlock& b) { b.tileRight = 41; }},
        {"rectangle before the picture", [](IpcBlock& b) { b.tileLeft = -1; }},
        {"zero size with a tile", [](IpcBlock& b) { b.width = 0; }},
        {"negative size", [](IpcBlock& b) { b.height = -30; }},
        {"huge size", [](IpcBlock& b) { b.width = 20000; }},
        {"view angle not a number", [nan](IpcBlock& b) { b.viewH = nan; }},
        {"infinite view angle", [infinity](IpcBlock& b) { b.viewV = infinity; }},
        {"code below the known ones", [](IpcBlock& b) { b.request = 14; }},
        {"code above the known ones", [](IpcBlock& b) { b.request = 22; }},
        {"status instead of a code", [](IpcBlock& b) { b.request = statusCancelled; }},
        {"turn of a rotate request not a number",
         [nan](IpcBlock& b) { b.request = requestRotate; b.turnH = nan; }},
        {"open request with an unterminated path",
         [](IpcBlock& b) { b.request = requestOpen; b.path.fill('a'); }},
        {"new map with faces too small",
         [](IpcBlock& b) { b.request = requestNewEmptyMap; b.faceSize = 31; }},
        {"new map with faces too large",
         [](IpcBlock& b) { b.request = requestNewEmptyMap; b.faceSize = 2049; }},
    };
    // Taken once: no case may leave any change behind for the next one.
    const auto before = faces();
    const PaintedSixImage* document = app.document.get();
    const std::string title = window->title();
    const TileRect tile = firstTile(picture.size);
    // Read correctly, this delivery would turn the view to 30 and 10 degrees. A refused block is
    // therefore seen in the angles as well as in the faces.
    PluginRequest wellFormed;
    wellFormed.code = requestDeliver;
    wellFormed.viewH = radiansOf(30);
    wellFormed.viewV = radiansOf(10);
    wellFormed.faceSize = 64;
    for (const auto& spoilt : cases) {
        SCOPED_TRACE(spoilt.name);
        IpcBlock& block = app.channel->block();
        // Each case starts from the same well-formed block with the first tile and spoils exactly
        // one field of it.
        writeRequestBlock(block, wellFormed, tile, &picture);
        spoilt.spoil(block);
        block.readDone = 0;
        HandlePluginRequest(app);
        // A refused block is still freed and appRead is signalled, so the plug-in is never left
        // waiting on it.
        EXPECT_EQ(block.readDone, 1u);
        EXPECT_TRUE(app.channel->isSet(IpcChannel::Event::appRead));
        EXPECT_EQ(app.document.get(), document);
        EXPECT_EQ(app.view, (ViewAngles{0, 0}));
        EXPECT_EQ(app.document->hAngle(), 0);
        // Still the 40 x 30 of viewAt, so the block's sizes were not taken over.
        EXPECT_EQ(app.document->pictureSize(), (ImageSize{40, 30}));
        EXPECT_FALSE(app.document->pending());
        EXPECT_FALSE(app.document->dirty);
        EXPECT_EQ(window->title(), title);
        EXPECT_EQ(app.channelMode, Application::ChannelMode::waitForRequest);
        EXPECT_FALSE(window->isShown());
        EXPECT_TRUE(faces() == before);
    }
    EXPECT_TRUE(ui.shown.empty());
}

// A plug-in that asked for a turn waits for the view; when none will come, the editor cancels it.
TEST_F(PluginRequests, ATurnThatCannotBeServedCancelsThePlugin) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        std::int32_t code;
        std::function<void(IpcBlock&)> spoil;
        bool cancels;
    } cases[] = {
        {"turn not a number", requestRotate, [nan](IpcBlock& b) { b.turnV = nan; }, true},
        {"turn with a rectangle outside the picture", requestRotate,
         [](IpcBlock& b) { b.tileBottom = 10; b.tileRight = 301; }, true},
        {"turn with a huge size", requestRotate, [](IpcBlock& b) { b.width = 20000; }, true},
        {"activate with a view angle not a number", requestActivate,
         [nan](IpcBlock& b) { b.viewH = nan; }, false},
    };
    for (const auto& malformed : cases) {
        SCOPED_TRACE(malformed.name);
        // Cleared per case, so that appCancel reflects this case alone.
        app.channel->resetHandshake();
        PluginRequest request;
        request.code = malformed.code;
        // One step to the right. The picture size 300 x 200 is what the answering view would be
        // sent at.
        request.turnH = -1;
        request.picture = {300, 200};
        IpcBlock& block = app.channel->block();
        writeRequestBlock(block, request, {}, nullptr);
        malformed.spoil(block);
        block.readDone = 0;
        HandlePluginRequest(app);
        EXPECT_EQ(block.readDone, 1u);
        // Only a refused turn cancels: activate leaves no plug-in waiting for a view.
        EXPECT_EQ(app.channel->isSet(IpcChannel::Event::appCancel), malformed.cancels);
        EXPECT_EQ(app.channelMode, Application::ChannelMode::waitForRequest);
    }
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(PluginRequests, ActivateSetsTheViewAndBringsTheEditorForward) {
    // Set to the minimum, so the check below shows that activate stamped a new time.
    app.temporaryPictureTime = std::filesystem::file_time_type::min();
    PluginRequest activate;
    activate.code = requestActivate;
    activate.viewH = radiansOf(-90);  // looking right
    activate.viewV = radiansOf(30);
    ASSERT_TRUE(handleWithoutPicture(activate));
    // The title shows the heading with its sign flipped: viewH of -90 degrees reads h=90°.
    EXPECT_THAT(window->title(), HasSubstr("[h=90\u00B0 v=30\u00B0]"));
    EXPECT_TRUE(window->isShown());
    EXPECT_GT(app.temporaryPictureTime, std::filesystem::file_time_type::min());
    EXPECT_EQ(app.channelMode, Application::ChannelMode::waitForRequest);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(PluginRequests, RotateTurnsByTheStepAndSendsTheNewViewAtThePicturesSize) {
    const struct {
        const char* name;
        float fromV;
        float turnH, turnV;
        ViewAngles expected;
    } cases[] = {
        {"one step left, 45 degrees without a setting", 0, 1, 0, {radiansOf(45), 0}},
        {"up from 60 degrees stops at 90", radiansOf(60), 0, 1, {0, radiansOf(90)}},
        {"two steps right and one down", 0, -2, -1, {2 * -radiansOf(45), -radiansOf(45)}},
    };
    for (const auto& rotation : cases) {
        SCOPED_TRACE(rotation.name);
        PluginRequest turn;
        turn.code = requestRotate;
        turn.viewV = rotation.fromV;
        turn.turnH = rotation.turnH;
        turn.turnV = rotation.turnV;
        turn.picture = {300, 200};
        // The paint program ended since the last view: the field of view is forgotten.
        app.document->setFOV({0, 0});
        ASSERT_TRUE(handleWithoutPicture(turn));
        EXPECT_FLOAT_EQ(app.view.h, rotation.expected.h);
        EXPECT_FLOAT_EQ(app.view.v, rotation.expected.v);
        EXPECT_EQ(app.document->hAngle(), app.view.h);
        EXPECT_EQ(app.document->vAngle(), app.view.v);
        EXPECT_EQ(app.channelMode, Application::ChannelMode::sendView);
        // The answer begins with the first tile of the plug-in's 300 x 200, in sendView mode.
        EXPECT_EQ(tileRect(app.channel->block()), firstTile({300, 200}));

        // What goes out is the view itself, at the faces' resolution.
        const RGBPicture sent = pictureOf(*app.document);
        // A twin map built the same way and looking the same way with the nominal field of view
        // for 300 x 200 must give the same bytes. This shows that the forgotten field of view was
        // set again from the picture's size.
        auto twin = testing::paintedMap(64, testing::scrambled);
        testing::lookAt(*twin, app.view, twin->calculateNominalFOV({300, 200}));
        twin->extractView(300, 200);
        EXPECT_TRUE(sent.pixels == pictureOf(*twin).pixels);
        // Put back by hand, so each case starts as a fresh request would.
        app.channelMode = Application::ChannelMode::waitForRequest;
    }

    // With shiftAmount at 10, one step is 10 degrees instead of 45.
    WriteSettingNumber("shiftAmount", 10);
    PluginRequest turn;
    turn.code = requestRotate;
    turn.turnH = 1;
    turn.picture = {30, 30};
    ASSERT_TRUE(handleWithoutPicture(turn));
    EXPECT_FLOAT_EQ(app.view.h, radiansOf(10));
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(PluginRequests, APictureInTilesReachesTheFacesOnceAfterItsLastTile) {
    RGBPicture picture = viewAt({0, 0}, {300, 300});
    // A square across the corner where the four tiles meet.
    for (int y = 236; y < 276; ++y) {
        for (int x = 236; x < 276; ++x) paint(picture, x, y);
    }
    const auto before = faces();
    PluginRequest request;
    request.code = requestDeliver;
    int tiles = 0;
    // For the first three tiles the faces are untouched and the picture is pending. Projection
    // waits for the whole picture.
    deliver(request, picture, -1, [&](int sent) {
        tiles = sent;
        if (sent < 4) {
            EXPECT_TRUE(faces() == before) << "after tile " << sent;
            EXPECT_TRUE(app.document->pending());
        }
    });
    // A 300 x 300 picture comes in exactly four tiles.
    EXPECT_EQ(tiles, 4);
    EXPECT_FALSE(faces() == before);
    EXPECT_FALSE(app.document->pending());
    EXPECT_TRUE(app.document->dirty);
    EXPECT_THAT(window->title(), HasSubstr(" *"));
    EXPECT_FALSE(window->isShown());  // a delivery leaves the editor where it is
}

TEST_F(PluginRequests, PixelsEqualToTheViewAreNotProjected) {
    // The delivered picture is the view itself at the same angles, so every pixel matches the
    // comparison view.
    RGBPicture picture = viewAt({radiansOf(20), radiansOf(-10)}, {300, 200});
    PluginRequest request;
    request.code = requestDeliver;
    request.viewH = radiansOf(20);
    request.viewV = radiansOf(-10);
    const auto before = faces();
    deliver(request, picture);
    EXPECT_TRUE(faces() == before);
    EXPECT_FALSE(app.document->dirty);
    EXPECT_THAT(window->title(), Not(HasSubstr(" *")));

    // Painted later, on the same view, the pixels that were left alone still count.
    for (int y = 90; y < 110; ++y) {
        for (int x = 140; x < 160; ++x) paint(picture, x, y);
    }
    // The same request again, now with a 20 x 20 square changed. Only that square differs from the
    // view.
    deliver(request, picture);
    EXPECT_FALSE(faces() == before);
    EXPECT_THAT(window->title(), HasSubstr(" *"));
}

TEST_F(PluginRequests, APicturePaintedOnAnotherViewIsComparedWithThatView) {
    // The document's own view looks ahead, while the picture below comes from the view to the
    // left.
    viewAt({0, 0}, {100, 100});
    // The plug-in's picture was painted on the view to the left.
    auto twin = testing::paintedMap(64, testing::scrambled);
    testing::lookAt(*twin, {radiansOf(90), 0}, twin->calculateNominalFOV({100, 100}));
    twin->extractView(100, 100);
    RGBPicture picture = pictureOf(*twin);
    paint(picture, 50, 50);
    PluginRequest request;
    request.code = requestDeliver;
    // The block's angle picks the view to compare with. Only the one flipped pixel then differs,
    // and the document turns to 90 degrees.
    request.viewH = radiansOf(90);
    const auto before = faces();
    deliver(request, picture);
    EXPECT_EQ(app.document->hAngle(), radiansOf(90));
    // Only the left face, around the one painted pixel.
    const auto after = faces();
    for (int face = 0; face < 6; ++face) {
        const auto& was = before[static_cast<std::size_t>(face)];
        const auto& is = after[static_cast<std::size_t>(face)];
        std::size_t changed = 0;
        for (std::size_t i = 0; i < was.size(); ++i) if (was[i] != is[i]) ++changed;
        if (face == 2) {
            EXPECT_GT(changed, 0u);
            // The one pixel may cover up to four face pixels, at three bytes each, so at most 12
            // bytes change.
            EXPECT_LE(changed, 4u * 3u);
        } else {
            EXPECT_EQ(changed, 0u) << "face " << face;
        }
    }
}

TEST_F(PluginRequests, TheOptionsKeepTheTopRowOrTheCornersOffTheFaces) {
    const auto corners = [](RGBPicture& picture) {
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{299, 0}, std::pair{0, 199}, std::pair{299, 199}})
            paint(picture, x, y);
    };
    const auto topRow = [](RGBPicture& picture) {
        for (int x = 0; x < 300; ++x) paint(picture, x, 0);
    };
    // When the painted view was last extracted at another size, the marks are cleared on the
    // view the picture is compared with.
    const struct {
        int option;
        void (*painted)(RGBPicture&);
        ImageSize lastSize;
    } cases[] = {{2, corners, {300, 200}}, {2, corners, {120, 80}}, {1, topRow, {300, 200}},
                 {1, topRow, {120, 80}}};
    for (const auto& option : cases) {
        SCOPED_TRACE("option " + std::to_string(option.option) + " after " +
                     std::to_string(option.lastSize.width));
        // The picture covers the same field of view at its own size.
        viewAt({0, 0}, option.lastSize);
        app.document->extractView(300, 200);
        RGBPicture picture = pictureOf(*app.document);
        app.document->extractView(option.lastSize.width, option.lastSize.height);
        option.painted(picture);
        PluginRequest request;
        request.code = requestDeliver;
        request.option = option.option;
        const auto before = faces();
        deliver(request, picture);
        // Each option's marks lie only on the pixels that option keeps off, so nothing reaches the
        // faces.
        EXPECT_TRUE(faces() == before);
        EXPECT_FALSE(app.document->dirty);
    }
}

TEST_F(PluginRequests, APictureCutOffMidwayNeverReachesTheFaces) {
    const RGBPicture unchanged = viewAt({0, 0}, {300, 300});
    RGBPicture picture = unchanged;
    for (int y = 90; y < 110; ++y) {
        for (int x = 90; x < 110; ++x) paint(picture, x, y);  // in the first tile
    }
    const auto before = faces();
    PluginRequest request;
    request.code = requestDeliver;

    // The plug-in ends after two tiles; the document is then saved, which projects what is
    // pending.
    deliver(request, picture, 2);
    // Already dirty after two of the tiles, while the picture is still pending.
    EXPECT_TRUE(app.document->dirty);
    // Drops the pending tiles, so projectAll finds nothing to project and the dirty mark goes as
    // well.
    DropPartialPicture(app);
    app.document->projectAll();
    EXPECT_TRUE(faces() == before);
    EXPECT_FALSE(app.document->dirty);
    EXPECT_THAT(window->title(), Not(HasSubstr(" *")));

    // Another picture starts without the end of the first being seen.
    deliver(request, picture, 2);
    RGBPicture again = unchanged;
    // A full delivery of the unchanged picture replaces the two pending painted tiles. Pieces of
    // the cut-off picture never mix into it.
    deliver(request, again);
    EXPECT_TRUE(faces() == before);
    EXPECT_FALSE(app.document->dirty);

    // Sent again in full, the painting is not lost.
    deliver(request, picture);
    EXPECT_FALSE(faces() == before);
    EXPECT_TRUE(app.document->dirty);
}

TEST_F(PluginRequests, NewMapAndOpenRequestsReplaceTheDocument) {
    // A set on disk for the open request.
    auto saved = testing::paintedMap(32, testing::scrambled);
    saved->path = (folder.path() / "sky" / "setft.tga").string();
    std::filesystem::create_directories(folder.path() / "sky");
    // The set is written under sky/setft.tga, so the title shown after opening is "set".
    saved->fileType = 0;
    saved->writeFaces();

    PluginRequest open;
    open.code = requestOpen;
    open.path = saved->path;
    // The block's heading is not taken over: the opened set starts at h=0, as the title shows.
    open.viewH = radiansOf(45);
    ASSERT_TRUE(handleWithoutPicture(open));
    EXPECT_EQ(app.document->face(0)->width, 32);
    EXPECT_EQ(window->title(), "set [h=0\u00B0 v=0\u00B0] - Orbiline by Kavrel");
    EXPECT_TRUE(window->isShown());

    // Reset, so the next request has to bring the editor forward again by itself.
    window->shown = false;
    PluginRequest empty;
    empty.code = requestNewEmptyMap;
    empty.faceSize = 128;
    empty.viewV = radiansOf(20);
    ASSERT_TRUE(handleWithoutPicture(empty));
    EXPECT_EQ(app.document->face(0)->size(), (ImageSize{128, 128}));
    EXPECT_EQ(window->title(), "Untitled [h=0\u00B0 v=0\u00B0] - Orbiline by Kavrel");
    EXPECT_TRUE(window->isShown());

    // A file that cannot be opened leaves the document and still brings the editor forward.
    window->shown = false;
    const PaintedSixImage* document = app.document.get();
    open.path = (folder.path() / "none" / "missingft.tga").string();
    ASSERT_TRUE(handleWithoutPicture(open));
    EXPECT_EQ(app.document.get(), document);
    EXPECT_TRUE(window->isShown());
}

TEST_F(PluginRequests, ANewMapTakesNoFieldOfViewFromACanvasTheBlockCannotHold) {
    // The block still holds what a refused request left in it.
    app.channel->setPeerProcessId(platform::currentProcessId());
    ASSERT_NE(app.channel->peerProcess(), nullptr);
    PluginRequest request;
    request.faceSize = 64;
    // A negative width, a zero width and 1 << 30 each give a new map without a field of view.
    for (const ImageSize canvas : {ImageSize{-300, 200}, ImageSize{0, 200}, ImageSize{1 << 30, 200}}) {
        app.channel->block().width = canvas.width;
        app.channel->block().height = canvas.height;
        ASSERT_TRUE(ReplaceCubeMap(app, requestNewEmptyMap, request));
        EXPECT_FALSE(app.document->getFOV().isSet()) << canvas.width;
    }
    // The height is still 200 from the loop, so a 64 x 200 canvas yields a horizontal field of
    // view above zero.
    app.channel->block().width = 64;
    ASSERT_TRUE(ReplaceCubeMap(app, requestNewEmptyMap, request));
    EXPECT_GT(app.document->getFOV().horizontal, 0);
}

// As when no drawing context can be had for the faces: the plug-in's request must not end the
// editor, and the open map stays.
TEST_F(PluginRequests, ANewMapWhoseFacesCannotBeMadeLeavesTheDocument) {
    const PaintedSixImage* document = app.document.get();
    PluginRequest request;
    // A face size of 0 makes creating the faces fail. The failure ends as a message and a false
    // return, with no exception.
    request.faceSize = 0;
    bool replaced = true;
    EXPECT_NO_THROW(replaced = ReplaceCubeMap(app, requestNewEmptyMap, request));
    EXPECT_FALSE(replaced);
    EXPECT_EQ(app.document.get(), document);
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown.back().text, "GLDIBImage: couldn't create DIB");
}

// A picture without pixels comes as one block with an empty rectangle.
TEST_F(PluginRequests, APictureWithoutPixelsChangesNothing) {
    viewAt({0, 0}, {40, 30});
    const auto before = faces();
    for (const ImageSize size : {ImageSize{0, 300}, ImageSize{300, 0}, ImageSize{0, 0}}) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        RGBPicture empty(size);
        PluginRequest request;
        request.code = requestDeliver;
        // firstTile of an empty size gives the single block such a picture is sent in, and the
        // handler frees it.
        ASSERT_TRUE(handle(request, firstTile(size), &empty));
        EXPECT_TRUE(faces() == before);
        EXPECT_FALSE(app.document->pending());
        EXPECT_FALSE(app.document->dirty);
    }
}

}  // namespace
}  // namespace orbiline
