#include "SFMLClipboardProvider.h"

#include <cstring>
#include <string>

#include <SFML/Window/Clipboard.hpp>

#include "ClipboardText.h"

SFMLClipboardProvider::SFMLClipboardProvider() {}

SFMLClipboardProvider::~SFMLClipboardProvider()
{
    deallocateBuffer();
}

void SFMLClipboardProvider::sendToClipboard(const CEGUI::String& mimeType, void* buffer, size_t size)
{
    if (mimeType != "text/plain")
        return;
    std::string text(static_cast<const char*>(buffer), size);
    sf::Clipboard::setString(sf::String::fromUtf8(text.begin(), text.end()));
}

void SFMLClipboardProvider::retrieveFromClipboard(CEGUI::String& mimeType, void*& buffer, size_t& size)
{
    // The GUI passes buffer and size in unset and copies from them whatever
    // happens: when the clipboard holds no text (nothing, or only an image)
    // the outputs are an empty text, never left untouched.
    std::string text;
    const sf::String clipboard = sf::Clipboard::getString();
    if (!clipboard.isEmpty())
    {
        const std::basic_string<sf::Uint8> utf8 = clipboard.toUtf8();
        text = sanitizeClipboardText(std::string(utf8.begin(), utf8.end()), MaxTextBytes);
        mimeType = "text/plain";
    }
    allocateBuffer(text.size());
    std::memcpy(_buffer, text.data(), text.size());
    buffer = _buffer;
    size = _size;
}

void SFMLClipboardProvider::allocateBuffer(std::size_t size)
{
    deallocateBuffer();
    _buffer = new char[size > 0 ? size : 1];
    _size = size;
}

void SFMLClipboardProvider::deallocateBuffer()
{
    delete[] _buffer;
    _buffer = nullptr;
    _size = 0;
}
