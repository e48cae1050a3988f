#include "CEGUIPortMatcher.h"

#include <CEGUI/CEGUI.h>

#include "Shell/PortText.h"

namespace
{
class PortMatcher : public CEGUI::RegexMatcher
{
public:
    void setRegexString(const CEGUI::String& regex) override { description = regex; }
    const CEGUI::String& getRegexString() const override { return description; }
    MatchState getMatchStateOfString(const CEGUI::String& str) const override
    {
        return isPortText(str.c_str()) ? MS_VALID : MS_INVALID;
    }

private:
    CEGUI::String description = "port 1-65535";
};
}  // namespace

std::unique_ptr<CEGUI::RegexMatcher> restrictToPortText(CEGUI::Editbox* editbox)
{
    std::unique_ptr<CEGUI::RegexMatcher> matcher(new PortMatcher);
    editbox->setValidator(matcher.get());
    // The edit box asks its handlers whether a change of the match state may
    // stand: a valid text is taken, any other refused.
    editbox->subscribeEvent(CEGUI::Editbox::EventTextValidityChanged, [](const CEGUI::EventArgs& args) {
        return static_cast<const CEGUI::RegexMatchStateEventArgs&>(args).matchState != CEGUI::RegexMatcher::MS_INVALID;
    });
    return matcher;
}
