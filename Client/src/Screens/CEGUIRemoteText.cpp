/*
 * Puts text chosen by another host into windows and list rows. Both paths convert through
 * guiString, which cuts the text to the code point limit, and both switch markup parsing off.
 */
#include "CEGUIRemoteText.h"

#include <CEGUI/CEGUI.h>

#include "RemoteText.h"

namespace
{
// Caches the row's size together with the font it was measured with, so a font change or a new
// text leads to a fresh measurement.
class MeasuredOnceItem : public CEGUI::ListboxTextItem
{
public:
    explicit MeasuredOnceItem(const CEGUI::String& text) : CEGUI::ListboxTextItem(text) {}

    CEGUI::Sizef getPixelSize() const override
    {
        const CEGUI::Font* font = getFont();
        if (font != measuredWith)
        {
            size = CEGUI::ListboxTextItem::getPixelSize();
            measuredWith = font;
        }
        return size;
    }
    void setText(const CEGUI::String& text) override
    {
        CEGUI::ListboxTextItem::setText(text);
        // Forgetting the font makes the next getPixelSize measure the new text.
        measuredWith = nullptr;
    }

private:
    mutable const CEGUI::Font* measuredWith = nullptr;
    mutable CEGUI::Sizef size{0.0f, 0.0f};
};

CEGUI::String guiString(const std::string& text, std::size_t maxCodePoints, bool keepLineBreaks)
{
    const std::string shown = displayableText(text, maxCodePoints, keepLineBreaks);
    // The cast makes CEGUI decode UTF-8; a plain char pointer would give one character per byte.
    return CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(shown.c_str()));
}
}  // namespace

void setRemoteText(CEGUI::Window* window, const std::string& text, std::size_t maxCodePoints, bool keepLineBreaks)
{
    // Both only when they change: the race's tables set their names again
    // several times a second, and each change lays the text out anew.
    if (window->isTextParsingEnabled())
        window->setTextParsingEnabled(false);
    const CEGUI::String shown = guiString(text, maxCodePoints, keepLineBreaks);
    // Compared after conversion, because the window holds the shortened text.
    if (window->getText() != shown)
        window->setText(shown);
}

CEGUI::ListboxTextItem* makeRemoteTextItem(const std::string& text, std::size_t maxCodePoints)
{
    auto* item = new MeasuredOnceItem(guiString(text, maxCodePoints, false));
    item->setTextParsingEnabled(false);
    return item;
}
