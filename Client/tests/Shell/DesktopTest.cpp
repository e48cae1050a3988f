// The desktop services: the system clipboard through the client's edit
// boxes (the real client on a virtual display, with xclip as the other
// program) and opening web addresses with the desktop's handler.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "Shell/ClipboardText.h"
#include "Shell/DesktopShell.h"
#include "Shell/SFMLClipboardProvider.h"
#include "TestLog.h"
#include "ChildProcess.h"
#include "LiveClient.h"
#include "TestScreen.h"

namespace
{
struct SanitizeCase
{
    std::string text;
    std::size_t maxBytes;
    std::string expected;
};

// "é" is two bytes (C3 A9), "€" three (E2 82 AC): a cut never splits them.
const SanitizeCase sanitizeCases[] = {
    {"plain", 64, "plain"},
    {"", 64, ""},
    {std::string("ab\0cd", 5), 64, "ab"},
    {std::string("\0ab", 3), 64, ""},
    {"abcdef", 4, "abcd"},
    {"a\xC3\xA9z", 2, "a"},
    {"a\xC3\xA9z", 3, "a\xC3\xA9"},
    {"\xE2\x82\xAC\xE2\x82\xAC", 5, "\xE2\x82\xAC"},
    {"\xE2\x82\xAC\xE2\x82\xAC", 6, "\xE2\x82\xAC\xE2\x82\xAC"},
};

TEST(ClipboardText, IsCutAtTheFirstNulAndAtTheBoundWithoutSplittingACharacter)
{
    for (const SanitizeCase& c : sanitizeCases)
        EXPECT_EQ(sanitizeClipboardText(c.text, c.maxBytes), c.expected) << c.text << " / " << c.maxBytes;
}

class Clipboard : public testing::Test
{
protected:
    void SetUp() override
    {
        client = &LiveClient::instance("Main.layout");
        client->screen().widget("Login")->setVisible(true);
        box = static_cast<CEGUI::Editbox*>(client->screen().widget("Login/LoginWindow/EBLogin"));
        ASSERT_TRUE(client->focusWindow());
    }

    // The text xclip reads from the clipboard, once it is `expected` or
    // after the deadline (the client answers while its loop runs).
    std::string clipboardOnceItIs(const std::string& expected)
    {
        std::string text;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do
        {
            ChildProcess reader({"xclip", "-o", "-selection", "clipboard"});
            reader.wait(std::chrono::seconds(5), [&] { client->pump(); });
            text = reader.output();
        } while (text != expected && std::chrono::steady_clock::now() < end);
        return text;
    }

    // xclip owns the clipboard with `bytes` as the given type until it is
    // stopped or another program takes the clipboard.
    std::unique_ptr<ChildProcess> offer(const std::string& bytes, const std::string& type = "UTF8_STRING")
    {
        std::unique_ptr<ChildProcess> owner(
            new ChildProcess({"xclip", "-quiet", "-selection", "clipboard", "-t", type, "-i"}, bytes));
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end)
        {
            ChildProcess reader({"xclip", "-o", "-selection", "clipboard", "-t", type});
            if (reader.wait(std::chrono::seconds(5)) == 0 && reader.output() == bytes)
                break;
        }
        return owner;
    }

    void paste()
    {
        box->activate();
        ASSERT_TRUE(LiveClient::xdotool({"key", "--window", client->windowId(), "ctrl+v"}));
    }

    LiveClient* client = nullptr;
    CEGUI::Editbox* box = nullptr;
};

TEST_F(Clipboard, TextCopiedWithCtrlCIsReadByOtherPrograms)
{
    const std::string text = "Gr\xC3\xBC\xC3\x9F" "e, pilot #7";
    box->setText(reinterpret_cast<const CEGUI::utf8*>(text.c_str()));
    box->activate();
    ASSERT_TRUE(LiveClient::xdotool({"key", "--window", client->windowId(), "ctrl+a", "ctrl+c"}));
    EXPECT_EQ(clipboardOnceItIs(text), text);

    // Cut takes the selection out of the box.
    box->setText("cut me");
    ASSERT_TRUE(LiveClient::xdotool({"key", "--window", client->windowId(), "ctrl+a", "ctrl+x"}));
    EXPECT_EQ(clipboardOnceItIs("cut me"), "cut me");
    EXPECT_EQ(std::string(box->getText().c_str()), "");

    // The GUI offering anything but plain text leaves the clipboard alone.
    const char image[] = "\x89PNG";
    CEGUI::System::getSingleton().getClipboard()->setData("image/png", image, sizeof image);
    EXPECT_EQ(clipboardOnceItIs("cut me"), "cut me");
}

TEST_F(Clipboard, AMaskedFieldIsNeitherCopiedNorCut)
{
    box->setText("before");
    box->activate();
    ASSERT_TRUE(LiveClient::xdotool({"key", "--window", client->windowId(), "ctrl+a", "ctrl+c"}));
    ASSERT_EQ(clipboardOnceItIs("before"), "before");

    auto* password = static_cast<CEGUI::Editbox*>(client->screen().widget("Login/LoginWindow/Password"));
    ASSERT_TRUE(password->isTextMasked());
    password->setText("secret");
    password->activate();
    // The last key shows that the ones before it were taken: a cut would
    // have left "z" alone.
    ASSERT_TRUE(
        LiveClient::xdotool({"key", "--window", client->windowId(), "ctrl+a", "ctrl+c", "ctrl+x", "End", "z"}));
    ASSERT_TRUE(client->pumpUntil([&] {
        const std::string text = password->getText().c_str();
        return text == "z" || text == "secretz";
    }));
    EXPECT_EQ(std::string(password->getText().c_str()), "secretz");
    EXPECT_EQ(clipboardOnceItIs("before"), "before");
}

TEST_F(Clipboard, TextSetByAnotherProgramIsPastedWithCtrlV)
{
    const std::string text = "pasted: \xC3\xA7" "a va; \"quoted\" 'too'";
    auto owner = offer(text);
    box->setText("");
    paste();
    EXPECT_TRUE(client->pumpUntil([&] { return std::string(box->getText().c_str()) == text; }))
        << box->getText().c_str();
}

TEST_F(Clipboard, PastedTextStopsAtANul)
{
    auto owner = offer(std::string("before\0after", 12));
    box->setText("");
    paste();
    EXPECT_TRUE(client->pumpUntil([&] { return std::string(box->getText().c_str()) == "before"; }))
        << box->getText().c_str();
}

TEST_F(Clipboard, TakenTextIsBounded)
{
    const std::string text(SFMLClipboardProvider::MaxTextBytes + 1000, 'k');
    auto owner = offer(text);
    CEGUI::String mimeType;
    const void* data = nullptr;
    size_t size = 0;
    CEGUI::System::getSingleton().getClipboard()->getData(mimeType, data, size);
    EXPECT_EQ(size, SFMLClipboardProvider::MaxTextBytes);
}

TEST_F(Clipboard, NothingIsPastedWhenTheClipboardHoldsNoText)
{
    for (const std::string type : {"image/png", "none"})
    {
        std::unique_ptr<ChildProcess> owner;
        if (type == "none")
            offer("gone").reset();  // its owner ends: nobody holds the clipboard
        else
            owner = offer("\x89PNG\r\n", type);
        box->setText("keep");
        paste();
        // Ctrl+V reaches the box within a few passes of the loop; give it many.
        for (int pass = 0; pass < 30; ++pass)
            client->pump();
        EXPECT_EQ(std::string(box->getText().c_str()), "keep") << type;
    }
}

class OpenWithShell : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = std::string(std::getenv("XDG_DATA_HOME")) + "/opener";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // A stand-in for the desktop's handler: writes its argument count and
        // each argument, NUL-terminated, into a file per call.
        const std::string script = folder + "/xdg-open";
        std::ofstream out(script);
        out << "#!/bin/sh\n{ printf '%d\\0' \"$#\"; printf '%s\\0' \"$@\"; } > '" << folder
            << "/tmp-'$$ && mv '" << folder << "/tmp-'$$ '" << folder << "/call-'$$\n";
        out.close();
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        savedPath = path != nullptr ? path : "";
        setenv("PATH", (folder + ":" + savedPath).c_str(), 1);
    }

    void TearDown() override
    {
        setenv("PATH", savedPath.c_str(), 1);
        std::filesystem::remove_all(folder);
    }

    // Every recorded call, once there are `count` of them or after the deadline.
    std::vector<std::vector<std::string>> calls(std::size_t count)
    {
        std::vector<std::vector<std::string>> found;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;)
        {
            found.clear();
            for (const auto& entry : std::filesystem::directory_iterator(folder))
            {
                if (entry.path().filename().string().rfind("call-", 0) != 0)
                    continue;
                std::ifstream in(entry.path(), std::ios::binary);
                std::stringstream whole;
                whole << in.rdbuf();
                std::vector<std::string> fields;
                std::string field;
                std::istringstream parts(whole.str());
                while (std::getline(parts, field, '\0'))
                    fields.push_back(field);
                found.push_back(fields);
            }
            if (found.size() >= count || std::chrono::steady_clock::now() > end)
                return found;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::string folder;
    std::string savedPath;
};

TEST_F(OpenWithShell, AnAddressArrivesAsOneUnchangedArgument)
{
    const std::string address = "https://example.org/sign up?name=\"Ace\" 'x';rm -rf $HOME && `id` | cat";
    openWithShell(address);
    const auto found = calls(1);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], (std::vector<std::string>{"1", address}));
}

TEST_F(OpenWithShell, OnlyWebAddressesAreHandedOver)
{
    TestLog::clear();
    const std::vector<std::string> refused = {"file:///etc/passwd", "javascript:alert(1)", "-h", "",
                                              "ftp://example.org/", "example.org", " https://example.org/"};
    for (const std::string& address : refused)
        openWithShell(address);
    // Both schemes in any letter case are web addresses.
    openWithShell("HTTP://example.org/");
    openWithShell("https://example.org/");
    const auto found = calls(2);
    ASSERT_EQ(found.size(), 2u) << "only the two web addresses";
    std::size_t refusals = 0;
    for (const std::string& line : TestLog::lines())
        refusals += line.find("Refusing to open") != std::string::npos ? 1 : 0;
    EXPECT_EQ(refusals, refused.size());
}
}  // namespace
