// Indonesian texts for Qt's own dialogs, buttons and context menus (the file
// dialogs' columns and buttons, message-box buttons, edit-box menus). Qt ships
// no Indonesian catalogue, so the program carries its own, compiled from
// ui/translations/lumora_id.ts into the program.
#pragma once

namespace lumora::platform {

// Installs the catalogue in the running application; once is enough, later
// calls do nothing. False when the catalogue could not be loaded.
bool InstallQtTranslations();

}  // namespace lumora::platform
