#pragma once
// The theme's own cursors put back for good. A cursor changed by name in another client's window
// is the cursor of the client that made it: once that client's connection is gone, the X server
// still shows it, but reads it no more (XFixesGetCursorImage returns nothing over every window
// that shows it, without an error; new windows load their own and read fine). So the last set
// of the theme's own cursors is made by a connection of its own, the keeper, whose resources
// the server keeps after it closes (close-down mode RetainPermanent): every window's cursor stays
// valid and readable. A keeper frees the one before it (recorded on the root window, property
// "_VAVEDOZAVEDAVI_CURSOR_KEEPER") once its own cursors have taken their place, so the server
// holds one set at most.

#include <functional>
#include <string>

namespace vd {

// Puts the theme's own cursor back under every X name and gives the root window back what it
// had, through a keeper connection to `displayName`; `notice` hears what the window server says.
// False when the display cannot be opened or has no XFixes.
bool keepThemeCursors(const std::string& displayName, const std::function<void(const std::string&)>& notice);

} // namespace vd
