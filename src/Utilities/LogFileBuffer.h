// Output buffer of one log file: holds the text until it is flushed, and writes what it holds when the
// process ends or is ended by a signal, so that no line is lost.
#pragma once

#include <cstddef>
#include <streambuf>
#include <string>

class LogFileBuffer : public std::streambuf
{
  public:
    // Opens the file for writing, emptying it.
    explicit LogFileBuffer(std::string const& path);
    ~LogFileBuffer() override;

    LogFileBuffer(LogFileBuffer const&) = delete;
    LogFileBuffer& operator=(LogFileBuffer const&) = delete;

    bool isOpen() const;

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(char const* text, std::streamsize count) override;
    int sync() override;

  private:
    static constexpr std::size_t CAPACITY = 64 * 1024; // bytes held between writes

    // Writes what is held and empties the buffer.
    void drain();
    // From a signal handler: writes what is held, touching nothing but the file.
    void writeHeld() const;

    static void drainAll();
    static void onFatalSignal(int signal);
    static void watchProcessEnd();

    int mFile; // descriptor, -1 when the file could not be opened
    char mText[CAPACITY];
};
