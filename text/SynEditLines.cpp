// Buffered file reader and writer, and the load and safe save of the Lines adapter.
#include "text/SynEditLines.h"

#include "platform/log.h"
#include "text/SynEditEncoding.h"
#include "text/SynEditTempFile.h"
#include "text/SynEditTextBuffer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace quillet {

namespace {

// The reason given when a path names something other than a regular file: reading a FIFO or a
// device could block or never end, and writing one through a temporary file would replace it.
constexpr int kNotRegular = EINVAL;
constexpr const char* kNotRegularReason = "not a regular file";

std::string Reason(int errorCode) {
    return errorCode != 0 ? std::string(std::strerror(errorCode))
                          : std::string("unexpected end of file");
}

template <typename Error>
[[noreturn]] void Raise(const char* what, const std::string& path, int errorCode,
                        const std::string& reason) {
    throw Error(Format(what, path.c_str()) + ": " + reason, path, errorCode);
}

[[noreturn]] void RaiseOpenError(const std::string& path, int errorCode,
                                 const std::string& reason) {
    Raise<ESynFileOpenError>("Unable to open file \"%s\"", path, errorCode, reason);
}
[[noreturn]] void RaiseOpenError(const std::string& path, int errorCode) {
    RaiseOpenError(path, errorCode, Reason(errorCode));
}

[[noreturn]] void RaiseCreateError(const std::string& path, int errorCode,
                                   const std::string& reason) {
    Raise<ESynFileCreateError>("Unable to create file \"%s\"", path, errorCode, reason);
}
[[noreturn]] void RaiseCreateError(const std::string& path, int errorCode) {
    RaiseCreateError(path, errorCode, Reason(errorCode));
}

[[noreturn]] void RaiseReadError(const std::string& path, int errorCode) {
    Raise<ESynFileReadError>("Stream read error: \"%s\"", path, errorCode, Reason(errorCode));
}

[[noreturn]] void RaiseWriteError(const std::string& path, int errorCode) {
    Raise<ESynFileWriteError>("Stream write error: \"%s\"", path, errorCode, Reason(errorCode));
}

// Opens an existing regular file for reading. The kind is checked before opening, and the open
// does not wait, in case the path was swapped for a FIFO in between; the descriptor's own kind
// is checked again.
TSynFileHandle OpenRegularForReading(const std::string& fileName) {
    struct stat status {};
    if (::stat(fileName.c_str(), &status) != 0) RaiseOpenError(fileName, errno);
    if (S_ISDIR(status.st_mode)) RaiseOpenError(fileName, EISDIR);
    if (!S_ISREG(status.st_mode)) RaiseOpenError(fileName, kNotRegular, kNotRegularReason);
    TSynFileHandle file(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.IsOpen()) RaiseOpenError(fileName, errno);
    if (::fstat(file.Fd(), &status) != 0) RaiseOpenError(fileName, errno);
    if (!S_ISREG(status.st_mode)) RaiseOpenError(fileName, kNotRegular, kNotRegularReason);
    return file;
}

// Writes all `size` bytes; returns 0 or the errno of the failed write.
int WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (written == 0) return EIO;
        data += written;
        size -= std::size_t(written);
    }
    return 0;
}

std::string_view LineBreakOf(TSynLineBreakStyle style) {
    switch (style) {
    case TSynLineBreakStyle::lbsCrLf:
        return "\r\n";
    case TSynLineBreakStyle::lbsCr:
        return "\r";
    default:
        return "\n";
    }
}

std::string DirName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Follows symbolic links to the file they finally name, which need not exist yet, so that a
// save replaces that file and leaves the links in place.
std::string ResolveLinks(const std::string& fileName) {
    constexpr int kMaxHops = 40;
    std::string current = fileName;
    for (int hops = 0;; ++hops) {
        struct stat status {};
        // Anything lstat cannot see is left to the later steps, which report the real reason.
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current;
        if (hops >= kMaxHops) RaiseCreateError(fileName, ELOOP);
        std::vector<char> target(std::size_t(status.st_size > 0 ? status.st_size : 255) + 1);
        ssize_t length = 0;
        for (;;) {
            length = ::readlink(current.c_str(), target.data(), target.size());
            if (length < 0) RaiseCreateError(fileName, errno);
            if (std::size_t(length) < target.size()) break;
            target.resize(target.size() * 2);
        }
        std::string next(target.data(), std::size_t(length));
        if (next.empty() || next[0] != '/') next = DirName(current) + "/" + next;
        current = std::move(next);
    }
}

// Makes a finished rename durable. The new content is already in place when this runs, so a
// failure here only weakens crash safety and is logged, not raised.
void SyncDirectory(const std::string& dir) {
    TSynFileHandle handle(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!handle.IsOpen()) return;
    if (::fsync(handle.Fd()) != 0)
        DebugLog("SyncDirectory: fsync failed for " + dir + ": " + Reason(errno));
}

} // namespace

// ---------------------------------------------------------------- TSynFileHandle

TSynFileHandle& TSynFileHandle::operator=(TSynFileHandle&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) (void)Close();
        fd_ = other.Release();
    }
    return *this;
}

TSynFileHandle::~TSynFileHandle() {
    if (fd_ >= 0) (void)Close();
}

int TSynFileHandle::Close() {
    if (fd_ < 0) return 0;
    const int fd = Release();
    // Linux releases the descriptor even when close fails, so it must not be retried.
    return ::close(fd) == 0 ? 0 : errno;
}

// ---------------------------------------------------------------- TSynEditFiler

TSynEditFiler::TSynEditFiler(std::string fileName, std::size_t blockSize)
    : fileName_(std::move(fileName)) {
    ResizeBuffer(blockSize > 0 ? blockSize : 1);
}

void TSynEditFiler::SetLineBreakStyle(TSynLineBreakStyle style) {
    style_ = style;
    lineBreak_ = LineBreakOf(style);
}

void TSynEditFiler::ResizeBuffer(std::size_t size) {
    auto grown = std::make_unique<char[]>(size);
    if (buffer_) std::memcpy(grown.get(), buffer_.get(), std::min(size, bufferSize_));
    buffer_ = std::move(grown);
    bufferSize_ = size;
}

// ---------------------------------------------------------------- TSynEditFileReader

TSynEditFileReader::TSynEditFileReader(const std::string& fileName, std::size_t blockSize)
    : TSynEditFiler(fileName, blockSize) {
    file_ = OpenRegularForReading(fileName);
    struct stat status {};
    if (::fstat(file_.Fd(), &status) != 0) RaiseOpenError(fileName, errno);
    fileSize_ = std::int64_t(status.st_size);
}

std::size_t TSynEditFileReader::NextOf(char byte, std::size_t& cached, std::size_t from) const {
    if (cached == kUnknown || cached < from) {
        const void* hit = std::memchr(buffer_.get() + from, byte, dataEnd_ - from);
        cached = hit ? std::size_t(static_cast<const char*>(hit) - buffer_.get()) : dataEnd_;
    }
    return cached;
}

void TSynEditFileReader::ReadLine(std::string& line) {
    line.clear();
    for (;;) {
        const bool exhausted = filePosition_ >= fileSize_;
        if (bufferPos_ >= dataEnd_) {
            if (exhausted) return;
            Fill();
            continue;
        }
        const std::size_t lf = NextOf('\n', nextLf_, bufferPos_);
        const std::size_t cr = NextOf('\r', nextCr_, bufferPos_);
        const std::size_t lineEnd = std::min(lf, cr);
        if (lineEnd < dataEnd_) {
            const char* data = buffer_.get();
            TSynLineBreakStyle style = TSynLineBreakStyle::lbsLf;
            std::size_t next = lineEnd + 1;
            if (data[lineEnd] == '\r') {
                // A CR that ends the data may be the first half of a CR LF split across blocks.
                if (next == dataEnd_ && !exhausted) {
                    Fill();
                    continue;
                }
                style = TSynLineBreakStyle::lbsCr;
                if (next < dataEnd_ && data[next] == '\n') {
                    style = TSynLineBreakStyle::lbsCrLf;
                    ++next;
                }
            }
            line.assign(data + bufferPos_, lineEnd - bufferPos_);
            bufferPos_ = next;
            if (style != style_) SetLineBreakStyle(style);
            return;
        }
        if (exhausted) {
            line.assign(buffer_.get() + bufferPos_, dataEnd_ - bufferPos_);
            bufferPos_ = dataEnd_;
            return;
        }
        Fill();
    }
}

void TSynEditFileReader::Fill() {
    const std::size_t kept = dataEnd_ - bufferPos_;
    if (kept > 0 && bufferPos_ > 0) std::memmove(buffer_.get(), buffer_.get() + bufferPos_, kept);
    bufferPos_ = 0;
    dataEnd_ = kept;
    if (kept * 2 > bufferSize_) ResizeBuffer(bufferSize_ * 2);
    const std::int64_t left = fileSize_ - filePosition_;
    std::size_t wanted = bufferSize_ - kept;
    if (std::int64_t(wanted) > left) wanted = std::size_t(left);
    char* at = buffer_.get() + kept;
    while (wanted > 0) {
        const ssize_t got = ::read(file_.Fd(), at, wanted);
        if (got < 0) {
            if (errno == EINTR) continue;
            RaiseReadError(fileName_, errno);
        }
        // The file shrank since it was opened.
        if (got == 0) RaiseReadError(fileName_, 0);
        at += got;
        wanted -= std::size_t(got);
        dataEnd_ += std::size_t(got);
        filePosition_ += got;
    }
    nextLf_ = kUnknown;
    nextCr_ = kUnknown;
}

// ---------------------------------------------------------------- TSynEditFileWriter

TSynEditFileWriter::TSynEditFileWriter(const std::string& fileName, std::size_t blockSize)
    : TSynEditFiler(fileName, blockSize) {
    file_ =
        TSynFileHandle(::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!file_.IsOpen()) RaiseCreateError(fileName, errno);
}

TSynEditFileWriter::TSynEditFileWriter(TSynFileHandle file, std::string fileName,
                                       std::size_t blockSize)
    : TSynEditFiler(std::move(fileName), blockSize) {
    file_ = std::move(file);
}

TSynEditFileWriter::~TSynEditFileWriter() {
    if (!file_.IsOpen()) return;
    try {
        Flush();
    } catch (const ESynError& error) {
        DebugLog(std::string("TSynEditFileWriter: flush on destruction failed: ") + error.what());
    }
    if (const int error = file_.Close(); error != 0)
        DebugLog("TSynEditFileWriter: close on destruction failed: " + Reason(error));
}

void TSynEditFileWriter::WriteLine(std::string_view line) {
    WriteLine(line, lineBreak_);
}

void TSynEditFileWriter::WriteLine(std::string_view line, std::string_view lineBreak) {
    const std::size_t needed = line.size() + lineBreak.size();
    if (bufferPos_ + needed > bufferSize_) {
        Flush();
        if (needed > bufferSize_) ResizeBuffer(needed);
    }
    char* at = buffer_.get() + bufferPos_;
    if (!line.empty()) std::memcpy(at, line.data(), line.size());
    if (!lineBreak.empty()) std::memcpy(at + line.size(), lineBreak.data(), lineBreak.size());
    bufferPos_ += needed;
}

void TSynEditFileWriter::Write(std::string_view bytes) {
    if (bufferPos_ + bytes.size() <= bufferSize_) {
        if (!bytes.empty()) std::memcpy(buffer_.get() + bufferPos_, bytes.data(), bytes.size());
        bufferPos_ += bytes.size();
        return;
    }
    Flush();
    if (!file_.IsOpen()) RaiseWriteError(fileName_, EBADF);
    if (const int error = WriteAll(file_.Fd(), bytes.data(), bytes.size()); error != 0)
        RaiseWriteError(fileName_, error);
    written_ += std::int64_t(bytes.size());
}

void TSynEditFileWriter::Flush() {
    if (bufferPos_ == 0) return;
    if (!file_.IsOpen()) RaiseWriteError(fileName_, EBADF);
    if (const int error = WriteAll(file_.Fd(), buffer_.get(), bufferPos_); error != 0)
        RaiseWriteError(fileName_, error);
    written_ += std::int64_t(bufferPos_);
    bufferPos_ = 0;
}

void TSynEditFileWriter::Sync() {
    Flush();
    if (::fsync(file_.Fd()) != 0) RaiseWriteError(fileName_, errno);
}

void TSynEditFileWriter::Close() {
    Flush();
    if (const int error = file_.Close(); error != 0) RaiseWriteError(fileName_, error);
}

// ---------------------------------------------------------------- TSynEditLines

TSynEditLines::TSynEditLines(TSynEditStrings& lines, TAfterSave onSaved)
    : TSynEditStringsLinked(&lines), onSaved_(std::move(onSaved)) {}

TSynLineBreakStyle TSynEditLines::EffectiveWriteStyle() const {
    return writeStyle_ == TSynLineBreakStyle::lbsAsLoaded ? loadedStyle_ : writeStyle_;
}

std::string_view TSynEditLines::BreakAfter(int index) const {
    // A write style set on purpose ends every line alike; otherwise each line keeps its own.
    if (writeStyle_ != TSynLineBreakStyle::lbsDefault &&
        writeStyle_ != TSynLineBreakStyle::lbsAsLoaded)
        return LineBreakOf(writeStyle_);
    if (auto* store = dynamic_cast<const TSynEditStringList*>(NextLines()))
        return LineEndingBytes(store->LineEnding(index));
    return "\n";
}

std::string TSynEditLines::Utf8Content(std::vector<std::size_t>* lineStarts) const {
    const int lineCount = Count();
    std::size_t total = 0;
    for (int i = 0; i < lineCount; ++i)
        total += LineBytes(i).size() + BreakAfter(i).size();
    std::string content;
    content.reserve(total);
    if (lineStarts) lineStarts->reserve(std::size_t(lineCount));
    for (int i = 0; i < lineCount; ++i) {
        if (lineStarts) lineStarts->push_back(content.size());
        content += LineBytes(i);
        content += BreakAfter(i);
    }
    return content;
}

std::optional<std::string> TSynEditLines::EncodedContent(const std::string& fileName) const {
    // UTF-8 is written as it is held: bytes kept from the load go back unchanged.
    if (encoding_ == kUtf8) return std::nullopt;
    std::vector<std::size_t> starts;
    const std::string content = Utf8Content(&starts);
    TSynEncoded encoded = Encode(encoding_, content);
    if (!encoded.ok) {
        const auto line = std::upper_bound(starts.begin(), starts.end(), encoded.failedAt);
        const int lineNo = std::max(1, int(line - starts.begin()));
        throw ESynFileEncodingError(
            Format("Unable to save \"%s\" as %s: line %d holds a character that %s cannot hold; "
                   "nothing was written",
                   fileName.c_str(), encoding_.c_str(), lineNo, encoding_.c_str()),
            fileName, lineNo);
    }
    if (bom_) encoded.bytes.insert(0, BomBytes(encoding_));
    return std::move(encoded.bytes);
}

namespace {

// The line list of a load lives only until the store has taken the lines. Large lists get pages
// of their own, handed back to the system when freed: from the heap they would leave a hole the
// size of the list resident after every load.
template <typename T> struct TTransientAllocator {
    using value_type = T;
    static constexpr std::size_t kOwnPagesFrom = std::size_t(256) << 10;

    TTransientAllocator() = default;
    template <typename U> TTransientAllocator(const TTransientAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_alloc();
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kOwnPagesFrom) return static_cast<T*>(::operator new(bytes));
        void* pages =
            ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages == MAP_FAILED) throw std::bad_alloc();
        return static_cast<T*>(pages);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kOwnPagesFrom)
            ::operator delete(p);
        else
            ::munmap(p, bytes);
    }
    template <typename U> bool operator==(const TTransientAllocator<U>&) const noexcept {
        return true;
    }
};

using TFileLines = std::vector<std::string_view, TTransientAllocator<std::string_view>>;

// Reads all of an open file, to its end whatever size it reported, into `buffer` (which may
// hold more than `size` bytes). Only the system's own reads can fail, or the memory.
// The UTF-8 check follows the reads, on bytes still in the cache.
void ReadWholeFile(const std::string& fileName, int fd, std::unique_ptr<char[]>& buffer,
                   std::size_t& capacity, std::size_t& size, const TSynLoadProgress& progress,
                   TSynUtf8Check& check) {
    constexpr std::size_t kChunk = std::size_t(4) << 20;
    struct stat status {};
    if (::fstat(fd, &status) != 0) RaiseReadError(fileName, errno);
    const std::int64_t reported = std::max<std::int64_t>(status.st_size, 0);
    if (std::uint64_t(reported) >= std::numeric_limits<std::size_t>::max() / 2)
        RaiseReadError(fileName, EFBIG);
    // One byte more than reported, so that the end shows itself without growing the buffer.
    capacity = std::size_t(reported) + 1;
    buffer.reset(new char[capacity]);
    size = 0;
    for (;;) {
        if (size == capacity) {
            const std::size_t grown = capacity * 2;
            auto larger = std::make_unique_for_overwrite<char[]>(grown);
            std::memcpy(larger.get(), buffer.get(), size);
            buffer = std::move(larger);
            capacity = grown;
        }
        const ssize_t got = ::read(fd, buffer.get() + size, std::min(capacity - size, kChunk));
        if (got < 0) {
            if (errno == EINTR) continue;
            RaiseReadError(fileName, errno);
        }
        if (got == 0) return;
        size += std::size_t(got);
        check.Continue(buffer.get(), size);
        // Reading is the first half of the work, cutting the lines the second.
        const auto total = 2 * std::max<std::int64_t>(reported, std::int64_t(size));
        if (progress && !progress(std::int64_t(size), total)) throw ESynFileLoadCancelled();
    }
}

// About how many lines [data, data + size) holds, a little more rather than less, from the line
// breaks of its head: the line list is sized once, so it is neither copied as it grows nor left
// with pages it never touches (only touched pages of a large list cost memory).
std::size_t EstimatedLineCount(const char* data, std::size_t size) {
    constexpr std::size_t kSample = std::size_t(16) << 10;
    const std::size_t sample = std::min(size, kSample);
    const auto breaks =
        std::size_t(std::count(data, data + sample, '\n') + std::count(data, data + sample, '\r'));
    if (sample == size) return breaks + 1;
    if (breaks == 0) return 16;
    const double perByte = double(breaks) / double(sample);
    return std::min(size + 1, std::size_t(double(size) * perByte * 1.125) + 64);
}

// How a text's lines ended: the count of each break, and whether the last line had one.
struct TSplitEndings {
    std::size_t lf = 0, crLf = 0, cr = 0;
    bool finalBreak = false;
    TSynLineBreakStyle lastStyle = TSynLineBreakStyle::lbsDefault;

    // The break most lines have; LF on a tie with it, CR LF before CR.
    [[nodiscard]] TSynLineEnding Dominant() const {
        if (lf >= crLf && lf >= cr) return TSynLineEnding::Lf;
        return crLf >= cr ? TSynLineEnding::CrLf : TSynLineEnding::Cr;
    }
};

// Cuts [data, data + size) into lines in place: CR LF, CR and LF each end a line, text after the
// last break is a line of its own. Each line is handed over with the row code of its break as
// if LF were the default (0 for LF and for no break, else the ending).
template <typename AddLine>
TSplitEndings SplitLines(const std::string& fileName, const char* data, std::size_t size,
                         AddLine&& addLine, const TSynLoadProgress& progress) {
    constexpr std::size_t kReportEvery = std::size_t(16) << 20;
    constexpr std::size_t kLongestLine = std::numeric_limits<std::uint32_t>::max();
    constexpr std::uint32_t kCrLfFlags = std::uint32_t(TSynLineEnding::CrLf) << kLineEndingShift;
    constexpr std::uint32_t kCrFlags = std::uint32_t(TSynLineEnding::Cr) << kLineEndingShift;
    TSplitEndings endings;
    const char* const end = data + size;
    const char* nextLf = nullptr; // cached hits, nullptr before the first search
    const char* nextCr = nullptr;
    std::size_t reported = 0;
    std::size_t lineCount = 0;
    for (const char* p = data; p < end;) {
        if (!nextLf || nextLf < p) {
            nextLf = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
            if (!nextLf) nextLf = end;
        }
        if (!nextCr || nextCr < p) {
            nextCr = static_cast<const char*>(std::memchr(p, '\r', std::size_t(end - p)));
            if (!nextCr) nextCr = end;
        }
        const char* lineEnd = std::min(nextLf, nextCr);
        if (std::size_t(lineEnd - p) > kLongestLine) RaiseReadError(fileName, EFBIG);
        ++lineCount;
        if (lineEnd == end) {
            addLine(p, std::uint32_t(lineEnd - p), 0u);
            break;
        }
        const char* next = lineEnd + 1;
        if (*lineEnd == '\n') {
            addLine(p, std::uint32_t(lineEnd - p), 0u);
            ++endings.lf;
        } else if (next < end && *next == '\n') {
            addLine(p, std::uint32_t(lineEnd - p), kCrLfFlags);
            ++endings.crLf;
            ++next;
        } else {
            addLine(p, std::uint32_t(lineEnd - p), kCrFlags);
            ++endings.cr;
        }
        p = next;
        if (progress && std::size_t(p - data) - reported >= kReportEvery) {
            reported = std::size_t(p - data);
            if (!progress(std::int64_t(size + reported), 2 * std::int64_t(size)))
                throw ESynFileLoadCancelled();
        }
    }
    if (lineCount > std::size_t(std::numeric_limits<int>::max())) RaiseReadError(fileName, EFBIG);
    if (size > 0 && (end[-1] == '\n' || end[-1] == '\r')) {
        endings.finalBreak = true;
        endings.lastStyle = end[-1] == '\r'               ? TSynLineBreakStyle::lbsCr
                            : size > 1 && end[-2] == '\r' ? TSynLineBreakStyle::lbsCrLf
                                                          : TSynLineBreakStyle::lbsLf;
    } else if (endings.lf + endings.crLf + endings.cr > 0) {
        // The last break read is the one before the last line.
        const char* at = end - 1;
        while (*at != '\n' && *at != '\r')
            --at;
        endings.lastStyle = *at == '\r'                   ? TSynLineBreakStyle::lbsCr
                            : at > data && at[-1] == '\r' ? TSynLineBreakStyle::lbsCrLf
                                                          : TSynLineBreakStyle::lbsLf;
    }
    return endings;
}

} // namespace

void TSynEditLines::LoadFromFile(const std::string& fileName, const TSynLoadProgress& progress,
                                 std::string_view chosenEncoding) {
    // Everything is read and cut before anything is replaced, so a failure part-way keeps the
    // old text. The lines stay where they were read: the store takes the read buffer over as
    // their bytes, so a file costs its size once, plus the rows.
    std::unique_ptr<char[]> buffer;
    std::size_t capacity = 0;
    std::size_t size = 0;
    TSplitEndings endings;
    std::string encoding(kUtf8);
    bool bom = false;
    bool kept = false;
    try {
        TSynUtf8Check check;
        {
            TSynFileHandle file = OpenRegularForReading(fileName);
            ReadWholeFile(fileName, file.Fd(), buffer, capacity, size, progress, check);
        }
        // Where the text starts in `buffer` (after a mark).
        std::size_t start = 0;
        std::unique_ptr<char[]> decoded;
        std::size_t decodedSize = 0;
        std::size_t decodedCapacity = 0;
        const std::string_view bytes(buffer.get(), size);
        const TSynBom mark = DetectBom(bytes);
        auto decodeAs = [&](std::string_view name, std::size_t from) {
            if (name == kUtf8) return true;
            return DecodeExactTo(name, bytes.substr(from), decoded, decodedSize, decodedCapacity);
        };
        if (!chosenEncoding.empty()) {
            encoding = std::string(chosenEncoding);
            if (mark.encoding == chosenEncoding) {
                bom = true;
                start = mark.length;
            }
            if (!decodeAs(encoding, start))
                throw ESynFileEncodingError(
                    Format("Unable to read \"%s\" as %s: its bytes are not text in that encoding",
                           fileName.c_str(), encoding.c_str()),
                    fileName, 0);
            // A mark is valid UTF-8 itself: the check of the whole says it for the rest.
            kept = encoding == kUtf8 && !check.Valid(size);
        } else if (!mark.encoding.empty()) {
            // FF FE 00 00 may also be UTF-16 LE text beginning with U+0000.
            TSynBom taken = mark;
            bool ok = decodeAs(taken.encoding, taken.length);
            if (!ok && taken.encoding == "UTF-32LE") {
                taken = TSynBom{"UTF-16LE", 2};
                ok = decodeAs(taken.encoding, taken.length);
            }
            if (ok) {
                encoding = std::string(taken.encoding);
                bom = true;
                start = taken.length;
                kept = encoding == kUtf8 && !check.Valid(size);
            } else {
                kept = !check.Valid(size);
            }
        } else if (check.Valid(size)) {
            // Valid UTF-8 with zero bytes may be wide text without a mark.
            if (check.SawNul()) {
                const std::string_view wide = UnmarkedWideEncoding(bytes);
                if (!wide.empty() && decodeAs(wide, 0)) encoding = std::string(wide);
            }
        } else {
            const std::string proposed = ProposeEncoding(bytes);
            if (!proposed.empty() && EncodingKnown(proposed) && decodeAs(proposed, 0))
                encoding = proposed;
            else
                kept = true;
        }
        if (decoded) {
            buffer = std::move(decoded);
            capacity = decodedCapacity;
            size = decodedSize;
            start = 0;
        }
        const char* const text = buffer.get() + start;
        const std::size_t textSize = size - start;

        const std::size_t expected = EstimatedLineCount(text, textSize);
        auto finished = [&] {
            if (progress && !progress(2 * std::int64_t(size), 2 * std::int64_t(size)))
                throw ESynFileLoadCancelled();
        };
        if (auto* store = dynamic_cast<TSynEditStringList*>(NextLines())) {
            // The rows are cut straight into the array the store keeps.
            TSynEditLineRows rows(expected);
            endings = SplitLines(
                fileName, text, textSize,
                [&rows](const char* line, std::uint32_t length, std::uint32_t flags) {
                    rows.Add(line, length, flags);
                },
                progress);
            const TSynLineEnding dominant = endings.Dominant();
            if (dominant != TSynLineEnding::Lf)
                rows.MakeDefaultEnding(dominant, endings.finalBreak);
            finished();
            store->ReplaceAllLines(std::move(buffer), capacity, rows);
            store->SetLineEndingState(dominant, endings.finalBreak || textSize == 0);
        } else {
            // Another kind of list copies the lines; it is cleared only once they are read.
            TFileLines fileLines;
            fileLines.reserve(expected);
            endings = SplitLines(
                fileName, text, textSize,
                [&fileLines](const char* line, std::uint32_t length, std::uint32_t) {
                    fileLines.emplace_back(line, length);
                },
                progress);
            finished();
            TSynUpdateGuard update(*this);
            Clear();
            AddLinesAt(0, fileLines);
        }
    } catch (const std::bad_alloc&) {
        RaiseReadError(fileName, ENOMEM);
    } catch (const std::length_error&) {
        RaiseReadError(fileName, ENOMEM);
    }
    loadedStyle_ = endings.lastStyle;
    encoding_ = encoding;
    bom_ = bom;
    bytesKept_ = kept;
}

void TSynEditLines::SetFileEncoding(std::string encoding, bool bom) {
    encoding_ = encoding.empty() ? std::string(kUtf8) : std::move(encoding);
    bom_ = bom && !BomBytes(encoding_).empty();
    bytesKept_ = false;
}

namespace {

// Reads every byte of an open file from its start; returns 0 or the errno of the failed read.
int ReadAllFrom(int fd, std::string& bytes) {
    bytes.clear();
    char chunk[65536];
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(fd, chunk, sizeof chunk, at);
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (got == 0) return 0;
        bytes.append(chunk, std::size_t(got));
        at += got;
    }
}

// Writes all bytes at `offset`; returns 0 or the errno of the failed write.
int WriteAllAt(int fd, const char* data, std::size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, data, size, offset);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (written == 0) return EIO;
        data += written;
        size -= std::size_t(written);
        offset += written;
    }
    return 0;
}

// Puts the old bytes back after a failed in-place rewrite; best effort, since the failure that
// led here is what gets reported.
void RestoreInPlace(const std::string& fileName, int fd, const std::string& old) {
    int error = WriteAllAt(fd, old.data(), old.size(), 0);
    if (error == 0 && ::ftruncate(fd, off_t(old.size())) != 0) error = errno;
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (error != 0) DebugLog("SaveToFile: restoring " + fileName + " failed: " + Reason(error));
}

// Rewrites an existing file in place, for files a replacement would not keep the same. The space
// for the new content is reserved first, so a full disk fails before a byte changes; the old
// bytes are kept in memory and written back if a write still fails.
void RewriteInPlace(const std::string& fileName, const std::string& target,
                    const std::string& content) {
    TSynFileHandle file(::open(target.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!file.IsOpen()) RaiseCreateError(fileName, errno);
    struct stat status {};
    if (::fstat(file.Fd(), &status) != 0) RaiseCreateError(fileName, errno);
    if (!S_ISREG(status.st_mode)) RaiseCreateError(fileName, kNotRegular, kNotRegularReason);
    std::string old;
    if (const int error = ReadAllFrom(file.Fd(), old); error != 0)
        RaiseCreateError(fileName, error);
    const int fd = file.Fd();
    if (content.size() > old.size()) {
        if (const int error = ::posix_fallocate(fd, 0, off_t(content.size())); error != 0) {
            // A refused reservation may still have lengthened the file.
            if (::ftruncate(fd, off_t(old.size())) != 0)
                DebugLog("SaveToFile: cutting " + fileName + " back failed: " + Reason(errno));
            RaiseWriteError(fileName, error);
        }
    }
    auto fail = [&](int error) {
        RestoreInPlace(fileName, fd, old);
        RaiseWriteError(fileName, error);
    };
    if (const int error = WriteAllAt(fd, content.data(), content.size(), 0); error != 0)
        fail(error);
    if (::ftruncate(fd, off_t(content.size())) != 0) fail(errno);
    if (::fsync(fd) != 0) fail(errno);
    if (const int error = file.Close(); error != 0) RaiseWriteError(fileName, error);
}

// The names of the extended attributes of an open file, or nullopt with errno set.
std::optional<std::vector<std::string>> AttributeNames(int fd) {
    std::vector<char> names;
    for (;;) {
        const ssize_t length = ::flistxattr(fd, nullptr, 0);
        if (length < 0) {
            if (errno == ENOTSUP) return std::vector<std::string>{};
            return std::nullopt;
        }
        names.resize(std::size_t(length));
        const ssize_t got = length > 0 ? ::flistxattr(fd, names.data(), names.size()) : 0;
        if (got >= 0) {
            names.resize(std::size_t(got));
            break;
        }
        if (errno != ERANGE) return std::nullopt; // ERANGE: the list grew in between
    }
    std::vector<std::string> out;
    for (std::size_t at = 0; at < names.size();) {
        const std::size_t length = std::strlen(names.data() + at);
        if (length > 0) out.emplace_back(names.data() + at, length);
        at += length + 1;
    }
    return out;
}

// Gives `to` exactly the extended attributes of `from`; false when any of them cannot be copied.
bool CopyAttributes(int from, int to) {
    const auto source = AttributeNames(from);
    const auto present = AttributeNames(to);
    if (!source || !present) return false;
    for (const std::string& name : *present)
        if (std::find(source->begin(), source->end(), name) == source->end() &&
            ::fremovexattr(to, name.c_str()) != 0)
            return false;
    std::vector<char> value;
    for (const std::string& name : *source) {
        ssize_t length = ::fgetxattr(from, name.c_str(), nullptr, 0);
        if (length < 0) return false;
        value.resize(std::size_t(length));
        length = ::fgetxattr(from, name.c_str(), value.data(), value.size());
        if (length < 0 || ::fsetxattr(to, name.c_str(), value.data(), std::size_t(length), 0) != 0)
            return false;
    }
    return true;
}

// Makes a new temporary file the same as the existing `old` in everything a rename would
// otherwise change: owner and group first (which clears set-id bits), then the mode, then the
// extended attributes. Returns 0, or the errno of what the system refused.
int MatchOldFile(int temp, int oldFd, const struct stat& old) {
    struct stat now {};
    if (::fstat(temp, &now) != 0) return errno;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        ::fchown(temp, old.st_uid, old.st_gid) != 0)
        return errno;
    if (::fchmod(temp, old.st_mode & 07777) != 0) return errno;
    errno = 0;
    if (!CopyAttributes(oldFd, temp)) return errno != 0 ? errno : ENOTSUP;
    return 0;
}

} // namespace

void TSynEditLines::SaveToFile(const std::string& fileName) {
    // Converted first: a text the encoding cannot hold is refused before the file is touched.
    const std::optional<std::string> encoded = EncodedContent(fileName);
    const std::string_view utf8Mark =
        encoding_ == kUtf8 && bom_ ? BomBytes(kUtf8) : std::string_view();
    const std::string target = ResolveLinks(fileName);
    struct stat old {};
    bool exists = true;
    if (::stat(target.c_str(), &old) != 0) {
        if (errno != ENOENT) RaiseCreateError(fileName, errno);
        exists = false;
    }
    TSynFileHandle oldFile;
    if (exists) {
        if (S_ISDIR(old.st_mode)) RaiseCreateError(fileName, EISDIR);
        if (!S_ISREG(old.st_mode)) RaiseCreateError(fileName, kNotRegular, kNotRegularReason);
        // The user must be allowed to write the file itself, whatever the directory allows.
        // Opening without truncating changes nothing.
        oldFile =
            TSynFileHandle(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!oldFile.IsOpen()) RaiseCreateError(fileName, errno);
        if (::fstat(oldFile.Fd(), &old) != 0) RaiseCreateError(fileName, errno);
        if (!S_ISREG(old.st_mode)) RaiseCreateError(fileName, kNotRegular, kNotRegularReason);
    }

    const TSynLineBreakStyle style = EffectiveWriteStyle();
    const int lineCount = Count();

    // A replacement by rename is the same file for everyone only when nothing else names the
    // old one and it can have the same owner, group, mode and attributes.
    TSynEditTempFile temp;
    // An existing file's content is not shown to others before its mode is copied.
    int tempError =
        exists && old.st_nlink != 1 ? EMLINK : temp.Create(target, exists ? 0600 : 0666);
    if (tempError == 0 && exists) {
        tempError = MatchOldFile(temp.Fd(), oldFile.Fd(), old);
        if (tempError != 0) temp.Discard();
    }
    if (tempError != 0) {
        if (!exists) RaiseCreateError(fileName, tempError);
        DebugLog("SaveToFile: " + target + " rewritten in place: " + Reason(tempError));
        oldFile = TSynFileHandle();
        std::string content;
        try {
            content = encoded ? *encoded : std::string(utf8Mark) + Utf8Content(nullptr);
        } catch (const std::bad_alloc&) {
            RaiseWriteError(fileName, ENOMEM);
        }
        RewriteInPlace(fileName, target, content);
        if (onSaved_) onSaved_();
        return;
    }
    oldFile = TSynFileHandle();

    // The temporary keeps a descriptor of its own: an unnamed file lives only as long as one.
    TSynFileHandle tempForWriter;
    if (const int error = temp.DuplicateFd(tempForWriter); error != 0)
        RaiseCreateError(fileName, error);
    {
        TSynEditFileWriter writer(std::move(tempForWriter), fileName, blockSize_);
        writer.SetLineBreakStyle(style);
        if (encoded) {
            writer.Write(*encoded);
        } else {
            writer.Write(utf8Mark);
            for (int i = 0; i < lineCount; ++i)
                writer.WriteLine(LineBytes(i), BreakAfter(i));
        }
        writer.Sync();
        writer.Close();
    }
    if (const int error = temp.Replace(target); error != 0) RaiseWriteError(fileName, error);
    SyncDirectory(DirName(target));
    if (onSaved_) onSaved_();
}

} // namespace quillet
