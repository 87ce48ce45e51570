/*
 * Tests the shared-memory channel with the editor and the plug-in both opened in the test's own
 * process, inside a private runtime folder. setEvents shows each side's state through six events.
 * A side waits, uses the block, then calls its done method. cancelPeer makes the other side's wait
 * return false with status 11 in the request field. The Connection tests leave files behind first,
 * to see what opening does with them.
 */
#include "ChannelTestSupport.h"

#include "platform/ProcessWatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace orbiline {
namespace {

using Event = IpcChannel::Event;
using testing::PatientWindowInput;
using testing::QueuedWindowInput;

// The order of this list is the order in which setEvents reports events, so expected vectors must
// follow it.
const std::vector<Event> allEvents{Event::pluginCancel, Event::appCancel, Event::pluginRead,
                                   Event::pluginWrite,  Event::appRead,   Event::appWrite};

// The events that are set, in the channel's order.
std::vector<Event> setEvents(const IpcChannel& channel) {
    std::vector<Event> set;
    for (Event event : allEvents)
        if (channel.isSet(event)) set.push_back(event);
    return set;
}

// Both exchanges end in this set, and so does a fresh channel, so it stands for a channel with
// nothing in flight.
const std::vector<Event> idle{Event::pluginRead, Event::appRead};

class Channel : public ::testing::Test {
protected:
    void SetUp() override {
        // ASSERT in SetUp stops the test if the editor cannot open, so test bodies may use editor
        // without checking it.
        ASSERT_EQ(OpenIpcChannel(editor), std::nullopt);
        editor->setWindowInput(&editorInput);
    }

    std::unique_ptr<IpcChannel> connectPlugin() {
        PluginConnection connection = OpenPluginChannel();
        EXPECT_EQ(connection.failure, PluginConnection::Failure::none) << connection.detail;
        // A failed connection returns a null channel, which each test checks with ASSERT_TRUE
        // before using it.
        if (connection.channel) connection.channel->setWindowInput(&pluginInput);
        return std::move(connection.channel);
    }

    // Declared before editor, so the editor's channel is destroyed before the folder holding its
    // files goes.
    testing::PrivateRuntimeFolder folder;
    // Both inputs count their calls; HandshakeCarriesOneBlockEachWay expects the sum to be zero.
    PatientWindowInput editorInput{std::chrono::seconds(5)};
    PatientWindowInput pluginInput{std::chrono::seconds(5)};
    std::unique_ptr<IpcChannel> editor;
};

// The folder must be 0700 and every object 0600. The appWrite event is a FIFO, and the block file
// is exactly 196932 bytes.
TEST_F(Channel, ObjectsBelongToTheUserAlone) {
    namespace fs = std::filesystem;
    const fs::path channelFolder = folder.orbilineFolder();
    EXPECT_EQ(fs::status(channelFolder).permissions(), fs::perms::owner_all);
    for (const char* name : {"Kavrel_Orbiline", "Kavrel_Orbiline.lock", "Kavrel_Orbiline_appRead",
                             "Kavrel_Orbiline_pluginCancel"}) {
        EXPECT_EQ(fs::status(channelFolder / name).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write)
            << name;
    }
    EXPECT_EQ(fs::status(channelFolder / "Kavrel_Orbiline_appWrite").type(), fs::file_type::fifo);
    EXPECT_EQ(fs::file_size(channelFolder / "Kavrel_Orbiline"), 196932u);
}

TEST_F(Channel, StartsIdleWithBothProcessesNamed) {
    const IpcBlock& block = editor->block();
    EXPECT_EQ(block.version, 100);
    // The editor enters its own process at open and the plug-in's at connect; here both are the
    // test's process.
    EXPECT_EQ(block.appProcessId, platform::currentProcessId());
    EXPECT_EQ(setEvents(*editor), idle);
    const auto plugin = connectPlugin();
    ASSERT_TRUE(plugin);
    EXPECT_EQ(block.peerProcessId, platform::currentProcessId());
    EXPECT_EQ(setEvents(*editor), idle);
}

TEST_F(Channel, HandshakeCarriesOneBlockEachWay) {
    const auto plugin = connectPlugin();
    ASSERT_TRUE(plugin);
    ASSERT_TRUE(plugin->waitToWrite());
    plugin->block().request = 20;
    plugin->doneWriting();
    // After the plug-in's write, pluginWrite is set and pluginRead is still set; the editor's read
    // then clears pluginWrite again.
    EXPECT_EQ(setEvents(*editor), (std::vector<Event>{Event::pluginRead, Event::pluginWrite}));
    ASSERT_TRUE(editor->waitToRead());
    EXPECT_EQ(editor->block().request, 20);
    editor->doneReading();
    // readDone counts the reads done by the editor, one so far.
    EXPECT_EQ(editor->block().readDone, 1u);

    ASSERT_TRUE(editor->waitToWrite());
    editor->block().viewH = 1.5f;
    editor->doneWriting();
    ASSERT_TRUE(plugin->waitToRead());
    EXPECT_EQ(plugin->block().viewH, 1.5f);
    plugin->doneReading();
    EXPECT_EQ(setEvents(*editor), idle);
    EXPECT_EQ(editorInput.calls + pluginInput.calls, 0) << "ready events never wait for input";
}

// The first plug-in of the editor's run too finds a view waiting, not yet read.
TEST_F(Channel, PluginConnectingWhileTheEditorSendsHasNotReadTheTile) {
    // The editor writes before any plug-in connects; connecting must leave that tile unread.
    ASSERT_TRUE(editor->waitToWrite());
    editor->doneWriting();
    const auto plugin = connectPlugin();
    ASSERT_TRUE(plugin);
    EXPECT_EQ(setEvents(*editor), (std::vector<Event>{Event::appRead, Event::appWrite}));
    ASSERT_TRUE(plugin->waitToRead());
    plugin->doneReading();
    EXPECT_EQ(setEvents(*editor), idle);
}

TEST_F(Channel, CancelWinsOverDataAndLeavesTheChannelIdle) {
    const auto plugin = connectPlugin();
    ASSERT_TRUE(plugin);
    ASSERT_TRUE(plugin->waitToWrite());
    plugin->block().request = 18;
    plugin->doneWriting();
    // The cancel comes after the data but still wins: the wait fails, status 11 replaces request
    // 18, and the unread write is dropped.
    plugin->cancelPeer();
    EXPECT_FALSE(editor->waitToRead());
    EXPECT_EQ(editor->block().request, 11);
    EXPECT_EQ(setEvents(*editor), idle);
}

TEST_F(Channel, EitherSideCancelsTheOthersWait) {
    const auto plugin = connectPlugin();
    ASSERT_TRUE(plugin);
    // The plug-in waits for a view that the editor gives up sending.
    editor->cancelPeer();
    EXPECT_FALSE(plugin->waitToRead());
    EXPECT_EQ(plugin->block().request, 11);
    EXPECT_EQ(setEvents(*editor), idle);

    // The editor waits for the plug-in to read a tile that it never reads.
    plugin->block().request = 0;
    ASSERT_TRUE(editor->waitToWrite());
    editor->doneWriting();
    plugin->cancelPeer();
    // The editor's wait for its tile to be read ends on the plug-in's cancel.
    EXPECT_FALSE(editor->waitToWrite());
    EXPECT_EQ(editor->block().request, 11);
    EXPECT_EQ(setEvents(*editor), idle);
}

TEST_F(Channel, WindowInputEndsALongWaitAndChangesNothing) {
    // The queued input makes the wait end after at least 100 ms with a single poll, and the
    // request and events stay as they were.
    QueuedWindowInput input;
    editor->setWindowInput(&input);
    const auto plugin = connectPlugin();
    ASSERT_TRUE(plugin);
    editor->block().request = 18;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(editor->waitToRead());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_EQ(input.calls, 1);
    EXPECT_EQ(editor->block().request, 18);
    EXPECT_EQ(setEvents(*editor), idle);
}

TEST_F(Channel, TracesEveryWaitWriteAndReadWhenAsked) {
    testing::ScriptedUserInterface messages;
    QueuedWindowInput input;
    editor->setWindowInput(&input);
    const auto plugin = connectPlugin();
    ASSERT_TRUE(plugin);

    // Runs the same sequence twice, first without tracing and then with it; nothing may be shown
    // the first time.
    const auto exchange = [&] {
        plugin->waitToWrite();
        plugin->doneWriting();
        editor->waitToRead();
        editor->doneReading();
        plugin->cancelPeer();
        editor->waitToWrite();  // aborted by the cancel
        editor->waitToRead();   // window input, with the status still 11
        editor->block().request = 0;
        editor->waitToRead();  // window input
    };
    exchange();
    EXPECT_TRUE(messages.shown.empty());

    // Having ORBILINE_DEBUG_IPC set turns tracing on.
    testing::ScopedVariable tracing("ORBILINE_DEBUG_IPC", "");
    exchange();
    std::vector<std::string> texts;
    for (const platform::MessageBoxRequest& shown : messages.shown) texts.push_back(shown.text);
    // The two waits that end on window input produce only one message between them: the one made
    // while status 11 is still in the block.
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "Plugin: waitToWrite done", "Plugin: doneWriting finished",
                         "App: waitToRead done", "App: doneReading finished",
                         "App: waitToWrite aborted", "App: waitToRead aborted"}));
}

TEST_F(Channel, SecondEditorIsRefusedAndTheFirstGoesOn) {
    std::unique_ptr<IpcChannel> second;
    // The refusal text is returned and the pointer stays null, while the first editor keeps
    // working below.
    EXPECT_EQ(OpenIpcChannel(second), std::optional<std::string>(testing::alreadyRunningText));
    EXPECT_FALSE(second);
    const auto plugin = connectPlugin();
    ASSERT_TRUE(plugin);
    ASSERT_TRUE(plugin->waitToWrite());
    plugin->doneWriting();
    EXPECT_TRUE(editor->waitToRead());
}

TEST_F(Channel, EditorsEndLetsTheNextStartAndTurnsPluginsAway) {
    const auto plugin = connectPlugin();
    ASSERT_TRUE(plugin);
    // An ending editor writes 0 as its process, so a plug-in that opens afterwards is told there
    // is no editor. A new editor can still start.
    editor.reset();
    EXPECT_EQ(plugin->block().appProcessId, 0u);
    EXPECT_EQ(OpenPluginChannel().failure, PluginConnection::Failure::noEditor);
    EXPECT_EQ(OpenIpcChannel(editor), std::nullopt);
    EXPECT_NE(OpenPluginChannel().failure, PluginConnection::Failure::noEditor);
}

TEST_F(Channel, PluginsEndKeepsARequestTheEditorHasNotRead) {
    auto plugin = connectPlugin();
    ASSERT_TRUE(plugin);
    ASSERT_TRUE(plugin->waitToWrite());
    plugin->block().request = 20;
    plugin->doneWriting();
    // An ending plug-in clears its own process but leaves a written, unread request and its event
    // for the editor.
    plugin.reset();
    EXPECT_EQ(editor->block().peerProcessId, 0u);
    ASSERT_TRUE(editor->waitToRead());
    EXPECT_EQ(editor->block().request, 20);
}

TEST_F(Channel, PluginsEndClearsItsStatusButNotAnotherPluginsProcess) {
    auto plugin = connectPlugin();
    ASSERT_TRUE(plugin);
    editor->cancelPeer();
    EXPECT_FALSE(plugin->waitToRead());
    // A process number other than the test's stands in for a plug-in that connected later.
    const std::uint32_t otherPlugin = platform::currentProcessId() + 1;
    editor->block().peerProcessId = otherPlugin;
    plugin.reset();
    // The ending plug-in clears the editor's cancel status, but it does not clear the process,
    // because that number is not its own.
    EXPECT_EQ(editor->block().request, 0);
    EXPECT_EQ(editor->block().peerProcessId, otherPlugin);
}

// The editor has taken the plug-in's cancel and acts on the status later: a plug-in that ends in
// between must not wipe it, or the editor would go on as if nothing had happened.
TEST_F(Channel, PluginsEndLeavesTheStatusOfItsOwnCancelToTheEditor) {
    auto plugin = connectPlugin();
    ASSERT_TRUE(plugin);
    ASSERT_TRUE(editor->waitToWrite());
    editor->doneWriting();
    plugin->cancelPeer();
    EXPECT_FALSE(editor->waitToWrite());
    plugin.reset();
    // This cancel came from the plug-in itself, so status 11 stays in the block.
    EXPECT_EQ(editor->block().request, 11);
}

TEST_F(Channel, ClearingAStatusKeepsARequestWrittenMeanwhile) {
    // Statuses 11 and 10 are cleared to 0, but 21 is a request and is kept.
    for (const auto& [before, after] : {std::pair{11, 0}, std::pair{10, 0}, std::pair{21, 21}}) {
        editor->block().request = before;
        editor->clearStatus();
        EXPECT_EQ(editor->block().request, after) << before;
    }
}

// No editor is opened here, so each test starts from an empty runtime folder or from files it
// leaves itself.
class Connection : public ::testing::Test {
protected:
    // A block as a broken or foreign editor might have left it.
    void leaveBlock(std::size_t size, std::uint16_t version, std::uint32_t editorProcess) {
        std::filesystem::create_directories(folder.orbilineFolder());
        std::filesystem::permissions(folder.orbilineFolder(), std::filesystem::perms::owner_all);
        std::vector<char> bytes(size, 0);
        IpcBlock header{};
        header.version = version;
        header.appProcessId = editorProcess;
        // Only as much of the header as fits is copied. A 1000-byte file gets the first 1000 bytes
        // of a header, and the rest of a full-sized file stays zero.
        std::memcpy(bytes.data(), &header, std::min(size, sizeof header));
        std::ofstream(folder.orbilineFolder() / "Kavrel_Orbiline", std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(size));
    }

    testing::PrivateRuntimeFolder folder;
};

// With no file, or a block whose editor process is 0, there is no editor. A wrong version or a
// file of the wrong size is a version mismatch, even when the version is 100.
TEST_F(Connection, TellsWhyThereIsNoChannel) {
    using Failure = PluginConnection::Failure;
    EXPECT_EQ(OpenPluginChannel().failure, Failure::noEditor);
    leaveBlock(sizeof(IpcBlock), 100, 0);
    EXPECT_EQ(OpenPluginChannel().failure, Failure::noEditor);
    leaveBlock(sizeof(IpcBlock), 99, platform::currentProcessId());
    EXPECT_EQ(OpenPluginChannel().failure, Failure::versionMismatch);
    leaveBlock(1000, 100, platform::currentProcessId());
    EXPECT_EQ(OpenPluginChannel().failure, Failure::versionMismatch);
}

// A dead editor left a block of the wrong size, a plain file where the appWrite FIFO goes, and a
// half-made .new file. Opening replaces all three, and a plug-in can then connect to an idle
// channel.
TEST_F(Connection, EditorReplacesWhatADeadEditorLeft) {
    leaveBlock(1000, 99, platform::currentProcessId());
    std::ofstream(folder.orbilineFolder() / "Kavrel_Orbiline_appWrite") << "not an event";
    std::ofstream(folder.orbilineFolder() / "Kavrel_Orbiline.new") << "half made";
    std::unique_ptr<IpcChannel> editor;
    ASSERT_EQ(OpenIpcChannel(editor), std::nullopt);
    EXPECT_EQ(std::filesystem::file_size(folder.orbilineFolder() / "Kavrel_Orbiline"), 196932u);
    EXPECT_FALSE(std::filesystem::exists(folder.orbilineFolder() / "Kavrel_Orbiline.new"));
    PluginConnection connection = OpenPluginChannel();
    ASSERT_EQ(connection.failure, PluginConnection::Failure::none) << connection.detail;
    EXPECT_EQ(setEvents(*editor), idle);
}

// A folder open to everyone is refused. The message starts with the shared-memory text and names
// the folder and its mode, and plug-ins are told the channel is unusable.
TEST_F(Connection, UnsafeRuntimeFolderIsRefusedWithItsReason) {
    std::filesystem::create_directories(folder.orbilineFolder());
    std::filesystem::permissions(folder.orbilineFolder(), std::filesystem::perms::all);
    std::unique_ptr<IpcChannel> editor;
    const std::optional<std::string> text = OpenIpcChannel(editor);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->rfind("Orbiline couldn't create or open shared memory.\n\n", 0), 0u) << *text;
    EXPECT_NE(text->find(folder.orbilineFolder().string() + " has mode 0777"), std::string::npos) << *text;
    EXPECT_EQ(OpenPluginChannel().failure, PluginConnection::Failure::unusable);
}

}  // namespace
}  // namespace orbiline
