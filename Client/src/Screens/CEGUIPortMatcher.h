#pragma once

#include <memory>

namespace CEGUI
{
class Editbox;
class RegexMatcher;
}

// Keeps an edit box to the texts isPortText admits, in place of a
// validation string (this platform's GUI library is built without regular
// expressions, and setting one throws). A change that would leave any other
// text is refused, as a validation string would refuse it. The returned
// matcher must outlive the edit box's use of it.
std::unique_ptr<CEGUI::RegexMatcher> restrictToPortText(CEGUI::Editbox* editbox);
