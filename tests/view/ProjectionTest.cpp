/*
 * Checks the return path from a painted picture to the cube faces. A view is extracted, exported
 * through PaintedFile, changed pixel by pixel, saved as BMP, and handed to mergeReturnedPicture.
 * The face bytes are then compared with a snapshot from faceBytes to find exactly which texels
 * moved. Tiles take the other route, where mergeReturnedTile only marks work and projectAll
 * applies it. The last two tests drive the texture helpers fillTileTexture and the
 * generic-renderer correction directly.
 */
#include "view/PaintedSixImage.h"

#include "ViewTestSupport.h"
#include "images/BmpFile.h"
#include "images/Images.h"
#include "images/IoException.h"
#include "support/TestSupport.h"
#include "view/ProjectionTexture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

namespace orbiline {
namespace {

using testing::Bgr;
using testing::scrambled;

// Paints every texel of every face white, so any stroke that is projected back stands out.
Bgr white(int, int, int) { return {255, 255, 255}; }

// A picture file as the paint program gives it back: an export, changed by `paint`.
class PaintedFile {
public:
    // folder_ is declared before name_, so it already exists when name_ is built from it. The
    // export is read straight back as the pixels that paint changes.
    PaintedFile(const PaintedSixImage& map, const std::string& name) : name_(folder_.file(name)) {
        map.exportPicture(name_);
        image_ = std::make_unique<RawImage>(std::filesystem::path(name_));
    }
    // y counts from the top, as in the paint program.
    void paint(int x, int y, Bgr rgb) {
        // The image stores rows bottom-up and colours in reverse order, so both are flipped here.
        testing::setPixel(*image_, x, image_->height - 1 - y, {rgb[2], rgb[1], rgb[0]});
    }
    const std::string& save() {
        // Saves at the image's own row stride with 3 bytes per pixel, overwriting the export.
        WriteBMPFile(name_, image_->size(), image_->stride, 3, image_->pixels);
        return name_;
    }

private:
    testing::TemporaryFolder folder_;
    std::string name_;
    std::unique_ptr<RawImage> image_;
};

std::unique_ptr<PaintedSixImage> extractedMap(int side, Bgr (*paint)(int, int, int), ViewAngles view,
                                              FieldOfView fieldOfView, ImageSize canvas) {
    // Paints the faces, aims the view and extracts at the canvas size, which sets up the picture
    // that a later merge compares against.
    auto map = testing::paintedMap(side, paint);
    testing::lookAt(*map, view, fieldOfView);
    map->extractView(canvas.width, canvas.height);
    return map;
}

// White 256-pixel faces seen straight ahead at the faces' resolution, as "Paint this view" does.
std::unique_ptr<PaintedSixImage> nominalWhiteView(ImageSize canvas) {
    auto map = testing::paintedMap(256, white);
    // Only the field of view is set, so the heading stays straight ahead.
    map->setFOV(map->calculateNominalFOV(canvas));
    map->extractView(canvas.width, canvas.height);
    return map;
}

// Face pixels that differ from before, as (face, column, row).
std::vector<std::array<int, 3>> changedPixels(const SixImage& map,
                                              const std::vector<std::vector<std::uint8_t>>& before) {
    std::vector<std::array<int, 3>> changed;
    for (int f = 0; f < 6; ++f) {
        const BGRImage& face = *map.face(f);
        for (int row = 0; row < face.height; ++row) {
            for (int column = 0; column < face.width; ++column) {
                // The snapshot holds each face's rows at the face's stride, so this offset finds
                // the same pixel in both.
                const std::size_t index = testing::at(row * face.stride + column * 3);
                if (std::memcmp(&before[testing::at(f)][index], face.row(row) + column * 3, 3) != 0) {
                    changed.push_back({f, column, row});
                }
            }
        }
    }
    return changed;
}

TEST(Projection, OneChangedPixelChangesExactlyThatFacePixel) {
    // Looking squarely at a face, picture and face share one pixel grid.
    for (const PresetView& preset : presetViews) {
        // A preset's position in presetViews picks the face it looks at from this list.
        const int ahead = std::array{front, right, back, left, up, down}[testing::at(&preset - presetViews.data())];
        const auto map = testing::paintedMap(256, scrambled);
        testing::lookAt(*map, preset.angles, map->calculateNominalFOV({256, 256}));
        map->extractView(256, 256);
        const auto before = testing::faceBytes(*map);
        PaintedFile painted(*map, "view.bmp");
        painted.paint(100, 60, {250, 5, 9});
        map->mergeReturnedPicture(painted.save());

        const auto changed = changedPixels(*map, before);
        ASSERT_EQ(changed.size(), 1u) << preset.commandId;
        // Picture row 60 counted from the top is face row 255 - 60 = 195 counted from the bottom.
        EXPECT_EQ(changed[0], (std::array<int, 3>{ahead, 100, 255 - 60})) << preset.commandId;
        // paint reverses the colour into the file's byte order, and the face takes those file
        // bytes as they are.
        EXPECT_EQ(testing::pixelAt(*map->face(ahead), 100, 195), (Bgr{9, 5, 250}));
        // A projection leaves the document dirty and nothing pending. It also leaves no GL setup
        // needed.
        EXPECT_TRUE(map->dirty);
        EXPECT_FALSE(map->pending());
        EXPECT_FALSE(map->glSetUpNeeded());
    }
}

TEST(Projection, UnpaintedReturnsNeverTouchTheFaces) {
    const auto map = extractedMap(128, scrambled, {radiansOf(30), radiansOf(20)},
                                  {radiansOf(100), radiansOf(80)}, {200, 150});
    const auto before = testing::faceBytes(*map);
    for (int round = 0; round < 10; ++round) {
        // Each round extracts afresh, so the returned file equals the picture exactly and nothing
        // should be projected.
        map->extractView(200, 150);
        PaintedFile painted(*map, "view.bmp");
        map->mergeReturnedPicture(painted.save());
    }
    EXPECT_EQ(testing::faceBytes(*map), before);
    EXPECT_FALSE(map->dirty);

    // Only the tag's corners differ from the picture: still nothing to project.
    map->extractView(200, 150);
    PaintedFile corners(*map, "corners.bmp");
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{199, 0}, std::pair{0, 149}, std::pair{199, 149}}) {
        corners.paint(x, y, {1, 2, 3});
    }
    map->mergeReturnedPicture(corners.save());
    EXPECT_EQ(testing::faceBytes(*map), before);
    EXPECT_FALSE(map->dirty);
    // After the merge, the fourth byte of a picture pixel inside the view reads 0.
    EXPECT_EQ(testing::picturePixel(*map, 50, 50)[3], 0);
}

TEST(Projection, StrokeAcrossTheLeftEdgeContinuesOntoTheLeftFace) {
    // At 120 degrees across 480 pixels, the seam with the left face falls where the tangent is -1,
    // at (1 - 1 / tan 60°) / 2 × 480 ≈ 101. So the stroke over columns 0 to 119 lies mostly on the
    // left face and partly on the front face.
    const auto map = extractedMap(256, white, {}, {radiansOf(120), radiansOf(60)}, {480, 160});
    PaintedFile painted(*map, "view.bmp");
    for (int y = 76; y < 84; ++y) {
        for (int x = 0; x < 120; ++x) painted.paint(x, y, {0, 0, 0});
    }
    map->mergeReturnedPicture(painted.save());

    // Where the front face meets the left face, both carry the stroke in the same rows.
    const auto blackRows = [&](int face, int column) {
        std::vector<int> rows;
        for (int row = 0; row < 256; ++row) {
            if (testing::pixelAt(*map->face(face), column, row) == Bgr{0, 0, 0}) rows.push_back(row);
        }
        return rows;
    };
    const std::vector<int> frontEdge = blackRows(front, 0);
    const std::vector<int> leftEdge = blackRows(left, 255);
    ASSERT_FALSE(frontEdge.empty());
    EXPECT_EQ(frontEdge, leftEdge);
    // The black rows must form one unbroken run.
    EXPECT_EQ(frontEdge.back() - frontEdge.front() + 1, static_cast<int>(frontEdge.size()));
    // The stroke runs on into the left face without a gap.
    for (int column = 255; column > 230; --column) {
        EXPECT_FALSE(blackRows(left, column).empty()) << column;
    }
    // Nothing of a stroke on the left edge may reach the right face.
    EXPECT_TRUE(blackRows(right, 0).empty());
}

// The picture position a front-face pixel centre sees, for a view straight ahead.
struct PicturePoint {
    double x;
    double y;
};
PicturePoint seenFromFront(int column, int row, int side, const FieldOfView& fov, ImageSize canvas) {
    // u and v map a texel centre into -1 to 1 across the face. For example, column 255 of 256
    // gives 255.5 / 128 - 1 ≈ 0.996.
    const double u = (column + 0.5) / (side / 2.0) - 1, v = (row + 0.5) / (side / 2.0) - 1;
    const double tx = std::tan(double(fov.horizontal) / 2), ty = std::tan(double(fov.vertical) / 2);
    // Dividing by 2 tan(half angle) turns the tangent into a fraction of the canvas. v is negated
    // because face rows rise while picture rows fall.
    return {(u / 2 / tx + 0.5) * canvas.width, (0.5 - v / 2 / ty) * canvas.height};
}

TEST(Projection, FlatColourAcrossTileSeamsHasNoLine) {
    const ImageSize canvas{600, 300};
    const auto map = nominalWhiteView(canvas);
    const FieldOfView fov = map->getFOV();
    PaintedFile painted(*map, "view.bmp");
    constexpr Bgr flat{40, 90, 200};
    // The block spans x 200 to 399, across the 256-pixel boundary of the picture's first tile.
    for (int y = 150; y < 290; ++y) {
        for (int x = 200; x < 400; ++x) painted.paint(x, y, flat);
    }
    map->mergeReturnedPicture(painted.save());

    int inside = 0;
    for (int row = 0; row < 256; ++row) {
        for (int column = 0; column < 256; ++column) {
            const PicturePoint p = seenFromFront(column, row, 256, fov, canvas);
            // A one-pixel margin inside the block leaves out texels whose bilinear sample touches
            // the white outside.
            if (p.x < 201 || p.x > 399 || p.y < 151 || p.y > 289) continue;
            ++inside;
            ASSERT_EQ(testing::pixelAt(*map->face(front), column, row), (Bgr{200, 90, 40}))
                << column << ", " << row << " sees " << p.x << ", " << p.y;
        }
    }
    // Ensures that the loop really checked a large patch and did not skip nearly everything.
    EXPECT_GT(inside, 5000);
}

TEST(Projection, TexelCentresSitOnPicturePixelCentres) {
    // A ramp across the seam between the first two tiles: each face pixel takes the picture's
    // bilinear value where its centre looks.
    const ImageSize canvas{512, 128};
    const auto map = nominalWhiteView(canvas);
    const FieldOfView fov = map->getFOV();
    PaintedFile painted(*map, "view.bmp");
    for (int y = 1; y < 127; ++y) {
        // paint puts the ramp into the red channel, one step for every four columns, starting at
        // 100.
        for (int x = 1; x < 511; ++x) painted.paint(x, y, {static_cast<std::uint8_t>(x / 4 + 100), 0, 0});
    }
    map->mergeReturnedPicture(painted.save());

    for (int row = 0; row < 256; ++row) {
        for (int column = 0; column < 256; ++column) {
            const PicturePoint p = seenFromFront(column, row, 256, fov, canvas);
            // The 4-pixel margin keeps away from the unpainted outer ring of the picture.
            if (p.x < 4 || p.x > 508 || p.y < 4 || p.y > 124) continue;
            // Between pixel centres x - 0.5 and x + 0.5 the ramp rises by a quarter step.
            const double expected = std::floor(p.x - 0.5) / 4 + 100;
            const double next = std::floor(p.x + 0.5) / 4 + 100;
            // If p.x is 300.2, for example, expected is 299 / 4 + 100 = 174.75 and next is 175, so
            // red must lie from 173 to 176.
            const double lo = std::floor(std::min(expected, next)) - 1, hi = std::ceil(std::max(expected, next)) + 1;
            const int red = testing::pixelAt(*map->face(front), column, row)[2];
            ASSERT_GE(red, lo) << column << ", " << row;
            ASSERT_LE(red, hi) << column << ", " << row;
        }
    }
}

TEST(Projection, AnotherSizeIsComparedWithAFreshExtraction) {
    const FieldOfView fov{radiansOf(90), radiansOf(90)};
    const auto map = extractedMap(256, scrambled, {}, fov, {256, 256});
    // Same faces and view but half the canvas, so the painted file has a different size from the
    // map's current picture.
    const auto sameFaces = extractedMap(256, scrambled, {}, fov, {128, 128});
    const auto before = testing::faceBytes(*map);
    PaintedFile painted(*sameFaces, "small.bmp");
    painted.paint(64, 64, {1, 2, 3});
    map->mergeReturnedPicture(painted.save());
    // The merge re-extracts the map at the returned file's size before comparing.
    EXPECT_EQ(map->pictureSize(), (ImageSize{128, 128}));
    const auto changed = changedPixels(*map, before);
    EXPECT_GE(changed.size(), 1u);
    // One picture pixel covers 2 × 2 face pixels, widened by the bilinear edge of its mark.
    EXPECT_LE(changed.size(), 16u);
    for (const auto& pixel : changed) {
        EXPECT_EQ(pixel[0], front);
        // Picture pixel (64, 64) of 128 covers face columns 128 and 129, and face rows 255 - 128
        // and 255 - 129, that is 127 and 126. This gives the centres 128.5 and 126.5.
        EXPECT_NEAR(pixel[1], 128.5, 2.5);
        EXPECT_NEAR(pixel[2], 126.5, 2.5);
    }
}

TEST(Projection, TilesMarkWithoutProjectingAndProjectOnce) {
    const auto map = extractedMap(64, white, {}, {radiansOf(90), radiansOf(90)}, {64, 64});
    const std::vector<std::uint8_t> red(8 * 8 * 3, 0);
    std::vector<std::uint8_t> tile(red);
    for (std::size_t i = 0; i < tile.size(); i += 3) tile[i] = 255;
    const auto before = testing::faceBytes(*map);
    // A tile at x 60 that is 8 wide ends at 68, past the 64-wide canvas. It is refused and marks
    // nothing.
    EXPECT_FALSE(map->mergeReturnedTile({60, 0}, {8, 8}, {64, 64}, 3, tile.data()));
    EXPECT_FALSE(map->pending());
    // An accepted tile is only recorded as pending, and the faces stay unchanged until projectAll.
    ASSERT_TRUE(map->mergeReturnedTile({28, 28}, {8, 8}, {64, 64}, 3, tile.data()));
    EXPECT_TRUE(map->pending());
    EXPECT_EQ(testing::faceBytes(*map), before);

    map->projectAll();
    EXPECT_FALSE(map->pending());
    // The tile's bytes are red, green, blue, and the face stores them reversed. Picture pixel (30,
    // 30) lies within the tile at 28 to 35 and lands on face row 33, which the tile's face rows 28
    // to 35 also cover.
    EXPECT_EQ(testing::pixelAt(*map->face(front), 30, 30), (Bgr{0, 0, 255}));
    testing::setPixel(*map->face(front), 30, 30, {1, 1, 1});
    // With nothing pending, a second projectAll leaves the hand-set texel as it is.
    map->projectAll();
    EXPECT_EQ(testing::pixelAt(*map->face(front), 30, 30), (Bgr{1, 1, 1}));

    // Cleared marks keep the same tile from being projected again until the next extraction.
    map->clearTopRowMarks();
    // Clearing the top-row marks zeroes the fourth byte of picture row 0.
    EXPECT_EQ(testing::picturePixel(*map, 10, 0)[3], 0);
    EXPECT_TRUE(map->mergeReturnedTile({28, 28}, {8, 8}, {64, 64}, 3, red.data()));
    EXPECT_TRUE(map->pending());
}

TEST(Projection, UnreadablePaintingsChangeNothing) {
    testing::TemporaryFolder folder;
    const auto map = extractedMap(32, scrambled, {}, {radiansOf(90), radiansOf(90)}, {32, 32});
    const std::vector<std::uint8_t> picture(map->picture(), map->picture() + 32 * 32 * 4);
    const auto before = testing::faceBytes(*map);
    // A header cut short after five bytes, an empty file and a missing file must each throw
    // ioException.
    testing::writeFileBytes(folder.file("garbage.bmp"), {'B', 'M', 1, 2, 3});
    testing::writeFileBytes(folder.file("empty.bmp"), {});
    for (const char* name : {"garbage.bmp", "empty.bmp", "missing.bmp"}) {
        EXPECT_THROW(map->mergeReturnedPicture(folder.file(name)), ioException) << name;
        // A failed merge leaves the picture, faces, dirty flag and pending work exactly as they
        // were.
        EXPECT_EQ(std::vector<std::uint8_t>(map->picture(), map->picture() + 32 * 32 * 4), picture);
        EXPECT_EQ(testing::faceBytes(*map), before);
        EXPECT_FALSE(map->dirty);
        EXPECT_FALSE(map->pending());
    }
}

TEST(ProjectionTexture, BorderTexelsRepeatTheNeighboursOrTheEdge) {
    // A 3 × 2 picture whose pixels are numbered in their red byte and marked.
    std::vector<std::uint8_t> picture;
    for (std::uint8_t i = 0; i < 6; ++i) picture.insert(picture.end(), {i, 0, 0, 255});
    std::vector<std::uint8_t> texture(projectionTextureBytes, 77);
    const std::span<std::uint8_t, projectionTextureBytes> texels(texture.data(), texture.size());
    EXPECT_TRUE(fillTileTexture(picture.data(), 3, 2, {0, 1, 2, 3}, texels));
    // Texture rows are 258 texels of 4 bytes each.
    const auto red = [&](int row, int column) { return texture[testing::at((row * 258 + column) * 4)]; };
    // Each picture row fills two texture rows, and the column past the picture's last pixel
    // repeats that pixel.
    const int expected[4][4] = {{0, 1, 2, 2}, {0, 1, 2, 2}, {3, 4, 5, 5}, {3, 4, 5, 5}};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) EXPECT_EQ(red(row, column), expected[row][column]);
    }
    // Texels beyond the filled area keep the 77 fill.
    EXPECT_EQ(red(0, 4), 77);

    // Zeroing every fourth byte unmarks all pixels, and the fill then reports false.
    for (std::size_t i = 3; i < picture.size(); i += 4) picture[i] = 0;
    EXPECT_FALSE(fillTileTexture(picture.data(), 3, 2, {0, 0, 2, 3}, texels));
}

TEST(ProjectionTexture, GenericRendererCorrection) {
    // Only the vendor "Microsoft Corporation" paired with version "1.1.0" counts as generic. The
    // same vendor with "4.5" does not, and neither does Mesa.
    EXPECT_TRUE(isGenericRenderer("Microsoft Corporation", "1.1.0"));
    EXPECT_FALSE(isGenericRenderer("Mesa", "4.5 (Compatibility Profile) Mesa 22.3.6"));
    EXPECT_FALSE(isGenericRenderer("Microsoft Corporation", "4.5"));
    std::uint8_t texels[] = {10, 20, 255, 1, 10, 20, 255, 0};
    applyGenericRendererCorrection(texels);
    // The texel whose fourth byte is 1 gets 1 added to its first two bytes, and its 255 stays 255.
    // The texel with a fourth byte of 0 is left alone.
    EXPECT_EQ((std::vector<std::uint8_t>(texels, texels + 8)),
              (std::vector<std::uint8_t>{11, 21, 255, 1, 10, 20, 255, 0}));
}

}  // namespace
}  // namespace orbiline
