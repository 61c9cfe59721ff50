// Buffered file reader and writer, and the load and safe save of the Lines adapter.
#include "text/SynEditLines.h"

#include "platform/log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quillet {

namespace {

std::string Reason(int errorCode) {
    return errorCode != 0 ? std::string(std::strerror(errorCode))
                          : std::string("unexpected end of file");
}

[[noreturn]] void RaiseOpenError(const std::string& path, int errorCode) {
    throw ESynFileOpenError(Format("Unable to open file \"%s\"", path.c_str()) + ": " +
                                Reason(errorCode),
                            path, errorCode);
}

[[noreturn]] void RaiseCreateError(const std::string& path, int errorCode) {
    throw ESynFileCreateError(Format("Unable to create file \"%s\"", path.c_str()) + ": " +
                                  Reason(errorCode),
                              path, errorCode);
}

[[noreturn]] void RaiseReadError(const std::string& path, int errorCode) {
    throw ESynFileReadError(Format("Stream read error: \"%s\"", path.c_str()) + ": " +
                                Reason(errorCode),
                            path, errorCode);
}

[[noreturn]] void RaiseWriteError(const std::string& path, int errorCode) {
    throw ESynFileWriteError(Format("Stream write error: \"%s\"", path.c_str()) + ": " +
                                 Reason(errorCode),
                             path, errorCode);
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

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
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

// Creates a new, empty file beside `target`; returns 0 or the errno of the last attempt.
int CreateTempBeside(const std::string& target, TSynFileHandle& file, std::string& tempName) {
    static std::mt19937_64 random(std::random_device{}() ^ std::uint64_t(::getpid()));
    const std::string stem = DirName(target) + "/." + BaseName(target).substr(0, 200) + ".";
    static constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        std::string name = stem;
        for (int i = 0; i < 8; ++i)
            name += kDigits[random() % (sizeof(kDigits) - 1)];
        name += ".tmp";
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            file = TSynFileHandle(fd);
            tempName = std::move(name);
            return 0;
        }
        error = errno;
    }
    return error;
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
    file_ = TSynFileHandle(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file_.IsOpen()) RaiseOpenError(fileName, errno);
    struct stat status {};
    if (::fstat(file_.Fd(), &status) != 0) RaiseOpenError(fileName, errno);
    if (S_ISDIR(status.st_mode)) RaiseOpenError(fileName, EISDIR);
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
    const std::size_t needed = line.size() + lineBreak_.size();
    if (bufferPos_ + needed > bufferSize_) {
        Flush();
        if (needed > bufferSize_) ResizeBuffer(needed);
    }
    char* at = buffer_.get() + bufferPos_;
    if (!line.empty()) std::memcpy(at, line.data(), line.size());
    std::memcpy(at + line.size(), lineBreak_.data(), lineBreak_.size());
    bufferPos_ += needed;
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

void TSynEditLines::LoadFromFile(const std::string& fileName) {
    // Everything is read before anything is replaced, so a failure part-way keeps the old text.
    // The lines gather in one buffer, so the store's copy is the only one made per line and the
    // buffer goes back to the system in one piece.
    std::string bytes;
    std::vector<std::pair<std::size_t, std::size_t>> spans; // offset and length of each line
    TSynLineBreakStyle style;
    {
        TSynEditFileReader reader(fileName, blockSize_);
        bytes.reserve(std::size_t(std::max<std::int64_t>(reader.FileSize(), 0)));
        std::string line;
        while (!reader.Eof()) {
            reader.ReadLine(line);
            spans.emplace_back(bytes.size(), line.size());
            bytes += line;
        }
        style = reader.LineBreakStyle();
    }
    std::vector<std::string_view> fileLines;
    fileLines.reserve(spans.size());
    for (const auto& [offset, length] : spans) fileLines.emplace_back(bytes.data() + offset, length);
    spans = {};
    if (fileLines.size() > std::size_t(std::numeric_limits<int>::max()))
        RaiseReadError(fileName, EFBIG);
    {
        TSynUpdateGuard update(*this);
        Clear();
        AddLinesAt(0, fileLines);
    }
    loadedStyle_ = style;
}

void TSynEditLines::SaveToFile(const std::string& fileName) {
    const std::string target = ResolveLinks(fileName);
    struct stat old {};
    bool exists = true;
    if (::stat(target.c_str(), &old) != 0) {
        if (errno != ENOENT) RaiseCreateError(fileName, errno);
        exists = false;
    }
    if (exists && S_ISDIR(old.st_mode)) RaiseCreateError(fileName, EISDIR);

    const TSynLineBreakStyle style = EffectiveWriteStyle();
    const int lineCount = Count();

    TSynFileHandle temp;
    std::string tempName;
    const int tempError = CreateTempBeside(target, temp, tempName);
    if (tempError != 0) {
        if (!exists || (tempError != EACCES && tempError != EPERM))
            RaiseCreateError(fileName, tempError);
        // The directory refuses new entries, so no replacement can be renamed into place, yet
        // the file itself may be writable: rewrite it in place. The whole content is built in
        // memory first, so once the file is opened only the writes themselves can still fail;
        // the file is cut to the new length only after the last byte arrived.
        std::string content;
        const std::string_view lineBreak = LineBreakOf(style);
        std::size_t total = 0;
        for (int i = 0; i < lineCount; ++i)
            total += LineBytes(i).size() + lineBreak.size();
        content.reserve(total);
        for (int i = 0; i < lineCount; ++i) {
            content += LineBytes(i);
            content += lineBreak;
        }
        TSynFileHandle file(::open(target.c_str(), O_WRONLY | O_CLOEXEC));
        if (!file.IsOpen()) RaiseCreateError(fileName, errno);
        if (const int error = WriteAll(file.Fd(), content.data(), content.size()); error != 0)
            RaiseWriteError(fileName, error);
        if (::ftruncate(file.Fd(), off_t(content.size())) != 0) RaiseWriteError(fileName, errno);
        if (::fsync(file.Fd()) != 0) RaiseWriteError(fileName, errno);
        if (const int error = file.Close(); error != 0) RaiseWriteError(fileName, error);
        if (onSaved_) onSaved_();
        return;
    }

    // Removes the temporary file unless it was renamed over the target.
    struct TempRemover {
        const std::string& name;
        bool committed = false;
        ~TempRemover() {
            if (!committed) ::unlink(name.c_str());
        }
    } remover{tempName};

    if (exists) {
        // Owner first: changing it clears set-id bits that the mode then restores. Only a
        // privileged user can give the file away, so a refusal is expected and harmless.
        if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
            ::fchown(temp.Fd(), old.st_uid, old.st_gid) != 0)
            DebugLog("SaveToFile: owner of " + target + " not kept: " + Reason(errno));
        if (::fchmod(temp.Fd(), old.st_mode & 07777) != 0) RaiseWriteError(fileName, errno);
    }
    {
        TSynEditFileWriter writer(std::move(temp), fileName, blockSize_);
        writer.SetLineBreakStyle(style);
        for (int i = 0; i < lineCount; ++i)
            writer.WriteLine(LineBytes(i));
        writer.Sync();
        writer.Close();
    }
    if (::rename(tempName.c_str(), target.c_str()) != 0) RaiseWriteError(fileName, errno);
    remover.committed = true;
    SyncDirectory(DirName(target));
    if (onSaved_) onSaved_();
}

} // namespace quillet
