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
    sf::String clipboard = sf::Clipboard::getString();
    if (clipboard.isEmpty())
        return;
    std::basic_string<sf::Uint8> utf8 = clipboard.toUtf8();
    std::string text = sanitizeClipboardText(std::string(utf8.begin(), utf8.end()), MaxTextBytes);
    allocateBuffer(text.size());
    std::memcpy(_buffer, text.data(), text.size());
    mimeType = "text/plain";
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
