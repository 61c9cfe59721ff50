// Loads arbitrary bytes under every choice of encoding (detection, or one of the encodings the
// user can choose) and saves them: a load is refused with a message or gives a text that saves
// back to exactly the bytes read; a character typed into it then either saves and reads back,
// or is refused with a message naming its line and the file is left as it was.
#include "fuzz/fuzz_check.h"
#include "text/SynEditEncoding.h"
#include "text/SynEditLines.h"
#include "text/SynEditTextBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace quillet;

namespace {

using quillet::fuzz::Check;

const std::string& Folder() {
    static const std::string folder = [] {
        char name[] = "/tmp/quillet-encoding-fuzz-XXXXXX";
        const char* made = ::mkdtemp(name);
        Check(made != nullptr, "mkdtemp failed");
        return std::string(made);
    }();
    return folder;
}

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    Check(bool(out), "writing the input failed");
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// Characters of every width, and one most single-byte encodings cannot hold.
constexpr const char* kTyped[] = {"x", "\xC3\xA9", "\xE2\x82\xAC", "\xE6\x97\xA5",
                                  "\xF0\x9F\x98\x80"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first byte picks the encoding (0: detection), the second what is typed; the rest is
    // the file.
    const auto& encodings = ChoosableEncodings();
    const std::size_t choice = data[0] % (encodings.size() + 1);
    const std::string encoding = choice == 0 ? std::string() : std::string(encodings[choice - 1]);
    const char* typed = kTyped[data[1] % std::size(kTyped)];
    const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::string in = Folder() + "/in";
    const std::string out = Folder() + "/out";
    Write(in, bytes);

    TSynEditStringList store;
    TSynEditLines lines(store);
    store.AddStrings({"before"});
    try {
        lines.LoadFromFile(in, {}, encoding);
    } catch (const ESynFileEncodingError& error) {
        Check(!encoding.empty(), "detection refused a file");
        Check(error.what()[0] != '\0', "a refusal without a message");
        Check(store.Count() == 1 && store.LineBytes(0) == "before",
              "a refused load changed the lines");
        return 0;
    }
    Check(encoding.empty() || lines.FileEncoding() == encoding,
          "the chosen encoding was not taken");
    lines.SaveToFile(out);
    Check(Read(out) == bytes, "open then save changed the bytes");

    // One character typed into the first line.
    const std::string saved = Read(out);
    if (store.Count() == 0) store.Add({});
    store.InsertText(1, 1, typed);
    try {
        lines.SaveToFile(out);
    } catch (const ESynFileEncodingError& error) {
        Check(error.LineNo() == 1, "the refusal names another line");
        Check(Read(out) == saved, "a refused save changed the file");
        return 0;
    }
    TSynEditStringList again;
    TSynEditLines reader(again);
    reader.LoadFromFile(out, {}, lines.FileEncoding());
    Check(again.Count() == store.Count(), "the saved text reads back with another line count");
    for (int i = 0; i < store.Count(); ++i)
        Check(again.LineBytes(i) == store.LineBytes(i), "the saved text reads back otherwise");
    return 0;
}
