// Fuzzes recognising a file's language from its name and first line (both from outside: a name on
// disk, a file's bytes): it must never crash, answer a row of the table or none, and name an
// interpreter that is a piece of the line it was given.
#include "fuzz/fuzz_check.h"
#include "highlight/SynHighlighterLanguages.h"
#include "highlight/SynLanguageRecognition.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillet;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The bytes up to the first NUL name the file, the rest is its first line.
    const std::size_t nul = input.find('\0');
    const std::string_view path = input.substr(0, nul);
    const std::string_view firstLine =
        nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);
    const std::optional<std::size_t> language = LanguageForFile(path, firstLine);
    fuzz::Check(!language || *language < AllLanguages().size(), "a language outside the table");
    const std::string_view interpreter = InterpreterOfFirstLine(firstLine);
    fuzz::Check(interpreter.empty() || (interpreter.data() >= firstLine.data() &&
                                        interpreter.data() + interpreter.size() <=
                                            firstLine.data() + firstLine.size()),
                "an interpreter outside its line");
    const std::string_view extension = ExtensionOfPath(path);
    fuzz::Check(extension.empty() || (extension.front() == '.' && path.ends_with(extension)),
                "an extension not ending the path");
    return 0;
}
