/*
 * Finds the help base directory and maps the help file name to its HTML book. The base directory
 * comes from a stored setting, or else from a default searched beside the executable. Topics are
 * shown in one browser window, created on first use and kept in a function-static unique_ptr.
 * ShowHelpTopic checks that the book exists and is readable before it creates or reuses that
 * window, then loads the book with the topic as the URL fragment. HelpWindow, HelpBrowser and
 * CloseHelpWindow all read or reset that same pointer.
 */
#include "ui/platform/help.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "ui/platform/application.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/settings.h"

#ifndef LUMORA_HELP_BASE_FROM_BINDIR
// This path is relative to the executable's folder, and a build may define its own value instead.
#define LUMORA_HELP_BASE_FROM_BINDIR "../share/lumora"
#endif

namespace lumora::platform {
namespace {

constexpr auto kSettingKey = "HelpBaseDir";
// DefaultHelpBaseDirectory probes for this file, so it must match what HelpFileName gives once
// ".hlp" becomes ".html".
constexpr auto kBookInBase = "help/HelpFile.html";

class HelpWindowImpl : public QWidget {
public:
    HelpWindowImpl() {
        setWindowTitle(QStringLiteral("Bantuan Lumora"));
        resize(680, 540);
        move(160, 60);
        browser = new QTextBrowser(this);
        browser->setOpenExternalLinks(false);
        // Links are followed inside this browser instead of being handed to the desktop.
        browser->setOpenLinks(true);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(browser);
        Application::instance().carryShortcuts(this);
    }
    QTextBrowser* browser;
};

std::unique_ptr<HelpWindowImpl>& TheHelpWindow() {
    static std::unique_ptr<HelpWindowImpl> window;
    return window;
}

}  // namespace

QString DefaultHelpBaseDirectory(const QString& programDir) {
    const QString installed =
        QDir::cleanPath(QDir(programDir).absoluteFilePath(QStringLiteral(LUMORA_HELP_BASE_FROM_BINDIR)));
    const QString buildTree = QDir::cleanPath(QDir(programDir).absolutePath());
    // Example: for programDir /opt/lumora/bin, /opt/lumora/share/lumora is tried first and then
    // /opt/lumora/bin. The first folder that holds help/HelpFile.html is used.
    for (const QString& candidate : {installed, buildTree}) {
        if (QFileInfo(QDir(candidate).filePath(QString::fromLatin1(kBookInBase))).isFile()) return candidate;
    }
    // When neither folder holds the book, the installed path is still returned, so ShowHelpTopic
    // reports the book missing there.
    return installed;
}

QString HelpBaseDirectory() {
    const QString configured = ProgramSettings().value(QString::fromLatin1(kSettingKey)).toString();
    // Any non-empty setting wins, without any check that it actually holds the book.
    if (!configured.isEmpty()) return configured;
    return DefaultHelpBaseDirectory(QCoreApplication::applicationDirPath());
}

void SetHelpBaseDirectory(const QString& directory) {
    ProgramSettings().setValue(QString::fromLatin1(kSettingKey), directory);
}

QString HelpFileName(const QString& baseDirectory) {
    return QDir::cleanPath(QDir(baseDirectory).absoluteFilePath(QStringLiteral("help/HelpFile.hlp")));
}

QString HelpBookOf(const QString& helpFile) {
    const QFileInfo info(helpFile);
    // completeBaseName drops only the last suffix, so HelpFile.hlp maps to HelpFile.html in the
    // same folder.
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".html"));
}

void ShowHelpTopic(const QString& helpFile, const QString& topicId) {
    const QString book = HelpBookOf(helpFile);
    const QFileInfo info(book);
    if (!info.isFile()) {
        ShowError(QStringLiteral("Buku bantuan tidak ditemukan:\n%1").arg(QDir::toNativeSeparators(book)));
        return;
    }
    if (!info.isReadable()) {
        ShowError(QStringLiteral("Buku bantuan tidak dapat dibaca:\n%1").arg(QDir::toNativeSeparators(book)));
        return;
    }
    auto& window = TheHelpWindow();
    // Later calls reuse this window and only change its source.
    if (!window) window = std::make_unique<HelpWindowImpl>();
    QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    // The topic ID selects an anchor within the one book.
    url.setFragment(topicId);
    window->browser->setSource(url);
    window->show();
    window->raise();
    window->activateWindow();
}

QWidget* HelpWindow() { return TheHelpWindow().get(); }

QTextBrowser* HelpBrowser() { return TheHelpWindow() ? TheHelpWindow()->browser : nullptr; }

void CloseHelpWindow() { TheHelpWindow().reset(); }

}  // namespace lumora::platform
