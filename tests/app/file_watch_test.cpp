// Files changed on disk while open: a clean text reloads with caret and view kept, an edited one
// gets the bar, and a save over a changed or replaced file asks first.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include <deque>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/editor_unit.h"
#include "app/file_watch.h"
#include "app/recovery.h"
#include "editor/SynEdit.h"
#include "tests/support/qt_test_app.h"

namespace quillet {
namespace {

struct TWatchDialogs final : TQuilletDialogs {
    std::deque<bool> confirms;
    std::vector<std::string> questions, errors;
    bool Confirm(const std::string& question) override {
        questions.push_back(question);
        if (confirms.empty()) return false;
        const bool ok = confirms.front();
        confirms.pop_front();
        return ok;
    }
    std::optional<std::string> OpenFileName() override { return std::nullopt; }
    std::optional<std::string> SaveFileName() override { return std::nullopt; }
    void ShowError(const std::string& message) override { errors.push_back(message); }
};

// Follows links, so after the symlink swap reading c.txt gives the bytes of victim.txt. A file
// that can't be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// next line runs. An existing file is cut and rewritten in place; a link is written through.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A change another program makes: new bytes and, so a coarse clock cannot hide it, a new time.
void ChangeOnDisk(const std::string& path, const std::string& bytes) {
    WriteFile(path, bytes);
    // The access time is left alone and the modification time becomes 12345 seconds after the
    // epoch, far in the past. A check that looked just for a later time would miss this change.
    const timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

class FileWatch : public ::testing::Test {
protected:
    QTemporaryDir dir_;
    std::string Path(const char* name) const { return (dir_.path() + "/" + name).toStdString(); }
    TWatchDialogs* dialogs_ = nullptr;
    // The raw pointer is taken before the dialogs move into the window. It is good for as long as
    // the window keeps them, and the next Open replaces it.
    std::unique_ptr<TQuillet> Open(const std::string& file) {
        auto d = std::make_unique<TWatchDialogs>();
        dialogs_ = d.get();
        return std::make_unique<TQuillet>(std::vector<std::string>{file}, nullptr, std::move(d));
    }
};

TEST_F(FileWatch, ACleanTextReloadsKeepingCaretAndView) {
    const std::string file = Path("a.txt");
    std::string text;
    for (int i = 1; i <= 200; ++i)
        text += "line " + std::to_string(i) + "\n";
    WriteFile(file, text);
    auto w = Open(file);
    w->resize(600, 300);
    w->SynEdit().SetLogicalCaretXY({3, 120});
    w->SynEdit().SetViewTopLine(110);
    ChangeOnDisk(file, "new first\n" + text);
    w->FileWatch().CheckNow();
    EXPECT_EQ(w->SynEdit().Text(), "new first\n" + text);
    EXPECT_FALSE(w->SynEdit().Modified());
    EXPECT_EQ(w->SynEdit().LogicalCaretXY().y, 120);
    EXPECT_EQ(w->SynEdit().LogicalCaretXY().x, 3);
    EXPECT_EQ(w->SynEdit().ViewTopLine(), 110);
    EXPECT_FALSE(w->MessageBar->HasRow("FileChanged"));
}

TEST_F(FileWatch, AnEditedTextGetsTheBarWithReloadAndKeepMine) {
    const std::string file = Path("b.txt");
    WriteFile(file, "old\n");
    for (const char* answer : {"Re&load", "&Keep mine"}) {
        SCOPED_TRACE(answer);
        // The round before left other bytes in the file, such as "theirs\n" after Reload, so each
        // answer starts again from "old\n".
        WriteFile(file, "old\n");
        auto w = Open(file);
        // Typed at the start of the text, this gives "mold\n" and marks it modified, which is what
        // rules out a silent reload.
        w->SynEdit().ExecuteCommand(ecChar, "m");
        ChangeOnDisk(file, "theirs\n");
        w->FileWatch().CheckNow();
        ASSERT_TRUE(w->MessageBar->HasRow("FileChanged"));
        EXPECT_EQ(w->MessageBar->RowText("FileChanged"), "b.txt changed on disk");
        EXPECT_EQ(w->SynEdit().Text(), "mold\n");
        ASSERT_TRUE(w->MessageBar->Press("FileChanged", answer));
        EXPECT_FALSE(w->MessageBar->HasRow("FileChanged"));
        if (std::string(answer) == "Re&load") {
            EXPECT_EQ(w->SynEdit().Text(), "theirs\n");
            EXPECT_FALSE(w->SynEdit().Modified());
        } else {
            // Kept: the user has seen the change, so Save writes without asking again.
            EXPECT_EQ(w->SynEdit().Text(), "mold\n");
            // No answer is queued, so a question here would be refused and the file would still
            // hold "theirs\n". Both checks below depend on that.
            w->btnSaveClick();
            EXPECT_TRUE(dialogs_->questions.empty());
            EXPECT_EQ(ReadFile(file), "mold\n");
        }
    }
}

// Ctrl+S over a file another program changed, or over a name now a link to another file, asks;
// without a yes nothing is written anywhere.
TEST_F(FileWatch, ASaveOverAChangedOrReplacedFileAsksFirst) {
    enum Change { kAppended, kSymlinkSwap, kRemovedAndRecreated };
    for (const Change change : {kAppended, kSymlinkSwap, kRemovedAndRecreated}) {
        SCOPED_TRACE(int(change));
        // The unlink matters after the symlink round: WriteFile follows links, so with an old link
        // in place c.txt and victim.txt would be one file.
        const std::string file = Path("c.txt"), victim = Path("victim.txt");
        ::unlink(file.c_str());
        WriteFile(file, "mine\n");
        WriteFile(victim, "do not touch\n");
        auto w = Open(file);
        w->SynEdit().ExecuteCommand(ecChar, "x");
        std::string onDisk;
        switch (change) {
        case kAppended:
            ChangeOnDisk(file, "mine\nx\n");
            onDisk = "mine\nx\n";
            break;
        case kSymlinkSwap:
            ::unlink(file.c_str());
            ASSERT_EQ(::symlink(victim.c_str(), file.c_str()), 0);
            onDisk = "do not touch\n";
            break;
        case kRemovedAndRecreated:
            ::unlink(file.c_str());
            // The time isn't forced here, so it may equal the old one on a coarse clock. The size
            // still differs: 6 bytes against the 5 of "mine\n".
            WriteFile(file, "other\n");
            onDisk = "other\n";
            break;
        }
        dialogs_->confirms = {false};
        w->btnSaveClick();
        ASSERT_EQ(dialogs_->questions.size(), 1u);
        EXPECT_EQ(dialogs_->questions[0], TQuillet::ChangedOnDiskQuestion(file));
        // In the symlink round this reads through the link, so it and the next check both look at
        // the victim's bytes.
        EXPECT_EQ(ReadFile(file), onDisk);
        EXPECT_EQ(ReadFile(victim), "do not touch\n");
        EXPECT_TRUE(w->SynEdit().Modified());
        // Told to, it writes.
        dialogs_->confirms = {true};
        w->btnSaveClick();
        EXPECT_EQ(ReadFile(file), "xmine\n");
        EXPECT_FALSE(w->SynEdit().Modified());
    }
}

} // namespace
} // namespace quillet
