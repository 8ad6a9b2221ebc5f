// Output buffer of one log file: holds the text until it is flushed, writes what it holds when the
// process ends or is ended by a signal, so that no line is lost, and stops the file at its size limit.
#pragma once

#include <cstddef>
#include <streambuf>
#include <string>

class LogFileBuffer : public std::streambuf
{
  public:
    // The file is appended to, so that an earlier run's lines stay; it is locked for this process.
    enum class Opening
    {
        OPENED,
        SYMBOLIC_LINK, // the path names a symbolic link, which is not followed
        NOT_A_FILE,    // a folder, a device or a pipe
        IN_USE,        // another process holds the file
        FAILED         // see errno
    };

    // Opens the file for appending; on failure the buffer drops what it is given.
    LogFileBuffer(std::string const& path, std::size_t limitBytes);
    ~LogFileBuffer() override;

    LogFileBuffer(LogFileBuffer const&) = delete;
    LogFileBuffer& operator=(LogFileBuffer const&) = delete;

    Opening opening() const;
    // The system's error number of a FAILED opening.
    int openError() const;

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(char const* text, std::streamsize count) override;
    int sync() override;

  private:
    static constexpr std::size_t CAPACITY = 64 * 1024; // bytes held between writes

    void open();
    // Writes what is held and empties the buffer.
    void drain();
    // Writes the text, up to the size limit; past it the file ends with a line saying so.
    void writeOut(char const* text, std::size_t count);
    // A failing write is reported once on standard error and stops the file.
    void writeChecked(char const* text, std::size_t count);
    // From a signal handler: writes what is held, touching nothing but the file.
    void writeHeld() const;

    static void drainAll();
    static void onFatalSignal(int signal);
    static void watchProcessEnd();

    std::string mPath;
    std::size_t mLimit;   // bytes this run may write
    std::size_t mWritten; // bytes this run has written
    bool mAtLineStart;    // the last byte written ended a line
    bool mStopped;        // at the limit or after a failed write: nothing more is written
    Opening mOpening;
    int mOpenError;
    int mFile; // descriptor, -1 when the file could not be opened
    char mText[CAPACITY];
};
