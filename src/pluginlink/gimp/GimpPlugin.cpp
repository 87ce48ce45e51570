// One of the plug-ins that GIMP 2.10 loads: ORBILINE_PLUGIN_COMMAND names the command it adds
// under Filters ▸ Orbiline. The image it works on is the one the artist runs it from.

#include "pluginlink/PaintPlugin.h"
#include "platform/ProcessWatch.h"

#include <libgimp/gimp.h>

#include <array>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>

namespace {

using namespace orbiline;

constexpr PluginCommand command = ORBILINE_PLUGIN_COMMAND;

const Babl* pixelFormat() { return babl_format("R'G'B' u8"); }

GeglRectangle wholeOf(ImageSize size) { return {0, 0, size.width, size.height}; }

// GIMP answers a call that failed with -1 or no buffer.
[[noreturn]] void gimpFailed(const char* what) {
    throw std::runtime_error(std::string("GIMP could not ") + what + ".");
}

GeglBuffer* pixelsOf(gint32 drawable, bool shadow) {
    GeglBuffer* buffer = drawable == -1 ? nullptr
                         : shadow       ? gimp_drawable_get_shadow_buffer(drawable)
                                        : gimp_drawable_get_buffer(drawable);
    if (buffer == nullptr) gimpFailed("give the picture's pixels");
    return buffer;
}

// The image's changes between the two ends are one step of its undo, also when one fails.
class UndoGroup {
public:
    explicit UndoGroup(gint32 image) : image_(image) { gimp_image_undo_group_start(image_); }
    ~UndoGroup() { gimp_image_undo_group_end(image_); }
    UndoGroup(const UndoGroup&) = delete;
    UndoGroup& operator=(const UndoGroup&) = delete;

private:
    gint32 image_;
};

void fill(gint32 drawable, const RGBPicture& picture, bool undoable) {
    GeglBuffer* buffer = pixelsOf(drawable, undoable);
    const GeglRectangle whole = wholeOf(picture.size);
    gegl_buffer_set(buffer, &whole, 0, pixelFormat(), picture.pixels.data(), GEGL_AUTO_ROWSTRIDE);
    g_object_unref(buffer);
    // Through the shadow buffer the change is one step of the image's undo.
    if (undoable && !gimp_drawable_merge_shadow(drawable, TRUE)) gimpFailed("put the view in place");
    gimp_drawable_update(drawable, 0, 0, picture.size.width, picture.size.height);
}

class GimpImage final : public PaintProgramImage {
public:
    GimpImage(gint32 image, GimpRunMode runMode) : image_(image), runMode_(runMode) {}

    ImageSize size() const override { return {gimp_image_width(image_), gimp_image_height(image_)}; }

    // What the artist sees: all visible layers together.
    RGBPicture read() override {
        RGBPicture picture(size());
        const gint32 visible = gimp_layer_new_from_visible(image_, image_, "Orbiline view");
        if (visible == -1) gimpFailed("read the picture");
        // The layer is in no image: nothing else would ever delete it.
        try {
            GeglBuffer* buffer = pixelsOf(visible, false);
            const GeglRectangle whole = wholeOf(picture.size);
            gegl_buffer_get(buffer, &whole, 1.0, pixelFormat(), picture.pixels.data(),
                            GEGL_AUTO_ROWSTRIDE, GEGL_ABYSS_NONE);
            g_object_unref(buffer);
        } catch (...) {
            gimp_item_delete(visible);
            throw;
        }
        gimp_item_delete(visible);
        return picture;
    }

    // The turned view replaces the whole picture: what was painted on other layers is on the
    // sky now and shows in it. One undo step brings the old picture back.
    void replace(const RGBPicture& picture) override {
        const UndoGroup undo(image_);
        if (gimp_image_base_type(image_) != GIMP_RGB) gimp_image_convert_rgb(image_);
        gimp_selection_none(image_);
        gint count = 0;
        gint* layers = gimp_image_get_layers(image_, &count);
        gint32 layer = count == 1 ? layers[0] : -1;
        g_free(layers);
        gint x = 0, y = 0;
        // Only a plain layer that covers the image takes the view as it is: a group has no
        // pixels of its own, and a mask would cut holes into the new view.
        if (layer == -1 || gimp_item_is_group(layer) || gimp_layer_get_mask(layer) != -1 ||
            !gimp_drawable_offsets(layer, &x, &y) || x != 0 || y != 0 ||
            gimp_drawable_width(layer) != picture.size.width ||
            gimp_drawable_height(layer) != picture.size.height) {
            layer = gimp_image_flatten(image_);
        }
        fill(layer, picture, true);
        if (runMode_ != GIMP_RUN_NONINTERACTIVE) gimp_displays_flush();
    }

    void openAsNew(const RGBPicture& picture) override {
        const char* const failure = "open Orbiline's view as a new image";
        const gint32 image = gimp_image_new(picture.size.width, picture.size.height, GIMP_RGB);
        if (image == -1) gimpFailed(failure);
        // One left half-made would stay, unseen, until GIMP ends.
        try {
            gimp_image_undo_disable(image);
            const gint32 layer = gimp_layer_new(image, "Background", picture.size.width,
                                                picture.size.height, GIMP_RGB_IMAGE, 100.0,
                                                GIMP_LAYER_MODE_NORMAL);
            if (layer == -1) gimpFailed(failure);
            if (!gimp_image_insert_layer(image, layer, 0, 0)) {
                gimp_item_delete(layer);
                gimpFailed(failure);
            }
            fill(layer, picture, false);
            gimp_image_undo_enable(image);
        } catch (...) {
            gimp_image_delete(image);
            throw;
        }
        if (runMode_ != GIMP_RUN_NONINTERACTIVE) gimp_display_new(image);
    }

private:
    gint32 image_;
    GimpRunMode runMode_;
};

void query() {
    static const std::array<GimpParamDef, 3> arguments{{
        {GIMP_PDB_INT32, const_cast<gchar*>("run-mode"),
         const_cast<gchar*>("The run mode { RUN-INTERACTIVE (0), RUN-NONINTERACTIVE (1) }")},
        {GIMP_PDB_IMAGE, const_cast<gchar*>("image"), const_cast<gchar*>("The view from Orbiline")},
        {GIMP_PDB_DRAWABLE, const_cast<gchar*>("drawable"),
         const_cast<gchar*>("Not used: the command works on the whole image")},
    }};
    const PluginCommandInfo& info = commandInfo(command);
    gimp_install_procedure(info.procedure, info.description,
                           "Works with Orbiline, the sky box editor, which must be running.",
                           "Orbiline", "Orbiline", "2026", info.menuLabel, "RGB*, GRAY*, INDEXED*",
                           GIMP_PLUGIN, static_cast<gint>(arguments.size()), 0, arguments.data(),
                           nullptr);
    gimp_plugin_menu_register(info.procedure, "<Image>/Filters/Orbiline");
}

std::string runOn(gint32 image, GimpRunMode runMode) {
    GimpImage picture(image, runMode);
    try {
        return runPluginCommand(command, picture, platform::parentProcessId());
    } catch (const std::bad_alloc&) {
        return "There is not enough memory for the picture.";
    } catch (const std::exception& failure) {
        return failure.what();
    }
}

void run(const gchar*, gint argumentCount, const GimpParam* arguments, gint* resultCount,
         GimpParam** results) {
    static std::array<GimpParam, 2> values{};
    static std::string message;
    *results = values.data();
    *resultCount = 1;
    values[0].type = GIMP_PDB_STATUS;
    values[0].data.d_status = GIMP_PDB_CALLING_ERROR;
    if (argumentCount < 2) return;

    gegl_init(nullptr, nullptr);
    const auto runMode = static_cast<GimpRunMode>(arguments[0].data.d_int32);
    message = runOn(arguments[1].data.d_image, runMode);
    if (message.empty()) {
        values[0].data.d_status = GIMP_PDB_SUCCESS;
        return;
    }
    // GIMP shows the message to the artist; a script gets it with the error.
    values[0].data.d_status = GIMP_PDB_EXECUTION_ERROR;
    values[1].type = GIMP_PDB_STRING;
    values[1].data.d_string = message.data();
    *resultCount = 2;
}

const GimpPlugInInfo pluginInfo = {nullptr, nullptr, query, run};

}  // namespace

int main(int argc, char** argv) { return gimp_main(&pluginInfo, argc, argv); }
