// Copy, cut and paste of the editor through the real QClipboard: the exact bytes as plain text,
// the private records beside them, and text that another Qt client put there.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "editor/SynEdit.h"
#include "platform/qt/clipboard.h"
#include "platform/qt/hostwidget.h"
#include "tests/support/qt_test_app.h"

namespace quillet {
namespace {

// The length is passed on because the test data holds NUL bytes; built from the pointer alone, the
// array would end at the first of them.
QByteArray Bytes(std::string_view s) {
    return QByteArray(s.data(), qsizetype(s.size()));
}

// The editor is built on the host, so host_ has to be declared first; that order also destroys the
// editor before the host.
class ClipboardExchange : public ::testing::Test {
protected:
    void SetUp() override { QGuiApplication::clipboard()->clear(QClipboard::Clipboard); }
    QuilletHostWidget host_;
    TSynEdit edit_{host_};
};

TEST(QtClipboardBytes, PlainTextIsTheExactBytesEitherWay) {
    TQtClipboard clipboard;
    // Six bytes: a, FF, C3, NUL, b, NUL. FF and a lone C3 are not valid UTF-8, so a detour through
    // QString would change them.
    const std::string bytes("a\xFF\xC3\0b\0", 6);
    clipboard.SetText(ctClipboard, bytes);
    EXPECT_EQ(clipboard.GetText(ctClipboard), bytes);
    EXPECT_EQ(QGuiApplication::clipboard()
                  ->mimeData(QClipboard::Clipboard)
                  ->data(QStringLiteral("text/plain")),
              Bytes(bytes));
    // Other Qt clients still read valid text as text.
    clipboard.SetText(ctClipboard, "h\xC3\xA9");
    EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Clipboard),
              QString::fromUtf8("h\xC3\xA9"));
}

TEST_F(ClipboardExchange, ColumnCopyPastesAsAColumnWithTheExactBytes) {
    // The length 7 leaves out the last line break, so the second line is c, NUL, d. The literal is
    // split because \xFF would otherwise take the b as another hex digit.
    edit_.SetText(std::string("a\xFF"
                              "b\nc\0d\n",
                              7));
    edit_.SetCaretAndSelection({3, 2}, {2, 1}, {3, 2}, smColumn);
    edit_.RunCommand(ecCopy);
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    ASSERT_NE(mime, nullptr);
    EXPECT_EQ(mime->data(QStringLiteral("text/plain")), Bytes(std::string("\xFF\n\0", 3)));
    EXPECT_TRUE(mime->hasFormat(
        QString::fromLatin1(kSynClipboardFormat.data(), qsizetype(kSynClipboardFormat.size()))));

    edit_.SetText("12\n34\n");
    // Between the 1 and the 2. A column paste puts FF here and NUL at the same column one line
    // down, without adding a line.
    edit_.SetLogicalCaretXY({2, 1});
    edit_.RunCommand(ecPaste);
    EXPECT_EQ(edit_.Text(), std::string("1\xFF"
                                        "2\n3\0"
                                        "4\n",
                                        8));
}

TEST_F(ClipboardExchange, CutRemovesAndTextFromAnotherClientPastesAsNormalText) {
    edit_.SetText("one two\n");
    edit_.SetCaretAndSelection({4, 1}, {1, 1}, {4, 1}, smLine);
    edit_.CutToClipboard();
    EXPECT_EQ(edit_.Text(), "");
    EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Clipboard),
              QStringLiteral("one two\n"));

    // This replaces everything the cut left behind, so the paste must split "ab" at the caret
    // instead of inserting a whole line.
    QGuiApplication::clipboard()->setText(QStringLiteral("x\ny"), QClipboard::Clipboard);
    edit_.SetText("ab\n");
    edit_.SetLogicalCaretXY({2, 1});
    edit_.PasteFromClipboard();
    EXPECT_EQ(edit_.Text(), "ax\nyb\n");
}

} // namespace
} // namespace quillet
