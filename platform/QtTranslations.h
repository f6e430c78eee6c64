#pragma once

namespace tarvik {

// Loads Qt's own Russian texts into the application, so that what Qt's
// widgets say themselves (an edit box's menu: Undo, Copy, Paste, Select All)
// is Russian like every text of the program. Debian's qt6-translations-l10n
// holds them. Once per application; false when they cannot be found (Qt's
// English texts then stay).
bool installQtRussianTexts();

}  // namespace tarvik
