// Reading text files into the line store and writing them back: buffered reader and writer, and
// the adapter the editor hands out as its Lines.
#pragma once

#include "platform/errors.h"
#include "text/SynEditTextBase.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
// Text that the file's encoding cannot hold, or bytes that are not text in the encoding asked
// for. Nothing was written, or the lines are as they were.
class ESynFileEncodingError : public ESynFileError {
public:
    ESynFileEncodingError(const std::string& message, std::string path, int lineNo)
        : ESynFileError(message, std::move(path), 0), lineNo_(lineNo) {}
    // The 1-based line holding the first character that failed; 0 for a load.
    [[nodiscard]] int LineNo() const { return lineNo_; }

private:
    int lineNo_;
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
    // The line followed by `lineBreak` instead of the style's break.
    void WriteLine(std::string_view line, std::string_view lineBreak);
    // Bytes as they are.
    void Write(std::string_view bytes);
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
    // Text that starts with a byte order mark is in the encoding the mark names; else UTF-8 when
    // it is valid UTF-8 (unless zero bytes show UTF-16 or UTF-32); else what the detector
    // proposes, when the bytes convert to UTF-8 and back exactly; else the bytes are kept as
    // they are. A given `encoding` is used instead: bytes that are not text in it raise
    // ESynFileEncodingError and leave the lines as they were (UTF-8 takes any bytes).
    void LoadFromFile(const std::string& fileName, const TSynLoadProgress& progress = {},
                      std::string_view encoding = {});
    // Writes every line followed by the write style's break, then calls the after-save
    // callback. A symbolic link is written through to the file it names; only regular files
    // are written. The file is replaced through a synced temporary file and a rename when the
    // result is the same file for everyone (one name, owner, group, mode and extended
    // attributes kept); otherwise it is rewritten in place, with its space reserved before the
    // first byte changes. Either way a failure leaves the old file byte for byte, raises
    // ESynFileError with the reason and skips the callback. The temporary has no name until the
    // rename where the file system allows that, so a save that is killed leaves nothing behind
    // (TSynEditTempFile).
    // Each line is followed by its own break (the write style, when one is set, for all), the
    // last one only if it had one; the text is written in the file's encoding, with its byte
    // order mark. A character the encoding cannot hold raises ESynFileEncodingError naming its
    // line, before anything is written.
    void SaveToFile(const std::string& fileName);

    // -- the encoding the text is read from and written in
    // An iconv name; "UTF-8" also for bytes kept as they were read.
    [[nodiscard]] const std::string& FileEncoding() const { return encoding_; }
    [[nodiscard]] bool FileHasBom() const { return bom_; }
    // True when the last load found no encoding that gives back exactly the bytes: they are
    // held as they are and written back unchanged.
    [[nodiscard]] bool BytesKept() const { return bytesKept_; }
    // For the next saves; a new text is UTF-8 without a mark.
    void SetFileEncoding(std::string encoding, bool bom);
    // Puts back what FileEncoding, FileHasBom and BytesKept said, after a save in another
    // encoding failed.
    void RestoreFileEncoding(std::string encoding, bool bom, bool bytesKept) {
        SetFileEncoding(std::move(encoding), bom);
        bytesKept_ = bytesKept;
    }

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
    // The bytes that follow line `index` in the file.
    [[nodiscard]] std::string_view BreakAfter(int index) const;
    // All lines with their breaks; the offset of each line when asked.
    [[nodiscard]] std::string Utf8Content(std::vector<std::size_t>* lineStarts) const;
    // The whole file in an encoding other than UTF-8, mark included; nullopt for UTF-8, which
    // is written line by line. Raises ESynFileEncodingError.
    [[nodiscard]] std::optional<std::string> EncodedContent(const std::string& fileName) const;

    TSynLineBreakStyle loadedStyle_ = TSynLineBreakStyle::lbsDefault;
    TSynLineBreakStyle writeStyle_ = TSynLineBreakStyle::lbsDefault;
    TAfterSave onSaved_;
    std::size_t blockSize_ = TSynEditFiler::kDefaultBlockSize;
    std::string encoding_ = "UTF-8";
    bool bom_ = false;
    bool bytesKept_ = false;
};

} // namespace quillet
