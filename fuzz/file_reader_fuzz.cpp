// Feeds arbitrary bytes through the file reader with tiny blocks and checks the lines against a
// plain re-split of the same bytes: nothing lost, nothing added, NULs kept, style right. The
// lines are then written back with a line-break style and a block size the input picks, and read
// again: the bytes are the lines each followed by the break, and the lines come back unchanged.
#include "fuzz/fuzz_check.h"
#include "text/SynEditLines.h"
#include "text/SynEditTextBuffer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

using namespace quillet;

namespace {

using quillet::fuzz::Check;

struct Split {
    std::vector<std::string> lines;
    TSynLineBreakStyle style = TSynLineBreakStyle::lbsDefault;
    std::size_t breakBytes = 0;
};

// CR LF, CR and LF each end a line; LF CR is two ends; a tail without a break is a line.
Split ReferenceSplit(const std::string& bytes) {
    Split out;
    std::string current;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') {
            current += c;
            continue;
        }
        out.lines.push_back(std::move(current));
        current.clear();
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            ++i;
            out.style = TSynLineBreakStyle::lbsCrLf;
            out.breakBytes += 2;
        } else {
            out.style = c == '\r' ? TSynLineBreakStyle::lbsCr : TSynLineBreakStyle::lbsLf;
            out.breakBytes += 1;
        }
    }
    if (!current.empty()) out.lines.push_back(std::move(current));
    return out;
}

constexpr TSynLineBreakStyle kWriteStyles[] = {
    TSynLineBreakStyle::lbsLf, TSynLineBreakStyle::lbsCrLf, TSynLineBreakStyle::lbsCr};

std::size_t CountNuls(const std::string& text) {
    std::size_t n = 0;
    for (char c : text)
        n += c == '\0';
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the block size and the written break; the rest is the file.
    const std::size_t blockSize = 1 + data[0] % 32;
    const TSynLineBreakStyle writeStyle = kWriteStyles[(data[0] >> 5) % 3];
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    // An in-memory file, opened by path like any other.
    const int fd = ::memfd_create("file_reader_fuzz", MFD_CLOEXEC);
    Check(fd >= 0, "memfd_create failed");
    Check(::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()),
          "write to memfd failed");
    const std::string path = "/proc/self/fd/" + std::to_string(fd);

    const Split expected = ReferenceSplit(bytes);
    {
        TSynEditFileReader reader(path, blockSize);
        std::vector<std::string> lines;
        std::size_t contentBytes = 0;
        std::size_t nuls = 0;
        while (!reader.Eof()) {
            lines.push_back(reader.ReadLine());
            contentBytes += lines.back().size();
            nuls += CountNuls(lines.back());
            Check(lines.size() <= bytes.size(), "more lines than bytes");
        }
        Check(reader.FilePosition() == std::int64_t(bytes.size()), "file not read to its end");
        Check(contentBytes + expected.breakBytes == bytes.size(), "bytes lost or added");
        Check(nuls == CountNuls(bytes), "NUL bytes lost or added");
        Check(lines == expected.lines, "lines differ from the plain split");
        Check(reader.LineBreakStyle() == expected.style, "recorded style differs");
    }

    // The same through the adapter into a store (read as UTF-8, which takes the bytes as they
    // are), and back out with LF after every line.
    TSynEditStringList store;
    TSynEditLines adapter(store);
    adapter.SetBlockSize(blockSize);
    adapter.LoadFromFile(path, {}, "UTF-8");
    // A UTF-8 byte order mark is the file's mark, not text of its first line.
    const bool mark = bytes.rfind("\xEF\xBB\xBF", 0) == 0;
    const Split stored = mark ? ReferenceSplit(bytes.substr(3)) : expected;
    Check(store.Count() == int(stored.lines.size()), "store line count differs");
    std::string joined;
    for (const auto& line : stored.lines)
        joined += line + "\n";
    Check(store.Text() == joined, "store text differs");
    ::close(fd);

    const int outFd = ::memfd_create("file_writer_fuzz", MFD_CLOEXEC);
    Check(outFd >= 0, "memfd_create failed");
    const std::string outPath = "/proc/self/fd/" + std::to_string(outFd);
    {
        TSynEditFileWriter writer(TSynFileHandle(::dup(outFd)), outPath, blockSize);
        writer.SetLineBreakStyle(writeStyle);
        for (int i = 0; i < store.Count(); ++i)
            writer.WriteLine(store.LineBytes(i));
        writer.Close();
        std::string expectedBytes;
        for (const auto& line : stored.lines)
            expectedBytes.append(line).append(writer.LineBreak());
        std::string written(expectedBytes.size() + 1, '\0');
        Check(::pread(outFd, written.data(), written.size(), 0) == ssize_t(expectedBytes.size()),
              "written file has another size");
        written.resize(expectedBytes.size());
        Check(written == expectedBytes, "written bytes differ from the lines and breaks");
    }
    TSynEditFileReader again(outPath, blockSize);
    std::vector<std::string> reread;
    while (!again.Eof())
        reread.push_back(again.ReadLine());
    Check(reread == stored.lines, "lines written and read back differ");
    Check(reread.empty() || again.LineBreakStyle() == writeStyle, "written style not read back");
    ::close(outFd);
    return 0;
}
