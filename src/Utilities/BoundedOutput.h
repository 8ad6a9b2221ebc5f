// Standard output and standard error that never stall the agent's cycle: text that a full pipe cannot take
// waits in a small buffer, and what does not fit there is dropped and counted.
#pragma once

#include <cstddef>
#include <streambuf>

class BoundedOutput : public std::streambuf
{
  public:
    explicit BoundedOutput(int descriptor);
    ~BoundedOutput() override;

    BoundedOutput(BoundedOutput const&) = delete;
    BoundedOutput& operator=(BoundedOutput const&) = delete;

    // Puts std::cout and std::cerr on bounded buffers for the rest of the process; at its end what is
    // held gets a last short chance, and the count of dropped bytes is reported on standard error.
    static void install();
    // Bytes of standard output and standard error dropped so far (0 before install).
    static std::size_t droppedSoFar();

    std::size_t dropped() const;
    // Writes what the descriptor takes at once; waits at most waitMs for it to take more.
    void writeOut(int waitMs);

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(char const* text, std::streamsize count) override;
    int sync() override;

  private:
    static constexpr std::size_t kCapacity = 8 * 1024; // bytes held for a slow reader

    void giveUpHeld();
    static void finish();

    int mDescriptor;
    char mHeld[kCapacity];
    std::size_t mCount;   // bytes held
    std::size_t mDropped; // bytes given up
    bool mBroken;         // the descriptor failed: everything from now on is dropped
};
