// The help layer. The help command names the help file
// <help base directory>/help/HelpFile.hlp; its topics are read from the HTML
// help book beside it (help/HelpFile.html, one anchor per topic ID) and shown
// in the help window. The help base directory is the program's one setting.
#pragma once

#include <QString>

class QTextBrowser;
class QWidget;

namespace lumora::platform {

// The setting, or the default when it is not set.
QString HelpBaseDirectory();
void SetHelpBaseDirectory(const QString& directory);

// Where the book is for a program in `programDir`: the installed data folder
// when it holds the book, else the program's own folder when it does (the
// build tree), else the installed data folder.
QString DefaultHelpBaseDirectory(const QString& programDir);

// <base>/help/HelpFile.hlp as an absolute path.
QString HelpFileName(const QString& baseDirectory);
// The HTML book belonging to a help file name: HelpFile.hlp -> HelpFile.html.
QString HelpBookOf(const QString& helpFile);

// Shows a topic in the help window. A missing or unreadable book is reported
// in an error box and nothing else changes.
void ShowHelpTopic(const QString& helpFile, const QString& topicId);

// The help window and its browser once the help has been shown, else null.
QWidget* HelpWindow();
QTextBrowser* HelpBrowser();
void CloseHelpWindow();

}  // namespace lumora::platform
