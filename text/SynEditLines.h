// Reading text files into the line store and writing them back: buffered reader and writer, and
// the adapter the editor hands out as its Lines.
#pragma once

#include "platform/errors.h"
#include "text/SynEditTextBase.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace quillet {

// A file that could not be opened, created, read or written. The message names the path and
// ends with the operating system's reason.
class ESynFileError : public ESynError {
public:
    ESynFileError(const std::string& message, std::string path, int errorCode)
        : ESynError(message), path_(std::move(path)), errorCode_(errorCode) {}
    [[nodiscard]] const std::string& Path() const { return path_; }
    // errno of the failed call; 0 when the failure was not a system call's (a file that ended
    // early).
    [[nodiscard]] int ErrorCode() const { return errorCode_; }

private:
    std::string path_;
    int errorCode_;
};

class ESynFileOpenError : public ESynFileError {
public:
    using ESynFileError::ESynFileError;
};
class ESynFileCreateError : public ESynFileError {
public:
    using ESynFileError::ESynFileError;
};
class ESynFileReadError : public ESynFileError {
public:
    using ESynFileError::ESynFileError;
};
class ESynFileWriteError : public ESynFileError {
public:
    using ESynFileError::ESynFileError;
};
// The user stopped a load through its progress callback; the lines are as they were.
class ESynFileLoadCancelled : public ESynError {
public:
    ESynFileLoadCancelled() : ESynError("Loading cancelled") {}
};

// Told how far a load has come (done out of total; total may grow while a file turns out
// longer than it said); returning false cancels the load.
using TSynLoadProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

// Line-break styles; the numbers are stored and compared as integers.
enum class TSynLineBreakStyle : int {
    lbsDefault = 0,  // LF
    lbsAsLoaded = 1, // what the last load recorded
    lbsCrLf = 2,
    lbsCr = 3,
    lbsLf = 4,
};

// An owned file descriptor, closed on destruction.
class TSynFileHandle {
public:
    TSynFileHandle() = default;
    explicit TSynFileHandle(int fd) : fd_(fd) {}
    TSynFileHandle(TSynFileHandle&& other) noexcept : fd_(other.Release()) {}
    TSynFileHandle& operator=(TSynFileHandle&& other) noexcept;
    TSynFileHandle(const TSynFileHandle&) = delete;
    TSynFileHandle& operator=(const TSynFileHandle&) = delete;
    ~TSynFileHandle();

    [[nodiscard]] int Fd() const { return fd_; }
    [[nodiscard]] bool IsOpen() const { return fd_ >= 0; }
    [[nodiscard]] int Release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes now; returns 0 or the errno of close (a late write-back failure shows up here).
    [[nodiscard]] int Close();

private:
    int fd_ = -1;
};

// Common base of reader and writer: the line break, its style, the block buffer and the file.
class TSynEditFiler {
public:
    static constexpr std::size_t kDefaultBlockSize = 16384;

    virtual ~TSynEditFiler() = default;
    TSynEditFiler(const TSynEditFiler&) = delete;
    TSynEditFiler& operator=(const TSynEditFiler&) = delete;

    [[nodiscard]] TSynLineBreakStyle LineBreakStyle() const { return style_; }
    // CR LF for lbsCrLf, CR for lbsCr, LF for every other style.
    void SetLineBreakStyle(TSynLineBreakStyle style);
    [[nodiscard]] std::string_view LineBreak() const { return lineBreak_; }
    [[nodiscard]] std::size_t BufferSize() const { return bufferSize_; }
    [[nodiscard]] const std::string& FileName() const { return fileName_; }

protected:
    // A block size of 0 counts as 1.
    TSynEditFiler(std::string fileName, std::size_t blockSize);
    void ResizeBuffer(std::size_t size);

    std::string fileName_;
    TSynFileHandle file_;
    std::string lineBreak_{"\n"};
    TSynLineBreakStyle style_ = TSynLineBreakStyle::lbsDefault;
    std::unique_ptr<char[]> buffer_;
    std::size_t bufferSize_ = 0;
    std::size_t bufferPos_ = 0;
};

// Reads a file line by line in blocks. CR, LF and CR LF each end a line (LF then CR is two
// ends); the style is that of the last break read. Every other byte, 0 included, is content:
// the end of the valid data is tracked by position, not by a marker byte.
class TSynEditFileReader final : public TSynEditFiler {
public:
    // Opens the file for reading; anything but an existing regular file raises
    // ESynFileOpenError, and opening never waits (a FIFO without a writer is refused, not
    // waited for).
    explicit TSynEditFileReader(const std::string& fileName,
                                std::size_t blockSize = kDefaultBlockSize);

    [[nodiscard]] bool Eof() const { return bufferPos_ >= dataEnd_ && filePosition_ >= fileSize_; }
    // The next line without its break; raises ESynFileReadError when the file ends before the
    // size it had at opening, or a read fails. Only call while !Eof().
    void ReadLine(std::string& line);
    [[nodiscard]] std::string ReadLine() {
        std::string line;
        ReadLine(line);
        return line;
    }
    [[nodiscard]] std::int64_t FilePosition() const { return filePosition_; }
    [[nodiscard]] std::int64_t FileSize() const { return fileSize_; }

private:
    // Keeps the unfinished line [bufferPos_, dataEnd_), moved to the buffer's start, and reads
    // more behind it; the buffer doubles while the kept part fills more than half of it.
    void Fill();
    [[nodiscard]] std::size_t NextOf(char byte, std::size_t& cached, std::size_t from) const;

    std::size_t dataEnd_ = 0;
    std::int64_t filePosition_ = 0;
    std::int64_t fileSize_ = 0;
    // Position of the next LF and CR at or after the scan start, dataEnd_ when there is none,
    // kUnknown after the buffer changed.
    static constexpr std::size_t kUnknown = std::size_t(-1);
    mutable std::size_t nextLf_ = kUnknown;
    mutable std::size_t nextCr_ = kUnknown;
};

// Writes lines, each followed by the line break, through the block buffer.
class TSynEditFileWriter final : public TSynEditFiler {
public:
    // Creates or truncates the file (mode 0666 less the umask); raises ESynFileCreateError.
    explicit TSynEditFileWriter(const std::string& fileName,
                                std::size_t blockSize = kDefaultBlockSize);
    // Writes to an already open file; `fileName` only names it in messages.
    TSynEditFileWriter(TSynFileHandle file, std::string fileName,
                       std::size_t blockSize = kDefaultBlockSize);
    // Flushes and closes if Close was not called; a failure then is only logged, so callers that
    // must know whether the data arrived call Close.
    ~TSynEditFileWriter() override;

    void WriteLine(std::string_view line);
    // Writes the buffered bytes; raises ESynFileWriteError.
    void Flush();
    // Flushes and forces the data to the disk.
    void Sync();
    // Flushes and closes; raises ESynFileWriteError when either fails.
    void Close();

private:
    std::int64_t written_ = 0;
};

// The string-list adapter over the line store: every list operation is forwarded to the served
// list; loading and saving are its own.
class TSynEditLines final : public TSynEditStringsLinked {
public:
    using TAfterSave = std::function<void()>;

    explicit TSynEditLines(TSynEditStrings& lines, TAfterSave onSaved = {});

    // Replaces all lines with the file's. Only regular files are read, to their end whatever
    // size they report. The whole file is read first: on any failure, a lack of memory
    // included, the lines are untouched and an ESynFileError is raised; `progress` may cancel
    // (ESynFileLoadCancelled) until the lines are replaced. The replacement is one update bracket.
    void LoadFromFile(const std::string& fileName, const TSynLoadProgress& progress = {});
    // Writes every line followed by the write style's break, then calls the after-save
    // callback. A symbolic link is written through to the file it names; only regular files
    // are written. The file is replaced through a synced temporary file and a rename when the
    // result is the same file for everyone (one name, owner, group, mode and extended
    // attributes kept); otherwise it is rewritten in place, with its space reserved before the
    // first byte changes. Either way a failure leaves the old file byte for byte, raises
    // ESynFileError with the reason and skips the callback. The temporary has no name until the
    // rename where the file system allows that, so a save that is killed leaves nothing behind
    // (TSynEditTempFile).
    void SaveToFile(const std::string& fileName);

    // The style the last successful load recorded (lbsDefault until then).
    [[nodiscard]] TSynLineBreakStyle FileLineBreakStyle() const { return loadedStyle_; }
    [[nodiscard]] TSynLineBreakStyle FileWriteLineBreakStyle() const { return writeStyle_; }
    void SetFileWriteLineBreakStyle(TSynLineBreakStyle style) { writeStyle_ = style; }
    void SetOnSaved(TAfterSave onSaved) { onSaved_ = std::move(onSaved); }
    // Block size of the reader and writer; tests shrink it to reach the block-boundary cases.
    [[nodiscard]] std::size_t BlockSize() const { return blockSize_; }
    void SetBlockSize(std::size_t blockSize) { blockSize_ = blockSize > 0 ? blockSize : 1; }

private:
    [[nodiscard]] TSynLineBreakStyle EffectiveWriteStyle() const;

    TSynLineBreakStyle loadedStyle_ = TSynLineBreakStyle::lbsDefault;
    TSynLineBreakStyle writeStyle_ = TSynLineBreakStyle::lbsDefault;
    TAfterSave onSaved_;
    std::size_t blockSize_ = TSynEditFiler::kDefaultBlockSize;
};

} // namespace quillet
