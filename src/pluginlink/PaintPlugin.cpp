/*
 * Runs one paint-program plug-in command against the editor. It takes a command lock, reads the
 * picture, connects, and then either takes a view the editor is already sending or claims the
 * block, sends a request and, for a rotate, receives the turned view. A picture counts as the
 * editor's last view when one of its four corner pixels holds the colour of a tag computed from
 * the angles the editor left in the block. Every path returns the message to show, or an empty
 * string on success. The image is changed only after an exchange completes.
 */
#include "pluginlink/PaintPlugin.h"

#include "pluginlink/IpcBlockChecks.h"
#include "pluginlink/IpcChannel.h"
#include "pluginlink/PluginSide.h"
#include "platform/InstanceLock.h"
#include "platform/RuntimeFolder.h"
#include "platform/SystemError.h"
#include "view/ViewTag.h"

#include <algorithm>
#include <array>
#include <optional>

namespace orbiline {

namespace {

// Each entry gives a file name, an identifier, a menu label, a description, the request code and
// the turn in each axis. commandInfo indexes by PluginCommand, so the order must follow that enum.
constexpr std::array<PluginCommandInfo, 5> commands{{
    {"OrbilineActivate.8bf", "plug-in-orbiline-activate", "_Activate",
     "Brings Orbiline to the front, showing this view with what is painted on it", requestActivate,
     0, 0},
    {"OrbilineLeft.8bf", "plug-in-orbiline-left", "_Left",
     "Puts what is painted onto the sky in Orbiline and turns this view left", requestRotate, 1, 0},
    {"OrbilineRight.8bf", "plug-in-orbiline-right", "_Right",
     "Puts what is painted onto the sky in Orbiline and turns this view right", requestRotate, -1, 0},
    {"OrbilineUp.8bf", "plug-in-orbiline-up", "_Up",
     "Puts what is painted onto the sky in Orbiline and turns this view up", requestRotate, 0, 1},
    {"OrbilineDown.8bf", "plug-in-orbiline-down", "_Down",
     "Puts what is painted onto the sky in Orbiline and turns this view down", requestRotate, 0, -1},
}};

constexpr const char* unchanged = "\n\nThe picture is unchanged.";
// Held by the command that talks to the editor: the channel carries one exchange at a time, and
// a second plug-in that merely connects would already disturb the first one's handshake.
constexpr const char* commandLockName = "Kavrel_Orbiline_command.lock";

// The corner pixels in the picture's top-down rows.
std::array<std::size_t, 4> cornerOffsets(ImageSize size) {
    const auto at = [size](std::int32_t x, std::int32_t y) {
        // Offsets into 3-byte rows. For a 4 × 3 picture the corners are at 0, 9, 24 and 33; a 1 ×
        // 1 picture gives 0 four times. Callers check that both edges are positive before calling.
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(size.width) +
                static_cast<std::size_t>(x)) * 3;
    };
    const std::int32_t right = size.width - 1, bottom = size.height - 1;
    return {at(0, 0), at(right, 0), at(0, bottom), at(right, bottom)};
}

std::string connectionFailure(const PluginConnection& connection) {
    switch (connection.failure) {
        case PluginConnection::Failure::none: return {};
        case PluginConnection::Failure::noEditor:
            return "Orbiline is not running.\n\nStart Orbiline, then use this command again.";
        case PluginConnection::Failure::versionMismatch:
            return "This plug-in does not match the running Orbiline.\n\nTry removing, then "
                   "re-installing Orbiline.";
        case PluginConnection::Failure::unusable: break;
    }
    // An unusable channel shows the system's own account in the message.
    return "Orbiline cannot be reached: " + connection.detail;
}

std::string exchangeFailure(ExchangeEnd end) {
    switch (end) {
        case ExchangeEnd::done: return {};
        case ExchangeEnd::cancelled: return std::string("Orbiline refused the request.") + unchanged;
        case ExchangeEnd::editorEnded:
            return std::string("Orbiline ended before it answered.") + unchanged;
        case ExchangeEnd::unusable: break;
    }
    return std::string("Orbiline answered with a view that cannot be used.") + unchanged;
}

// The view the editor handed out last, as it left it in the block: its angles exactly, which
// the tag in the picture's corners only approximates.
struct HandedView {
    float h = 0;
    float v = 0;
    std::optional<ImageSize> size;  // none before the editor handed out any
};

HandedView lastHandedView(const IpcBlock& block) {
    HandedView view{sharedLoad(block.viewH), sharedLoad(block.viewV), std::nullopt};
    ImageSize size;
    // A size is kept only when it is readable and both edges are positive. A zeroed block
    // therefore reads as no view handed out yet.
    if (readPictureSize(block, size) == BlockFault::none && size.width > 0 && size.height > 0)
        view.size = size;
    return view;
}

bool isHandedView(const RGBPicture& picture, const HandedView& view) {
    // The picture must fit the channel and carry the tag for the block's angles.
    return view.size && canvasSizeFits(picture.size) && carriesViewTag(picture, view.h, view.v);
}

std::string takeSentView(IpcChannel& channel, PaintProgramImage& image) {
    RGBPicture view;
    float h = 0, v = 0;
    // The tag is written from the angles received, and the view opens as a new image, leaving the
    // current one unchanged.
    if (const std::string failure = exchangeFailure(receiveView(channel, view, h, v)); !failure.empty())
        return failure;
    writeViewTag(view, h, v);
    image.openAsNew(view);
    return {};
}

}  // namespace

const PluginCommandInfo& commandInfo(PluginCommand command) {
    return commands[static_cast<std::size_t>(command)];
}

bool carriesViewTag(const RGBPicture& picture, float h, float v) {
    if (picture.size.width <= 0 || picture.size.height <= 0) return false;
    const std::array<std::uint8_t, 3> tag = viewTagColour(viewTag(h, v));
    // One matching corner is enough, so painting over up to three corners still leaves the picture
    // recognised.
    return std::ranges::any_of(cornerOffsets(picture.size), [&](std::size_t at) {
        return std::equal(tag.begin(), tag.end(), picture.pixels.begin() + static_cast<std::ptrdiff_t>(at));
    });
}

void writeViewTag(RGBPicture& picture, float h, float v) {
    if (picture.size.width <= 0 || picture.size.height <= 0) return;
    const std::array<std::uint8_t, 3> tag = viewTagColour(viewTag(h, v));
    for (std::size_t at : cornerOffsets(picture.size))
        std::copy(tag.begin(), tag.end(), picture.pixels.begin() + static_cast<std::ptrdiff_t>(at));
}

std::string runPluginCommand(PluginCommand command, PaintProgramImage& image,
                             std::uint32_t paintProgramId) {
    const PluginCommandInfo& info = commandInfo(command);
    std::optional<platform::InstanceLock> onlyCommand;
    try {
        // The lock is held for the whole command, so a second command fails here instead of
        // disturbing this one's handshake.
        onlyCommand = platform::InstanceLock::tryTake(platform::runtimeFolder() / commandLockName);
    } catch (const platform::RuntimeFolderError& error) {
        return std::string("Orbiline cannot be reached: ") + error.what();
    } catch (const platform::SystemError& error) {
        return std::string("Orbiline cannot be reached: ") + error.what();
    }
    if (!onlyCommand) {
        return "Another Orbiline command is still running.\n\nWait for it to end, then use this "
               "command again." +
               std::string(unchanged);
    }
    // Read before the block is taken: a failure once it is taken would keep it from the editor.
    // A picture larger than the channel takes cannot be a view, and is not read.
    RGBPicture picture = canvasSizeFits(image.size()) ? image.read() : RGBPicture();

    // The paint program's id goes into the block for the editor to watch, since it outlives this
    // command.
    PluginConnection connection = OpenPluginChannel(paintProgramId);
    if (connection.failure != PluginConnection::Failure::none) return connectionFailure(connection);
    IpcChannel& channel = *connection.channel;

    // After "Paint this view" the editor waits for a plug-in to take the view it is sending.
    if (channel.isSet(IpcChannel::Event::appWrite)) return takeSentView(channel, image);

    // Waits until the block is free for this plug-in to write.
    if (const std::string failure = exchangeFailure(awaitBlock(channel)); !failure.empty())
        return failure;
    const HandedView handed = lastHandedView(channel.block());
    const bool isView = isHandedView(picture, handed);
    if (!isView && info.request == requestRotate) {
        // Returns the claim that awaitBlock took, so the editor still finds the block free.
        channel.giveBackBuffer();
        return "This picture is not the view that Orbiline handed out last, so there is no view to "
               "turn.\n\nUse \"Paint this view\" in Orbiline to hand out a view." +
               std::string(unchanged);
    }

    PluginRequest request;
    request.code = info.request;
    request.option = 2;  // the tag in the corners is no paint
    request.turnH = info.turnH;
    request.turnV = info.turnV;
    request.viewH = handed.h;
    request.viewV = handed.v;
    // A picture that is not the view is sent without pixels, under the handed-out size, or 0 × 0
    // when there is none.
    request.picture = isView ? picture.size : handed.size.value_or(ImageSize{});
    if (const std::string failure =
            exchangeFailure(sendClaimedRequest(channel, request, isView ? &picture : nullptr));
        !failure.empty())
        return failure;
    // Only a rotate waits for a view in return.
    if (info.request != requestRotate) return {};

    RGBPicture turned;
    float h = 0, v = 0;
    if (const std::string failure = exchangeFailure(receiveView(channel, turned, h, v)); !failure.empty())
        return failure;
    // The turned view replaces the picture in place, so it must have the same size.
    if (turned.size != picture.size) return exchangeFailure(ExchangeEnd::unusable);
    // Tagging the new angles lets the next command recognise the replaced picture as the
    // handed-out view.
    writeViewTag(turned, h, v);
    image.replace(turned);
    return {};
}

}  // namespace orbiline
