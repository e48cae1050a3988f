#pragma once

#include <cstddef>

#include <CEGUI/Clipboard.h>

// The GUI's edit boxes copy and paste through the desktop's clipboard, which
// SFML reaches while our window pumps its events.
class SFMLClipboardProvider : public CEGUI::NativeClipboardProvider
{
public:
    // Longest text taken from the clipboard, in bytes of UTF-8.
    static constexpr std::size_t MaxTextBytes = 64 * 1024;

    SFMLClipboardProvider();
    ~SFMLClipboardProvider() override;

    void sendToClipboard(const CEGUI::String& mimeType, void* buffer, size_t size) override;
    void retrieveFromClipboard(CEGUI::String& mimeType, void*& buffer, size_t& size) override;

private:
    void allocateBuffer(std::size_t size);
    void deallocateBuffer();

    char* _buffer = nullptr;
    std::size_t _size = 0;
};
