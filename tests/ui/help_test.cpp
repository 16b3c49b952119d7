// The help command and the help layer: the help file name, the book's
// Overview topic, a missing book, and where the book is looked for.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTextBrowser>

#include "program_fixture.h"
#include "ui/EnAdt.h"
#include "ui/EnDCT.h"
#include "ui/Utama.h"
#include "ui/platform/application.h"
#include "ui/platform/help.h"

namespace lumora::testing {
namespace {

using platform::Application;

// Adds to ProgramTest a way to lay out a help base directory with the book where the program looks
// for it.
class HelpTest : public ProgramTest {
protected:
    // A help base directory holding a copy of the shipped book.
    QString baseWithBook() {
        const QString base = scratch.filePath("basis");
        EXPECT_TRUE(QDir().mkpath(base + "/help"));
        // The copy is named HelpFile.html, the name the lookups below expect.
        EXPECT_TRUE(QFile::copy(LUMORA_HELP_BOOK, base + "/help/HelpFile.html"));
        return base;
    }
};

TEST_F(HelpTest, F1SetsTheHelpFileAndShowsTheOverviewTopic) {
    const QString base = baseWithBook();
    platform::SetHelpBaseDirectory(base);
    // No help file is set before the help command first runs.
    EXPECT_TRUE(Application::instance().helpFile().isEmpty());

    press(FUtama, QKeySequence(Qt::Key_F1));
    // The help file is recorded under its .hlp name, while the browser shows the .html book beside
    // it.
    EXPECT_EQ(Application::instance().helpFile(), base + "/help/HelpFile.hlp");
    ASSERT_NE(platform::HelpWindow(), nullptr);
    EXPECT_TRUE(platform::HelpWindow()->isVisible());
    const QUrl shown = platform::HelpBrowser()->source();
    EXPECT_EQ(shown.toLocalFile(), base + "/help/HelpFile.html");
    // F1 opens the book at its Overview anchor.
    EXPECT_EQ(shown.fragment(), "Overview");
    EXPECT_TRUE(platform::HelpBrowser()->toPlainText().contains("Lumora"));
    EXPECT_TRUE(dialogs.log().isEmpty());
}

TEST_F(HelpTest, F1WorksFromAMethodWindowAndFromTheHelpWindowItself) {
    platform::SetHelpBaseDirectory(baseWithBook());
    // F5 first swaps the main window for the DCT encoding window, so the F1 that follows comes
    // from a method window.
    press(FUtama, QKeySequence(Qt::Key_F5));
    press(FEnDCT, QKeySequence(Qt::Key_F1));
    ASSERT_NE(platform::HelpWindow(), nullptr);
    EXPECT_TRUE(platform::HelpWindow()->isVisible());
    EXPECT_TRUE(FEnDCT->isVisible());

    press(platform::HelpWindow(), QKeySequence(Qt::Key_F7));  // the menu's keys work in the help window too
    EXPECT_TRUE(FEnAdt->isVisible());
}

TEST_F(HelpTest, MissingBookIsReportedAndNothingElseChanges) {
    // The kosong folder is never created, so no book exists under it.
    const QString base = scratch.filePath("kosong");
    platform::SetHelpBaseDirectory(base);
    const QStringList before = visibleCaptions();

    FUtama->BantuanLumora1->trigger();
    // One error box names the .html path, yet the help file is still set, no help window exists,
    // and the visible windows stay as they were.
    EXPECT_EQ(dialogs.log(), QStringList{"Error: Buku bantuan tidak ditemukan:\n" + base + "/help/HelpFile.html"});
    EXPECT_EQ(Application::instance().helpFile(), base + "/help/HelpFile.hlp");
    EXPECT_EQ(platform::HelpWindow(), nullptr);
    EXPECT_EQ(visibleCaptions(), before);
}

TEST_F(HelpTest, DefaultBaseFindsTheBookInstalledOrInTheBuildTree) {
    const QString prefix = scratch.filePath("usr");
    const QString bin = prefix + "/bin";
    ASSERT_TRUE(QDir().mkpath(bin));
    // The install location is share/lumora beside bin, with the path cleaned.
    const QString installed = QDir::cleanPath(prefix + "/share/lumora");
    EXPECT_EQ(platform::DefaultHelpBaseDirectory(bin), installed);  // no book anywhere: where it would be installed

    ASSERT_TRUE(QDir().mkpath(bin + "/help"));
    ASSERT_TRUE(QFile::copy(LUMORA_HELP_BOOK, bin + "/help/HelpFile.html"));
    EXPECT_EQ(platform::DefaultHelpBaseDirectory(bin), bin);  // build tree: beside the program

    ASSERT_TRUE(QDir().mkpath(installed + "/help"));
    ASSERT_TRUE(QFile::copy(LUMORA_HELP_BOOK, installed + "/help/HelpFile.html"));
    // With a book in both places the installed one wins.
    EXPECT_EQ(platform::DefaultHelpBaseDirectory(bin), installed);
}

TEST(HelpBook, EveryTopicTheProgramUsesIsAnAnchorOfTheShippedBook) {
    QFile book(LUMORA_HELP_BOOK);
    ASSERT_TRUE(book.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(book.readAll());
    // The anchor may be written either as id or as name.
    EXPECT_TRUE(html.contains("id=\"Overview\"") || html.contains("name=\"Overview\""));
    // A .hlp path maps to the .html file of the same name and folder.
    EXPECT_EQ(platform::HelpBookOf("/opt/lumora/help/HelpFile.hlp"), "/opt/lumora/help/HelpFile.html");
}

}  // namespace
}  // namespace lumora::testing
