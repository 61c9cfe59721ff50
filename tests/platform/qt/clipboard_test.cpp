// The Qt clipboard: plain text and a private format side by side, and the lazily supplied
// selection.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/qt/clipboard.h"
#include "tests/support/qt_test_app.h"

namespace quillet {
namespace {

constexpr std::string_view kPrivate = "Application/X-Qil-SynEdit-Tagged";

TEST(QtClipboard, TextAndPrivateFormatTogether) {
    TQtClipboard clipboard;
    clipboard.Clear(ctClipboard);
    // C3 A9 is one character, so this is five characters in six bytes.
    clipboard.SetText(ctClipboard, "h\xC3\xA9llo");
    ASSERT_TRUE(clipboard.HasText(ctClipboard));
    // The explicit length keeps the NUL bytes; taken as a plain C string, the data would end after
    // the 02.
    const std::string bytes("\x02\x00\x04\x00\x00\x00\x06\x00\x00\x00", 10);
    // The format has to join the text that is already there, not replace it; the reads below ask
    // for both.
    clipboard.SetFormat(ctClipboard, kPrivate, bytes);
    EXPECT_EQ(clipboard.GetText(ctClipboard), "h\xC3\xA9llo");
    EXPECT_EQ(clipboard.GetFormat(ctClipboard, kPrivate), bytes);
    // Other programs see plain text under the usual name.
    EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Clipboard),
              QString::fromUtf8("h\xC3\xA9llo"));
}

TEST(QtClipboard, TextFromElsewhereHasNoPrivateFormat) {
    TQtClipboard clipboard;
    clipboard.SetFormat(ctClipboard, kPrivate, "stale");
    // Set through Qt directly, past the TQtClipboard object, as a change made by somebody else
    // would be. The object must notice that what it put there is gone.
    QGuiApplication::clipboard()->setText(QStringLiteral("from elsewhere"), QClipboard::Clipboard);
    EXPECT_FALSE(clipboard.HasFormat(ctClipboard, kPrivate));
    // Adding a format now must not resurrect what this process put before.
    clipboard.SetText(ctClipboard, "mine");
    EXPECT_FALSE(clipboard.HasFormat(ctClipboard, kPrivate));
}

TEST(QtClipboard, OneReadBringsTheWantedFormatsThatAreOffered) {
    TQtClipboard clipboard;
    clipboard.Clear(ctClipboard);
    // The order of the wanted names matters: the results below come back in this order.
    TClipboardRead read =
        clipboard.Read(ctClipboard, {std::string(kPrivate), std::string(kPlainTextMimeType)});
    EXPECT_TRUE(read.answered); // an empty clipboard is an answer
    EXPECT_TRUE(read.contents.Empty());

    // Seven bytes with NULs among them, so the read must carry lengths and not stop at a zero
    // byte.
    const std::string bytes("\x03\x00\x01\x00\x00\x00\x02", 7);
    clipboard.SetText(ctClipboard, std::string("a\0b\xFF", 4));
    clipboard.SetFormat(ctClipboard, kPrivate, bytes);
    // The text was set first but is asked for second, and nobody offers text/html. The answer has
    // two entries, private format first; a format that is not offered is left out and gets no
    // empty entry.
    read = clipboard.Read(ctClipboard,
                          {std::string(kPrivate), std::string(kPlainTextMimeType), "text/html"});
    EXPECT_TRUE(read.answered);
    ASSERT_EQ(read.contents.formats.size(), 2u);
    EXPECT_EQ(read.contents.formats[0].first, kPrivate);
    EXPECT_EQ(read.contents.formats[0].second, bytes);
    EXPECT_EQ(read.contents.formats[1].first, kPlainTextMimeType);
    EXPECT_EQ(read.contents.formats[1].second, std::string("a\0b\xFF", 4));

    QGuiApplication::clipboard()->setText(QStringLiteral("from elsewhere"), QClipboard::Clipboard);
    read = clipboard.Read(ctClipboard, {std::string(kPrivate), std::string(kPlainTextMimeType)});
    // The private format is gone, so the text moves up to index 0. An entry's index is therefore
    // not its place in the wanted list, and a caller has to look at the names.
    ASSERT_EQ(read.contents.formats.size(), 1u);
    EXPECT_EQ(read.contents.formats[0].second, "from elsewhere");
}

TEST(QtClipboard, ClearEmpties) {
    TQtClipboard clipboard;
    clipboard.SetText(ctClipboard, "x");
    clipboard.Clear(ctClipboard);
    EXPECT_FALSE(clipboard.HasText(ctClipboard));
    // No text is nullopt, which differs from a text that is empty.
    EXPECT_EQ(clipboard.GetText(ctClipboard), std::nullopt);
}

class QtSelectionTest : public ::testing::Test {
protected:
    // A skip in SetUp also keeps the test body from running, so the tests below may take a working
    // primary selection for granted.
    void SetUp() override {
        if (!clipboard_.Supports(ctPrimarySelection))
            GTEST_SKIP() << "no primary selection on this platform";
    }
    TQtClipboard clipboard_;
};

TEST_F(QtSelectionTest, ProviderRunsOnceOnRequest) {
    int calls = 0;
    // The names announce what can be had; the function builds the contents only when somebody
    // reads. Both formats come from one call.
    clipboard_.SetProvider(ctPrimarySelection,
                           {std::string(kPlainTextMimeType), std::string(kPrivate)}, [&] {
                               ++calls;
                               TClipboardContents contents;
                               contents.Set(kPlainTextMimeType, "selected");
                               contents.Set(kPrivate, "tags");
                               return contents;
                           });
    // Offering alone must not build anything.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(clipboard_.GetText(ctPrimarySelection), "selected");
    EXPECT_EQ(clipboard_.GetFormat(ctPrimarySelection, kPrivate), "tags");
    // Two reads of two formats, but one call: the second read is served from the contents the
    // first one fetched.
    EXPECT_EQ(calls, 1);
}

TEST_F(QtSelectionTest, ReleaseOnlyDropsTheNamedOwner) {
    // Each returned function keeps its own copy of the text, so it can run after provide has
    // returned.
    auto provide = [](std::string text) {
        return [text] {
            TClipboardContents contents;
            contents.Set(kPlainTextMimeType, text);
            return contents;
        };
    };
    const auto first = clipboard_.SetProvider(ctPrimarySelection, {"text/plain"}, provide("one"));
    // The second offer takes the place of the first, and each call returns its own token to
    // release it by.
    const auto second = clipboard_.SetProvider(ctPrimarySelection, {"text/plain"}, provide("two"));
    // The first owner is already replaced, so its late release must leave the second offer
    // standing. Only the token of the current owner empties the selection.
    clipboard_.ReleaseProvider(ctPrimarySelection, first);
    EXPECT_EQ(clipboard_.GetText(ctPrimarySelection), "two");
    clipboard_.ReleaseProvider(ctPrimarySelection, second);
    EXPECT_FALSE(clipboard_.HasText(ctPrimarySelection));
}

} // namespace
} // namespace quillet
