// The platform layer: the guard around handlers, the dialog objects, the
// scripted and the Qt dialogs service, and the decoded files of a run.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "core/errors.h"
#include "program_fixture.h"
#include "ui/method_state.h"
#include "ui/platform/file_dialogs.h"
#include "ui/platform/guard.h"
#include "ui/platform/qt_dialogs.h"
#include "ui/platform/text_files.h"
#include "ui/startup.h"

namespace lumora::testing {
namespace {

using platform::BoxAnswer;
using platform::BoxButtons;
using platform::BoxKind;
using platform::FileDialogKind;
using platform::FileFilter;
using platform::ScriptedDialogs;

// Creates or truncates the file with the given bytes; a failed open ends only this helper, and the
// test goes on with the failure recorded.
void Touch(const QString& path, const QByteArray& bytes = "x") {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A guarded handler's exception becomes one error box, and work done before the throw stays done.
TEST_F(ProgramTest, GuardShowsTheErrorBoxAndKeepsWhatTheHandlerDidBefore) {
    // Load and conversion errors show their own text; any other std::exception is shown after the
    // Terjadi kesalahan prefix.
    const struct {
        const char* name;
        std::function<void()> thrower;
        QString shown;
    } cases[] = {
        {"load error", [] { throw LoadError("Berkas a.bmp bukan bitmap"); }, "Berkas a.bmp bukan bitmap"},
        {"conversion error", [] { throw ConversionError("'x' bukan bilangan bulat"); }, "'x' bukan bilangan bulat"},
        {"other exception", [] { throw std::runtime_error("disk full"); }, "Terjadi kesalahan: disk full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the record makes each case see only its own box.
        dialogs.clearRecord();
        QWidget window;
        QPushButton button(&window);
        QLabel label(&window);
        platform::ConnectGuarded(&button, &QPushButton::clicked, &window, [&] {
            label.setText("changed");
            c.thrower();
            // Never reached, as the label's text below shows.
            label.setText("never");
        });
        button.click();
        EXPECT_EQ(label.text(), "changed");
        EXPECT_EQ(dialogs.boxes(), (QList<ScriptedDialogs::Box>{{BoxKind::Error, c.shown, BoxButtons::Ok}}));
    }
}

// Throws from an ordinary Qt event handler, outside any guarded connection.
class ThrowingWidget : public QWidget {
protected:
    void keyPressEvent(QKeyEvent*) override { throw IoError("Berkas b.bmp tidak dapat ditulis"); }
};

// An exception from any widget's handler is caught where the application delivers events and shown
// as one error box.
TEST_F(ProgramTest, AnExceptionFromAnyEventHandlerStopsAtTheApplication) {
    ThrowingWidget widget;
    widget.show();
    activate(&widget);
    QTest::keyClick(&widget, Qt::Key_A);
    EXPECT_EQ(dialogs.log(), QStringList{"Error: Berkas b.bmp tidak dapat ditulis"});
}

TEST_F(ProgramTest, OpenDialogRemembersTheChosenFileAndMovesTheCurrentDirectory) {
    const QString folder = scratch.filePath("gambar");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString chosen = folder + "/lena.bmp";
    Touch(chosen);
    const QList<FileFilter> filters{{"Bitmaps (*.bmp)", "*.bmp"}, {"Icons (*.ico)", "*.ico"}};
    // The 2 is the filter index, recorded with the dialog and checked at the end.
    platform::OpenPictureDialog dialog(filters, 2);

    // The next file dialog is scripted to be cancelled.
    dialogs.cancelDialog();
    EXPECT_FALSE(dialog.execute());
    // A cancel with no name yet leaves the dialog without a file name.
    EXPECT_FALSE(dialog.hasFileName());
    const QString before = QDir::currentPath();

    dialogs.choose(chosen);
    EXPECT_TRUE(dialog.execute());
    EXPECT_EQ(dialog.fileName(), chosen);
    // Choosing a file moves the current directory to its folder; canonicalPath resolves links in
    // the temporary path before comparing.
    EXPECT_EQ(QDir::currentPath(), QDir(folder).canonicalPath());
    EXPECT_NE(QDir::currentPath(), before);

    dialogs.cancelDialog();
    EXPECT_FALSE(dialog.execute());
    EXPECT_EQ(dialog.fileName(), chosen);  // a cancel forgets nothing

    dialog.clearFileName();
    EXPECT_FALSE(dialog.hasFileName());

    // One dialog is recorded per execute, three in all, each with its kind, filters and index.
    ASSERT_EQ(dialogs.dialogs().size(), 3);
    EXPECT_EQ(dialogs.dialogs()[0].kind, FileDialogKind::OpenPicture);
    EXPECT_EQ(dialogs.dialogs()[0].filters, filters);
    EXPECT_EQ(dialogs.dialogs()[0].filterIndex, 2);
    EXPECT_TRUE(dialogs.scriptErrors().isEmpty());
}

TEST_F(ProgramTest, SaveDialogAddsTheDefaultExtensionAndAsksBeforeReplacingAFile) {
    // Relative names resolve in the scratch folder.
    QDir::setCurrent(scratch.path());
    platform::SaveDialog dialog(QList<FileFilter>{{".bmp", "*.bmp"}});
    dialog.setDefaultExt("bmp");
    dialog.setFileName(scratch.filePath("lena_wtm"));
    const QString target = scratch.filePath("lena_wtm.bmp");

    // A new name without extension: completed, nothing asked.
    dialogs.choose(scratch.filePath("lena_wtm"));
    ASSERT_TRUE(dialog.execute());
    EXPECT_EQ(dialog.fileName(), target);
    EXPECT_TRUE(dialogs.boxes().isEmpty());
    // The dialog opened with the name set beforehand.
    EXPECT_EQ(dialogs.dialogs()[0].fileName, scratch.filePath("lena_wtm"));

    // An existing file: "No" shows the dialog again, "Yes" takes the name.
    Touch(target);
    dialogs.clearRecord();
    // Answers are consumed in order: the first pick is refused with No, so the dialog shows again,
    // and the second is accepted with Yes.
    dialogs.choose(target).answer(BoxAnswer::No).choose(target).answer(BoxAnswer::Yes);
    ASSERT_TRUE(dialog.execute());
    EXPECT_EQ(dialog.fileName(), target);
    // The question text is built by OverwriteQuestion for the target path.
    const QString question = platform::OverwriteQuestion(target);
    EXPECT_EQ(dialogs.log(),
              (QStringList{"Save dialog", "Confirmation: " + question, "Save dialog", "Confirmation: " + question}));

    // A name with its own extension keeps it.
    dialogs.choose(scratch.filePath("hasil.dat"));
    ASSERT_TRUE(dialog.execute());
    EXPECT_EQ(dialog.fileName(), scratch.filePath("hasil.dat"));
    EXPECT_TRUE(dialogs.scriptErrors().isEmpty());
}

// With no scripted answer, or one that is not among the box's buttons, AskYes returns false and
// the scripted service notes an error each time.
TEST_F(ProgramTest, ScriptedDialogsNoteQuestionsLeftWithoutAnAnswer) {
    EXPECT_FALSE(platform::AskYes("Lanjutkan?", BoxButtons::YesNo));
    dialogs.answer(BoxAnswer::Cancel);
    EXPECT_FALSE(platform::AskYes("Lanjutkan?", BoxButtons::YesNo));  // Cancel is not a button here
    EXPECT_EQ(dialogs.scriptErrors().size(), 2);
}

// Closes the next modal box or dialog with `act` as soon as the event loop runs.
void WhenModalShows(std::function<void(QWidget*)> act) {
    // The zero-delay timer fires once the modal's own event loop runs; an ASSERT inside ends only
    // this lambda.
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        act(modal);
    });
}

// Real QMessageBox instances carry Indonesian captions and button texts and report the button that
// closed them.
TEST(QtDialogs, BoxesHaveIndonesianButtonsAndReportTheAnswer) {
    platform::QtDialogs qt;
    WhenModalShows([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "Konfirmasi");
        EXPECT_EQ(box->text(), "Keluar dari Lumora?");
        EXPECT_EQ(box->button(QMessageBox::Cancel)->text(), "&Batal");
        box->button(QMessageBox::Yes)->click();
    });
    // showBox blocks in the box's own loop, from which the queued timer clicks Yes.
    EXPECT_EQ(qt.showBox(BoxKind::Confirmation, "Keluar dari Lumora?", BoxButtons::YesCancel), BoxAnswer::Yes);

    // A Yes/No box closed without a button answers No.
    WhenModalShows([](QWidget* modal) { modal->close(); });
    EXPECT_EQ(qt.showBox(BoxKind::Confirmation, "Anda yakin?", BoxButtons::YesNo), BoxAnswer::No);

    WhenModalShows([](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), "Peringatan");
        qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(qt.showBox(BoxKind::Warning, "Anda belum mendefinisikan watermark", BoxButtons::Ok), BoxAnswer::Ok);
}

// a.jpg, b.bmp and c.ico are real images written by QImage, while d.wmf holds text and must not
// preview.
TEST(QtDialogs, PictureDialogPreviewsJpegBmpAndIconFiles) {
    QTemporaryDir dir;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    for (const char* name : {"a.jpg", "b.bmp", "c.ico"}) ASSERT_TRUE(picture.save(dir.filePath(name)));
    Touch(dir.filePath("d.wmf"), "not a picture");

    platform::QtDialogs qt;
    QStringList previewed;
    WhenModalShows([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The preview pane is looked up by its object name.
        auto* pane = dialog->findChild<QLabel*>("picturePreview");
        ASSERT_NE(pane, nullptr);
        for (const char* name : {"a.jpg", "b.bmp", "c.ico", "d.wmf"}) {
            // Emitting currentChanged by hand stands for highlighting each file in turn.
            emit dialog->currentChanged(dir.filePath(name));
            previewed << QString::fromUtf8(name) + (pane->pixmap().isNull() ? " none" : " shown");
        }
        // Selecting b.bmp and accepting makes it the dialog's result.
        dialog->selectFile(dir.filePath("b.bmp"));
        static_cast<QDialog*>(dialog)->accept();
    });
    const std::optional<QString> chosen = qt.runFileDialog(
        {FileDialogKind::OpenPicture, {{"All (*.jpg;*.bmp)", "*.jpg;*.bmp"}, {"Bitmaps (*.bmp)", "*.bmp"}}, 2, {}, {}});
    EXPECT_EQ(previewed, (QStringList{"a.jpg shown", "b.bmp shown", "c.ico shown", "d.wmf none"}));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, dir.filePath("b.bmp"));
}

// A long file name and a 413.5 KiB file widen the name and size columns; the dialog must fit the
// available screen area and no visible column may be narrower than its content.
TEST(QtDialogs, FileDialogShowsItsDetailColumnsWholeWithinTheScreen) {
    QTemporaryDir dir;
    Touch(dir.filePath("pemandangan_pantai_sore.png"), QByteArray(413 * 1024 + 512, 'x'));
    Touch(dir.filePath("catatan.txt"));
    platform::QtDialogs qt;
    WhenModalShows([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->screen()->availableGeometry().contains(dialog->geometry())) << dialog->width();
        auto* view = dialog->findChild<QTreeView*>("treeView");
        const bool listed =
            view && QTest::qWaitFor([view] { return view->model()->rowCount(view->rootIndex()) == 2; }, 5000);
        EXPECT_TRUE(listed);
        QTest::qWait(20);  // the header's sizes follow the listing when events run
        const QAbstractItemView* items = view;  // the tree view's sizeHintForColumn is not public
        for (int column = 0; listed && column < view->header()->count(); ++column) {
            // Hidden columns are skipped.
            if (view->header()->isSectionHidden(column)) continue;
            EXPECT_GE(view->header()->sectionSize(column), items->sizeHintForColumn(column)) << "column " << column;
        }
        static_cast<QDialog*>(dialog)->reject();
    });
    // Rejecting leaves runFileDialog without a value.
    EXPECT_FALSE(qt.runFileDialog({FileDialogKind::Open, {{"Semua (*)", "*"}}, 1, {}, dir.path()}).has_value());
}

// The pattern list, split at semicolons, is appended after the caption as the space-separated list
// Qt reads.
TEST(QtDialogs, FilterEntriesBecomeNameFiltersQtCanRead) {
    EXPECT_EQ(platform::QtNameFilter({"All (*.jpg;*.jpeg)", "*.jpg;*.jpeg"}), "All (*.jpg;*.jpeg) (*.jpg *.jpeg)");
    EXPECT_EQ(platform::QtNameFilter({".bmp", "*.bmp"}), ".bmp (*.bmp)");
}

// LoadLines takes UTF-8 when the bytes are valid UTF-8 and Windows-1252 otherwise, breaks lines at
// CR LF, LF or CR, and drops one final break.
TEST(TextFiles, MemoLinesComeFromUtf8OrWindows1252AndGoOutWithCrLf) {
    const struct {
        const char* name;
        QByteArray bytes;
        QString shown;
    } cases[] = {
        {"utf-8 with CR LF", "Halo\r\ncaf\xc3\xa9\r\n", "Halo\ncaf\u00e9"},
        {"windows-1252", "caf\xe9 \x80 \x93\x96", "caf\u00e9 \u20ac \u201c\u2013"},
        {"LF and CR breaks", "a\nb\rc", "a\nb\nc"},
        {"empty last line kept", "a\r\n\r\n", "a\n"},
        {"empty file", "", ""},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("t.txt");
        QFile::remove(path);
        Touch(path, c.bytes);
        QPlainTextEdit memo;
        platform::LoadLines(&memo, path);
        EXPECT_EQ(memo.toPlainText(), c.shown);
    }
    QPlainTextEdit memo;
    memo.setPlainText(QString::fromUtf8("abc\ndef\u00a0g"));
    // Output is UTF-8 with CR LF breaks, so the no-break space becomes the two bytes C2 A0.
    EXPECT_EQ(platform::TextWithCrLf(&memo), QByteArray("abc\r\ndef\xc2\xa0g"));
    // FirstLine gives the text before the first break, and an empty string for an empty memo.
    EXPECT_EQ(platform::FirstLine(&memo), "abc");
    memo.clear();
    EXPECT_EQ(platform::FirstLine(&memo), "");
    // A file that does not exist throws IoError.
    EXPECT_THROW(platform::LoadLines(&memo, dir.filePath("tidak_ada.txt")), IoError);
}

// NoteDecodedFile stores an absolute path at once, so moving the current directory later does not
// redirect the delete.
TEST_F(ProgramTest, DecodedFileIsDeletedByItsExactPathAfterTheCurrentDirectoryMoved) {
    const QString first = scratch.filePath("first"), second = scratch.filePath("second");
    ASSERT_TRUE(QDir().mkpath(first) && QDir().mkpath(second));
    QDir::setCurrent(first);
    Touch(first + "/wm_hasil_dekode_1.txt");
    NoteDecodedFile("wm_hasil_dekode_1.txt");
    EXPECT_EQ(QString::fromStdString(DecodedFileName), QDir(first).absoluteFilePath("wm_hasil_dekode_1.txt"));

    QDir::setCurrent(second);
    Touch(second + "/wm_hasil_dekode_1.txt");
    DeleteDecodedFile();
    EXPECT_FALSE(QFile::exists(first + "/wm_hasil_dekode_1.txt"));
    // The same-named file in the new current directory is untouched.
    EXPECT_TRUE(QFile::exists(second + "/wm_hasil_dekode_1.txt"));
    // The stored name is cleared, so a second call finds nothing to delete.
    EXPECT_TRUE(DecodedFileName.empty());
    DeleteDecodedFile();  // nothing left to delete: nothing happens
    EXPECT_TRUE(QFile::exists(second + "/wm_hasil_dekode_1.txt"));
}

// ShutDown deletes the noted files that still exist, skips the one removed by hand, and leaves
// files it never noted.
TEST_F(ProgramTest, DecodedFilesStillPresentAreDeletedAtTheEndOfTheRun) {
    QDir::setCurrent(scratch.path());
    for (const char* name : {"wm_hasil_dekode_1.bmp", "wm_hasil_dekode_2.txt", "wm_hasil_dekode_3.txt"}) {
        Touch(scratch.filePath(name));
        NoteDecodedFile(name);
    }
    // Removing one noted file first checks that a vanished file does not stop the others being
    // deleted.
    ASSERT_TRUE(QFile::remove(scratch.filePath("wm_hasil_dekode_2.txt")));
    Touch(scratch.filePath("milik_pengguna.txt"));

    ShutDown();
    EXPECT_EQ(QDir(scratch.path()).entryList(QDir::Files), QStringList{"milik_pengguna.txt"});
    StartUp();  // for the fixture's own end of run
}

}  // namespace
}  // namespace lumora::testing
